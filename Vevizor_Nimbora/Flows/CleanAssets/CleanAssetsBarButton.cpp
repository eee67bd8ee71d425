/*
 * Builds a pill from a content view that holds a horizontal stack of icon and label. The
 * constructor only creates and styles the views; setupView puts them into the hierarchy and
 * constrains them. It must run before updateContentOffset, which changes a constraint made there.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsBarButton.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Font.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
// Half of this is the corner radius, 20, which rounds the ends fully.
constexpr double height = 40;
}

CleanAssetsBarButton::CleanAssetsBarButton(const foundation::CGRect& frame)
    : ui::Button(ui::ButtonType::custom),
      content(ui::View::make()),
      stackView(HorizontalStack::make()),
      mainTitleLabel(std::make_shared<ui::Label>()),
      mainImage(std::make_shared<ui::ImageView>()) {
    setFrame(frame);
    content->setBackgroundColor(UIColor::themed("buttonNavigationControl"));
    content->setUserInteractionEnabled(false);
    stackView->setSpacing(8);
    stackView->setDistribution(ui::StackDistribution::fillProportionally);
    mainTitleLabel->setTextColor(ColorAsset("white").color());
    mainTitleLabel->setFont(ui::Font::systemFont(14, ui::FontWeight::medium));
}

void CleanAssetsBarButton::setupView() {
    addSubview(content);
    content->addSubview(stackView);
    stackView->addArrangedSubview(mainImage);
    stackView->addArrangedSubview(mainTitleLabel);
    ui::layout(content).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // The insets of 8 above and below the 24-point icon add up to the button's height of 40.
    ui::layout(stackView).make([](ui::ConstraintMaker& make) {
        (make.left + make.top).equalToSuperview().inset(8);
        make.bottom.equalToSuperview().inset(8);
        make.right.equalToSuperview().inset(12);
    });
    ui::layout(mainImage).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{24, 24}); });
}

std::shared_ptr<CleanAssetsBarButton> CleanAssetsBarButton::make(const std::string& imageName, const std::string& title) {
    auto button = makeView<CleanAssetsBarButton>(foundation::CGRect(0, 0, 0, height));
    button->setIcon(imageName);
    button->setTitleText(title);
    button->layer()->setCornerRadius(height / 2);
    // The fill colour belongs to the content view, which spans the whole button, so without
    // clipping its square corners would cover the rounding.
    button->setClipsToBounds(true);
    return button;
}

void CleanAssetsBarButton::setIcon(const std::string& imageName) {
    // Keeps the icon's own colours; as a template it would be drawn in the tint colour.
    mainImage->setImage(UIImage::named(imageName)->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
}

void CleanAssetsBarButton::setTitleText(const std::string& text) {
    mainTitleLabel->setText(text);
    // The label is inside the button, which is what a reader of the screen meets.
    accessibilityLabel = text;
}

void CleanAssetsBarButton::updateContentOffset(bool iconOnly) {
    // update changes the existing right constraint only, so the other insets stay at 8; make would
    // add a second, conflicting one.
    ui::layout(stackView).update([iconOnly](ui::ConstraintMaker& make) {
        make.right.equalToSuperview().inset(iconOnly ? 8 : 12);
    });
}

}  // namespace vevizor
