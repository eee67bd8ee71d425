/*
 * Shows a check mark above a centred success text. The constructor styles the two pieces, and
 * setupView() places them in one vertical stack pinned inside the view.
 */
#include "Vevizor_Nimbora/Views/SuccessView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

SuccessView::SuccessView(const foundation::CGRect& frame)
    : BaseDisposableView(frame),
      imageView(ui::ImageView::make(UIImage::icon24PxCheckMark()->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal))) {
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    // One step below 750, the customary default, so in a tight height the image and the label are
    // squeezed before their neighbours.
    imageView->setContentCompressionResistancePriority(749, ui::LayoutAxis::vertical);
    styling::centred(*detailLabel, ColorAssets::lightishBlue().color());
    detailLabel->setText(L10n::Optimize::Success::title());
    detailLabel->setContentCompressionResistancePriority(749, ui::LayoutAxis::vertical);
}

const std::shared_ptr<VerticalStack>& SuccessView::successStack() {
    // Built once and then reused, so a caller asking before setupView() gets the very stack that
    // is added later.
    if (!successStack_) successStack_ = VerticalStack::make({imageView, detailLabel});
    return successStack_;
}

void SuccessView::setupView() {
    addSubview(successStack());
    ui::layout(successStack()).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(24); });
}

}  // namespace vevizor
