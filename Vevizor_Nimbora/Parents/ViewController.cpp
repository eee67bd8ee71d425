/*
 * Gives screens their common frame: a container above a banner, navigation bar items, a loader, an
 * information view and alert sheets. The setup methods place views, and the bind methods join taps
 * and view model outputs for as long as the controller's dispose bag lives. Closures that need the
 * controller hold it weakly, so a subscription does not keep a closed screen alive. An alert
 * travels from the view model to a sheet, and the chosen action travels back to the view model.
 * The badge on the other-apps button follows one flag in the shared storage, so screens agree on
 * it.
 */
#include "Vevizor_Nimbora/Parents/ViewController.hpp"

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"
#include "Vevizor_Nimbora/Views/Messages/MessageViewModel.hpp"
#include "Vevizor_Nimbora/Views/Messages/ModalMessage.hpp"
#include "Vevizor_Nimbora/Views/Messages/TextMessage.hpp"
#include "Platform/UI/Window.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/BannerView.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"
#include "Vevizor_Nimbora/Views/InformationView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

// The padding is worked out once, from the frame given here; setting another frame later does not
// change it.
LoaderIndicatorView::LoaderIndicatorView(const foundation::CGRect& frame)
    : ui::ActivityIndicatorView(ui::ActivityIndicatorView::Style::large),
      padding_((frame.width() - animationSide) / 2) {
    setFrame(frame);
    color = UIColor::named("dusk");
}

// While the bounds keep the first width w, the result is w - 2 * (w - animationSide) / 2 =
// animationSide wide, a square in the middle of the view.
foundation::CGRect LoaderIndicatorView::animationRect() const {
    const auto b = bounds();
    return {b.minX() + padding_, b.midY() - animationSide / 2, b.width() - 2 * padding_, animationSide};
}

namespace {

// Bar items are placed by the bar at the size their own constraints fit.
std::shared_ptr<ui::BarButtonItem> barItem(const std::shared_ptr<ui::View>& view) {
    // The bar item is laid out by its frame, so the frame set below must count. The size is
    // measured once, which means text and fonts have to be in place before the view is passed in.
    view->setTranslatesAutoresizingMaskIntoConstraints(true);
    const auto size = view->systemLayoutSizeFitting({0, 0});
    view->setFrame({view->frame().origin, size});
    return ui::BarButtonItem::withCustomView(view);
}

// The other-apps badge flag, kept by the container's storage.
bool isMoreAppsButtonPressed() { return DependencyContainer::shared().storage()->isMoreAppsButtonPressed(); }

std::shared_ptr<ImageButton> makeBackButton() {
    // Drawn in the image's own colours; as a template it would take the tint of the bar.
    auto image = UIImage::named("icon24PxChevronLeft")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
    auto button = makeView<ImageButton>(image);
    button->contentEdgeInsets.left = -16;
    button->accessibilityLabel = "Back";
    return button;
}

std::shared_ptr<HorizontalStack> makeMoreAppsView() {
    auto icon = ui::ImageView::make(UIImage::named("illustrationMoreApps"));
    // An icon beside the caption, whatever size the illustration was drawn at.
    ui::layout(icon).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{24, 24}); });
    auto label = BoldLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h4));
    label->setFont(CustomFont{CustomFont::FontType::systemBold(), CustomFont::FontSize::standard(CustomFont::StandardSize::h4)}.font());
    label->setText(L10n::CrossSelling::moreApps());
    label->setTextColor(UIColor::named("darkTextPrimary"));
    label->setAdjustsFontSizeToFitWidth(true);
    auto stack = HorizontalStack::make({icon, label});
    stack->setSpacing(4);
    // The stack ignores its layout margins unless this is on, and the icon and caption would then
    // touch the edges of the coloured background.
    stack->setLayoutMarginsRelativeArrangement(true);
    stack->setLayoutMargins({6, 12, 6, 16});
    stack->setBackgroundColor(UIColor::named("darkButtonPremiumBackground"));
    stack->layer()->setCornerRadius(12);
    return stack;
}

