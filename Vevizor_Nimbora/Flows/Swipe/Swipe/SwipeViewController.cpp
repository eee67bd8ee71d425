/*
 * Shows the deck of cards with the back button, counter, share button and trash bar around it, and
 * the sheet that asks before leaving. Loading the view lays out the subviews and then connects
 * them to the view model: taps and swipes go into its inputs, and its outputs drive the counter,
 * the bar, the deck, the loading state and the onboarding. The order of the subviews matters,
 * because dragged cards have to pass over the bar while the loading indicator has to stay above
 * the cards. The quit sheet only reports its taps through subjects and leaves closing to its
 * presenter.
 */
#include "Vevizor_Nimbora/Flows/Swipe/Swipe/SwipeViewController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Switch.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeCardView.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStyling.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeTipView.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/TrashBin/SwipeTrashBinViewController.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
using Unit = rx::Unit;
using swipeStyling::button;

// A capsule: the export icon 8 points before the title, on the navigation controls' colour.
std::shared_ptr<ui::Button> swipeShareButton() {
    auto made = button("swipe.share", L10n::share(), CustomFont::FontType::systemMedium(), 14);
    auto configuration = ui::ButtonConfiguration::filled();
    configuration.title = L10n::share();
    configuration.image = UIImage::icon24PxActionExport();
    configuration.imagePadding = 8;
    configuration.cornerStyle = ui::ButtonCornerStyle::capsule;
    configuration.baseBackgroundColor = UIColor::darkButtonNavigationControl();
    configuration.baseForegroundColor = UIColor::darkTextPrimary();
    configuration.contentInsets = {8, 8, 8, 12};
    made->setConfiguration(configuration);
    return made;
}

}  // namespace

SwipeViewController::SwipeViewController(std::shared_ptr<SwipeViewModel> model)
    : viewModel(std::move(model)),
      customBackButton(button("swipe.back", L10n::TabBar::Title::home(), CustomFont::FontType::system(), 17)),
      shareButton(swipeShareButton()),
      counterLabel(MediumLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3))),
      stackContainer(makeView<StackContainerView>()),
      swipeTrashBinView(makeView<SwipeTrashBinView>()),
      progressIndicator(ui::ActivityIndicatorView::make(ui::ActivityIndicatorView::Style::large)) {
    // The original rendering mode keeps the chevron's own colours whatever the button's tint. The
    // same image is set for the highlighted state, so a press does not swap it.
    auto chevron = UIImage::icon24PxChevronLeft()->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
    customBackButton->setImage(chevron, ui::stateNormal);
    customBackButton->setImage(chevron, ui::stateHighlighted);
    customBackButton->setBackgroundColor(ui::Color::clear());
    customBackButton->setTitleColor(UIColor::themed("textButtonPrimary"));
    customBackButton->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    counterLabel->setTextColor(UIColor::darkTextPrimary());
    counterLabel->accessibilityIdentifier = "swipe.counter";
    progressIndicator->color = UIColor::darkTextOnboardingNoPayment();
    progressIndicator->accessibilityIdentifier = "swipe.loading";
    // Hidden until setLoading(true), which is called when the trash bin is about to open.
    progressIndicator->setHidden(true);
}

// The vertical chain runs from the safe area's top through the share button, the deck and the
// trash bar to 32 points above the safe area's bottom. No height is set here for the deck or the
// bar, so what they do not fix themselves comes from this chain. The back button and the counter
// hang on the share button's centre line and move with it.
void SwipeViewController::layout() {
    auto root = view();
    root->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    // All are added before any constraint is made, because constraints between siblings need a
    // common superview.
    for (const auto& subview : std::initializer_list<std::shared_ptr<ui::View>>{
             customBackButton, counterLabel, shareButton, stackContainer, swipeTrashBinView})
        root->addSubview(subview);
    ui::layout(shareButton).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(root->safeAreaLayoutGuide()->topAnchor()).offset(8);
        make.trailing.equalToSuperview().offset(-16);
    });
    ui::layout(customBackButton).make([&](ui::ConstraintMaker& make) {
        make.leading.equalToSuperview().offset(16);
        make.centerY.equalTo(shareButton->centerYAnchor());
    });
    ui::layout(counterLabel).make([&](ui::ConstraintMaker& make) {
        make.centerX.equalToSuperview();
        make.centerY.equalTo(shareButton->centerYAnchor());
    });
    ui::layout(stackContainer).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(shareButton->bottomAnchor()).offset(32);
        // Centring plus a leading inset of 16 also fixes the trailing inset: on a view 390 points
        // wide the deck gets 358. The trash bar uses the same pair and lines up with the deck.
        make.centerX.equalToSuperview();
        make.leading.equalToSuperview().offset(16);
    });
    ui::layout(swipeTrashBinView).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(stackContainer->bottomAnchor()).offset(32);
        make.centerX.equalToSuperview();
        make.leading.equalToSuperview().offset(16);
        make.bottom.equalTo(root->safeAreaLayoutGuide()->bottomAnchor()).offset(-32);
    });
    // Dragged cards pass over the bar.
    root->bringSubviewToFront(stackContainer);
    // Added after the deck was brought forward, so the indicator starts out above the cards.
    root->addSubview(progressIndicator);
    ui::layout(progressIndicator).make([](ui::ConstraintMaker& make) { make.center.equalToSuperview(); });
    root->bringSubviewToFront(progressIndicator);
}

void SwipeViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    layout();
    bind();
}

// Runs on each appearance, also on the return from a screen pushed on top, so the bar and the
// gesture are set again and the model is told each time.
void SwipeViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, animated);
        // Leaving goes through back, which asks first while the trash holds photos.
        navigation->interactivePopGestureRecognizer()->setEnabled(false);
    }
    viewModel->input().onViewWillAppear.onNext({});
}

// Undoes both changes from viewWillAppear, because the navigation controller is shared: without
// this the next screen would have no bar and no swipe back.
void SwipeViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        navigation->interactivePopGestureRecognizer()->setEnabled(true);
    }
}

// Closures hold the screen and its views weakly. The coordinator keeps the view model for the
// whole flow and waits for this screen's release to deliver its result, so a strong capture in a
// subscription could keep the screen alive and hold that result back.
void SwipeViewController::bind() {
    const auto& input = viewModel->input();
    const auto& output = viewModel->output();
    auto weak = weakAs<SwipeViewController>();
    const auto main = rx::MainScheduler::instance();
    // The asynchronous scheduler delivers on a later turn of the main loop even when already on
    // main. The deck and the bar are thus updated after the current event has been handled, not in
    // the middle of it.
    const auto later = rx::MainScheduler::asyncInstance();

    viewModel->onView().onNext({});
    ui::reactive::tap(shareButton).bind(input.onShareTap).disposed(disposeBag);
    ui::reactive::tap(customBackButton).bind(input.onBackTap).disposed(disposeBag);
    swipeTrashBinView->tapSubject.bind(input.onTrashBinTap).disposed(disposeBag);
    // The card's event is translated into the model's own type, so the view model does not depend
    // on the card view. The last field tells a button press from a drag.
    stackContainer->cardViewInteractionSubject
        .map([](const SwipeCardInteraction& value) {
            return SwipeViewModel::AssetInteraction{value.model, value.isLike, value.isButtonInteraction};
        })
        .bind(input.assetInteraction)
        .disposed(disposeBag);
    // The model learns of the empty deck a tenth of a second late, not within the swipe that
    // emptied it.
    stackContainer->emptyStateSubject.delay(0.1, main).bind(input.lastAssetSwiped).disposed(disposeBag);
    std::weak_ptr<SwipeTrashBinView> weakBar = swipeTrashBinView;
    output.trashBinCount.observeOn(later)
        .subscribe([weakBar](const int64_t& count) {
            ui::View::animate(0.1, [weakBar, count] {
                if (auto bar = weakBar.lock()) bar->update(count);
            });
        })
        .disposed(disposeBag);
    // The flag travels with the cards and is passed on unchanged; the deck receives both as one
    // value.
    output.dataSource.observeOn(later)
        .map([](const SwipeViewModel::DataSource& value) {
            return StackContainerView::DataSource{value.dataSource, value.isNeedToUpdate};
        })
        .bind(stackContainer->dataSource())
        .disposed(disposeBag);
    std::weak_ptr<ui::Label> weakCounter = counterLabel;
    output.counter.drive([weakCounter](const std::string& text) {
        if (auto label = weakCounter.lock()) label->setText(text);
    }).disposed(disposeBag);
    // The two signals work as a pair: the first blocks the deck and the bar, the second frees them
    // again.
    output.trashBinWillBeOpened.subscribe([weak](const Unit&) {
        if (auto self = weak.lock()) self->setLoading(true);
    }).disposed(disposeBag);
    output.trashBinHasBeenOpened.subscribe([weak](const Unit&) {
        if (auto self = weak.lock()) self->setLoading(false);
    }).disposed(disposeBag);

    // The onboarding: the trash-bin tip, then a right and a left demonstration 2 s apart.
    output.showSwipeOnboarding.delay(0.3, main)
        .flatMapLatest([weak](const Unit&) {
            auto self = weak.lock();
            if (!self) return rx::Observable<Unit>::empty();
            auto root = self->view();
            // The distance from the bottom of the screen to the top of the bar, plus a gap of 8.
            // With a height of 844 and the bar at 730 the tip gets 122. It reads actual frames, so
            // the layout has to be done by then, unlike at the time of binding.
            const double inset = root->bounds().size.height - self->swipeTrashBinView->frame().origin.y + 8;
            return showSwipeTip(root, {SwipeTipView::State::upper, inset,
                                       L10n::Swipe::yourDeletedPhotosWillBeStoredInTheTrash()},
                                "trash_bin", self->swipeTrashBinView);
        })
        .delay(0.3, main)
        .doOn({.onNext = [weak](const Unit&) {
            if (auto self = weak.lock()) self->demonstrate(true);
        }})
        .delay(2, main)
        .doOn({.onNext = [weak](const Unit&) {
            if (auto self = weak.lock()) self->demonstrate(false);
        }})
        .delay(2, main)
        .bind(input.onboardingWasShown)
        .disposed(disposeBag);
}

