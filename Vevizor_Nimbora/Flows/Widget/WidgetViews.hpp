#pragma once

#include "Platform/Declarative/View.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// The family view of `size` for a design: what the home screen draws, hosted by the gallery's cards
// and the preview's pages.
declarative::View widgetView(const WidgetContent& content, WidgetSize size);

}  // namespace vevizor
