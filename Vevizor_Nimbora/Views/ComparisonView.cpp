/*
 * Draws two equal panels on a rounded card, with a one-point line down the middle. The constructor
 * creates the panels and the card, and setupView() arranges them; the owner can fill the panels
 * separately. Both the line and the panel row are children of the card, so its corner mask clips
 * them too.
 */
#include "Vevizor_Nimbora/Views/ComparisonView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

ComparisonView::ComparisonView(const foundation::CGRect& frame)
    : BaseDisposableView(frame), origin(VideoInfoView::make()), compressed(VideoInfoView::make()), background(ui::View::make()) {
    background->setBackgroundColor(ColorAssets::darkTwo().color());
}

void ComparisonView::setupView() {
    addSubview(background);
    ui::layout(background).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    auto divider = ui::View::make();
    divider->setBackgroundColor(ColorAssets::dark().color());
    background->addSubview(divider);
    ui::layout(divider).make([](ui::ConstraintMaker& make) {
        make.width.equalTo(1);
        (make.top + make.bottom).equalToSuperview();
        make.centerX.equalToSuperview();
    });
    auto panels = HorizontalStack::make({origin, compressed});
    // Equal widths put the boundary between the panels on the card's centre line, where the
    // divider stands.
    panels->setDistribution(ui::StackDistribution::fillEqually);
    background->addSubview(panels);
    ui::layout(panels).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

void ComparisonView::layoutSubviews() {
    BaseDisposableView::layoutSubviews();
    background->layer()->masksToBounds = true;
    background->layer()->setCornerRadius(16);
}

// Colours two labels of the right panel only; the left panel is untouched.
void ComparisonView::updateCompressed(const VideoInfo& info) {
    compressed->configure(info);
    compressed->sideLabel->setTextColor(ColorAssets::algaeGreen().color());
    compressed->sizeLabel->setTextColor(ColorAssets::algaeGreen().color());
}

}  // namespace vevizor
