/*
 * Replaces the platform's tab bar with the app's own: tabBarView and a banner slot stacked in
 * containerView, above a filler for the bottom safe area. A tap arrives through itemTappedSubject,
 * goes to handleTap for analytics, the vault's PIN and the settings counter, and then changes the
 * selected index. The view model's hideAdBanner drives both the slot and the bottom inset sent to
 * the tab screens, while the ad callbacks report back through adBannerLoaded. Controllers come
 * from make, which installs the tabs once the object is owned by a shared_ptr.
 */
#include "Vevizor_Nimbora/Flows/Tabbar/NewTabBarController.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Timer.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Services/Amplitude.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/View.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinStorage.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarBottomInsetObservable.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

namespace {

const ui::Color barColor(27.0 / 255, 30.0 / 255, 48.0 / 255);

// Searches from the last window back, so the latest key window in the scenes' order wins; with no
// key window the inset is 0.
double keyWindowBottomInset() {
    auto scenes = ui::Application::shared().connectedScenes();
    std::vector<std::shared_ptr<ui::Window>> windows;
    for (const auto& scene : scenes)
        for (const auto& window : scene.windows()) windows.push_back(window);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->isKeyWindow()) return (*it)->safeAreaInsets().bottom;
    return 0;
}

}  // namespace

// By the time tabBarView is built the tabItems parameter has been moved from, so it reads the
// member through this->. That requires tabItems to be declared ahead of tabBarView in the class.
NewTabBarController::NewTabBarController(std::shared_ptr<TabBarViewModel> viewModel,
                                         std::vector<std::shared_ptr<TabBarItem>> tabItems)
    : viewModel(std::move(viewModel)),
      tabItems(std::move(tabItems)),
      tabBarView(TabBarView::make(this->tabItems)),
      initialBottomSafeArea(keyWindowBottomInset()),
      bannerViewContainer(ui::View::make()),
      bottomSafeAreaView(ui::View::make()),
      containerView(ui::View::make()),
      stackView(VerticalStack::make()) {
    bannerViewContainer->setHidden(true);
    bannerViewContainer->setBackgroundColor(barColor);
    bottomSafeAreaView->setBackgroundColor(barColor);
    // Hidden, the container is squeezed to nothing on the bottom edge: the items it holds must not
    // spill out of it over the screen.
    containerView->setClipsToBounds(true);
}

std::shared_ptr<NewTabBarController> NewTabBarController::make(std::shared_ptr<TabBarViewModel> viewModel,
                                                               std::vector<std::shared_ptr<TabBarItem>> tabItems) {
    auto controller = std::make_shared<NewTabBarController>(std::move(viewModel), std::move(tabItems));
    std::vector<std::shared_ptr<ui::ViewController>> controllers;
    // Items without a controller add no tab, so an item's index has to be a position in this
    // shorter list: setSelectedIndex is given it directly.
    for (const auto& item : controller->tabItems)
        if (item->controller) controllers.push_back(item->controller);
    controller->setViewControllers(std::move(controllers), true);
    return controller;
}

// Each tab screen that wants it hears how much of the bottom the container covers: the bar, and the
// banner slot while it shows.
void NewTabBarController::setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers,
                                             bool animated) {
    if (controllers.empty()) {
        ui::TabBarController::setViewControllers({}, animated);
        return;
    }
    std::weak_ptr<NewTabBarController> weak = weakAs<NewTabBarController>();
    // The tabs are installed only when hideAdBanner delivers a value, and again with each later
    // one. An empty list skips this and clears the tabs at once.
    viewModel->output.hideAdBanner
        .subscribe([weak, controllers, animated](const bool& hidden) {
            auto self = weak.lock();
            if (!self) return;
            // With a safe area of 34 the covered height is 34 + tabBarHeight, plus bannerHeight
            // while the banner shows. It is sent before the tabs are installed, so the screens
            // have it by then.
            const double inset = self->initialBottomSafeArea + tabBarHeight + (hidden ? 0 : bannerHeight);
            for (const auto& controller : controllers)
                if (auto observer = bottomInsetObserver(*controller)) observer->onNext(inset);
            // The base class is named because a plain call would come back to this override and
            // subscribe again on each value.
            self->ui::TabBarController::setViewControllers(controllers, animated);
        })
        .disposed(disposeBag);
}

// The container's bottom is pinned, so moving its top limit squeezes it: on a screen 800 high, 800
// leaves no height and -800 puts no limit on it. The constraint updated here is made in
// viewDidLoad, which must have run.
void NewTabBarController::setContainerHidden(bool hidden) {
    const double height = ui::Screen::main().bounds().height();
    ui::layout(containerView).update([&](ui::ConstraintMaker& make) {
        make.top.greaterThanOrEqualToSuperview().offset(hidden ? height : -height);
    });
}

