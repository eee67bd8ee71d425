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

}  // namespace
}  // namespace vevizor
