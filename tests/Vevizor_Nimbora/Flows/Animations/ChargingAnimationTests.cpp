/*
 * Checks how the charging shortcut brings up the full-screen player, what makes that player go
 * away, what its battery label shows, and how the tutorial's page model answers its buttons. The
 * fixture shows a root controller on a stage and installs a maker for players;
 * ChargingAnimationIntent::handle then turns a user activity into a player presented over that
 * root. An animation has to be saved first, since handle returns false while there is none.
 * Battery changes go into the stage's device, and time is advanced afterwards so that the screen
 * can react. The tutorial test needs no screen: it drives the view model through its input and
 * output streams.
 */
#include <gtest/gtest.h>

#include "Platform/Device/Device.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Application/BatteryChargingAnimationIntent.hpp"
#include "Vevizor_Nimbora/Application/ChargingAnimationIntent.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/FullScreenAnimationController.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/VideoAnimationView.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationProvider.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationTutorial/AnimationTutorialViewModel.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using ui::Interaction;

class ChargingAnimationTests : public ::testing::Test {
protected:
    testing::ShellStage stage;
    std::shared_ptr<testing::NamedController> root = std::make_shared<testing::NamedController>("MainController");

    void SetUp() override {
        // The maker lives outside the fixture, so SetUp installs it and TearDown clears it;
        // otherwise it would carry over into the next test.
        ChargingAnimationIntent::playerMaker() = [](Animation animation) {
            return std::make_shared<FullScreenAnimationController>(animation);
        };
        stage.show(root);
        // With monitoring off the level reads as "--%", so it is switched on before a test looks
        // at the battery.
        stage.device.device().setBatteryMonitoringEnabled(true);
    }
    void TearDown() override { ChargingAnimationIntent::playerMaker() = nullptr; }

    // Both fields get the same string, so one argument makes either a matching shortcut or a
    // foreign activity.
    static ui::UserActivity activity(const std::string& intent) {
        ui::UserActivity made;
        made.activityType = intent;
        made.interactionIntent = intent;
        return made;
    }
    // Null when the root presents nothing and also when it presents some other controller.
    std::shared_ptr<FullScreenAnimationController> player() const {
        return std::dynamic_pointer_cast<FullScreenAnimationController>(root->presentedViewController());
    }
    // The second that passes after the change lets the player react, and finish closing, before
    // the next check.
    void setBattery(device::BatteryState state) {
        stage.device.device().update([state](device::DeviceSettings& s) { s.batteryState = state; });
        stage.advance(1);
    }
};

// The shortcut plays the saved animation once, whatever arrives meanwhile; other activities and a
// missing choice show nothing.
TEST_F(ChargingAnimationTests, TheShortcutPlaysTheSavedAnimationOnce) {
    // This has to come before the save: once stars is stored, the same activity is accepted.
    EXPECT_FALSE(ChargingAnimationIntent::handle(activity(BatteryChargingAnimationIntent::intentClassName))) << "nothing saved yet";
    AnimationProvider::shared()->save(Animation::stars);
    EXPECT_FALSE(ChargingAnimationIntent::handle(activity("NSUserActivityTypeBrowsingWeb")));
    stage.advance(1);
    EXPECT_FALSE(player());

    EXPECT_TRUE(ChargingAnimationIntent::handle(activity(BatteryChargingAnimationIntent::intentClassName)));
    stage.advance(1);
    ASSERT_TRUE(player());
    EXPECT_EQ(player()->animation, Animation::stars);
    EXPECT_EQ(player()->modalPresentationStyle, ui::ModalPresentationStyle::overFullScreen);
    // A repeat still returns true, so the result alone does not tell whether a new player was
    // made; the nested presentation and the event count below do.
    EXPECT_TRUE(ChargingAnimationIntent::handle(activity(BatteryChargingAnimationIntent::intentClassName)));
    stage.advance(1);
    EXPECT_FALSE(player()->presentedViewController()) << "no second player over the first";
    auto events = stage.loggedEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "battery_charging_turn_on"), 1);
    // Never downloaded: nothing plays, but the labels and the close button are there, and it closes.
    EXPECT_TRUE(Interaction::find("animations.batteryLevel"));
    EXPECT_EQ(player()->closeButton->accessibilityLabel, std::optional<std::string>("Close")) << "read out, not its image's name";
    auto close = Interaction::tap("animations.fullScreen.close");
    ASSERT_TRUE(close) << close.reason;
    stage.advance(1);
    EXPECT_FALSE(player());
    EXPECT_EQ(stage.loggedEvents(), events) << "closing logs nothing";
}