std::shared_ptr<ui::View> makeBadgeView() {
    auto label = BoldLabel::make(CustomFont::FontSize::custom(11));
    label->setFont(ui::Font::systemFont(11, ui::FontWeight::bold));
    label->setTextColor(UIColor::themed("textPrimary"));
    label->setText("3");
    label->textAlignment = ui::TextAlignment::center;
    auto badge = ui::View::make();
    badge->setBackgroundColor(UIColor::named("darkTextDestructive"));
    // Half of the 20 by 20 size that setupTabNavigationBar() gives the badge, which makes it a
    // circle; change the two together.
    badge->layer()->setCornerRadius(10);
    badge->addSubview(label);
    ui::layout(label).make([](ui::ConstraintMaker& make) { make.center.equalToSuperview(); });
    // The strength of the shadow sits in the colour's alpha. With the layer's opacity at 1 the
    // product stays 0.25.
    badge->layer()->shadowColor = ui::Color(0, 0, 0, 0.25);
    badge->layer()->shadowOpacity = 1;
    badge->layer()->shadowOffset = {0, 4};
    return badge;
}

}  // namespace

// The indicator turns from construction on, so showing or hiding this loader means adding or
// removing the whole view.
DefaultLoaderView::DefaultLoaderView(const foundation::CGRect& frame)
    : ui::View(frame), indicator(ui::ActivityIndicatorView::make(ui::ActivityIndicatorView::Style::medium)) {
    indicator->color = ui::Color::whiteColor();
    setBackgroundColor(ui::Color(0, 0, 0, 0.5));
    addSubview(indicator);
    // Constraints made from the indicator's frame would otherwise compete with the centring below.
    indicator->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::layout(indicator).make([](ui::ConstraintMaker& make) { make.center.equalToSuperview(); });
    indicator->startAnimating();
}

// Only free-standing views are made here. Nothing reads view(), so constructing a controller does
// not load its view.
ViewController::ViewController()
    : backButton(makeBackButton()),
      selectButton(makeView<TitleButton>("", UIColor::named("white"))),
      informationView(InformationView::make()),
      containerView(ui::View::make()),
      moreAppsBadgeView(makeBadgeView()),
      moreAppsView(makeMoreAppsView()) {
    containerView->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
}

// Made on first read, so a screen that never asks for a banner has none. layoutContainer() and
// bindBanner() get the same instance, whichever runs first.
const std::shared_ptr<BannerView>& ViewController::bannerView() {
    if (!bannerView_) {
        bannerView_ = BannerView::make();
        // One above the usual 750, so when height is short, content with the default priority is
        // squeezed before the banner.
        bannerView_->setContentCompressionResistancePriority(751, ui::LayoutAxis::vertical);
        bannerView_->setBackgroundColor(UIColor::named("dark"));
    }
    return bannerView_;
}
ViewController::~ViewController() = default;

const std::shared_ptr<LoaderIndicatorView>& ViewController::loaderView() {
    // Reading view() loads the view if needed, and the loader takes the frame the view has at this
    // moment.
    if (!loaderView_) loaderView_ = std::make_shared<LoaderIndicatorView>(view()->frame());
    return loaderView_;
}

void ViewController::willMoveToParent(ui::ViewController* parent) {
    ui::ViewController::willMoveToParent(parent);
    // A screen pushed under another one may be freed without ever loading its view.
    knownClassName_ = className();
}

void ViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Stored while the object is whole. In a base class destructor the virtual className() no
    // longer reaches the subclass's override, and deinitDescription() is called from there.
    knownClassName_ = className();
    if (auto device = device::Device::current()) device->setOrientation(device::DeviceOrientation::portrait);
    // This is a virtual call, so a subclass's own bar set-up runs here, before whatever that
    // subclass does after calling the base viewDidLoad().
    setupNavigationBar();
}

std::string ViewController::deinitDescription() const {
    // The stored name is empty when the controller neither moved to a parent nor loaded its view;
    // className() then answers for the class whose destructor is running.
    const auto name = knownClassName_.empty() ? className() : knownClassName_;
    // Name "ContactsController" with title "All" gives: ContactsController "All".
    return title().empty() ? name : name + " \"" + title() + "\"";
}

void ViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    moreAppsBadgeView->setHidden(false);
    // The button may have been pressed on another screen since this one was last visible, so the
    // stored flag is read again on each appearance.
    updateMoreAppsBadge();
}

void ViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // The badge is a subview of the navigation bar, not of this screen, and would stay visible
    // over the next screen that uses the same bar.
    moreAppsBadgeView->setHidden(true);
}

void ViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    showSwipeRatingIfNeeded();
}

void ViewController::setupNavigationBar() {
    ui::BarAppearance barAppearance;
    barAppearance.backgroundColor = UIColor::themed("backgroundPageBackground");
    barAppearance.shadowColor = ui::Color::clear();
    view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    // Outside a navigation stack there is no bar to style, and only the screen's background and
    // its back item are set.
    if (auto* navigation = navigationController()) {
        auto& bar = navigation->navigationBar();
        bar->settings.standardAppearance = barAppearance;
        // The same look is used with content at the top edge and scrolled under the bar, so the
        // bar does not change colour while scrolling.
        bar->settings.scrollEdgeAppearance = barAppearance;
        bar->settings.backIndicatorImage = UIImage::named("arrowBack");
        bar->settings.backIndicatorTransitionMaskImage = ui::Image::named("arrowBack");
    }
    // The bar takes the back title from the screen underneath, so this empty one leaves a bare
    // arrow on the screen pushed over this one.
    navigationItem()->backBarButtonItem = ui::BarButtonItem::withTitle("", ui::BarButtonItem::Style::plain);
}

void ViewController::setupInformationView() {
    // The view has to be in the container before the constraints that refer to its superview are
    // made.
    containerView->addSubview(informationView);
    informationView->setBackgroundColor(UIColor::themed("backgroundNavigation"));
    ui::layout(informationView).make([](ui::ConstraintMaker& make) {
        // The content decides the size and the centre fixes the place; the four edge rules only
        // stop the view from growing beyond the container.
        make.center.equalToSuperview();
        make.top.greaterThanOrEqualToSuperview();
        make.bottom.lessThanOrEqualToSuperview();
        make.left.greaterThanOrEqualToSuperview();
        make.right.lessThanOrEqualToSuperview();
    });
}

void ViewController::configureInformationView(const InformationViewPresentable& viewModel) {
    informationView->configure(viewModel);
}

void ViewController::layoutContainer() {
    // The banner's height is fixed, so the container takes up the rest of the safe area.
    ui::layout(bannerView()).make([](ui::ConstraintMaker& make) { make.height.equalTo(50); });
    auto stack = VerticalStack::make({containerView, bannerView()});
    // The stack must be inside view() first, because its edges are tied to that view's safe area.
    view()->addSubview(stack);
    ui::layout(stack).make([&](ui::ConstraintMaker& make) { make.edges.equalTo(view()->safeAreaLayoutGuide()); });
}

// Call it once, after the controller has joined its navigation controller. Without a bar the badge
// is not added, and a second call would add a second recognizer, sending each tap twice.
void ViewController::setupTabNavigationBar(const std::string& title, rx::AnyObserver<Constants::TabName> moreAppsTap,
                                           Constants::TabName tab) {
    auto titleLabel = BoldLabel::make(CustomFont::FontSize::custom(26));
    titleLabel->setFont(ui::Font::systemFont(26, ui::FontWeight::bold));
    titleLabel->setText(title);
    titleLabel->setTextColor(ui::Color::whiteColor());
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    navigationItem()->setLeftBarButtonItem(barItem(titleLabel));

    auto recognizer = ui::TapGestureRecognizer::make();
    moreAppsView->accessibilityIdentifier = "moreApps";
    moreAppsView->addGestureRecognizer(recognizer);
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    // Each tap becomes the tab it came from. The side step runs before the value reaches
    // moreAppsTap and does not filter it, so later taps are still forwarded when the flag is
    // already set.
    ui::reactive::event(recognizer)
        .map([tab](const auto&) { return tab; })
        .doOn(rx::Do<Constants::TabName>{.onNext =
                                             [weak](Constants::TabName) {
                                                 auto self = weak.lock();
                                                 if (!self || isMoreAppsButtonPressed()) return;
                                                 // The flag is stored as well as the badge removed,
                                                 // so that other screens drop theirs in
                                                 // updateMoreAppsBadge().
                                                 DependencyContainer::shared().storage()->setIsMoreAppsButtonPressed(true);
                                                 self->moreAppsBadgeView->removeFromSuperview();
                                             }})
        .bind(moreAppsTap)
        .disposed(disposeBag);
    navigationItem()->setRightBarButtonItem(barItem(moreAppsView));

    // Once the button has been pressed, the badge is not added again on screens set up later.
    if (auto* navigation = navigationController(); navigation && !isMoreAppsButtonPressed()) {
        auto bar = navigation->navigationBar();
        bar->addSubview(moreAppsBadgeView);
        moreAppsBadgeView->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The centre lies 4 points below the bar's top and 16 in from its trailing edge. At 20 by
        // 20 the badge therefore reaches from 6 above the top to 14 below it, and from 26 to 6
        // points from the edge.
        ui::layout(moreAppsBadgeView).make([&](ui::ConstraintMaker& make) {
            make.size.equalTo(foundation::CGSize{20, 20});
            make.centerY.equalTo(bar->topAnchor()).offset(4);
            make.centerX.equalTo(bar->trailingAnchor()).offset(-16);
        });
    }
}

