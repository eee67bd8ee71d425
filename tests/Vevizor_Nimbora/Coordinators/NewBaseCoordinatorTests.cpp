#include <gtest/gtest.h>

#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

// A flow whose result stream the test drives.
class ScriptedCoordinator final : public NewBaseCoordinator<int> {
public:
    explicit ScriptedCoordinator(std::shared_ptr<Router> router) : NewBaseCoordinator(std::move(router)) {}
    rx::Observable<int> start() override {
        ++starts;
        return results;
    }
    rx::PublishSubject<int> results;
    int starts = 0;
};

class ParentCoordinator final : public NewBaseCoordinator<rx::Unit> {
public:
    explicit ParentCoordinator(std::shared_ptr<Router> router) : NewBaseCoordinator(std::move(router)) {}
    rx::Observable<rx::Unit> start() override { return resultSubject; }
};

class CoordinatorTests : public ::testing::Test {
protected:
    testing::ShellStage stage;
    std::shared_ptr<Router> router = CoordinatorFactory().router();
    std::shared_ptr<ParentCoordinator> parent = std::make_shared<ParentCoordinator>(router);
    std::shared_ptr<ScriptedCoordinator> child() { return std::make_shared<ScriptedCoordinator>(router); }
};

TEST_F(CoordinatorTests, AChildIsKeptUntilItsFirstResult) {
    auto first = child();
    auto second = child();
    std::weak_ptr<ScriptedCoordinator> watched = first;
    std::vector<int> seen;
    parent->coordinate(first).subscribe([&](int value) { seen.push_back(value); }).disposed(parent->disposeBag);
    parent->coordinate(second).subscribe([&](int value) { seen.push_back(value * 10); }).disposed(parent->disposeBag);
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(parent->childCoordinators.size(), 2u);
    auto results = first->results;
    first.reset();
    ASSERT_FALSE(watched.expired());  // the parent keeps it

    results.onNext(1);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(parent->childCoordinators.size(), 1u);
    EXPECT_EQ(parent->childCoordinators.count(second->identifier), 1u);
    results.onNext(2);  // nothing left to remove
    second->results.onNext(3);
    EXPECT_TRUE(parent->childCoordinators.empty());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 30}));
}

TEST_F(CoordinatorTests, AChildSendingItsOwnResultLivesUntilTheResultIsDelivered) {
    auto kid = child();
    std::weak_ptr<ScriptedCoordinator> watched = kid;
    bool aliveWhileDelivered = false;
    parent->coordinate(kid)
        .subscribe([&](int) { aliveWhileDelivered = !watched.expired(); })
        .disposed(parent->disposeBag);
    auto* sender = kid.get();
    kid.reset();  // the parent is the only owner: the result releases the child whose subject sends it
    sender->results.onNext(1);
    EXPECT_TRUE(aliveWhileDelivered);
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(parent->childCoordinators.empty());
}

// A flow that reports its end while a flow it started still runs (a screen popped under a sheet
// it presented) ends only once that one has: its result waits, and it stays among the running.
TEST_F(CoordinatorTests, AFlowEndsOnlyAfterTheFlowsItStartedHaveEnded) {
    auto kid = child();
    auto grandchild = child();
    std::vector<int> seen;
    parent->coordinate(kid).subscribe([&](int value) { seen.push_back(value); }).disposed(parent->disposeBag);
    kid->coordinate(grandchild).subscribe([&](int value) { seen.push_back(value * 10); }).disposed(kid->disposeBag);
    kid->results.onNext(1);
    kid->results.onNext(2);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(parent->childCoordinators.count(kid->identifier), 1u);
    grandchild->results.onNext(3);
    EXPECT_EQ(seen, (std::vector<int>{30, 1, 2}));
    EXPECT_TRUE(parent->childCoordinators.empty());
    EXPECT_TRUE(kid->childCoordinators.empty());
}

TEST_F(CoordinatorTests, ErrorsAndCompletionPassThroughAndKeepTheChild) {
    struct Case {
        const char* name;
        std::function<void(ScriptedCoordinator&)> end;
    };
    for (const auto& c : std::vector<Case>{{"error", [](auto& ch) { ch.results.onError(std::make_exception_ptr(1)); }},
                                           {"completion", [](auto& ch) { ch.results.onCompleted(); }}}) {
        SCOPED_TRACE(c.name);
        auto kid = child();
        bool ended = false;
        parent->coordinate(kid).subscribe({}, [&](std::exception_ptr) { ended = true; }, [&] { ended = true; })
            .disposed(parent->disposeBag);
        c.end(*kid);
        EXPECT_TRUE(ended);
        EXPECT_EQ(parent->childCoordinators.count(kid->identifier), 1u);
    }
}

