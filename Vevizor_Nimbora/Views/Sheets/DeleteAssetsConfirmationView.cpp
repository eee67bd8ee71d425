/*
 * Builds the sheet that asks for confirmation before a deletion, and the presentation settings for
 * bottom sheets. The constructor creates the labels and buttons; setupView() then connects the
 * button taps to two subjects and stacks the views. The sheet itself neither deletes nor hides
 * anything: whoever shows it subscribes to the subjects and acts.
 */
#include "Vevizor_Nimbora/Views/Sheets/DeleteAssetsConfirmationView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

// HowToEmptyView::config() starts from this too, so a change here other than to the dimming also
// reaches that sheet.
ui::MessageConfig bottomSheetConfig() {
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::bottom;
    config.presentationContext = ui::MessageConfig::PresentationContext::window(0);
    config.duration = ui::MessageConfig::Duration::forever();
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.6), false);
    config.interactiveHide = false;
    return config;
}

std::shared_ptr<DeleteAssetsConfirmationView> DeleteAssetsConfirmationView::make() {
    return makeView<DeleteAssetsConfirmationView>();
}

namespace {
using Size = CustomFont::StandardSize;

std::shared_ptr<ui::Label> centredTextLabel(CustomFont::FontType type, Size size, const std::string& text) {
    auto label = ui::Label::make();
    label->setFont(styling::font(type, size));
    label->setTextColor(UIColor::themed("textPrimary"));
    // Zero means no limit on lines, so a long translation wraps instead of being cut.
    label->setNumberOfLines(0);
    label->textAlignment = ui::TextAlignment::center;
    label->setText(text);
    return label;
}

// The background is the name of a theme colour, which is how the destructive and the secondary
// button differ while sharing everything else.
std::shared_ptr<ui::Button> roundedButton(const std::string& title, const std::string& background) {
    auto button = ui::Button::make();
    button->setClipsToBounds(true);
    button->layer()->setCornerRadius(16);
    button->setTitle(title);
    button->setTitleColor(ColorAssets::white().color());
    button->titleLabel()->setFont(styling::font(CustomFont::FontType::systemMedium(), Size::h3));
    button->setBackgroundColor(UIColor::themed(background));
    return button;
}
}  // namespace

// The views are const members, so they have to be created here in the initializer list;
// setupView() relies on them existing.
DeleteAssetsConfirmationView::DeleteAssetsConfirmationView()
    : titleLabel(centredTextLabel(CustomFont::FontType::systemBold(), Size::h2, L10n::Alert::Delete::wantToProceed())),
      messageLabel(centredTextLabel(CustomFont::FontType::system(), Size::h11, L10n::Alert::Delete::deletingWillMoveFiles())),
      deleteButton(roundedButton(L10n::Button::Title::delete_(), "buttonBackgroundDestructive")),
      cancelButton(roundedButton(L10n::Button::Title::cancel(), "buttonBackgroundSecondary")) {}

void DeleteAssetsConfirmationView::setupView() {
    // The taps are forwarded as plain events. The subscriptions go into the bag, which ends them
    // when it is destroyed.
    ui::reactive::tap(deleteButton).bind(deleteConfirmedSubject).disposed(disposeBag);
    ui::reactive::tap(cancelButton).bind(cancelTapSubject).disposed(disposeBag);
    auto stack = VerticalStack::make({titleLabel, messageLabel, deleteButton, cancelButton});
    stack->layer()->setCornerRadius(16);
    // Only the top corners are rounded, because the sheet rests against the bottom of the screen.
    stack->layer()->maskedCorners = ui::topLeft | ui::topRight;
    stack->setBackgroundColor(UIColor::themed("backgroundBottomSheet"));
    stack->setLayoutMarginsRelativeArrangement(true);
    stack->setLayoutMargins({24, 16, 16, 16});
    // Each gap follows the named view: 8 below the title, 24 between the message and the buttons,
    // 8 between the two buttons.
    stack->setCustomSpacing(8, titleLabel);
    stack->setCustomSpacing(24, messageLabel);
    stack->setCustomSpacing(8, deleteButton);
    // Adding the stack comes before its constraints, which need a superview to attach to.
    addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    for (const auto& button : {deleteButton, cancelButton})
        ui::layout(button).make([](ui::ConstraintMaker& make) { make.height.equalTo(48); });
}

}  // namespace vevizor
