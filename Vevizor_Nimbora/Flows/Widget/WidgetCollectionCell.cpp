/*
 * Hosts a declarative widget view inside a collection cell; setupView fixes the frame and
 * clipping, and configure swaps the content.
 */
#include "Vevizor_Nimbora/Flows/Widget/WidgetCollectionCell.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
#include "Widgets/FamilyViews.hpp"

namespace vevizor {

WidgetCollectionCell::WidgetCollectionCell(const foundation::CGRect& frame)
    : BaseCollectionCell(frame), hostingController(std::make_shared<declarative::HostingController>()) {}

void WidgetCollectionCell::setupView() {
    contentView()->layer()->masksToBounds = true;
    contentView()->layer()->setCornerRadius(Constants::widgetCornerRadius);
    auto hosted = hostingController->view();
    contentView()->addSubview(hosted);
    ui::layout(hosted).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

// Replaces only the root view, so a reused cell keeps its hosting controller and constraints and
// shows the new design in place of the old.
void WidgetCollectionCell::configure(const WidgetContentViewModel& model) {
    hostingController->setRootView(widgetView(model.widget, WidgetSize::medium));
}

}  // namespace vevizor
