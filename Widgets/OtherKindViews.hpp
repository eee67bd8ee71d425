#pragma once

#include "Platform/Declarative/View.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// The design of a widget of any kind but `device` at one family size: quotes, weekends, clocks,
// aesthetics, holidays and motivation. The family views (SUSmallView, SUMediumView, SULargeView)
// call it; the device designs are theirs.
declarative::View otherKindView(const WidgetContent& content, WidgetSize size);

}  // namespace vevizor
