/*
 * Builds the vault's greeting card and turns taps on its two buttons into events on two subjects.
 * The constructor makes just the buttons; setupView builds the texts, pictures and stacks around
 * them and binds the taps. It has to run once after construction: without it the view stays empty,
 * and a second run would add another card and publish each tap twice.
 */
#include "Vevizor_Nimbora/Views/Messages/WelcomeToSecretStorageView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

std::shared_ptr<ui::Label> centred(const std::string& text, const ui::Font& font) {
    auto label = ui::Label::make();
    label->setText(text);
    label->setFont(font);
    label->textAlignment = ui::TextAlignment::center;
    // Zero lifts the line limit, so a long translation wraps instead of being cut off.
    label->setNumberOfLines(0);
    label->setTextColor(ui::Color::whiteColor());
    return label;
}

std::shared_ptr<ui::View> feature(const char* icon, const std::string& caption) {
    auto image = ui::ImageView::make();
    image->setImage(UIImage::themed(icon));
    image->contentMode = ui::ContentMode::scaleAspectFit;
    // Just the height is fixed; the aspect-fit mode keeps the icon's proportions whatever width
    // the column gets.
    ui::layout(image).make([](ui::ConstraintMaker& make) { make.height.equalTo(40); });
    auto item = VerticalStack::make({image, centred(caption, ui::Font::boldSystemFont(CustomFont::rawValue(CustomFont::StandardSize::h5)))});
    item->setSpacing(8);
    return item;
}

}  // namespace

// Both buttons are const members, so they must be made here in the initialiser list and not later
// in setupView.
WelcomeToSecretStorageView::WelcomeToSecretStorageView()
    : createPinButton(makeView<AccentButton>(L10n::SecretStorage::createPIN(), UIColor::named("white"),
                                             UIColor::named("lightishBlueTwo"), UIColor::named("purpleishBlue"))),
      laterButton(ui::Button::make()) {}

void WelcomeToSecretStorageView::setupView() {
    accessibilityIdentifier = "secretStorage.welcome";
    auto illustration = ui::ImageView::make();
    illustration->setImage(UIImage::themed("illustrationCreatePin"));
    illustration->contentMode = ui::ContentMode::scaleAspectFit;
    auto title = centred(L10n::SecretStorage::welcomeToSecretStorage(),
                         ui::Font::boldSystemFont(CustomFont::rawValue(CustomFont::StandardSize::h3)));
    auto subtitle = centred(L10n::SecretStorage::keepMediaProtected(), ui::Font::systemFont(16));
    auto leadingSpace = ui::View::make(), trailingSpace = ui::View::make();
    // A low hugging priority lets these empty views stretch, so the icon columns needn't absorb
    // the row's spare width.
    for (const auto& space : {leadingSpace, trailingSpace}) space->setContentHuggingPriority(250, ui::LayoutAxis::horizontal);
    auto row = HorizontalStack::make({leadingSpace, feature("icon40PxVideos", L10n::Optimize::Button::Title::videos()),
                                      feature("icon40PxPhotos", L10n::Optimize::Button::Title::photos()), trailingSpace});
    row->setSpacing(40);
    row->setDistribution(ui::StackDistribution::equalCentering);
    // The two spaces hug alike, so they share the spare width and the pair stays on the centre line.
    ui::layout(trailingSpace).make([&](ui::ConstraintMaker& make) { make.width.equalTo(leadingSpace); });
    laterButton->setTitle(L10n::Reusable::later());
    // The title label is checked first because a button may have none to style.
    if (auto label = laterButton->titleLabel()) label->setFont(ui::Font::systemFont(CustomFont::rawValue(CustomFont::StandardSize::h3)));
    laterButton->setBackgroundColor(ui::Color::clear());
    auto buttons = VerticalStack::make({createPinButton, laterButton});
    buttons->setSpacing(4);
    // Equal filling carries the first button's minimum height over to the second: with 48 each and
    // the gap of 4, the pair is at least 100 high.
    buttons->setDistribution(ui::StackDistribution::fillEqually);
    ui::layout(createPinButton).make([](ui::ConstraintMaker& make) { make.height.greaterThanOrEqualTo(48); });
    auto card = VerticalStack::make({illustration, title, subtitle, row, buttons});
    card->setSpacing(24);
    // This replaces the general gap of 24 after the title alone, so the subtitle sits 4 below it
    // and reads as part of the heading.
    card->setCustomSpacing(4, title);
    // The stack applies the margins set next to its arranged views only while this flag is on.
    card->setLayoutMarginsRelativeArrangement(true);
    card->setLayoutMargins({24, 24, 24, 24});
    card->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    card->layer()->setCornerRadius(24);
    addSubview(card);
    // With top and bottom both pinned, the card's content drives the height of the whole view. The
    // sides are inset by 16: in a view 390 wide the card is 358, and its margins of 24 leave 310
    // for the content.
    ui::layout(card).make([](ui::ConstraintMaker& make) {
        (make.top + make.bottom).equalToSuperview();
        make.leading.equalToSuperview().offset(16);
        make.trailing.equalToSuperview().offset(-16);
    });
    // The bag holds both bindings, so taps reach the subjects until it is disposed.
    ui::reactive::tap(createPinButton).bind(createPinTapSubject).disposed(disposeBag);
    ui::reactive::tap(laterButton).bind(laterTapSubject).disposed(disposeBag);
}

}  // namespace vevizor
