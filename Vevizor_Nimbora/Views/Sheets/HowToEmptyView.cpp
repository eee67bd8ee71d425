/*
 * Builds a sheet that lists numbered instructions under a title, with a close button below. The
 * constructor fixes the texts, then make() runs setupView(), which turns each text into a row
 * through makeStepRow() and stacks the rows. Rows and their text labels are also kept in two
 * vectors that follow the order of the texts. No tap handler is attached here, so the owner has to
 * connect closeButton.
 */
#include "Vevizor_Nimbora/Views/Sheets/HowToEmptyView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/Sheets/DeleteAssetsConfirmationView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

// The order of this list is the order on screen and sets the numbers on the badges. Adding a text
// here is enough to get another row.
HowToEmptyView::HowToEmptyView()
    : steps{L10n::DeletedAssets::openPhotosApp(), L10n::DeletedAssets::scrollDown(), L10n::DeletedAssets::onTheUpper(),
            L10n::DeletedAssets::onTheLeft(), L10n::DeletedAssets::thenTap()} {}

std::shared_ptr<HowToEmptyView> HowToEmptyView::make() {
    auto view = std::make_shared<HowToEmptyView>();
    view->setupView();
    return view;
}

ui::MessageConfig HowToEmptyView::config() {
    // Takes over the shared sheet settings and replaces only the dimming, which is darker here:
    // 0.7 instead of 0.6.
    auto config = bottomSheetConfig();
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.7), false);
    return config;
}

// A row: the step's number on a round badge, then its text, on a rounded plate.
std::shared_ptr<HorizontalStack> HowToEmptyView::makeStepRow(size_t index) {
    auto number = MediumLabel::make(CustomFont::FontSize::custom(14));
    // Indexes start at 0 and the shown numbers at 1, so steps[0] gets the badge "1".
    number->setText(std::to_string(index + 1));
    number->setTextColor(UIColor::themed("textPrimary"));
    number->textAlignment = ui::TextAlignment::center;
    number->setContentHuggingPriority(1000, ui::LayoutAxis::horizontal);
    number->setContentCompressionResistancePriority(1000, ui::LayoutAxis::horizontal);
    auto badge = ui::View::make();
    badge->setBackgroundColor(UIColor::themed("buttonPremiumBackground"));
    // The radius is half of the badge's side of 24, which makes it a circle. Change both together.
    badge->layer()->setCornerRadius(12);
    badge->addSubview(number);
    ui::layout(number).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    ui::layout(badge).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{24, 24}); });

    auto text = SystemLabel::make(CustomFont::FontSize::custom(17));
    text->accessibilityIdentifier = "howToEmpty.step";
    text->setNumberOfLines(0);
    text->setTextColor(UIColor::themed("textPrimary"));
    text->setText(steps[index]);
    // Appends as a side effect, so rows must be made once each and in order for stepLabels[i] to
    // match steps[i].
    stepLabels.push_back(text);

    auto row = HorizontalStack::make({badge, text});
    row->setSpacing(12);
    // Top alignment keeps the badge beside the first line when the text wraps over several lines.
    row->setAlignment(ui::StackAlignment::top);
    row->setLayoutMarginsRelativeArrangement(true);
    row->setLayoutMargins(ui::EdgeInsets::all(12));
    row->setBackgroundColor(UIColor::themed("buttonBackgroundDisabled"));
    row->layer()->setCornerRadius(12);
    return row;
}

// Meant to run once per view: a second call would append to stepRows and stepLabels again and add
// another content stack.
void HowToEmptyView::setupView() {
    const bool small = UIScreen::deviceScreenWidth() == UIScreen::DeviceScreenWidth::small;
    // Narrow devices get a title of 20 points instead of 26, and it may still wrap.
    titleLabel = BoldLabel::make(CustomFont::FontSize::custom(small ? 20 : 26));
    titleLabel->setNumberOfLines(0);
    titleLabel->setTextColor(UIColor::themed("textPrimary"));
    titleLabel->setText(L10n::DeletedAssets::howToEmptyAlbum());
    closeButton = makeGradientAccentButton(L10n::Reusable::close(), 16);
    closeButton->accessibilityIdentifier = "howToEmpty.close";
    closeButton->setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));

    auto stepStack = VerticalStack::make();
    stepStack->setSpacing(20);
    // One row per text, with the same index in steps, stepRows and stepLabels.
    for (size_t i = 0; i < steps.size(); ++i) {
        stepRows.push_back(makeStepRow(i));
        stepStack->addArrangedSubview(stepRows.back());
    }
    auto content = VerticalStack::make({titleLabel, stepStack, closeButton});
    content->setSpacing(28);
    content->setBackgroundColor(UIColor::themed("backgroundModal"));
    content->layer()->setCornerRadius(24);
    // The lower corners stay square where the sheet meets the bottom of the screen.
    content->layer()->maskedCorners = ui::topLeft | ui::topRight;
    content->setLayoutMarginsRelativeArrangement(true);
    content->setLayoutMargins({48, 24, 24, 24});
    addSubview(content);
    // Pinning all edges lets the content's own height, which grows with wrapped texts, determine
    // the height of the sheet.
    ui::layout(content).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

}  // namespace vevizor