// The deck is raised first so that the moving card passes over everything else. With no card left
// nothing is shown, but the onboarding's timing runs on and still reports its end.
void SwipeViewController::demonstrate(bool right) {
    view()->bringSubviewToFront(stackContainer);
    auto front = stackContainer->frontCard();
    if (!front) return;
    (right ? front->onboardingRightSubject : front->onboardingLeftSubject).onNext({});
}

void SwipeViewController::setLoading(bool loading) {
    auto root = view();
    // A demonstration may have raised the deck above the indicator, so the order is restored here.
    // The check skips the reordering when the indicator is already the last subview, which is the
    // one drawn on top.
    if (root->subviews().empty() || root->subviews().back() != progressIndicator) root->bringSubviewToFront(progressIndicator);
    progressIndicator->setHidden(!loading);
    // Only the deck and the bar are blocked while loading; the back and share buttons keep
    // reacting.
    stackContainer->setUserInteractionEnabled(!loading);
    swipeTrashBinView->setUserInteractionEnabled(!loading);
    if (loading) progressIndicator->startAnimating();
    else progressIndicator->stopAnimating();
}

SwipeQuitView::SwipeQuitView()
    : closeButton(ui::Button::make()),
      titleLabel(swipeStyling::label(CustomFont::FontType::systemBold(), 17, L10n::Swipe::thereAreSomePhotosInTheTrashBin())),
      subtitleLabel(swipeStyling::label(CustomFont::FontType::system(), 15, L10n::Swipe::youCanReviewAndPermanentlyDeleteThem())),
      openTrashBinButton(swipeStyling::filledButton("swipeQuit.openTrash", L10n::Swipe::openTrash(),
                                                    "buttonBackgroundPrimaryActive", CustomFont::FontType::systemBold(), 17)),
      quitButton(swipeStyling::filledButton("swipeQuit.quitHome", L10n::Swipe::quitHome(), "buttonBackgroundSecondary",
                                            CustomFont::FontType::systemMedium(), 17)) {}

// Builds the card from a close row, two texts and a row of two buttons, then forwards the three
// taps. With a sheet 390 points wide, the inset of 28 leaves a card of 334, the side margins of 24
// leave 286, and the gap of 12 gives each button 137.
void SwipeQuitView::setupView() {
    closeButton->accessibilityIdentifier = "swipeQuit.close";
    closeButton->accessibilityLabel = "Close";
    // Drawn in the icon colour whatever the button's tint.
    closeButton->setImage(UIImage::icon24PxClose()->withTintColor(UIColor::themed("iconIconDefault")));
    for (const auto& button : {openTrashBinButton, quitButton}) button->titleEdgeInsets = {0, 5, 0, 5};
    for (const auto& label : {titleLabel, subtitleLabel}) label->textAlignment = ui::TextAlignment::center;
    subtitleLabel->setTextColor(UIColor::themed("textTertiary"));
    // The button gets a stack of its own so that it can sit at the trailing edge at its fixed size
    // of 24, while the other rows of the card fill the width.
    auto closeRow = VerticalStack::make({closeButton});
    closeRow->setAlignment(ui::StackAlignment::trailing);
    auto buttons = HorizontalStack::make({openTrashBinButton, quitButton});
    buttons->setSpacing(12);
    buttons->setDistribution(ui::StackDistribution::fillEqually);
    auto card = VerticalStack::make({closeRow, titleLabel, subtitleLabel, buttons});
    card->setBackgroundColor(UIColor::themed("backgroundBottomSheet"));
    card->setLayoutMarginsRelativeArrangement(true);
    card->setLayoutMargins({16, 24, 20, 24});
    card->setSpacing(20);
    // These override the general spacing of 20 after one view each: the gaps from top to bottom
    // are 4, 20 and 16.
    card->setCustomSpacing(4, closeRow);
    card->setCustomSpacing(16, subtitleLabel);
    card->layer()->setCornerRadius(12);
    addSubview(card);
    ui::layout(card).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(28); });
    ui::layout(closeButton).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{24, 24}); });
    ui::layout(buttons).make([](ui::ConstraintMaker& make) { make.height.equalTo(48); });
    // Each tap only emits. The coordinator turns the subjects into its answer, with cancel and
    // open meaning stay and quit meaning leave.
    ui::reactive::tap(closeButton).bind(cancelTapSubject).disposed(disposeBag);
    ui::reactive::tap(openTrashBinButton).bind(openTrashBinSubject).disposed(disposeBag);
    ui::reactive::tap(quitButton).bind(quitTapSubject).disposed(disposeBag);
}

}  // namespace vevizor
