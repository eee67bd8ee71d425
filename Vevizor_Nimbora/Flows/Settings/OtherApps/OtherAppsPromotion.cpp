/*
 * Carries a tap on the other-apps control through to a store page. showOtherAppsOnTap turns tab
 * names into showOtherApps calls, which log and put up the sheet, and an app tapped there goes on
 * to openAppStorePage, which records the click and presents the page once loaded. Subscriptions
 * live in the coordinator's bag and callbacks hold it weakly, so an answer that comes after it has
 * gone presents nothing.
 */
#include "Vevizor_Nimbora/Flows/Settings/OtherApps/OtherAppsPromotion.hpp"

#include <algorithm>
#include <cctype>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/URLSession.hpp"
#include "Platform/Services/AppsFlyer.hpp"
#include "Platform/Services/StoreKit.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/TabBarController.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Application/TopMostViewController.hpp"
#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"
#include "Vevizor_Nimbora/Views/Messages/OtherAppsView.hpp"

namespace vevizor {

namespace {

// Goes out twice with a click, as the campaign and as the "cross_selling" parameter.
constexpr const char* campaign = "Vevizor_Nimbora";

// "Corvel Pro" is logged as "corvelpro".
std::string appNameParameter(const std::string& title) {
    std::string name;
    // The character is unsigned because isspace and tolower are undefined for negative values,
    // which bytes of accented letters can be as plain char.
    for (unsigned char c : title)
        if (!std::isspace(c)) name += static_cast<char>(std::tolower(c));
    return name;
}

ui::MessageConfig otherAppsSheetConfig() {
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::bottom;
    // With no key window or root controller, the config keeps its default presentation context.
    if (auto window = ui::Application::shared().keyWindow(); window && window->rootViewController()) {
        if (auto top = topMostViewController(window->rootViewController())) {
            // A tab screen runs under the tab bar, which would cover the sheet's lower rows: the sheet
            // goes over the whole tab container, the bar included.
            std::shared_ptr<ui::ViewController> context = top;
            if (auto* tabs = top->tabBarController()) context = tabs->sharedAs<ui::ViewController>();
            config.presentationContext = ui::MessageConfig::PresentationContext::viewController(context);
        }
    }
    // With no timeout and interactive hiding off, the sheet stays until it is hidden explicitly.
    config.duration = ui::MessageConfig::Duration::forever();
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.8), false);
    config.interactiveHide = false;
    return config;
}

}  // namespace

std::string otherAppsScreenName(Constants::TabName tab) { return Constants::rawValue(tab) + "_screen"; }

// The work is done during the call, not on subscription, and the returned value does not wait for
// the sheet to close.
rx::Observable<rx::Unit> showOtherApps(CoordinatorBase& coordinator, Constants::TabName tab) {
    const AnalyticsParameters screen{{"screen_name", foundation::Value(otherAppsScreenName(tab))}};
    logAnalyticsEvent("more_apps_tap", screen);
    auto sheet = OtherAppsView::make();
    ui::MessagePresenter::shared().show(otherAppsSheetConfig(), sheet);
    logAnalyticsEvent("more_apps_modal_view", {});

    // The action's value is ignored, so whatever arrives on this subject is logged as a close.
    sheet->actionSubject.subscribe([tab](const OtherAppsView::Action&) { CoordinatorBase::moreAppsCloseEvent(tab); })
        .disposed(coordinator.disposeBag);
    std::weak_ptr<CoordinatorBase> weak = coordinator.weakAs<CoordinatorBase>();
    sheet->crossSellingAppIDSubject
        .subscribe([weak, screen](const OtherAppsView::CrossSellingApp& app) {
            // A copy, because the captured parameters serve every later tap and must not keep the
            // name of an earlier app.
            auto parameters = screen;
            parameters["app_name"] = foundation::Value(appNameParameter(app.appName));
            logAnalyticsEvent("app_tap", parameters);
            if (auto self = weak.lock()) openAppStorePage(*self, app.appId);
        })
        .disposed(coordinator.disposeBag);
    return rx::Observable<rx::Unit>::just(rx::Unit{});
}

void openAppStorePage(CoordinatorBase& coordinator, const std::string& appId) {
    // A build that names no store identifier has no page to open, nor a click to record.
    if (appId.empty()) {
        foundation::debugPrint("No store identifier for the promoted app: its page is not opened");
        return;
    }
    const sdk::Parameters parameters{
        {"cross_selling", foundation::Value(campaign)},
        {"cross_selling_user_id", foundation::Value(coordinator.storage->userId().value_or("indefinite"))},
    };
    std::weak_ptr<CoordinatorBase> weak = coordinator.weakAs<CoordinatorBase>();
    sdk::AppsFlyer::shared()->logCrossPromotionClick(
        appId, campaign, parameters,
        [weak, appId](std::shared_ptr<foundation::URLSession> session, std::optional<foundation::URL> clickURL) {
            // The coordinator may have gone while the click was being prepared; then neither the
            // request nor the page load is started.
            if (!weak.lock()) return;
            // A missing session or address skips only the click request; the store page is loaded
            // either way.
            if (session && clickURL) {
                session
                    ->dataTask(foundation::URLRequest(*clickURL),
                               [](std::optional<foundation::Data>, std::shared_ptr<foundation::URLResponse>,
                                  std::optional<foundation::URLError> error) {
                                   // Only a failure is reported from here. The pointer refers to
                                   // this callback's own error, so it is good for the call alone.
                                   if (error) CoordinatorBase::logCrossPromotionViewed(&*error);
                               })
                    ->resume();
            }
            auto product = sdk::StoreProductViewController::make();
            // The page keeps itself while it loads.
            std::weak_ptr<sdk::StoreProductViewController> page = product;
            // The page load starts without waiting for the click request, so a slow or failed
            // request does not hold the page back.
            product->loadProduct({{sdk::StoreProductViewController::parameterITunesItemIdentifier, foundation::Value(appId)}},
                                 [weak, page](bool loaded, std::optional<foundation::Error>) {
                                     // Both are checked again because loading takes time. The page
                                     // is held weakly so that its own callback does not keep it
                                     // alive, and a failed load shows nothing.
                                     auto self = weak.lock();
                                     auto shown = page.lock();
                                     if (loaded && self && shown) self->router->present(shown, true);
                                 });
        });
}

// The subscriber at the end does nothing with the value but is needed: without a subscription the
// mapping, and so the sheet, would never run.
void showOtherAppsOnTap(CoordinatorBase& coordinator, const rx::Observable<Constants::TabName>& taps) {
    std::weak_ptr<CoordinatorBase> weak = coordinator.weakAs<CoordinatorBase>();
    taps.flatMapLatest([weak](const Constants::TabName& tab) {
            auto self = weak.lock();
            // An empty stream stands in once the coordinator has gone, so a late tap ends quietly.
            return self ? showOtherApps(*self, tab) : rx::Observable<rx::Unit>::empty();
        })
        .subscribe([](const rx::Unit&) {})
        .disposed(coordinator.disposeBag);
}

}  // namespace vevizor
