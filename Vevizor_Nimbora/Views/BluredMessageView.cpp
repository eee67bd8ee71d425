/*
 * Builds a message bubble from nested views: a label in a vertical stack, inside the content view
 * of a blur. The constructor only styles the parts; setupView joins them and then constrains them,
 * in that order because constraints need views that share a hierarchy.
 */
#include "Vevizor_Nimbora/Views/BluredMessageView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

BluredMessageView::BluredMessageView(const std::string& text)
    : BaseDisposableView(foundation::CGRect()),
      blurView(std::make_shared<IntensityVisualEffectView>(ui::BlurEffect{ui::BlurEffect::Style::systemChromeMaterialDark}, 0.6)) {
    contentStack->setAlignment(ui::StackAlignment::center);
    styling::centredText(*title, styling::font(CustomFont::FontType::systemBold(), CustomFont::StandardSize::h3),
                         ui::Color::whiteColor());
    title->setNumberOfLines(2);
    title->setAdjustsFontSizeToFitWidth(true);
    title->setText(text);
    blurView->layer()->setCornerRadius(12);
    // Without clipping, the blur's subviews would still draw square corners.
    blurView->setClipsToBounds(true);
}

void BluredMessageView::setupView() {
    contentStack->addArrangedSubview(title);
    blurView->contentView()->addSubview(contentStack);
    addSubview(blurView);
    // No size of its own: the bubble takes it from its content.
    ui::layout(blurView).make([](ui::ConstraintMaker& make) { make.center.equalToSuperview(); });
    // The content view follows the effect view's size, as its autoresizing mask says.
    auto content = blurView->contentView();
    ui::layout(content).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    ui::layout(contentStack).make([&](ui::ConstraintMaker& make) {
        make.leading.equalToSuperview().offset(16);
        make.trailing.equalToSuperview().offset(-16);
        make.top.equalToSuperview().offset(24);
        make.bottom.equalToSuperview().offset(-24);
        // Together with the side insets this fixes the bubble's width: w - 32 = 0.85w gives 213⅓,
        // of which the text gets 181⅓. Insets of 12 would make it 160.
        make.width.equalTo(content).multipliedBy(0.85);
    });
}

}  // namespace vevizor