void ViewController::updateMoreAppsBadge() {
    if (moreAppsBadgeView->superview() && isMoreAppsButtonPressed()) moreAppsBadgeView->removeFromSuperview();
}

void ViewController::bindBackButton(const BackInputPresentable& input, bool popOnTap) {
    // The system's back button gives way to backButton, so that a tap can be seen by the view
    // model.
    navigationItem()->hidesBackButton = true;
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backButton));
    ui::layout(backButton).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{28, 28}); });
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    // The keyboard is closed and the pop requested before the tap reaches input.backTap().
    ui::reactive::tap(backButton)
        .doOn(rx::Do<rx::Unit>{.onNext =
                                   [weak, popOnTap](rx::Unit) {
                                       // The locked pointer also keeps the controller alive until
                                       // the pop call has returned.
                                       auto self = weak.lock();
                                       if (!self) return;
                                       self->view()->endEditing(true);
                                       // With popOnTap false the screen stays, and leaving it is
                                       // up to whoever receives the tap.
                                       if (!popOnTap) return;
                                       if (auto* navigation = self->navigationController())
                                           navigation->popViewController(true);
                                   }})
        .bind(input.backTap())
        .disposed(disposeBag);
}

void ViewController::bindSelectButton(const SelectAllInputPresentable& input) {
    // Hidden from the start; neither this method nor bindSelectionTitle() shows it.
    selectButton->setHidden(true);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(selectButton));
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    ui::reactive::tap(selectButton)
        .doOn(rx::Do<rx::Unit>{.onNext =
                                   [weak](rx::Unit) {
                                       if (auto self = weak.lock()) self->view()->endEditing(true);
                                   }})
        .bind(input.selectAllTap())
        .disposed(disposeBag);
}

void ViewController::bindSelectionTitle(const SelectAllOutputPresentable& output) {
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    // The caption names what a tap will do. Titles pass through the asynchronous main scheduler,
    // so the button changes on a later turn of the main loop and not inside the call that sent the
    // value.
    output.selectionType()
        .map([](SelectionType type) {
            return type == SelectionType::deselect ? L10n::Optimize::Button::Title::deselectAll()
                                                   : L10n::Optimize::Button::Title::selectAll();
        })
        .observeOn(rx::MainScheduler::asyncInstance())
        .subscribe([weak](const std::string& title) {
            if (auto self = weak.lock()) self->selectButton->setTitle(title, ui::stateNormal);
        })
        .disposed(disposeBag);
}

void ViewController::bindBanner() {
    // The banner view is the delegate of its own ad view, and is set before loading so that it is
    // there for the first callback.
    bannerView()->adView()->setDelegate(std::static_pointer_cast<sdk::FacebookAdViewDelegate>(bannerView()));
    bannerView()->adView()->loadAd();
}

void ViewController::setupTitleNavigationBar(const std::string& title) { navigationItem()->title = title; }

// The title is read once. A later setViewTitle() does not show until this is called again.
void ViewController::setTitle(const TitlePresentable& viewModel) { navigationItem()->title = viewModel.viewTitle(); }

void ViewController::bindLoading(const LoadingPresentable& viewModel) {
    // The loader goes on top of the subviews present now; views added afterwards would cover it,
    // so call this after the screen's layout.
    view()->addSubview(loaderView());
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    viewModel.loading()
        .drive([weak](bool loading) {
            auto self = weak.lock();
            if (!self) return;
            if (loading) self->loaderView()->startAnimating();
            else self->loaderView()->stopAnimating();
        })
        .disposed(disposeBag);
}

