/*
 * Lays out an alert card and fills it from a view model. The constructor creates the parts with
 * the pictures hidden, setupView puts them into one fixed stack, and configure sets the content
 * and replaces the buttons. A tap on a button sends its action into the view model, and nothing
 * here closes the card. The id is read back from the labels, so it describes a message only once
 * configure has run.
 */
#include "Vevizor_Nimbora/Views/Messages/ModalMessage.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/VectorAnimation.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/Messages/MessageViewModel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

namespace {

// "Optional(\"text\")" or "nil", as the platform describes an optional text.
std::string describeOptional(const std::optional<std::string>& text) {
    // The wrapper keeps an absent text apart from one that spells the same word: Optional("nil")
    // against nil.
    return text ? "Optional(\"" + *text + "\")" : "nil";
}

}  // namespace

ModalMessage::ModalMessage(const foundation::CGRect& frame)
    : BaseDisposableView(frame),
      animationContainer(ui::AnimationView::make()),
      imageView(ui::ImageView::make()),
      backgroundImageView(ui::ImageView::make()),
      title(MediumLabel::make(CustomFont::FontSize::custom(20))),
      detailLabel(SystemLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h4))),
      buttons(std::make_shared<StackView>()) {
    animationContainer->contentMode = ui::ContentMode::scaleAspectFit;
    // Stays hidden until configure finds an animation name.
    animationContainer->setHidden(true);
    animationContainer->loopMode = ui::LoopMode::loop();
    animationContainer->backgroundBehavior = ui::BackgroundBehavior::pauseAndRestore;

    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    imageView->setHidden(true);

    backgroundImageView->setHidden(true);
    // The card does not clip its content, on account of its shadow, so the background picture has
    // to clip itself.
    backgroundImageView->layer()->masksToBounds = true;

    title->setFont(ui::Font::systemFont(20, ui::FontWeight::medium));
    title->textAlignment = ui::TextAlignment::center;
    title->setTextColor(UIColor::named("white"));
    title->setNumberOfLines(0);
    // A label of several lines needs a width to work out its wrapped height; this supplies 180
    // points for that.
    title->setPreferredMaxLayoutWidth(180);
    // 1000 is the required priority: the heading keeps its exact text height, and other rows take
    // up spare or missing space.
    title->setContentHuggingPriority(1000, ui::LayoutAxis::vertical);
    title->setContentCompressionResistancePriority(1000, ui::LayoutAxis::vertical);

    detailLabel->setFont(CustomFont{CustomFont::FontType::system(), CustomFont::FontSize::standard(CustomFont::StandardSize::h4)}.font());
    detailLabel->textAlignment = ui::TextAlignment::center;
    detailLabel->setNumberOfLines(0);
    detailLabel->setTextColor(UIColor::named("dusk"));

    buttons->setSpacing(16);
}

void ModalMessage::setupView() {
    // The default colour; configure replaces it when the view model brings one.
    setBackgroundColor(UIColor::named("darkTwo"));
    // Added before the stack, so it lies behind the content.
    addSubview(backgroundImageView);
    backgroundImageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::layout(backgroundImageView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(2); });

    animationContainer->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Just below required: the column is filled across, so the animation is as wide as the card and
    // draws its 100 points centred (aspect fit); required, the card's own edges would give way.
    ui::layout(animationContainer).make([](ui::ConstraintMaker& make) {
        make.size.equalTo(foundation::CGSize{100, 100}).priority(999);
    });

    // A stack view gives hidden rows no space, so a message without pictures begins at the
    // heading.
    auto stack = VerticalStack::make({animationContainer, imageView, title, detailLabel, buttons});
    stack->setSpacing(0);
    // The one gap that the stack itself adds, between the body and the buttons.
    stack->setCustomSpacing(12, detailLabel);
    addSubview(stack);
    ui::layout(stack).make([&](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().offset(16);
        make.right.equalToSuperview().offset(-16);
        make.top.equalToSuperview().offset(16);
        make.bottom.equalTo(safeAreaLayoutGuide()->bottomAnchor()).offset(-16);
    });
}

