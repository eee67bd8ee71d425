/*
 * Starts the flows behind the tabs, wraps each shown flow's screen in a tab item and makes the tab
 * container the router's root. start first creates the five flows and keeps their results, then
 * reads the e-mail switch once and uses it both for the items and for the results it waits on, so
 * the two lists match. tabItems fixes the tab order and numbers the items, which must happen
 * before the container is made, since the tab bar selects by index. The coordinator keeps only a
 * weak reference to the container.
 */
#include "Vevizor_Nimbora/Flows/Tabbar/TabbarCoordinator.hpp"

#include "Platform/UI/Image.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Factories/ModuleFactoryImp.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraToolsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinController.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/NewTabBarController.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

namespace {

// A tab image the app ships; a missing one is a packaging error.
std::shared_ptr<ui::Image> tabImage(const std::string& name) {
    auto image = ui::Image::named(name);
    if (!image) foundation::fatalError("Unable to load image asset named " + name + ".");
    // Keeps the asset's own colours; as a template it would be painted in a single tint, losing
    // the red dot.
    return image->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
}

// The app's table rule, in force once the app is loaded: no table clips what lies beyond its
// bounds (a row's shadow, a cell drawn past the edge), and none can be told otherwise.
[[maybe_unused]] const bool tablesDrawBeyondTheirBounds = [] {
    // Nothing reads the constant: it exists so that this call runs during static initialisation.
    ui::TableView::setFixedClipsToBounds(false);
    return true;
}();

}  // namespace

TabbarCoordinator::TabbarCoordinator(LaunchMode launchMode, std::shared_ptr<Router> router,
                                     std::shared_ptr<CoordinatorFactory> coordinatorFactory,
                                     std::shared_ptr<ModuleFactoryImp> factory, rx::Observable<rx::Unit> pushNotification)
    : NewBaseCoordinator(std::move(router)), launchMode(launchMode), pushNotification(std::move(pushNotification)) {
    this->coordinatorFactory = std::move(coordinatorFactory);
    this->factory = std::move(factory);
}

std::vector<std::shared_ptr<TabBarItem>> TabbarCoordinator::tabItems(const TabFlows& flows, bool fiveTabs,
                                                                     bool shouldRemoveTabBarRedDot) {
    // The swipe tab gets its red dot only in the four-tab layout, and only while the remote test
    // does not remove it.
    const bool swipeRedDot = !fiveTabs && !shouldRemoveTabBarRedDot;
    auto item = [](std::string title, const std::string& image, const std::string& selected,
                   const std::string& redDot, std::string analytic, const std::string& identifier,
                   const std::shared_ptr<Presentable>& presentable) {
        // With no redDot name, highlightedImage is null, so the item shows no dot and
        // TabBarView::tap stores nothing for it.
        auto made = TabBarItem::make(std::move(title), tabImage(image), tabImage(selected),
                                     redDot.empty() ? nullptr : tabImage(redDot), std::move(analytic),
                                     presentable->toPresent());
        made->accessibilityIdentifier = identifier;
        return made;
    };
    auto home = item(L10n::TabBar::Title::home(), "icon24PxTabHomeDefault", "icon24PxTabHomeActive", "", "main",
                     "mainScreen", flows.main);
    // Built even when it is left out below, so flows.email must be non-null and the three mail
    // images must exist in both layouts.
    auto mail = item(L10n::emailVevizorTabBar(), "icon24PxEmailIconDefault",
                     "icon24PxEmailIconActive", "icon24PxEmailIconReddot", "email_main", "emailVevizor",
                     flows.email);
    auto swipeItem = item(fiveTabs ? L10n::NewMain::TabBar::swipePhotos() : L10n::swipePhotos(),
                          "icon24PxSwipeIconDefault", "icon24PxSwipeIconActive",
                          swipeRedDot ? "icon24PxSwipeIconRedDot" : "", "swipe_main", "swipePhotos", flows.swipe);
    auto extraItem = item(fiveTabs ? L10n::NewMain::TabBar::extra() : L10n::Swipe::extraTools(),
                          "icon24PxWidgetTabDefault", "icon24PxWidgetTabActive", "", "extra_tools", "extraTools",
                          flows.extraTools);
    auto settingsItem = item(L10n::Settings::Screen::title(), "icon24PxTabSettingsDefault",
                             "icon24PxTabSettingsActive", "", "settings", "settings", flows.settings);

    std::vector<std::shared_ptr<TabBarItem>> items{home};
    if (fiveTabs) items.push_back(mail);
    for (const auto& more : {swipeItem, extraItem, settingsItem}) items.push_back(more);
    // Indices follow the final order: with five tabs home 0, mail 1, swipe 2, extra 3, settings 4;
    // without mail, swipe moves to 1, extra to 2 and settings to 3.
    for (size_t i = 0; i < items.size(); ++i) items[i]->index = static_cast<int64_t>(i);
    return items;
}

bool TabbarCoordinator::showsEmailTab() { return email_cleanup_2_4_7::cachedValue(); }

rx::Observable<rx::Unit> TabbarCoordinator::start() {
    auto [main, mainPresentable] = coordinatorFactory->makeMainCoordinator(launchMode);
    auto mainResult = coordinate(main);
    // The e-mail flow is created and coordinated in both layouts because tabItems needs its
    // presentable; only its tab and its result depend on the switch.
    auto [email, emailPresentable] = coordinatorFactory->makeEmailVevizorCoordinator();
    auto emailResult = coordinate(email);
    auto [swipe, swipePresentable] = coordinatorFactory->makeSwipeCalendarCoordinator();
    // Swipe reports a number; dropping it gives the five results one type, which the vector for
    // zip needs.
    auto swipeResult = coordinate(swipe).map([](const int64_t&) { return rx::Unit{}; });
    auto [extra, extraPresentable] = coordinatorFactory->makeExtraToolsCoordinator();
    auto extraResult = coordinate(extra);
    auto [settings, settingsPresentable] = coordinatorFactory->makeSettingsCoordinator();
    auto settingsResult = coordinate(settings);

    const bool fiveTabs = showsEmailTab();
    auto items = tabItems({mainPresentable, emailPresentable, swipePresentable, extraPresentable, settingsPresentable},
                          fiveTabs, remoteConfigService->testValue<hide_contacts_2_4_6>().shouldRemoveTabBarRedDot);
    auto viewModel = TabBarViewModel::make(DefaultStorage::shared());

    auto controller = NewTabBarController::make(viewModel, items);
    controller->delegate = weakAs<TabbarCoordinator>();
    // Set before the container becomes the root, so it is not on screen with an empty
    // pinEntryMaker, which would throw when called.
    controller->pinEntryMaker = makePinEntry;
    tabBarController = controller;
    router->setRootModule(controller, true);

    // zip emits once each listed flow has given a value: with four tabs, three results bring
    // nothing until the fourth arrives. The e-mail result is listed only with its tab, or a flow
    // the user cannot reach would hold the others back.
    std::vector<rx::Observable<rx::Unit>> shown{mainResult};
    if (fiveTabs) shown.push_back(emailResult);
    for (const auto& more : {swipeResult, extraResult, settingsResult}) shown.push_back(more);
    return rx::zip(shown).map([](const std::vector<rx::Unit>&) { return rx::Unit{}; });
}

}  // namespace vevizor
