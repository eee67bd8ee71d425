#include <gtest/gtest.h>

#include <type_traits>

#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/TabBarController.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animations/AnimationsController.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraToolsController.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainController.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/SecretStorageController.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsController.hpp"
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarViewController.hpp"
#include "Vevizor_Nimbora/Flows/Widget/WigdetsController.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using testing::NamedController;

std::shared_ptr<ui::ViewController> named(std::string name = "Detail") {
    return std::make_shared<NamedController>(std::move(name));
}

class RouterTests : public ::testing::Test {
public:
    testing::ShellStage stage;
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::make();
    std::shared_ptr<RouterImp> router = RouterImp::make(navigation);
    std::shared_ptr<ui::ViewController> root = named("Root");
    std::vector<std::string> log;

    void SetUp() override {
        router->setRootModule(root);
        stage.show(navigation);
    }
    Router::Completion note(std::string what) {
        return [this, what] { log.push_back(what + " after pop, stack " + std::to_string(navigation->viewControllers().size())); };
    }
};

// Completions run only for pops through the router, once, after the controller left the stack; any
// other way out drops the entry without running it.
TEST_F(RouterTests, CompletionTable) {
    struct Case {
        const char* name;
        std::function<void(RouterTests&)> act;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"push then popModule",
         [](RouterTests& t) {
             t.router->push(named(), true, t.note("A"));
             t.stage.advance(1);
             t.router->popModule(true);
         },
         {"A after pop, stack 1"}},
        {"two pushes then popToRootModule",
         [](RouterTests& t) {
             t.router->push(named(), false, t.note("A"));
             t.router->push(named(), false, t.note("B"));
             t.router->popToRootModule(false);
         },
         {"A after pop, stack 1", "B after pop, stack 1"}},
        {"swipe back",
         [](RouterTests& t) {
             t.router->push(named(), false, t.note("A"));
             t.stage.advance(1);
             EXPECT_TRUE(t.navigation->swipeBack());
         },
         {}},
        {"stack replaced",
         [](RouterTests& t) {
             t.router->push(named(), false, t.note("A"));
             t.router->setRootModule(named("Other"));
         },
         {}},
        {"a second push of the same controller replaces its completion",
         [](RouterTests& t) {
             auto detail = named();
             t.router->push(detail, false, t.note("A"));
             t.router->popModule(false);
             t.router->push(detail, false, t.note("B"));
             t.router->popModule(false);
         },
         {"A after pop, stack 1", "B after pop, stack 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        router->setRootModule(root);
        stage.settle();
        c.act(*this);
        stage.advance(1);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(router->pendingCompletions(), 0u);
    }
}

TEST_F(RouterTests, NavigationControllersAndAbsentModulesAreIgnored) {
    router->push(ui::NavigationController::make(named()), false, note("never"));
    router->push(nullptr, false, note("never"));
    router->present(nullptr);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(router->pendingCompletions(), 0u);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(RouterTests, RootModuleShowsOrHidesTheBar) {
    router->setRootModule(named(), true);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    router->setRootModule(named());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(RouterTests, PresentAndDismissUseTheTopmostController) {
    auto first = named("First");
    router->present(first, false);
    stage.settle();
    auto second = named("Second");
    router->present(second, false);
    stage.settle();
    EXPECT_EQ(first->presentedViewController(), second);
    router->dismissModule();
    stage.advance(1);
    EXPECT_EQ(first->presentedViewController(), nullptr);
    EXPECT_EQ(navigation->presentedViewController(), first);
}

class RecordingTabContainer : public ui::TabBarController, public TabBarContainer {
public:
    void setContainerHidden(bool hidden) override { calls.push_back(hidden); }
    std::vector<bool> calls;
};

// A tab's root screen, told by its type whatever its name.
class RootScreen : public NamedController, public TabRootScreen {
public:
    RootScreen(std::string name, bool comesBack) : NamedController(std::move(name)), comesBack_(comesBack) {}
    bool bringsTabBarBack() const override { return comesBack_; }

private:
    bool comesBack_;
};

// A push from a tab's root hides the container; coming back shows it only for the roots that want it.
TEST(RouterBarTests, BarRules) {
    struct Case {
        std::string name;
        std::function<std::shared_ptr<ui::ViewController>()> root;
        bool barComesBack;
    };
    const std::vector<Case> cases = {
        {"a tab root", [] { return std::make_shared<RootScreen>("Renamed", true); }, true},
        {"a tab root that declines now", [] { return std::make_shared<RootScreen>("MainController", false); }, false},
        {"a screen named like a root", [] { return named("MainController"); }, false},
        {"another screen", [] { return named("EmailVevizorController"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ShellStage stage;
        auto tabs = std::make_shared<RecordingTabContainer>();
        auto navigation = ui::NavigationController::make();
        auto router = RouterImp::make(navigation);
        router->setRootModule(c.root());
        tabs->setViewControllers({navigation});
        stage.show(tabs);
        tabs->calls.clear();

        router->push(named(), false);
        router->push(named(), false);  // from a detail screen: the container is left alone
        stage.settle();
        EXPECT_EQ(tabs->calls, std::vector<bool>{true});
        router->popModule(false);
        EXPECT_EQ(tabs->calls, std::vector<bool>{true});
        EXPECT_TRUE(navigation->swipeBack());
        stage.advance(1);
        EXPECT_EQ(tabs->calls, c.barComesBack ? std::vector<bool>({true, false}) : std::vector<bool>({true}));
    }
}

// The tab roots that bring the bar back, and only those.
TEST(RouterBarTests, TheTabRootsAreTabRootScreens) {
    EXPECT_TRUE((std::is_base_of_v<TabRootScreen, MainController>));
    EXPECT_TRUE((std::is_base_of_v<TabRootScreen, SwipeCalendarViewController>));
    EXPECT_TRUE((std::is_base_of_v<TabRootScreen, ExtraToolsController>));
    EXPECT_TRUE((std::is_base_of_v<TabRootScreen, SettingsController>));
    EXPECT_FALSE((std::is_base_of_v<TabRootScreen, EmailVevizorController>));
    EXPECT_FALSE((std::is_base_of_v<TabRootScreen, WigdetsController>));
    EXPECT_FALSE((std::is_base_of_v<TabRootScreen, SecretStorageController>));
    EXPECT_FALSE((std::is_base_of_v<TabRootScreen, AnimationsController>));
}

// The contacts organiser, a tab's root in one group, brings the bar back only for a new user whose
// "analyze_storage_2_3_2" group is b.
TEST(RouterBarTests, TheContactsRootBringsTheBarBackOnlyForANewUserOfGroupB) {
    testing::ShellStage stage;
    auto client = std::make_shared<testing::FakeRemoteConfig>();
    // The test is for new users: it started before this install.
    RemoteConfigService::shared()->setup(client, false, 1'700'000'000, ProjectVersion{2, 5, 1});
    struct Case {
        bool newUser;
        const char* group;
        bool bringsBack;
    };
    for (const auto& c : std::vector<Case>{{false, "a", false}, {false, "b", false}, {true, "a", false}, {true, "b", true}}) {
        SCOPED_TRACE(std::string(c.newUser ? "new user, group " : "returning user, group ") + c.group);
        foundation::UserDefaults::standard()->set(foundation::Value(c.newUser), "isForNewUser");
        client->active = {{"analyze_storage_2_3_2", c.group}, {"start_date_analyze_storage_2_3_2", "1699999999"}};
        EXPECT_EQ(contactsRootBringsTabBarBack(), c.bringsBack);
    }
}

class MarkerAnimator : public ui::AnimatedTransitioning {
public:
    explicit MarkerAnimator(std::vector<std::string>& ran) : ran_(ran) {}
    double transitionDuration(ui::ContextTransitioning*) override { return 0.1; }
    void animateTransition(ui::ContextTransitioning& context) override {
        ran_.push_back("animated");
        context.completeTransition(true);
    }

private:
    std::vector<std::string>& ran_;
};

// The installed maker is asked for every push with both screens (it tells them by type) and its
// animator runs the push; pops never ask, and a null answer keeps the standard push.
TEST_F(RouterTests, PushesAskTheInstalledAnimatorMaker) {
    std::vector<std::string> made;
    RouterImp::setPreviewAnimatorMaker(
        [&](ui::ViewController& grid, ui::ViewController& preview) -> std::shared_ptr<ui::AnimatedTransitioning> {
            made.push_back(grid.className() + ">" + preview.className());
            if (preview.className() != "Preview") return nullptr;
            return std::make_shared<MarkerAnimator>(made);
        });
    auto grid = named("Grid");
    router->push(grid, false);
    router->push(named("Preview"), true);
    stage.advance(1);
    router->popModule(true);
    stage.advance(1);
    router->push(named("Other"), true);
    stage.advance(1);
    RouterImp::setPreviewAnimatorMaker(nullptr);
    EXPECT_EQ(made, (std::vector<std::string>{"Grid>Preview", "animated", "Grid>Other"}));
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

}  // namespace
}  // namespace vevizor
