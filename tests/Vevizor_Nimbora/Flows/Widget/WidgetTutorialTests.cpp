/*
 * Checks the tutorial screen by itself: its movie, its play button, its count of whole seconds
 * played and the events it sends through its view model. The fixture records the model's outputs,
 * then pushes the screen onto a stack. Time moves through the stage's clock, which lets a test
 * place a tap or the end of the movie exactly. The count goes out when the screen disappears, so
 * tests look at completed after leaving it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/Timer.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Media/QueuePlayer.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Flows/Widget/Tutorial/WidgetTutorialController.hpp"
#include "Vevizor_Nimbora/Flows/Widget/Tutorial/WidgetTutorialViewModel.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using ui::Interaction;

// The tutorial pushed on a stack over a plain screen, with what its model sends recorded.
class WidgetTutorialTests : public ::testing::Test {
protected:
    testing::ShellStage stage;
    // Kept apart from the screen so that a test can push a new screen with the same model and go
    // on recording.
    std::shared_ptr<WidgetTutorialViewModel> model = std::make_shared<WidgetTutorialViewModel>();
    std::shared_ptr<WidgetTutorialController> screen = std::make_shared<WidgetTutorialController>();
    std::shared_ptr<ui::NavigationController> navigation =
        std::make_shared<ui::NavigationController>(std::make_shared<testing::NamedController>("Gallery"));
    std::vector<std::string> plays;
    std::vector<int64_t> completed;
    rx::DisposeBag bag;

    void SetUp() override {
        // Subscribed before the screen is pushed, so nothing that it sends is missed.
        model->output().playTapObservable
            .subscribe([this](PlayerState state) { plays.push_back(state == PlayerState::play ? "play" : "pause"); })
            .disposed(bag);
        model->output().completedObservable.subscribe([this](const int64_t& seconds) { completed.push_back(seconds); }).disposed(bag);
        // Set before the push, so the screen has its model by the time it appears.
        screen->viewModel = model;
        stage.show(navigation);
        navigation->push(screen, false);
        stage.settle();
    }
    void tapPlay() {
        auto result = Interaction::tap("playButton");
        ASSERT_TRUE(result) << result.reason;
    }
    // Popping makes the screen disappear, which is what sends its count.
    void leave() {
        navigation->popViewController(false);
        stage.settle();
    }
    // Needs a player with a current item, so it cannot be used on a screen without its clip.
    double movieSeconds() const { return screen->player()->currentItem()->duration().seconds(); }
    double playerSeconds() const { return screen->player()->currentTime().seconds(); }
};

TEST_F(WidgetTutorialTests, TheMovieWaitsOnItsFirstFrame) {
    ASSERT_TRUE(screen->player()) << "the bundle carries widget_tutorial.mp4";
    EXPECT_GT(movieSeconds(), 1.0);
    EXPECT_EQ(screen->player()->rate(), 0.0f);
    EXPECT_EQ(screen->playButton->accessibilityLabel, std::optional<std::string>("Play"));
    EXPECT_EQ(screen->navigationItem()->title, "How to add widgets");
    EXPECT_EQ(screen->instructionStack->arrangedSubviews().size(), 3u);
    // The video takes 65 % of the screen, the steps sit below the button in rows of one height.
    EXPECT_NEAR(screen->playerView->frame().size.height, screen->view()->bounds().size.height * 0.65, 1e-6);
    const auto& rows = screen->instructionStack->arrangedSubviews();
    EXPECT_NEAR(rows[0]->frame().size.height, rows[2]->frame().size.height, 1e-6);
    // The two views sit in different parents, so both origins are converted to the same
    // coordinates before they are compared.
    EXPECT_GT(rows[0]->convertTo(rows[0]->bounds(), nullptr).origin.y,
              screen->playButton->convertTo(screen->playButton->bounds(), nullptr).origin.y);
}

// Whole seconds count while playing; each play starts a fresh second, so a part before a pause is lost.
TEST_F(WidgetTutorialTests, SecondsCountOnlyWhilePlayingAndGoOutWhenTheScreenGoes) {
    struct Step {
        enum Kind { tap, wait } kind;
        double seconds = 0;
    };
    struct Case {
        std::string name;
        std::vector<Step> steps;
        std::vector<std::string> plays;
        std::vector<int64_t> completed;
    };
    // In the last case 3.5 seconds count as 3, the 4 paused seconds add nothing and 2.2 more count
    // as 2, which makes 5. A screen that has counted no whole second sends nothing, not a zero.
    const std::vector<Case> cases{
        {"never played", {}, {}, {}},
        {"less than a second", {{Step::tap}, {Step::wait, 0.9}}, {"play"}, {}},
        {"three, pause, two",
         {{Step::tap}, {Step::wait, 3.5}, {Step::tap}, {Step::wait, 4}, {Step::tap}, {Step::wait, 2.2}},
         {"play", "pause", "play"},
         {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plays.clear();
        completed.clear();
        // A new screen for each case starts a new count; only the model is shared.
        screen = std::make_shared<WidgetTutorialController>();
        screen->viewModel = model;
        navigation->push(screen, false);
        stage.settle();
        for (const auto& step : c.steps) {
            if (step.kind == Step::tap) tapPlay();
            else stage.advance(step.seconds);
        }
        leave();
        EXPECT_EQ(plays, c.plays);
        EXPECT_EQ(completed, c.completed);
    }
}

TEST_F(WidgetTutorialTests, TheEndOfTheMovieStopsTheCountWhereItStands) {
    tapPlay();
    EXPECT_EQ(screen->playButton->accessibilityLabel, std::optional<std::string>("Pause"));
    const double length = movieSeconds();
    // With a whole number of seconds the last tick and the end would fall at the same moment, and
    // the expected count would depend on which came first.
    ASSERT_GT(length - static_cast<int64_t>(length), 0.1) << "a movie of whole seconds would end on a tick";
    stage.advance(length + 0.5);
    EXPECT_EQ(screen->playButton->accessibilityLabel, std::optional<std::string>("Play")) << "the button offers play again";
    EXPECT_FALSE(screen->timer());
    EXPECT_EQ(playerSeconds(), 0.0) << "back on the first frame";
    const auto counted = screen->videoTime();
    ASSERT_TRUE(counted);
    // The part of a second at the end is dropped: a movie of 7.4 seconds would count 7.
    EXPECT_EQ(*counted, static_cast<int64_t>(length));
    stage.advance(3);
    EXPECT_EQ(screen->videoTime(), counted) << "nothing counts after the end";
    tapPlay();
    stage.advance(2);
    EXPECT_NEAR(playerSeconds(), 2.0, 1e-6) << "plays from the start";
    leave();
    // Playing again adds to the count instead of starting it over, so 7 would become 9 after two
    // more seconds.
    EXPECT_EQ(completed, std::vector<int64_t>{*counted + 2});
    EXPECT_EQ(plays, (std::vector<std::string>{"play", "play"})) << "the end sends no tap";
}

// Back in the foreground the movie goes on only when it was playing; the button and the count agree.
TEST_F(WidgetTutorialTests, TheForegroundResumesOnlyAPlayingMovie) {
    auto foreground = [] {
        foundation::NotificationCenter::defaultCenter()->post(foundation::UIApplicationWillEnterForegroundNotification);
    };
    foreground();
    stage.settle();
    EXPECT_EQ(screen->player()->rate(), 0.0f) << "never played: stays on the first frame";
    tapPlay();
    stage.advance(1);
    tapPlay();
    foreground();
    stage.settle();
    EXPECT_EQ(screen->player()->rate(), 0.0f) << "paused: stays paused";
    EXPECT_EQ(screen->playButton->accessibilityLabel, std::optional<std::string>("Play"));
    tapPlay();
    // This goes round the button, so the screen still takes the movie to be playing. The rate is
    // now 0, and the 1 checked below can only come from the resume.
    screen->player()->pause();  // the system stops the movie in the background
    foreground();
    stage.settle();
    EXPECT_EQ(screen->player()->rate(), 1.0f) << "playing: goes on";
    EXPECT_TRUE(screen->timer());
}

// Another player's movie ending is none of this screen's business.
TEST_F(WidgetTutorialTests, OnlyItsOwnMovieEndingCounts) {
    tapPlay();
    // Made from the same asset on purpose: it is the item that has to match, not the movie behind
    // it.
    auto other = media::PlayerItem::make(screen->player()->currentItem()->asset());
    foundation::NotificationCenter::defaultCenter()->post(foundation::AVPlayerItemDidPlayToEndTimeNotification, other);
    stage.settle();
    EXPECT_EQ(screen->playButton->accessibilityLabel, std::optional<std::string>("Pause"));
    EXPECT_TRUE(screen->timer());
}

// A bundle without the clip: an empty video area, and the button, its taps and the count work as ever.
TEST_F(WidgetTutorialTests, WithoutItsClipTheScreenStillPlaysAndCounts) {
    nimbora::testing::TemporaryDirectory bundle;
    // Everything but the clip is kept, so the screen finds its other resources as usual.
    std::filesystem::copy(NIMBORA_RESOURCES_DIR, bundle.path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(bundle / "widget_tutorial.mp4");
    auto environment = foundation::environment();
    environment.resourcesDirectory = bundle.path();
    foundation::setEnvironment(environment);
    // The screen from SetUp was made with the clip in place, so it is replaced by one made after
    // the switch.
    leave();
    plays.clear();
    screen = std::make_shared<WidgetTutorialController>();
    screen->viewModel = model;
    navigation->push(screen, false);
    stage.settle();
    ASSERT_EQ(navigation->topViewController(), screen);
    EXPECT_FALSE(screen->player());
    tapPlay();
    EXPECT_EQ(screen->playButton->accessibilityLabel, std::optional<std::string>("Pause"));
    EXPECT_TRUE(screen->timer());
    stage.advance(2.5);
    // With no player to resume, coming to the foreground must still leave the screen working and
    // its count as it was.
    foundation::NotificationCenter::defaultCenter()->post(foundation::UIApplicationWillEnterForegroundNotification);
    stage.settle();
    tapPlay();
    EXPECT_EQ(screen->playButton->accessibilityLabel, std::optional<std::string>("Play"));
    EXPECT_FALSE(screen->timer());
    leave();
    EXPECT_EQ(plays, (std::vector<std::string>{"play", "pause"}));
    // 2.5 seconds of play count as 2, with no movie needed to drive the count.
    EXPECT_EQ(completed, std::vector<int64_t>{2});
}

TEST_F(WidgetTutorialTests, EachDisappearanceSendsTheCountAgainAndTheTimerEndsWithTheScreen) {
    tapPlay();
    stage.advance(2);
    // Taken while the count is running, so it includes this screen's own timer; the last check
    // expects exactly that one to be gone.
    const auto timersBefore = foundation::Timer::validTimerCount();
    navigation->push(std::make_shared<testing::NamedController>("Above"), false);
    stage.settle();
    navigation->popViewController(false);
    stage.advance(1);
    leave();
    // The first value goes out when the other screen covers this one, the second on leaving. Being
    // covered does not reset the count, or the second would be 1.
    EXPECT_EQ(completed, (std::vector<int64_t>{2, 3}));
    std::weak_ptr<WidgetTutorialController> gone = screen;
    // The fixture's own pointer would keep the screen alive, so it is let go before checking that
    // nothing else holds it.
    screen.reset();
    stage.settle();
    EXPECT_TRUE(gone.expired()) << "no timer or observer keeps the screen";
    EXPECT_EQ(foundation::Timer::validTimerCount(), timersBefore - 1);
}

}  // namespace
}  // namespace vevizor
