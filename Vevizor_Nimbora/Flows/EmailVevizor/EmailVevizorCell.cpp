/*
 * Builds and drives one sender row of the list. The constructor makes all the views, including one
 * view per unsubscribe state, and setupView stacks those state views on top of each other in a
 * container of fixed height. configure connects a view model: button taps flow into its input, and
 * its output streams fill the labels, the icon and the state. Each state that arrives ends in
 * updateState, which shows the matching view and hides the rest.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorCell.hpp"

#include "Platform/Rx/Scheduler.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageLoader.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Switch.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
using State = EmailVevizorCell::UnsubscribeState;
using Size = CustomFont::FontSize;

// Called once for each row that shows a check mark, since a view can have only one parent.
std::shared_ptr<ui::AnimationView> checkmarkView() {
    auto view = ui::AnimationView::named("checkmark");
    view->contentMode = ui::ContentMode::scaleAspectFit;
    view->loopMode = ui::LoopMode::playOnce();
    ui::layout(view).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{20, 20}); });
    return view;
}

// alwaysOriginal keeps the asset's own colours instead of filling it with the tint colour. The
// same picture is the icon's first image and the placeholder while a sender's image loads.
std::shared_ptr<ui::Image> placeholder() {
    return UIImage::icon40PxEmailClean()->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
}

// Clipping is needed for the rounded corners to cut a loaded picture too, and the fixed 40 by 40
// size keeps pictures of other sizes from changing the row.
std::shared_ptr<ui::ImageView> iconView() {
    auto view = ui::ImageView::make(placeholder());
    view->setClipsToBounds(true);
    view->layer()->setCornerRadius(4);
    ui::layout(view).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{40, 40}); });
    return view;
}

// L is the label class, which decides the typeface; size and colour are the only things that vary
// between the callers.
template <class L>
std::shared_ptr<L> label(float points, const char* colour) {
    auto made = L::make(Size::custom(points));
    made->setTextColor(UIColor::themed(colour));
    return made;
}

std::shared_ptr<InsetLabel> countLabel() {
    auto made = InsetLabel::make();
    made->setFont(CustomFont{CustomFont::FontType::system(), Size::custom(14)}.font());
    made->setTextColor(UIColor::themed("textPrimary"));
    made->textAlignment = ui::TextAlignment::center;
    made->textInsets = {4, 8, 4, 8};
    made->setBackgroundColor(UIColor::darkBackgroundOpacity42());
    made->setClipsToBounds(true);
    made->layer()->setCornerRadius(4);
    // The count keeps its natural size in both directions, so in the header a long name or address
    // gives way to it and the number isn't cut short.
    for (auto axis : {ui::LayoutAxis::horizontal, ui::LayoutAxis::vertical}) {
        made->setContentHuggingPriority(ui::priority::required, axis);
        made->setContentCompressionResistancePriority(ui::priority::required, axis);
    }
    return made;
}

// Its height of 40 equals that of the container the state views are pinned to; change the two
// together, or their constraints will conflict.
std::shared_ptr<ui::Button> actionButton(const std::string& title, const char* background) {
    auto button = ui::Button::make();
    button->setTitle(title);
    button->setTitleColor(UIColor::themed("textPrimary"));
    button->titleLabel()->setFont(ui::Font::boldSystemFont(14));
    button->setBackgroundColor(UIColor::themed(background));
    button->setClipsToBounds(true);
    button->layer()->setCornerRadius(8);
    ui::layout(button).make([](ui::ConstraintMaker& make) { make.height.equalTo(40); });
    return button;
}

std::shared_ptr<ui::Button> undoButtonMade() {
    auto button = ui::Button::make();
    button->setTitle(L10n::undo());
    button->setTitleColor(UIColor::themed("backgroundToggleOn"));
    button->titleLabel()->setFont(ui::Font::boldSystemFont(14));
    return button;
}

}  // namespace

// Stands outside the unnamed namespaces because the header declares it for other screens as well.
std::shared_ptr<ui::Button> makeEmailTryAgainButton() {
    auto button = ui::Button::make();
    auto configuration = ui::ButtonConfiguration::filled();
    configuration.baseBackgroundColor = UIColor::darkTextAccent();
    configuration.baseForegroundColor = UIColor::themed("textPrimary");
    configuration.cornerStyle = ui::ButtonCornerStyle::fixed;
    // With 48 on the left and right, and required hugging and compression resistance below, the
    // button is exactly its title plus 96 wide.
    configuration.contentInsets = {0, 48, 0, 48};
    button->setConfiguration(configuration);
    button->setTitle(L10n::tryAgain());
    button->titleLabel()->setFont(ui::Font::boldSystemFont(14));
    button->layer()->setCornerRadius(8);
    button->setClipsToBounds(true);
    button->setContentHuggingPriority(ui::priority::required, ui::LayoutAxis::horizontal);
    button->setContentCompressionResistancePriority(ui::priority::required, ui::LayoutAxis::horizontal);
    ui::layout(button).make([](ui::ConstraintMaker& make) { make.height.equalTo(40); });
    return button;
}

namespace {

std::shared_ptr<ui::Label> stateLabel(const std::string& text) {
    auto made = label<SystemLabel>(14, "textPrimary");
    made->setText(text);
    return made;
}

// When centred is false the alignment is left as HorizontalStack made it; only rows that mix
// heights, such as a label beside a button or an icon, ask for centring.
std::shared_ptr<ui::StackView> row(std::vector<std::shared_ptr<ui::View>> views, double spacing, bool centred) {
    auto stack = HorizontalStack::make(std::move(views));
    stack->setSpacing(spacing);
    if (centred) stack->setAlignment(ui::StackAlignment::center);
    return stack;
}

std::shared_ptr<ui::StackView> buttonsRow(const std::shared_ptr<ui::Button>& keep, const std::shared_ptr<ui::Button>& unsubscribe) {
    auto stack = row({keep, unsubscribe}, 8, false);
    // Keep and Unsubscribe share the width equally, however long their translated titles are.
    stack->setDistribution(ui::StackDistribution::fillEqually);
    return stack;
}

std::shared_ptr<BoldLabel> counterLabel() {
    auto made = label<BoldLabel>(12, "textPrimary");
    made->textAlignment = ui::TextAlignment::center;
    // Half of the fixed side of 20, which turns the bordered square into a circle. Change the
    // radius together with the size.
    made->layer()->setCornerRadius(10);
    made->layer()->borderWidth = 2;
    made->layer()->borderColor = UIColor::themed("textPrimary");
    ui::layout(made).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{20, 20}); });
    return made;
}

std::shared_ptr<ui::View> failedIcon() {
    auto view = ui::ImageView::make(UIImage::icon20PxFailed()->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    // The icon stays at its natural size, so any spare width or shortage in the failed row falls
    // on the views beside it.
    for (auto axis : {ui::LayoutAxis::horizontal, ui::LayoutAxis::vertical}) {
        view->setContentHuggingPriority(ui::priority::required, axis);
        view->setContentCompressionResistancePriority(ui::priority::required, axis);
    }
    return view;
}
}  // namespace

// The stacks are built from members initialised before them, for example keepUnsubscribeStackView
// from keepButton and unsubscribeButton. Members are initialised in the order of their declaration
// in the header, not of this list, so moving a button below its stack there would hand the stack
// an empty pointer.
EmailVevizorCell::EmailVevizorCell(const foundation::CGRect& frame)
    : BaseCollectionCell(frame),
      unsubscribedCheckmarkAnimationView(checkmarkView()),
      keptCheckmarkAnimationView(checkmarkView()),
      imageView(iconView()),
      nameLabel(label<BoldLabel>(16, "textPrimary")),
      emailLabel(label<SystemLabel>(15, "textTertiary")),
      emailsCountLabel(countLabel()),
      keepButton(actionButton(L10n::keep(), "textDisableButton")),
      unsubscribeButton(actionButton(L10n::unsubscribe(), "textAccent")),
      containerView(std::make_shared<ui::View>()),
      keepUnsubscribeStackView(buttonsRow(keepButton, unsubscribeButton)),
      activityIndicator(ui::ActivityIndicatorView::make(ui::ActivityIndicatorView::Style::medium)),
      unsubscribingStackView(row({activityIndicator, stateLabel(L10n::unsubscribing())}, 8, false)),
      tryAgainButton(makeEmailTryAgainButton()),
      failedStackView(row({failedIcon(), stateLabel(L10n::failed()), tryAgainButton}, 4, true)),
      unsubscribedStackView(row({unsubscribedCheckmarkAnimationView, stateLabel(L10n::unsubscribed())}, 4, true)),
      keptStackView(row({keptCheckmarkAnimationView, stateLabel(L10n::kept())}, 8, true)),
      undoButton(undoButtonMade()),
      undoCounterLabel(counterLabel()),
      undoStackView(row({undoCounterLabel, stateLabel(L10n::unsubscribing()), undoButton}, 8, true)),
      mainStackView(VerticalStack::make()),
      stateViews{{State::identity, keepUnsubscribeStackView}, {State::undo, undoStackView},
                 {State::unsubscribing, unsubscribingStackView}, {State::unsubscribed, unsubscribedStackView},
                 {State::kept, keptStackView}, {State::failed, failedStackView}} {
    unsubscribeButton->accessibilityIdentifier = "unsubscribeButton";
}

std::shared_ptr<EmailVevizorCell> EmailVevizorCell::make() { return makeView<EmailVevizorCell>(); }

// The views already exist from the constructor; here they only get their parents and constraints,
// so a view must be added to its parent before it is pinned to it.
void EmailVevizorCell::setupView() {
    containerView->setClipsToBounds(true);
    // The fixed height keeps the row as tall in one state as in another, so the list doesn't jump
    // when a state changes.
    ui::layout(containerView).make([](ui::ConstraintMaker& make) { make.height.equalTo(40); });
    // All the state views fill the same space on top of each other, which works only because
    // updateState leaves one of them visible.
    for (const auto& [state, view] : stateViews) {
        containerView->addSubview(view);
        ui::layout(view).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    }
    auto texts = VerticalStack::make({nameLabel, emailLabel});
    texts->setSpacing(4);
    auto header = row({imageView, texts, emailsCountLabel}, 8, true);
    mainStackView->addArrangedSubview(header);
    mainStackView->addArrangedSubview(containerView);
    mainStackView->setSpacing(12);
    mainStackView->layer()->setCornerRadius(12);
    mainStackView->setBackgroundColor(UIColor::themed("backgroundListSmartAnalyzing"));
    mainStackView->setLayoutMarginsRelativeArrangement(true);
    mainStackView->setLayoutMargins({20, 16, 20, 16});
    contentView()->addSubview(mainStackView);
    ui::layout(mainStackView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

// Binds the cell to a row's model. The first call of input() or output() on a model makes its
// streams and runs its binding, so that work waits until a cell needs the row. All the
// subscriptions made here last as long as disposeBag keeps them.
void EmailVevizorCell::configure(const std::shared_ptr<EmailVevizorCellViewModel>& viewModel) {
    // The spinner is started once here and not on entering its state, so it is already turning
    // when updateState reveals the unsubscribing row.
    activityIndicator->startAnimating();
    const auto& input = viewModel->input();
    const auto& output = viewModel->output();
    ui::reactive::tap(keepButton).map([](const rx::Unit&) { return EmailVevizorCellViewModel::Tap::keep; }).bind(input.tap).disposed(disposeBag);
    ui::reactive::tap(undoButton).map([](const rx::Unit&) { return EmailVevizorCellViewModel::Tap::undo; }).bind(input.tap).disposed(disposeBag);
    ui::reactive::tap(tryAgainButton)
        .map([](const rx::Unit&) { return EmailVevizorCellViewModel::Tap::tryAgain; })
        .bind(input.tap)
        .disposed(disposeBag);
    // The text binders take an optional string, so plain strings are wrapped before they are
    // bound.
    auto text = [](const std::string& value) { return std::optional<std::string>(value); };
    output.emailsCount.map(text).bind(ui::reactive::text(emailsCountLabel)).disposed(disposeBag);
    output.email.map(text).bind(ui::reactive::text(emailLabel)).disposed(disposeBag);
    output.name.map(text).bind(ui::reactive::text(nameLabel)).disposed(disposeBag);
    std::weak_ptr<ui::ImageView> icon = imageView;
    // Delivery is put off to a later turn of the main scheduler, where views may be touched. The
    // image view may be gone by then, hence the weak pointer and the check.
    output.imageURL.observeOn(rx::MainScheduler::asyncInstance())
        .subscribe([icon](const std::optional<foundation::URL>& url) {
            auto view = icon.lock();
            if (!view) return;
            ui::ImageLoadOptions options;
            options.fadeDuration = 0.3;
            options.cacheOriginalImage = true;
            ui::ImageLoader::setImage(*view, url, placeholder(), options);
        })
        .disposed(disposeBag);
    // The subscription sits in the cell's own disposeBag, so a strong pointer in the closure would
    // make the cell keep itself alive.
    std::weak_ptr<EmailVevizorCell> weak = std::static_pointer_cast<EmailVevizorCell>(shared_from_this());
    output.unsubscribeState
        .subscribe([weak](const UnsubscribeState& state) {
            if (auto self = weak.lock()) self->updateState(state);
        })
        .disposed(disposeBag);
    output.undoCounter.map(text).bind(ui::reactive::text(undoCounterLabel)).disposed(disposeBag);
}

// Can be called repeatedly with the same state: visibility stays the same, but a check mark plays
// again.
void EmailVevizorCell::updateState(UnsubscribeState state) {
    // A state without a pair in stateViews would hide all the views and leave the container blank,
    // so a new state needs an entry there.
    for (const auto& [viewState, view] : stateViews) view->setHidden(viewState != state);
    // Plays frames 18 to 28 once, after the view has been made visible. The kept row has an
    // animation view of its own, so the two never share progress.
    if (state == State::unsubscribed)
        unsubscribedCheckmarkAnimationView->playFrames(checkmarkFromFrame, checkmarkToFrame, ui::LoopMode::playOnce());
    if (state == State::kept)
        keptCheckmarkAnimationView->playFrames(checkmarkFromFrame, checkmarkToFrame, ui::LoopMode::playOnce());
}

}  // namespace vevizor
