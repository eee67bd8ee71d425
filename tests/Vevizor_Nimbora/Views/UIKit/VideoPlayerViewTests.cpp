/*
 * Checks the video player view: looping, the completion callback, the pause in the background,
 * audio interruptions and a missing clip. Time comes from a manual clock, so a test moves playback
 * with advance and then reads the player's rate or position. System events are simulated by
 * posting notifications to the default centre or by moving the application between background and
 * foreground. Each test calls setup before it touches the player.
 */
#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Media/Player.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Media/PlayerLooper.hpp"
#include "Platform/UI/Application.hpp"
#include "Vevizor_Nimbora/Views/UIKit/VideoPlayerView.hpp"

namespace {

using namespace vevizor;

// The app's resources (with its one-second clip "splashdark") on a manual clock.
struct VideoPlayerViewTest : ::testing::Test {
    device::TestDevice device{{.manualClock = true, .resourcesDirectory = NIMBORA_RESOURCES_DIR}};
    std::shared_ptr<VideoPlayerView> view = VideoPlayerView::make();

    void advance(double seconds) {
        // Moving the clock makes work due; draining the main run loop then delivers it before the
        // caller checks anything.
        device.clock()->advance(seconds);
        foundation::RunLoop::main().runUntilIdle();
    }
    double position() const { return view->player()->currentTime().seconds(); }
    void interrupt(int64_t type, std::optional<int64_t> options) {
        foundation::Value::Dictionary info{{foundation::AVAudioSessionInterruptionTypeKey, foundation::Value(type)}};
        // Without options the key is left out altogether, which is a different case from a value
        // of 0.
        if (options) info[foundation::AVAudioSessionInterruptionOptionKey] = foundation::Value(*options);
        foundation::NotificationCenter::defaultCenter()->post(foundation::AVAudioSessionInterruptionNotification, nullptr, info);
    }
    // This body runs before the members are destroyed, so playback stops, the looper goes and the
    // queued work is drained while the view and the device still exist.
    ~VideoPlayerViewTest() override {
        if (view->player()) view->player()->pause();
        view->videoLooper.reset();
        foundation::RunLoop::main().runUntilIdle();
    }
};

TEST_F(VideoPlayerViewTest, aLoopingClipRunsOnAndNeverReportsCompletion) {
    int completions = 0;
    view->videoCompleted = [&] { ++completions; };
    view->setup("splashdark", true, true, "mp4");
    ASSERT_TRUE(view->videoLooper);
    EXPECT_TRUE(view->player()->isMuted());
    EXPECT_EQ(view->currentVideoURL->lastPathComponent(), "splashdark.mp4");
    EXPECT_EQ(view->player()->rate(), 0);  // set up, not started
    view->play();
    // The clip lasts one second, so 3.5 seconds pass its end three times: at least three loops are
    // counted, yet no completion is reported.
    advance(3.5);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(view->player()->rate(), 1);
    EXPECT_GE(view->videoLooper->loopCount(), 3);
}

TEST_F(VideoPlayerViewTest, aClipThatDoesNotLoopReportsItsEndOnceAndStopsListening) {
    int completions = 0;
    view->videoCompleted = [&] { ++completions; };
    view->setup("splashdark", false, false, "mp4");
    EXPECT_FALSE(view->videoLooper);
    EXPECT_FALSE(view->player()->isMuted());
    view->play();
    view->play();  // a second registration changes nothing
    // This passes the end of the clip once. Had the two calls to play each added a listener, the
    // count would be 2.
    advance(1.5);
    EXPECT_EQ(completions, 1);
    // Another end of the same item is no longer heard.
    foundation::NotificationCenter::defaultCenter()->post(foundation::AVPlayerItemDidPlayToEndTimeNotification,
                                                          view->currentPlayerItem);
    EXPECT_EQ(completions, 1);
}

TEST_F(VideoPlayerViewTest, theEndOfAnotherItemIsIgnored) {
    int completions = 0;
    view->videoCompleted = [&] { ++completions; };
    view->setup("splashdark", false, true, "mp4");
    view->play();
    // The other item uses the same URL, so it differs only in identity: the listener has to match
    // the item object, not the clip.
    auto other = media::PlayerItem::make(*view->currentVideoURL);
    foundation::NotificationCenter::defaultCenter()->post(foundation::AVPlayerItemDidPlayToEndTimeNotification, other);
    EXPECT_EQ(completions, 0);
}

TEST_F(VideoPlayerViewTest, backgroundPausesAndForegroundResumesWhereItWas) {
    view->setup("splashdark", true, true, "mp4");
    view->play();
    // Stops inside the one-second clip, so the position to resume from is neither the start nor
    // the end.
    advance(0.4);
    ui::Application::shared().enterBackground();
    EXPECT_EQ(view->player()->rate(), 0);
    const double paused = position();
    // Time goes on while the application is in the background, but the position must not move.
    advance(2);
    EXPECT_DOUBLE_EQ(position(), paused);
    ui::Application::shared().enterForeground();
    // Lets any queued work from the return to the foreground run. The clock is not advanced, so
    // the position can be compared with the paused one exactly.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(view->player()->rate(), 1);
    EXPECT_DOUBLE_EQ(position(), paused);
}

TEST_F(VideoPlayerViewTest, onlyAnEndedInterruptionThatSaysResumeResumes) {
    view->setup("splashdark", true, true, "mp4");
    view->play();
    const auto ended = static_cast<int64_t>(foundation::AVAudioSessionInterruptionType::ended);
    const auto began = static_cast<int64_t>(foundation::AVAudioSessionInterruptionType::began);
    struct Case {
        int64_t type;
        std::optional<int64_t> options;
        bool resumes;
    };
    // Three cases must stay paused: an ended interruption with no option set, one with no options
    // at all, and one that has only begun even though an option is set.
    for (auto c : {Case{ended, 0, false}, Case{ended, std::nullopt, false}, Case{began, 1, false},
                   Case{ended, foundation::AVAudioSessionInterruptionOptionShouldResume, true}}) {
        // Each case starts from a paused player, so a rate of 1 can only come from the
        // interruption just posted.
        view->player()->pause();
        interrupt(c.type, c.options);
        EXPECT_EQ(view->player()->rate() == 1, c.resumes) << c.type << " " << c.options.value_or(-1);
    }
}

TEST_F(VideoPlayerViewTest, aClipMissingFromTheResourcesStopsTheApp) {
    // The threadsafe style runs the test binary again for the child process instead of continuing
    // from a plain fork, which matters when the process may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process dies and its error output is matched against the message; the test process
    // itself goes on.
    EXPECT_DEATH(view->setup("missing", true, true, "mp4"), "Can't find video with name: missing");
}

}  // namespace
