#include "Vevizor_Nimbora/Flows/Widget/WidgetViews.hpp"

namespace vevizor {

// Empty until the family views are in the widgets library.
declarative::View widgetView(const WidgetContent&, WidgetSize) { return {}; }

}  // namespace vevizor