TEST_F(CoordinatorTests, AResultAfterTheParentWasFreedStillArrives) {
    auto kid = child();
    std::vector<int> seen;
    auto stream = parent->coordinate(kid);
    rx::DisposeBag bag;
    stream.subscribe([&](int value) { seen.push_back(value); }).disposed(bag);
    parent.reset();
    kid->results.onNext(7);
    EXPECT_EQ(seen, std::vector<int>{7});
}

TEST_F(CoordinatorTests, EveryCoordinatorHasItsOwnIdentityAndServices) {
    auto a = child();
    auto b = child();
    EXPECT_NE(a->identifier, b->identifier);
    EXPECT_NE(a->analyticService, b->analyticService);
    EXPECT_EQ(a->remoteConfigService, b->remoteConfigService);
    EXPECT_EQ(a->deviceService, b->deviceService);
    EXPECT_EQ(a->storage, b->storage);
    EXPECT_NE(a->coordinatorFactory, b->coordinatorFactory);
}

TEST_F(CoordinatorTests, MoreAppsCloseEventNamesTheScreen) {
    CoordinatorBase::moreAppsCloseEvent(Constants::TabName::extraTools);
    CoordinatorBase::moreAppsCloseEvent(Constants::TabName::main);
    EXPECT_EQ(stage.loggedEvents(), (std::vector<std::string>{R"(more_apps_close_tap {"screen_name":"extra_tools_screen"})",
                                                             R"(more_apps_close_tap {"screen_name":"main_screen"})"}));
}

TEST_F(CoordinatorTests, DidHideListenerSignalsOnlyDidHide) {
    rx::PublishSubject<rx::Unit> didHide;
    int count = 0;
    auto subscription = didHide.subscribe([&](const rx::Unit&) { ++count; });
    auto listener = CoordinatorBase::didHideListener(didHide);
    for (auto event : {ui::MessageEvent::willShow, ui::MessageEvent::didShow, ui::MessageEvent::willHide,
                       ui::MessageEvent::didHide})
        listener(event);
    EXPECT_EQ(count, 1);
    subscription.dispose();
}

TEST(ConstantsTests, TabNamesRoundTripThroughTheirRawValues) {
    EXPECT_EQ(Constants::tabName("extra_tools"), Constants::TabName::extraTools);
    EXPECT_EQ(Constants::tabName("extraTools"), std::nullopt);
    for (auto tab : {Constants::TabName::main, Constants::TabName::animations, Constants::TabName::settings,
                     Constants::TabName::widgets, Constants::TabName::extraTools, Constants::TabName::contacts})
        EXPECT_EQ(Constants::tabName(Constants::rawValue(tab)), tab);
}

TEST(ConstantsTests, ContactsBackupsDirectoryIsMadeOnce) {
    testing::ShellStage stage;
    auto first = makeContactsBackupsDirectory();
    ASSERT_TRUE(first);
    EXPECT_TRUE(std::filesystem::is_directory(first->path()));
    EXPECT_EQ(first->lastPathComponent(), "ContactsBackups");
    EXPECT_EQ(makeContactsBackupsDirectory(), first);
}

TEST(CoordinatorFactoryTests, NavigationControllers) {
    testing::ShellStage stage;
    CoordinatorFactory factory;
    auto made = factory.navigationController();
    EXPECT_TRUE(made->definesPresentationContext);
    EXPECT_EQ(made->modalPresentationStyle, ui::ModalPresentationStyle::fullScreen);
    EXPECT_EQ(made->navigationBar()->tintColor(), ui::Color::whiteColor());
    // The page colour of the theme in force, as the tab's screens paint theirs.
    EXPECT_EQ(made->view()->backgroundColor(), UIColor::themed("backgroundPageBackground"));
    ThemeManager::shared().setTheme(Theme::dark);
    EXPECT_EQ(factory.navigationController()->view()->backgroundColor(), UIColor::named("darkBackgroundPageBackground"));
    ThemeManager::shared().setTheme(Theme::light);

    auto given = ui::NavigationController::make();
    EXPECT_EQ(factory.navigationController(given), given);
    EXPECT_FALSE(given->definesPresentationContext);
    EXPECT_EQ(given->modalPresentationStyle, ui::ModalPresentationStyle::automatic);
    EXPECT_EQ(given->navigationBar()->tintColor(), ui::Color::whiteColor());

    auto a = factory.router();
    auto b = factory.router();
    EXPECT_NE(a->rootController(), b->rootController());
    EXPECT_EQ(a->rootController()->delegate.lock().get(), dynamic_cast<ui::NavigationControllerDelegate*>(a.get()));
}

}  // namespace
}  // namespace vevizor