void NewTabBarController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    // Hidden from the first layout on, so no tab's screens keep room for the platform's bar.
    tabBar()->setHidden(true);
    stackView->addArrangedSubview(tabBarView);
    stackView->addArrangedSubview(bannerViewContainer);
    containerView->addSubview(stackView);
    containerView->addSubview(bottomSafeAreaView);
    view()->addSubview(containerView);
    ui::layout(bottomSafeAreaView).make([&](ui::ConstraintMaker& make) {
        (make.leading + make.trailing + make.bottom).equalToSuperview();
        make.top.equalTo(containerView->safeAreaLayoutGuide()->bottomAnchor());
    });
    ui::layout(stackView).make([&](ui::ConstraintMaker& make) {
        (make.top + make.leading + make.trailing).equalToSuperview();
        make.bottom.equalTo(bottomSafeAreaView->topAnchor());
    });
    // Just below required: the stack collapses the slot while it is hidden.
    ui::layout(bannerViewContainer).make([](ui::ConstraintMaker& make) { make.height.equalTo(bannerHeight).priority(999); });
    ui::layout(containerView).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing + make.bottom).equalToSuperview();
        // Only a limit: the container's height comes from the stack and the filler.
        // setContainerHidden later moves this same constraint.
        make.top.greaterThanOrEqualToSuperview();
    });

    sdk::AdMediation::shared()->setBannerDelegate(weakAs<NewTabBarController>());
    std::weak_ptr<NewTabBarController> weak = weakAs<NewTabBarController>();
    viewModel->output.loadBanner
        .subscribe([weak](const rx::Unit&) {
            auto self = weak.lock();
            if (!self) return;
            sdk::AdSize size{"BANNER", std::floor(ui::Screen::main().bounds().width()), bannerHeight};
            sdk::AdMediation::shared()->loadBanner(self, size);
        })
        .disposed(disposeBag);
    viewModel->output.hideAdBanner
        .subscribe([weak](const bool& hidden) {
            auto self = weak.lock();
            if (!self) return;
            if (hidden && self->adBannerView) sdk::AdMediation::shared()->destroyBanner(self->adBannerView);
            self->bannerViewContainer->setHidden(hidden);
        })
        .disposed(disposeBag);
    tabBarView->itemTappedSubject
        .subscribe([weak](const TabBarTap& tap) {
            auto self = weak.lock();
            if (!self) return;
            // Runs before the switch, so the grid of a vault behind a PIN is already transparent
            // when its tab is selected. The item's index must be set.
            self->handleTap(tap);
            self->setSelectedIndex(static_cast<size_t>(*tap.item->index));
        })
        .disposed(disposeBag);
}

void NewTabBarController::viewDidLayoutSubviews() {
    ui::TabBarController::viewDidLayoutSubviews();
    tabBar()->setHidden(true);
}

void NewTabBarController::didLoad(const std::shared_ptr<sdk::MediationBannerView>& bannerView, const sdk::AdInfo& info) {
    for (const auto& subview : bannerViewContainer->subviews()) subview->removeFromSuperview();
    // Stored before the view model hears of the load, so a hide sent in reply finds this banner to
    // destroy.
    adBannerView = bannerView;
    viewModel->input.adBannerLoaded.onNext(true);
    foundation::debugPrint("📢  " + info.description());
    bannerViewContainer->addSubview(bannerView);
    ui::layout(bannerView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

void NewTabBarController::didFailToLoad(const foundation::Error& error) {
    viewModel->input.adBannerLoaded.onNext(false);
    foundation::debugPrint(error.localizedDescription());
}

void NewTabBarController::handleTap(const TabBarTap& tap) {
    if (tap.shouldTrackAnalytics) logAnalyticsEvent(tap.item->analyticTitle + "_tap", {});
    gateVault(tap.item);
    // The settings tab is known by its localized title, so the item has to take its title from the
    // same string.
    if (tap.item->title == L10n::Settings::Screen::title()) countSettingsTap();
}

// Coming back to the vault by a tab tap asks for its PIN; any close but the right PIN leads home.
void NewTabBarController::gateVault(const std::shared_ptr<TabBarItem>& item) {
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(item->controller);
    if (!navigation || !pinEntryMaker) return;
    auto top = navigation->topViewController();
    auto* vault = dynamic_cast<PinGatedScreen*>(top.get());
    if (!vault) return;
    const bool pinSet = PinStorage::standard().isPinSet();
    auto grid = vault->gridLayer();
    grid->setOpacity(pinSet ? 0 : 1);
    if (!pinSet) return;
    auto entry = pinEntryMaker();
    entry.controller->modalPresentationStyle = ui::ModalPresentationStyle::overFullScreen;
    navigation->present(entry.controller, true);
    std::weak_ptr<NewTabBarController> weak = weakAs<NewTabBarController>();
    // The subscription lives in disposeBag, so holding the PIN screen strongly here would keep it
    // alive as long as this controller.
    std::weak_ptr<ui::ViewController> weakPin = entry.controller;
    entry.close
        .subscribe([weak, weakPin, grid](const PinClose& close) {
            ui::View::animate(0.3, [grid] { grid->setOpacity(1); });
            auto self = weak.lock();
            if (!self) return;
            if (close != PinClose::pass && !self->tabItems.empty()) {
                // select changes the bar; the tap sent after it takes the same path as a user's,
                // so handleTap runs and the selected index moves to the first item's.
                self->tabBarView->select(0);
                self->tabBarView->itemTappedSubject.onNext({self->tabItems.front(), true});
            }
            if (auto pin = weakPin.lock()) pin->dismiss(true);
        })
        .disposed(disposeBag);
}

void NewTabBarController::countSettingsTap() {
    ++touches;
    // Each tap restarts the wait, so the count returns to 0 only after waitDuration without a tap.
    if (timer) timer->invalidate();
    std::weak_ptr<NewTabBarController> weak = weakAs<NewTabBarController>();
    timer = foundation::Timer::scheduledTimer(waitDuration, false, [weak](const std::shared_ptr<foundation::Timer>&) {
        if (auto self = weak.lock()) self->touches = 0;
    });
    // Equality shows the alert once per run of taps: were minimumTouches 3, the third tap would
    // open it and the fourth would not.
    if (touches != minimumTouches) return;
    auto alert = ui::AlertController::make(std::nullopt, sdk::Amplitude::instance()->userId().value_or(""),
                                           ui::AlertControllerStyle::alert);
    alert->addAction(ui::AlertAction::make("OK", ui::AlertActionStyle::cancel));
    present(alert, true);
}

}  // namespace vevizor
