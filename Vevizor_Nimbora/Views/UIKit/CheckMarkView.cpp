/*
 * Lays out an icon at the left edge, centred vertically, with a label filling the rest of the row.
 * The constructor only sets the label's style; make() then runs setup(), which adds both views and
 * their constraints.
 */
#include "Vevizor_Nimbora/Views/UIKit/CheckMarkView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

std::shared_ptr<CheckMarkView> CheckMarkView::make(const foundation::CGRect& frame) {
    auto view = std::make_shared<CheckMarkView>(frame);
    view->setup();
    return view;
}

CheckMarkView::CheckMarkView(const foundation::CGRect& frame)
    : View(frame),
      checkMarkImageView(ui::ImageView::make(UIImage::themed("icon24PxAdviceMark")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal))) {
    // Zero lifts the line limit, so long text wraps and, pinned at top and bottom, the label
    // drives the row's height.
    titleLabel->setNumberOfLines(0);
    titleLabel->setFont(styling::font(CustomFont::FontType::system(), CustomFont::StandardSize::h3));
    titleLabel->setTextColor(ColorAssets::white().color());
}

void CheckMarkView::setup() {
    addSubview(checkMarkImageView);
    ui::layout(checkMarkImageView).make([](ui::ConstraintMaker& make) {
        make.left.equalToSuperview();
        make.centerY.equalToSuperview();
        make.size.equalTo(foundation::CGSize{24, 24});
    });
    addSubview(titleLabel);
    auto icon = checkMarkImageView;
    ui::layout(titleLabel).make([icon](ui::ConstraintMaker& make) {
        // Text starts 32 points from the row's left edge: 24 of icon plus this gap.
        make.left.equalTo(icon->rightAnchor()).offset(8);
        make.right.equalToSuperview();
        make.top.equalToSuperview();
        make.bottom.equalToSuperview();
    });
}

}  // namespace vevizor
