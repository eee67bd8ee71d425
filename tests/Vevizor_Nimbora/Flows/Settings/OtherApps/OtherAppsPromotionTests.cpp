/*
 * Opens the sheet of other apps through a bare tab coordinator in a staged window, taps its rows
 * and buttons, and reads the outcome from the service log and the presented controller. SetUp
 * installs store identifiers and a root screen, and open shows the sheet and hands it back for the
 * test to tap. The build settings and the message presenter are shared by the whole process, so
 * TearDown hides what is left on screen and resets the settings.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Services/StoreKit.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Flows/Settings/OtherApps/OtherAppsPromotion.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/NewTabBarController.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabbarCoordinator.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/Messages/OtherAppsView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

// The least a coordinator needs to be passed to the functions under test: start returns the result
// subject and presents nothing of its own.
class TabCoordinator final : public NewBaseCoordinator<rx::Unit> {
public:
    explicit TabCoordinator(std::shared_ptr<Router> router) : NewBaseCoordinator(std::move(router)) {}
    rx::Observable<rx::Unit> start() override { return resultSubject; }
};

// A tab's coordinator over a screen in a window, with store identifiers for the three apps.
class OtherAppsTests : public ::testing::Test {
protected:
    testing::ShellStage stage;
    std::shared_ptr<Router> router = CoordinatorFactory().router();
    std::shared_ptr<TabCoordinator> coordinator = std::make_shared<TabCoordinator>(router);

    void SetUp() override {
        // Three distinct identifiers let a test tell from the one in a click or on a page which
        // row was tapped: row 0 gives 1000000001 and row 1 gives 1000000002.
        net::BuildSettings::setShared(std::make_shared<net::BuildSettings>(std::map<std::string, std::string>{
            {"quilletStoreIdentifier", "1000000001"},
            {"corvelStoreIdentifier", "1000000002"},
            {"verbaloStoreIdentifier", "1000000003"},
        }));
        // The root module has to be in the router before its root controller is shown, since store
        // pages are later looked for as presented on that controller.
        router->setRootModule(std::make_shared<testing::NamedController>("TabScreen"));
        stage.show(router->rootController());
    }
    // Messages are hidden and given a second to leave before the shared settings go, so no sheet
    // is carried into the next test.
    void TearDown() override {
        ui::MessagePresenter::shared().hideAll();
        stage.advance(1);
        net::BuildSettings::setShared(nullptr);
        ui::AssetCatalog::setMain(nullptr);
    }
    // Sets the device's standing answer to product page prompts, so it must be called before the
    // tap that brings the page up. The tests use \"load\" for a page that appears and \"fail\" for
    // one that does not.
    void answerProductPage(const std::string& answer) {
        stage.device.device().update(
            [answer](device::DeviceSettings& s) { s.prompts.setDefault(device::PromptKind::productPage, answer); });
    }
    // Shows the sheet for a tab and returns it, or null when no such view is on screen, which is
    // why callers assert the result. It also checks that the returned stream gives one value and
    // completes.
    std::shared_ptr<OtherAppsView> open(Constants::TabName tab) {
        int values = 0;
        bool completed = false;
        // The counters are locals captured by reference and are read straight after subscribing,
        // before the stage advances: the stream reports that the sheet was shown and does not wait
        // for it to be closed.
        showOtherApps(*coordinator, tab).subscribe([&](const rx::Unit&) { ++values; }, {}, [&] { completed = true; });
        EXPECT_EQ(values, 1);
        EXPECT_TRUE(completed);
        stage.advance(1);
        return std::dynamic_pointer_cast<OtherAppsView>(ui::Interaction::find(ui::ViewQuery::byType("OtherAppsView")));
    }
    // Counts the calls of one name made to one service since the log was last cleared; the
    // comparison adds 1 for a match and 0 otherwise.
    static size_t callsOf(const std::string& service, const std::string& name) {
        size_t count = 0;
        for (const auto& call : sdk::ServiceLog::shared().calls(service)) count += call.call == name;
        return count;
    }
    std::shared_ptr<ui::ViewController> presented() const { return router->rootController()->presentedViewController(); }
};

TEST_F(OtherAppsTests, TheSheetOpensFromEachTabAndOnlyItsCloseButtonClosesIt) {
    const std::vector<std::pair<Constants::TabName, std::string>> tabs{
        {Constants::TabName::extraTools, "extra_tools_screen"},
        {Constants::TabName::settings, "settings_screen"},
        {Constants::TabName::main, "main_screen"},
    };
    for (const auto& [tab, screen] : tabs) {
        SCOPED_TRACE(screen);
        // Without clearing, the second tab's events would follow the first's and the exact
        // comparison at the end of the loop would fail.
        sdk::ServiceLog::shared().clear();
        auto sheet = open(tab);
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->appsStackView->arrangedSubviews().size(), 3u);
        EXPECT_TRUE(ui::Interaction::find(ui::ViewQuery::byText("Discover our other apps")));
        // Both usual ways of dismissing a message are tried, and a second is left for a wrongly
        // started dismissal to finish before the close button is looked for.
        ui::Interaction::tapMessageDimming();
        ui::Interaction::swipeMessageAway();
        stage.advance(1);
        ASSERT_TRUE(ui::Interaction::find("otherApps.close")) << "the dimming and a swipe leave it";
        ASSERT_TRUE(ui::Interaction::tap("otherApps.close"));
        stage.advance(1);
        EXPECT_FALSE(ui::Interaction::find("otherApps.close"));
        const std::string parameters = "{\"screen_name\":\"" + screen + "\"}";
        EXPECT_EQ(testing::ShellStage::loggedEvents(),
                  (std::vector<std::string>{"more_apps_tap " + parameters, "more_apps_modal_view",
                                            "more_apps_close_tap " + parameters}));
    }
}

// Opened from a tab screen, the sheet lies over the tab bar: the bar hides none of its rows.
TEST_F(OtherAppsTests, OverTheTabsEveryRowCanBeTapped) {
    // With the product page failing to load, no page comes up over the sheet, so the loop can go
    // on to tap the next row.
    answerProductPage("fail");
    // Wraps a ready-made controller as a Presentable, which is the form the tab flows take.
    struct Stack final : Presentable {
        std::shared_ptr<ui::ViewController> controller;
        std::shared_ptr<ui::ViewController> toPresent() const override { return controller; }
    };
    auto stack = [](const std::string& name) {
        auto made = std::make_shared<Stack>();
        made->controller = ui::NavigationController::make(std::make_shared<testing::NamedController>(name));
        return std::shared_ptr<Presentable>(made);
    };
    const TabbarCoordinator::TabFlows flows{stack("MainController"), stack("EmailVevizorController"),
                                            stack("SwipeCalendarController"), stack("ExtraToolsController"),
                                            stack("SettingsController")};
    // Replaces the plain root screen from SetUp with a real tab bar; the coordinator passed to
    // open is still the fixture's own.
    stage.show(NewTabBarController::make(TabBarViewModel::make(DefaultStorage::shared()),
                                         TabbarCoordinator::tabItems(flows, false, false)));
    stage.advance(1);
    auto sheet = open(Constants::TabName::main);
    ASSERT_TRUE(sheet);
    for (const auto& row : sheet->appsStackView->arrangedSubviews()) {
        // Near its bottom edge, where the bar would lie over the last row.
        auto tapped = ui::Interaction::tap(*row, {0.5, 0.95});
        EXPECT_TRUE(tapped) << row->accessibilityLabel.value_or("") << ": " << tapped.reason;
    }
    // The rows are tapped from top to bottom, so the last event names the last app.
    EXPECT_EQ(testing::ShellStage::loggedEvents().back(),
              "app_tap {\"app_name\":\"verbalo\",\"screen_name\":\"main_screen\"}");
}

TEST_F(OtherAppsTests, AnAppOpensItsStorePageOverTheSheetAfterRecordingTheClick) {
    answerProductPage("load");
    auto sheet = open(Constants::TabName::main);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(ui::Interaction::tap(*sheet->appsStackView->arrangedSubviews()[1]));
    stage.advance(1);

    EXPECT_EQ(testing::ShellStage::loggedEvents().back(),
              "app_tap {\"app_name\":\"corvel\",\"screen_name\":\"main_screen\"}");
    // The calls are copied into a local so that both iterators of the search, and the one found,
    // refer to the same container while the arguments are read.
    auto clicks = sdk::ServiceLog::shared().calls("appsFlyer");
    auto click = std::find_if(clicks.begin(), clicks.end(), [](const auto& c) { return c.call == "logCrossPromotionClick"; });
    ASSERT_NE(click, clicks.end());
    EXPECT_EQ(click->arguments["appID"], "1000000002");
    EXPECT_EQ(click->arguments["campaign"], "Vevizor_Nimbora");
    // No backend user yet.
    EXPECT_EQ(click->arguments["parameters"]["cross_selling_user_id"], "indefinite");
    EXPECT_EQ(click->arguments["parameters"]["cross_selling"], "Vevizor_Nimbora");

    auto page = std::dynamic_pointer_cast<sdk::StoreProductViewController>(presented());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->productIdentifier(), "1000000002");
    // The store page is presented by the root controller while the sheet belongs to the message
    // presenter, so both can be up together.
    EXPECT_TRUE(ui::Interaction::find(ui::ViewQuery::byType("OtherAppsView"))) << "the sheet stays";
}

TEST_F(OtherAppsTests, TheClickNamesTheBackendUser) {
    answerProductPage("load");
    // The user identifier has to be stored before the tap; without it the click names the user
    // \"indefinite\", as the test above expects.
    foundation::UserDefaults::standard()->set(foundation::Value("user-42"), "userId");
    auto sheet = open(Constants::TabName::settings);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(ui::Interaction::tap(*sheet->appsStackView->arrangedSubviews()[0]));
    stage.advance(1);
    for (const auto& call : sdk::ServiceLog::shared().calls("appsFlyer"))
        if (call.call == "logCrossPromotionClick") {
            EXPECT_EQ(call.arguments["appID"], "1000000001");
            EXPECT_EQ(call.arguments["parameters"]["cross_selling_user_id"], "user-42");
        }
    // The checks in the loop run only for a matching call, so this count keeps the test from
    // passing when no click was logged.
    EXPECT_EQ(callsOf("appsFlyer", "logCrossPromotionClick"), 1u);
}

TEST_F(OtherAppsTests, APageThatFailsToLoadShowsNothingButTheClickCounts) {
    answerProductPage("fail");
    // Called directly, without the sheet, so the click and the page load are the only steps in
    // play.
    openAppStorePage(*coordinator, "1000000003");
    stage.advance(1);
    EXPECT_EQ(callsOf("appsFlyer", "logCrossPromotionClick"), 1u);
    EXPECT_EQ(callsOf("storeProductPage", "loadProduct"), 1u);
    EXPECT_FALSE(presented());
}

TEST_F(OtherAppsTests, ACoordinatorGoneBeforeTheClickIsAnsweredOpensNoPage) {
    answerProductPage("load");
    openAppStorePage(*coordinator, "1000000003");
    // The fixture holds the coordinator by the pointer released here, between the request and the
    // advance that delivers its answer. The click is still counted once, but the product is not
    // loaded because nobody is left to present it.
    coordinator.reset();
    stage.advance(1);
    EXPECT_EQ(callsOf("appsFlyer", "logCrossPromotionClick"), 1u);
    EXPECT_EQ(callsOf("storeProductPage", "loadProduct"), 0u);
    EXPECT_FALSE(presented());
}

// A build without store identifiers still shows the apps; a tap opens nothing rather than an
// empty page.
TEST_F(OtherAppsTests, WithoutAStoreIdentifierNoPageIsOpened) {
    // Overrides the identifiers SetUp installed, and does so before the sheet opens.
    net::BuildSettings::setShared(std::make_shared<net::BuildSettings>());
    auto sheet = open(Constants::TabName::main);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(ui::Interaction::tap(*sheet->appsStackView->arrangedSubviews()[2]));
    stage.advance(1);
    EXPECT_EQ(testing::ShellStage::loggedEvents().back(),
              "app_tap {\"app_name\":\"verbalo\",\"screen_name\":\"main_screen\"}");
    // The tap itself is still logged as an app event; it is the cross-promotion click and the page
    // that need an identifier.
    EXPECT_EQ(callsOf("appsFlyer", "logCrossPromotionClick"), 0u);
    EXPECT_FALSE(presented());
}

}  // namespace
}  // namespace vevizor
