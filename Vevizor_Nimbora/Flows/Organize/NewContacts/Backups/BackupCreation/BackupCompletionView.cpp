/*
 * Builds a card with an icon above a centred text on a blurred, rounded background. The
 * constructor sets the looks and the text, and setupView nests the parts and constrains them. The
 * card has no size of its own: it follows from the content and the insets around it.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/BackupCompletionView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

BackupCompletionView::BackupCompletionView(const std::string& text)
    : contentStack(VerticalStack::make()),
      icon(ui::ImageView::make()),
      title(SystemLabel::make(CustomFont::FontSize::custom(18))),
      blurView(std::make_shared<IntensityVisualEffectView>(ui::BlurEffect{ui::BlurEffect::Style::light}, 0.8)) {
    icon->setImage(UIImage::named("illustrationDoneDark"));
    // The picture only decorates, so screen readers are left with the text.
    icon->accessibilityElementsHidden = true;
    title->setTextColor(UIColor::named("darkTextPrimary"));
    title->textAlignment = ui::TextAlignment::center;
    title->setNumberOfLines(2);
    title->setAdjustsFontSizeToFitWidth(true);
    title->setText(text);
    title->accessibilityIdentifier = "backupCompletion";
    blurView->layer()->setCornerRadius(16);
    blurView->setClipsToBounds(true);
}

void BackupCompletionView::setupView() {
    contentStack->setAlignment(ui::StackAlignment::center);
    contentStack->setSpacing(12);
    contentStack->addArrangedSubview(icon);
    contentStack->addArrangedSubview(title);
    // As with UIKit's effect views, content belongs in the content view and not directly in the
    // blur view.
    blurView->contentView()->addSubview(contentStack);
    addSubview(blurView);
    ui::layout(icon).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{40, 40}); });
    // These insets size the card: 193 plus 25 on either side makes it 243 wide, and 42 + 40 for
    // the icon + 12 spacing + 42 makes it 136 high plus the height of the title.
    ui::layout(contentStack).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(25);
        (make.top + make.bottom).equalToSuperview().inset(42);
        make.width.equalTo(193);
    });
    // Centred across the width the presenter gives the view, which may be wider than the card.
    ui::layout(blurView).make([](ui::ConstraintMaker& make) {
        make.centerX.equalToSuperview();
        (make.top + make.bottom).equalToSuperview();
    });
}

}  // namespace vevizor
