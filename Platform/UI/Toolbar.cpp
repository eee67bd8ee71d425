/*
 * Gives each new toolbar a copy of the shared appearance settings, so later changes to those leave
 * toolbars already made as they are.
 */
#include "Platform/UI/Toolbar.hpp"

namespace ui {

Toolbar::Toolbar() { apply(appearance()); }

ToolbarSettings& Toolbar::appearance() {
    static ToolbarSettings settings;
    return settings;
}

// Only colours that are set reach the view; an empty one leaves the present colour alone.
void Toolbar::apply(const ToolbarSettings& values) {
    settings_ = values;
    if (values.tintColor) setTintColor(values.tintColor);
    if (values.barTintColor)
        setBackgroundColor(values.isTranslucent ? values.barTintColor->withAlphaComponent(0.85) : *values.barTintColor);
}

}  // namespace ui
