#pragma once

#include <optional>
#include <string>

#include "Platform/UI/Color.hpp"
#include "Platform/UI/View.hpp"

namespace ui {

// Settings shared by every toolbar, made once at launch and copied into toolbars made later.
struct ToolbarSettings {
    bool isTranslucent = true;
    std::optional<Color> barTintColor;  // the bar's own fill
    std::optional<Color> tintColor;     // its items
};

// A bar of items along a screen's bottom edge.
class Toolbar : public View {
public:
    static constexpr double height = 44;
    Toolbar();
    static std::shared_ptr<Toolbar> make() { return std::make_shared<Toolbar>(); }
    // The appearance proxy: what new toolbars start with.
    static ToolbarSettings& appearance();

    const ToolbarSettings& settings() const { return settings_; }
    void apply(const ToolbarSettings& values);

    std::string className() const override { return "Toolbar"; }

private:
    ToolbarSettings settings_;
};

}  // namespace ui
