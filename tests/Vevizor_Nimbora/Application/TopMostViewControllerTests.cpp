#include <gtest/gtest.h>

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Services/AudioSession.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/SplitViewController.hpp"
#include "Platform/UI/TabBarController.hpp"
#include "Vevizor_Nimbora/Application/AppDelegate.hpp"
#include "Vevizor_Nimbora/Application/TopMostViewController.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using testing::NamedController;

TEST(TopMostViewControllerTests, ContainersThenPresentations) {
    testing::ShellStage stage;
    auto tabs = ui::TabBarController::make();
    auto root = std::make_shared<NamedController>("Root");
    auto detail = std::make_shared<NamedController>("Detail");
    auto navigation = ui::NavigationController::make(root);
    tabs->setViewControllers({std::make_shared<NamedController>("Other"), navigation});
    tabs->setSelectedIndex(1);
    stage.show(tabs);
    EXPECT_EQ(topMostViewController(tabs), root);
    navigation->push(detail, false);
    stage.settle();
    EXPECT_EQ(topMostViewController(tabs), detail);
    auto alert = ui::AlertController::make("Title", "Message");
    detail->present(alert, false);
    stage.settle();
    EXPECT_EQ(topMostViewController(tabs), alert);
    EXPECT_EQ(topMostViewController(ui::NavigationController::make()), nullptr);
    EXPECT_EQ(topMostViewController(ui::TabBarController::make()), nullptr);
    ui::AssetCatalog::setMain(nullptr);
}

// A split view answers for its last column, whatever the first one presents; none without columns.
TEST(TopMostViewControllerTests, ASplitViewAnswersForItsLastColumn) {
    testing::ShellStage stage;
    auto primary = std::make_shared<NamedController>("Primary");
    auto detail = std::make_shared<NamedController>("Detail");
    auto split = ui::SplitViewController::make({primary, ui::NavigationController::make(detail)});
    stage.show(split);
    EXPECT_EQ(topMostViewController(split), detail);
    auto alert = ui::AlertController::make("Title", "Message");
    detail->present(alert, false);
    stage.settle();
    EXPECT_EQ(topMostViewController(split), alert);
    EXPECT_EQ(topMostViewController(ui::SplitViewController::make()), nullptr);
    ui::AssetCatalog::setMain(nullptr);
}

TEST(AppDelegateTests, PushTokenIsLowerCaseHexadecimal) {
    EXPECT_EQ(AppDelegate::pushTokenText(foundation::Data(std::vector<uint8_t>{0x00, 0x0a, 0xff, 0x7b})), "000aff7b");
    EXPECT_EQ(AppDelegate::pushTokenText(foundation::Data()), "");
}

// The launch options reach the analytics clients under the platform's keys; none are left out.
TEST(AppDelegateTests, LaunchOptionsGoUnderThePlatformsKeys) {
    ui::LaunchOptions options;
    options.url = foundation::URL::string("vevizor://open");
    options.remoteNotification = {{"id", foundation::Value("reminder-1")}};
    options.shortcutItemType = "clean";
    const auto dictionary = AppDelegate::launchOptionsDictionary(options);
    EXPECT_EQ(dictionary, (foundation::Value::Dictionary{
                              {"UIApplicationLaunchOptionsURLKey", foundation::Value("vevizor://open")},
                              {"UIApplicationLaunchOptionsRemoteNotificationKey", foundation::Value(options.remoteNotification)},
                              {"UIApplicationLaunchOptionsShortcutItemKey", foundation::Value("clean")}}));
    EXPECT_TRUE(AppDelegate::launchOptionsDictionary({}).empty());
}

TEST(AppDelegateTests, OnlyAnExplicitVolumePressSwitchesToPlayback) {
    testing::ShellStage stage;
    auto session = sdk::AudioSession::sharedInstance();
    auto delegate = AppDelegate::make();
    struct Case {
        std::optional<std::string> reason;
        sdk::AudioSessionCategory before, after;
    };
    using C = sdk::AudioSessionCategory;
    for (const auto& c : std::vector<Case>{{"ExplicitVolumeChange", C::ambient, C::playback},
                                           {"RouteChange", C::ambient, C::ambient},
                                           {std::nullopt, C::ambient, C::ambient},
                                           {"ExplicitVolumeChange", C::playback, C::playback}}) {
        session->setCategory(c.before);
        foundation::Notification notification;
        notification.name = "SystemVolumeDidChange";
        if (c.reason) notification.userInfo["Reason"] = foundation::Value(*c.reason);
        delegate->systemVolumeDidChange(notification);
        EXPECT_EQ(session->category(), c.after) << c.reason.value_or("none");
    }
    ui::AssetCatalog::setMain(nullptr);
}

}  // namespace
}  // namespace vevizor