void ModalMessage::layoutSubviews() {
    BaseDisposableView::layoutSubviews();
    layer()->setCornerRadius(16);
    // The shadow shows only outside the clip.
    layer()->masksToBounds = false;
    layer()->shadowColor = UIColor::named("black12");
    layer()->shadowOffset = {0, 1};
    layer()->shadowOpacity = 1;
    layer()->shadowRadius = 3;
    // Buttons come and go with configure, so their corners are set on each layout pass, for
    // whichever buttons are there.
    for (const auto& button : buttons->arrangedSubviews()) {
        button->layer()->masksToBounds = true;
        button->layer()->setCornerRadius(12);
    }
}

// Attributed text goes before plain text. A heading Hello with no body text gives
// MessageView:title=Optional("Hello"), body=nil. Messages with equal texts share an id even if
// their buttons or pictures differ.
std::string ModalMessage::id() const {
    std::optional<std::string> titleText, bodyText;
    if (auto text = title->attributedText()) titleText = text->string();
    else titleText = title->text();
    if (auto text = detailLabel->attributedText()) bodyText = text->string();
    else bodyText = detailLabel->text();
    return "MessageView:title=" + describeOptional(titleText) + ", body=" + describeOptional(bodyText);
}

// viewModel must not be null. The old buttons are removed first, while an absent picture name or
// colour leaves that view as it is, which on a new card means hidden or in the default colour.
void ModalMessage::configure(const std::shared_ptr<MessageViewModel>& viewModel) {
    buttons->removeAllArrangedSubviews();
    if (viewModel->backgroundImageName) {
        backgroundImageView->setImage(ui::Image::named(*viewModel->backgroundImageName));
        backgroundImageView->setHidden(false);
        // Marks the card as needing layout, so that layoutIfNeeded does the work at once and not
        // in a later pass.
        setNeedsLayout();
        layoutIfNeeded();
    }
    if (viewModel->backgroundColor) setBackgroundColor(*viewModel->backgroundColor);
    if (viewModel->animationName) {
        animationContainer->setHidden(false);
        // The animation must be loaded before play has something to run.
        animationContainer->setAnimation(ui::VectorAnimation::named(*viewModel->animationName));
        animationContainer->play();
    }
    if (viewModel->imageName) {
        imageView->setImage(ui::Image::named(*viewModel->imageName));
        imageView->setHidden(false);
    }
    title->setAttributedText(viewModel->title);
    // Set after the attributed text, because a label's colour then replaces the colours the string
    // brought along.
    title->setTextColor(UIColor::themed("textPrimary"));
    detailLabel->setAttributedText(viewModel->message);
    detailLabel->setTextColor(UIColor::themed("textSecondary"));
    for (const auto& action : viewModel->actions) addButton(action, viewModel);
    buttons->setDistribution(ui::StackDistribution::fillEqually);
    buttons->setHidden(viewModel->actions.empty());
    // An axis from the view model wins. Otherwise the count decides: two buttons stand side by
    // side, three are stacked.
    buttons->setAxis(viewModel->actionsAxis.value_or(viewModel->actions.size() > 2 ? ui::LayoutAxis::vertical
                                                                                    : ui::LayoutAxis::horizontal));
}

// Buttons appear in the order of the calls, which in configure is the order of the view model's
// actions.
void ModalMessage::addButton(const Action& action, const std::shared_ptr<MessageViewModel>& viewModel) {
    const auto kind = action.actionCase();
    // These three cases get the quieter look. Any other case, including one added to the enum
    // later, falls into the primary branch without a compile error.
    const bool secondary =
        kind == Action::Case::cancel || kind == Action::Case::keepBoth || kind == Action::Case::dontSave;
    std::shared_ptr<ui::Button> button;
    if (secondary) {
        button = makeView<InactiveButton>();
        button->setBackgroundColor(UIColor::themed("buttonBackgroundSecondary"));
    } else {
        button = makeView<ActiveButton>();
        button->setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));
    }
    button->setTitle(action.title(), ui::stateNormal);
    buttons->addArrangedSubview(button);
    // A minimum, not a fixed height, so a button can still grow.
    ui::layout(button).make([](ui::ConstraintMaker& make) { make.height.greaterThanOrEqualTo(48); });
    button->titleLabel()->setFont(ui::Font::systemFont(16, ui::FontWeight::medium));
    auto onAction = viewModel->onAction();
    // The action is captured by copy, as the reference is only sure to be valid during this call.
    // The subscription is kept by the card's disposeBag.
    ui::reactive::tap(button).map([action](rx::Unit) { return action; }).bind(onAction).disposed(disposeBag);
}

}  // namespace vevizor
