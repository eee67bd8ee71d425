#pragma once

#include "Platform/Declarative/View.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// The entry views of the three widget families: the design the content names, type-erased, filling
// the whole widget. The home-screen widget, the gallery cells and the preview pages all draw these,
// so a widget looks the same everywhere.
struct SUSmallView {
    WidgetContent content;
    declarative::View body() const;
};
struct SUMediumView {
    WidgetContent content;
    declarative::View body() const;
};
struct SULargeView {
    WidgetContent content;
    declarative::View body() const;
};

// The family view of `size` for `content`.
declarative::View widgetView(const WidgetContent& content, WidgetSize size);

}  // namespace vevizor