// Full battery keeps it up; pulling the charger out ends it.
TEST_F(ChargingAnimationTests, UnpluggingEndsThePlayer) {
    AnimationProvider::shared()->save(Animation::lines);
    setBattery(device::BatteryState::charging);
    ASSERT_TRUE(ChargingAnimationIntent::handle(activity(BatteryChargingAnimationIntent::intentClassName)));
    stage.advance(1);
    ASSERT_TRUE(player());
    setBattery(device::BatteryState::full);
    EXPECT_TRUE(player());
    setBattery(device::BatteryState::unplugged);
    EXPECT_FALSE(player());
}

// The level reads as a whole percentage and follows changes; an unknown level shows no number.
TEST_F(ChargingAnimationTests, TheBatteryLabelFollowsTheLevel) {
    AnimationProvider::shared()->save(Animation::peace);
    ASSERT_TRUE(ChargingAnimationIntent::handle(activity(BatteryChargingAnimationIntent::intentClassName)));
    stage.advance(1);
    auto label = std::dynamic_pointer_cast<ui::Label>(Interaction::find("animations.batteryLevel"));
    ASSERT_TRUE(label);
    // If the label already read 57%, the check after the change would prove nothing.
    EXPECT_NE(label->text(), "57%");
    // The level is a fraction, so 0.57 reads as "57%".
    stage.device.device().update([](device::DeviceSettings& s) { s.batteryLevel = 0.57; });
    stage.advance(1);
    EXPECT_EQ(label->text(), "57%");
    EXPECT_EQ(VideoAnimationView::batteryPercentText(), "57%");
    stage.device.device().setBatteryMonitoringEnabled(false);
    EXPECT_EQ(VideoAnimationView::batteryPercentText(), "--%");
}

// The tutorial's buttons: close on the first page, back after it, got it on the last; skip anywhere.
TEST_F(ChargingAnimationTests, TheTutorialPagesAndItsEnding) {
    auto model = AnimationTutorialViewModel::make();
    std::vector<std::string> left, right;
    std::vector<int64_t> scrolls;
    std::vector<AnimationTutorialViewModel::Close> closes;
    rx::DisposeBag bag;
    model->output.closeButtonTitle.subscribe([&](const std::string& t) { left.push_back(t); }).disposed(bag);
    model->output.nextButtonTitle.subscribe([&](const std::string& t) { right.push_back(t); }).disposed(bag);
    model->output.pageChange.subscribe([&](const int64_t& page) { scrolls.push_back(page); }).disposed(bag);
    model->output.close.subscribe([&](const AnimationTutorialViewModel::Close& c) { closes.push_back(c); }).disposed(bag);
    model->input.pageIndex.onNext(1);  // a swipe moves the page without a scroll
    EXPECT_TRUE(scrolls.empty());
    for (int i = 0; i < 4; ++i) model->input.nextTap.onNext({});
    // Pages count from 0: the swipe set 1, and four taps scrolled to 2, 3, 4 and 5, the last page.
    EXPECT_EQ(model->currentPage(), 5);
    // On page 5 this tap steps back to 4. The next tap returns to 5, and the one after it has no
    // page left, so it closes with next instead of scrolling.
    model->input.closeTap.onNext({});
    model->input.nextTap.onNext({});
    model->input.nextTap.onNext({});
    EXPECT_EQ(scrolls, (std::vector<int64_t>{2, 3, 4, 5, 4, 5}));
    // A title is sent when it changes, not per page: "Back" comes once for pages 1 to 5, while the
    // step from 5 to 4 and back brings "Next" and "Got It" again.
    EXPECT_EQ(left, (std::vector<std::string>{"Close", "Back"}));
    EXPECT_EQ(right, (std::vector<std::string>{"Next", "Got It", "Next", "Got It"}));
    EXPECT_EQ(closes, std::vector<AnimationTutorialViewModel::Close>{AnimationTutorialViewModel::Close::next});
    model->input.skipTap.onNext({});
    EXPECT_EQ(closes.back(), AnimationTutorialViewModel::Close::skip);

    // A new model is needed because the first one stands on page 5, where the close tap means
    // back.
    auto first = AnimationTutorialViewModel::make();
    first->output.close.subscribe([&](const AnimationTutorialViewModel::Close& c) { closes.push_back(c); }).disposed(bag);
    first->input.closeTap.onNext({});
    EXPECT_EQ(closes.back(), AnimationTutorialViewModel::Close::close);
}

}  // namespace
}  // namespace vevizor
