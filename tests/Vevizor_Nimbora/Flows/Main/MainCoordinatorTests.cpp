#include <gtest/gtest.h>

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
#include "Vevizor_Nimbora/Services/Permissions.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

// The home tab as the tab container starts it, before any photo answer.
TEST(MainCoordinatorTests, TheMoreAppsPillOnTheHomeScreenOpensTheOtherApps) {
    testing::ShellStage stage;
    RemoteConfigService::shared()->setup(std::make_shared<testing::FakeRemoteConfig>(), false, std::nullopt,
                                         ProjectVersion{2, 5, 1});
    Permissions::setSystem({
        .photoStatus = [] { return PhotoAuthorizationStatus::notDetermined; },
        .requestPhotoAccess = [](std::function<void(PhotoAuthorizationStatus)>) {},
        .logEvent = {},
    });
    auto router = CoordinatorFactory().router();
    auto coordinator = std::make_shared<MainCoordinator>(LaunchMode::nextSession, router, std::make_shared<ModuleFactoryImp>(),
                                                         std::make_shared<CoordinatorFactory>());
    rx::DisposeBag bag;
    coordinator->start().subscribe([](const rx::Unit&) {}).disposed(bag);
    stage.show(router->rootController());

    int taps = 0;
    coordinator->viewModel.lock()->tapObservable().subscribe([&](const MainViewModel::Input::Tap&) { ++taps; }).disposed(bag);
    ASSERT_TRUE(ui::Interaction::tap("moreApps")) << ui::Interaction::outline();
    EXPECT_EQ(taps, 1);
    stage.advance(1);
    EXPECT_TRUE(ui::Interaction::find(ui::ViewQuery::byType("OtherAppsView")));
    auto events = testing::ShellStage::loggedEvents();
    const std::vector<std::string> expected{"more_apps_tap {\"screen_name\":\"main_screen\"}", "more_apps_modal_view"};
    ASSERT_GE(events.size(), 2u) << ::testing::PrintToString(events);
    EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()), expected);

    ui::MessagePresenter::shared().hideAll();
    stage.advance(1);
    bag = rx::DisposeBag();
    Permissions::setSystem({});
    ui::AssetCatalog::setMain(nullptr);
}

// A child released by the home coordinator's base while its bag still delivers: the child's release
// taps the similar-photos tile. The coordinator's handlers reach it only through a weak reference, so
// nothing runs on a coordinator whose own members are gone (with a raw `this` the tap would open the
// cleaning flow into the child table being destroyed; ASan sees it).
TEST(MainCoordinatorTests, ACoordinatorBeingReleasedIsNotReachedByItsBaseBag) {
    struct TapOnRelease final : NewBaseCoordinator<rx::Unit> {
        std::weak_ptr<MainViewModel> model;
        std::shared_ptr<int> taps;
        TapOnRelease(std::shared_ptr<Router> router, std::weak_ptr<MainViewModel> model,
                     std::shared_ptr<int> taps)
            : NewBaseCoordinator(std::move(router)), model(std::move(model)), taps(std::move(taps)) {}
        ~TapOnRelease() override {
            if (auto current = model.lock()) {
                ++*taps;
                current->input.tap.onNext(MainViewModel::Input::Tap::similarPhotos);
            }
        }
    };
    testing::ShellStage stage;
    RemoteConfigService::shared()->setup(std::make_shared<testing::FakeRemoteConfig>(), false, std::nullopt,
                                         ProjectVersion{2, 5, 1});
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
    auto model = coordinator->viewModel.lock();
    ASSERT_TRUE(model);
    bool granted = false;
    model->output.isPhotosAccessGranted.take(1)
        .subscribe([&](const bool& value) { granted = value; })
        .disposed(bag);
    ASSERT_TRUE(granted);

    auto taps = std::make_shared<int>(0);
    auto child = std::make_shared<TapOnRelease>(router, model, taps);
    coordinator->childCoordinators[child->identifier] = child;
    child.reset();
    std::weak_ptr<MainCoordinator> released = coordinator;
    ASSERT_EQ(router->rootController()->viewControllers().size(), 1u);
    coordinator.reset();
    EXPECT_TRUE(released.expired());
    EXPECT_EQ(*taps, 1);
    stage.advance(1);
    // The tap opened no cleaning flow.
    EXPECT_EQ(router->rootController()->viewControllers().size(), 1u);
    bag = rx::DisposeBag();
    Permissions::setSystem({});
    ui::AssetCatalog::setMain(nullptr);
}

}  // namespace
}  // namespace vevizor