void ViewController::bindAlert(const std::shared_ptr<AlertPresentable>& viewModel) {
    // The subscription lives in the controller's bag, and a weak pointer keeps it from extending
    // the view model's life.
    std::weak_ptr<AlertPresentable> presenter = viewModel;
    // Only the latest alert's actions are listened to, so only its sheet may be shown: an earlier one
    // not shown yet (two alerts within one turn of the main loop) is dropped, never left on screen with
    // buttons nobody hears.
    auto latest = std::make_shared<uint64_t>(0);
    viewModel->alertObservable()
        .map([](const Alert& alert) { return MessageViewModel::make(alert); })
        .doOn(rx::Do<std::shared_ptr<MessageViewModel>>{.onNext =
                                                           [latest](const std::shared_ptr<MessageViewModel>& message) {
                                                               // Each alert gets a new sheet, so one still closing
                                                               // is not refilled with another alert's text.
                                                               auto [sheet, config] = MessageViewFactory::modal();
                                                               sheet->configure(message);
                                                               ui::MessagePresenter::shared().hideAll();
                                                               // Two alerts in one turn get numbers 1 and 2. When
                                                               // the first block runs, the counter is already 2, so
                                                               // it returns; the second block matches and shows its
                                                               // sheet. The counter has no lock and relies on
                                                               // alerts arriving on the main thread.
                                                               const uint64_t number = ++*latest;
                                                               foundation::DispatchQueue::main()->async(
                                                                   [sheet, config, latest, number] {
                                                                       if (number != *latest) return;
                                                                       ui::MessagePresenter::shared().show(config, sheet);
                                                                   });
                                                           }})
        // The sheet's model lives while its actions are listened to.
        .flatMapLatest([](const std::shared_ptr<MessageViewModel>& message) {
            // The action passes through unchanged; the map is there for its capture of message.
            // The next alert ends this inner subscription and with it that hold on the model.
            return message->actionObservable().map([message](const Action& action) { return action; });
        })
        .subscribe([presenter](const Action& action) { handleAlertAction(action, presenter); })
        .disposed(disposeBag);
}

// The toast is shown by the call itself, not on subscription. The result completes at once without
// a value, so it can end a chain but cannot tell when the toast has gone.
rx::Observable<rx::Unit> ViewController::showThanksToast() {
    auto toast = std::make_shared<TextMessage>();
    toast->configure(L10n::Swipe::thankYouForFeedback(), UIImage::named("icon24PxCheckMark"),
                     UIColor::themed("buttonBackgroundPrimaryActive"), ui::Color::whiteColor());
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::top;
    // Shown in a window at status bar level, so that the toast lies above the navigation bar.
    config.presentationContext = ui::MessageConfig::PresentationContext::window(ui::windowLevel::statusBar);
    ui::MessagePresenter::shared().show(config, toast);
    return rx::Observable<rx::Unit>::empty();
}

// The swipe rating prompt ----------------------------------------------------------------------------

ViewController::SwipeRatingPresenter& ViewController::swipeRatingPresenter() {
    // One presenter for all screens, made on first use. Returning it by reference lets the app
    // install its own.
    static SwipeRatingPresenter presenter;
    return presenter;
}

void ViewController::showSwipeRatingIfNeeded() {
    if (!shouldShowSwipeNPS) return;
    // Without an installed presenter nothing happens. This runs on each appearance while the flag
    // is set, so any limit on how often the prompt shows is the presenter's to keep.
    if (const auto& present = swipeRatingPresenter()) present(sharedAs<ViewController>());
}

// Takes the view model and not the controller, so it works without a live screen.
void ViewController::handleAlertAction(const Action& action, const std::weak_ptr<AlertPresentable>& presenter) {
    if (auto viewModel = presenter.lock()) viewModel->onAlertAction().onNext(action);
    // Outside the check above, so the sheet closes even if the view model is gone. It waits for a
    // later turn, after the action has been delivered.
    foundation::DispatchQueue::main()->async([] { ui::MessagePresenter::shared().hide(true); });
}

}  // namespace vevizor
