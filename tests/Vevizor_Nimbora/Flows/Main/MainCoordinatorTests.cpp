/*
 * Runs the home tab's coordinator on a simulated stage, with a fake remote config and scripted
 * photo permission, and checks what reaches the navigation stack, the message presenter and the
 * event log. Each test starts the coordinator by subscribing to start(), which puts the home
 * screen at the root of the router's stack; the stage then shows that root so that taps can find
 * its buttons. Remote config, permissions, the install tracker, the presenter and the asset
 * catalog are shared by the whole process, so they are set before the coordinator is built and put
 * back when a test ends.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Factories/ModuleFactoryImp.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainViewModel.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Analytic/InstallTimeTracker.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

// The coordinator is built here but not started, so a test can still prepare the tracker or the
// log before start() runs. Members are destroyed in reverse order, which leaves the stage alive
// until the bag, the coordinator and the router are gone.
class MainCoordinatorStartTests : public ::testing::Test {
protected:
    testing::ShellStage stage;
    std::shared_ptr<Router> router = CoordinatorFactory().router();
    std::shared_ptr<MainCoordinator> coordinator;
    rx::DisposeBag bag;

    void SetUp() override {
        // Set before the coordinator is constructed, so that whatever it reads while being built
        // or started comes from the fake.
        RemoteConfigService::shared()->setup(std::make_shared<testing::FakeRemoteConfig>(), false, std::nullopt,
                                             ProjectVersion{2, 5, 1});
        // The status stays undetermined and the request drops its callback, so no photo answer
        // arrives and the home screen stays in its state from before an answer.
        Permissions::setSystem({
            .photoStatus = [] { return PhotoAuthorizationStatus::notDetermined; },
            .requestPhotoAccess = [](std::function<void(PhotoAuthorizationStatus)>) {},
            .logEvent = {},
        });
        coordinator = std::make_shared<MainCoordinator>(LaunchMode::nextSession, router,
                                                        std::make_shared<ModuleFactoryImp>(),
                                                        std::make_shared<CoordinatorFactory>());
    }
    void TearDown() override {
        // The reminders message has no duration of its own and would stay up, so it is hidden by
        // hand; the extra second lets the hiding finish while the test's subscriptions still
        // exist.
        ui::MessagePresenter::shared().hideAll();
        stage.advance(1);
        // Assigning an empty bag ends the test's subscriptions while the stage and the coordinator
        // they refer to are still there.
        bag = rx::DisposeBag();
        Permissions::setSystem({});
        InstallTimeTracker::shared() = InstallTimeTracker();
        ui::AssetCatalog::setMain(nullptr);
    }
};

// The home tab as the tab container starts it, before any photo answer.
TEST_F(MainCoordinatorStartTests, TheMoreAppsPillOnTheHomeScreenOpensTheOtherApps) {
    coordinator->start().subscribe([](const rx::Unit&) {}).disposed(bag);
    stage.show(router->rootController());

    int taps = 0;
    // The coordinator holds the view model weakly, so lock() gives a model only once start() has
    // built the home screen. This subscription counts taps beside the coordinator's own handling
    // of them.
    coordinator->viewModel.lock()->tapObservable().subscribe([&](const MainViewModel::Input::Tap&) { ++taps; }).disposed(bag);
    ASSERT_TRUE(ui::Interaction::tap("moreApps")) << ui::Interaction::outline();
    EXPECT_EQ(taps, 1);
    stage.advance(1);
    // Opening the other apps pushes nothing: the home screen is still the only controller on this
    // stack.
    EXPECT_EQ(router->rootController()->viewControllers().size(), 1u);
}

// A child released by the home coordinator's base while its bag still delivers: the child's release
// taps the similar-photos tile. The coordinator's handlers reach it only through a weak reference, so
// nothing runs on a coordinator whose own members are gone (with a raw `this` the tap would open the
// cleaning flow into the child table being destroyed; ASan sees it).
TEST(MainCoordinatorTests, ACoordinatorBeingReleasedIsNotReachedByItsBaseBag) {
    // The destructor does the work: it sends a tap at the moment the coordinator's child table
    // lets go of its last reference. The counter is shared, so it can still be read after the
    // child is gone.
    struct TapOnRelease final : NewBaseCoordinator<rx::Unit> {
        std::weak_ptr<MainViewModel> model;
        std::shared_ptr<int> taps;
        TapOnRelease(std::shared_ptr<Router> router, std::weak_ptr<MainViewModel> model,
                     std::shared_ptr<int> taps)
            : NewBaseCoordinator(std::move(router)), model(std::move(model)), taps(std::move(taps)) {}
        ~TapOnRelease() override {
            if (auto current = model.lock()) {
                // Counted only when the model is still alive, so a count of 1 proves that the tap
                // was really sent and the later check of the stack means something.
                ++*taps;
                current->input.tap.onNext(MainViewModel::Input::Tap::similarPhotos);
            }
        }
    };
    testing::ShellStage stage;
    RemoteConfigService::shared()->setup(std::make_shared<testing::FakeRemoteConfig>(), false, std::nullopt,
                                         ProjectVersion{2, 5, 1});
    // Access has to be granted: without it a similar-photos tap would not lead to the cleaning
    // flow, and the final check would pass for the wrong reason.
    Permissions::setSystem({
        .photoStatus = [] { return PhotoAuthorizationStatus::authorized; },
        .requestPhotoAccess =
            [](std::function<void(PhotoAuthorizationStatus)> answer) {
                answer(PhotoAuthorizationStatus::authorized);
            },
        .logEvent = {},
    });
    auto router = CoordinatorFactory().router();
    auto coordinator = std::make_shared<MainCoordinator>(LaunchMode::nextSession, router,
                                                         std::make_shared<ModuleFactoryImp>(),
                                                         std::make_shared<CoordinatorFactory>());
    rx::DisposeBag bag;
    coordinator->start().subscribe([](const rx::Unit&) {}).disposed(bag);
    stage.show(router->rootController());
    stage.advance(1);
    // This strong reference keeps the model alive past the coordinator's release, so the child's
    // weak reference can still be locked in its destructor.
    auto model = coordinator->viewModel.lock();
    ASSERT_TRUE(model);
    bool granted = false;
    model->output.isPhotosAccessGranted.take(1)
        .subscribe([&](const bool& value) { granted = value; })
        .disposed(bag);
    ASSERT_TRUE(granted);

    auto taps = std::make_shared<int>(0);
    auto child = std::make_shared<TapOnRelease>(router, model, taps);
    // The child is entered in the table by hand under its own identifier. Once the local pointer
    // is dropped the table is its only owner, so it dies together with the coordinator's base.
    coordinator->childCoordinators[child->identifier] = child;
    child.reset();
    // Shows that reset() below really destroys the coordinator; any other owner, such as a
    // reference cycle, would keep it from expiring.
    std::weak_ptr<MainCoordinator> released = coordinator;
    ASSERT_EQ(router->rootController()->viewControllers().size(), 1u);
    coordinator.reset();
    EXPECT_TRUE(released.expired());
    EXPECT_EQ(*taps, 1);
    // Gives a pushed screen time to appear before the stack is counted again.
    stage.advance(1);
    // The tap opened no cleaning flow.
    EXPECT_EQ(router->rootController()->viewControllers().size(), 1u);
    bag = rx::DisposeBag();
    Permissions::setSystem({});
    ui::AssetCatalog::setMain(nullptr);
}

// The start reports the end of loading, then makes the home screen the tab's root, its events already
// wired: the screen's first appearance is logged.
TEST_F(MainCoordinatorStartTests, TheStartLogsTheLoadingThenShowsTheWiredHomeScreen) {
    // A fresh tracker carries nothing over from an earlier start. With the start time three
    // seconds back and no time passing before start(), the loading time is logged as "3.0".
    InstallTimeTracker::shared() = InstallTimeTracker();
    InstallTimeTracker::shared().startTime = foundation::Clock::current().now() - 3;
    coordinator->start().subscribe([](const rx::Unit&) {}).disposed(bag);
    auto stack = router->rootController();
    ASSERT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_EQ(stack->viewControllers().front()->className(), "MainController");
    EXPECT_FALSE(stack->isNavigationBarHidden());
    // The whole list is compared, so this also shows that the screen view is not logged until the
    // stage shows the screen.
    EXPECT_EQ(testing::ShellStage::loggedEvents(), (std::vector<std::string>{"app_loaded {\"loading_time\":\"3.0\"}"}));

    stage.show(stack);
    auto events = testing::ShellStage::loggedEvents();
    ASSERT_FALSE(events.empty());
    // The space after the name ends the match there, so a longer event name with the same
    // beginning is not counted.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const auto& e) { return e.starts_with("main_screen_view "); }), 1)
        << ::testing::PrintToString(events);
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const auto& e) { return e.starts_with("app_loaded"); }), 1);
}

// The reminders card waits in the middle of a 70 % black dim until one of its buttons answers: a tap
// on the dim and a swipe leave it up. It marks the offer as made before any answer.
TEST_F(MainCoordinatorStartTests, TheRemindersModalWaitsForAnAnswer) {
    coordinator->start().subscribe([](const rx::Unit&) {}).disposed(bag);
    stage.show(router->rootController());
    auto model = coordinator->viewModel.lock();
    ASSERT_TRUE(model);
    std::vector<MainViewModel::Input::Tap> taps;
    model->tapObservable().subscribe([&](const MainViewModel::Input::Tap& tap) { taps.push_back(tap); }).disposed(bag);
    // Drops the events of the start and of the home screen's appearance, so the exact list below
    // holds only the modal's own.
    sdk::ServiceLog::shared().clear();
    int answers = 0;
    coordinator->showCleaningRemindersModal(model).subscribe([&](const rx::Unit&) { ++answers; }).disposed(bag);
    stage.advance(1);

    const auto shown = ui::MessagePresenter::shared().messages();
    ASSERT_EQ(shown.size(), 1u);
    const auto& config = shown.front().config;
    EXPECT_EQ(config.presentationStyle, ui::MessageConfig::PresentationStyle::center);
    EXPECT_EQ(config.duration.kind, ui::MessageConfig::Duration::Kind::forever);
    EXPECT_FALSE(config.interactiveHide);
    EXPECT_EQ(config.dimMode.kind, ui::MessageConfig::DimMode::Kind::color);
    EXPECT_EQ(config.dimMode.color, ui::Color(0, 0, 0, 0.7));
    EXPECT_FALSE(config.dimMode.interactive);
    // Read before any button is tapped: being shown is enough to set the flag.
    EXPECT_TRUE(DefaultStorage::shared()->isNotificationRemindersModalShown());
    const std::string screen = R"({"screen_name":"set_cleaning_reminders_screen"})";
    EXPECT_EQ(testing::ShellStage::loggedEvents(),
              (std::vector<std::string>{"set_cleaning_reminders_screen_view " + screen}));

    // The tap has to land on the dim for the check to count, while the swipe's result is ignored,
    // since only the state afterwards matters. Ten seconds would be enough for a message on a
    // short timer to leave.
    ASSERT_TRUE(ui::Interaction::tapMessageDimming());
    (void)ui::Interaction::swipeMessageAway();
    stage.advance(10);
    EXPECT_TRUE(ui::MessagePresenter::shared().isShowing());
    EXPECT_EQ(answers, 0);

    // The answer comes within the tap itself, with no time passing. The button also goes through
    // the view model's tap input, which is why noReminders is recorded there.
    ASSERT_TRUE(ui::Interaction::tap("remindersNoThanks")) << ui::Interaction::outline();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(taps, (std::vector<MainViewModel::Input::Tap>{MainViewModel::Input::Tap::noReminders}));
    EXPECT_EQ(testing::ShellStage::loggedEvents().back(), "set_cleaning_reminders_no_tap " + screen);
}

}  // namespace
}  // namespace vevizor
