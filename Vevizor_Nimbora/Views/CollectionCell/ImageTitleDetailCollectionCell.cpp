/*
 * Styles an icon, a title and a count in the constructor and puts them in one padded row when
 * setupView() runs. The row comes from stack(), which builds it once and returns the same object
 * afterwards. The rounded corners belong to the content view's layer and are set again on each
 * layout pass.
 */
#include "Vevizor_Nimbora/Views/CollectionCell/ImageTitleDetailCollectionCell.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

ImageTitleDetailCollectionCell::ImageTitleDetailCollectionCell(const foundation::CGRect& frame) : BaseCollectionCell(frame) {
    title->setTextColor(ColorAssets::lightBlueGrey().color());
    title->setContentCompressionResistancePriority(752, ui::LayoutAxis::vertical);
    title->setContentHuggingPriority(252, ui::LayoutAxis::vertical);
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    imageView->setContentHuggingPriority(252, ui::LayoutAxis::horizontal);
    styling::centred(*countLabel, ColorAssets::dusk().color());
    countLabel->setContentCompressionResistancePriority(752, ui::LayoutAxis::vertical);
    countLabel->setContentHuggingPriority(252, ui::LayoutAxis::vertical);
}

const std::shared_ptr<HorizontalStack>& ImageTitleDetailCollectionCell::stack() {
    if (!stack_) {
        // The row holds the cell's own const views, so text or pictures set through those members
        // show up without rebuilding it.
        stack_ = HorizontalStack::make({imageView, title, countLabel});
        stack_->setSpacing(10);
    }
    return stack_;
}

void ImageTitleDetailCollectionCell::setupView() {
    contentView()->setBackgroundColor(ColorAssets::darkTwo().color());
    contentView()->addSubview(stack());
    // Takes 16 points off each side: a content view 200 wide leaves 168 for the row.
    ui::layout(stack()).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(16); });
}

void ImageTitleDetailCollectionCell::layoutSubviews() {
    BaseCollectionCell::layoutSubviews();
    contentView()->layer()->masksToBounds = true;
    contentView()->layer()->setCornerRadius(16);
}

}  // namespace vevizor
