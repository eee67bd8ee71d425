#include <gtest/gtest.h>

#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/Timer.hpp"
#include "Platform/Media/Player.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/PlayerLayer.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"
#include "UITestSupport.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using namespace ui;

TEST(PlayerView, showsItsPlayersPictureUnderTheGravity) {
    uitest::Stage stage;
    nimbora::testing::TemporaryDirectory folder;
    mediafixtures::ClipSettings upright;
    upright.rotation = 90;  // 64 × 48 stored, shown 48 × 64
    mediafixtures::writeClip(folder / "upright.mp4", upright);

    auto view = PlayerView::make(CGRect(0, 0, 200, 200));
    EXPECT_EQ(view->layer()->className(), "PlayerLayer");
    EXPECT_FALSE(view->playerLayer().isReadyForDisplay());
    view->setPlayer(media::Player::make(foundation::URL::fileURL(folder / "upright.mp4")));
    foundation::RunLoop::main().runUntil([&] { return view->playerLayer().isReadyForDisplay(); });
    ASSERT_TRUE(view->playerLayer().isReadyForDisplay());
    EXPECT_EQ(view->playerLayer().presentationSize(), (CGSize{48, 64}));
    struct Case {
        VideoGravity gravity;
        CGRect rect;
    };
    for (auto c : {Case{VideoGravity::resizeAspect, {25, 0, 150, 200}}, Case{VideoGravity::resize, {0, 0, 200, 200}},
                   Case{VideoGravity::resizeAspectFill, {0, -100.0 / 3, 200, 800.0 / 3}}}) {
        view->playerLayer().videoGravity = c.gravity;
        CGRect r = view->playerLayer().videoRect();
        EXPECT_NEAR(r.minX(), c.rect.minX(), 1e-9);
        EXPECT_NEAR(r.minY(), c.rect.minY(), 1e-9);
        EXPECT_NEAR(r.width(), c.rect.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.rect.height(), 1e-9);
    }
    EXPECT_EQ(view->outlineText(), "upright.mp4");
    view->player()->play();
    EXPECT_EQ(view->outlineStates(), (std::vector<std::string>{"playing"}));

    // A file that cannot be played shows nothing.
    view->setPlayer(media::Player::make(foundation::URL::fileURL(folder / "missing.mp4")));
    stage.settle();
    EXPECT_FALSE(view->playerLayer().isReadyForDisplay());
    EXPECT_EQ(view->playerLayer().videoRect(), CGRect());
}

// The full-screen player can always be left: its close button and a swipe down dismiss it (pausing
// the clip), and its play/pause button follows the player's rate, whoever changed it.
TEST(PlayerViewController, playsPausesAndClosesByItsButtonOrASwipeDown) {
    uitest::Stage stage;
    nimbora::testing::TemporaryDirectory folder;
    mediafixtures::ClipSettings long_;
    long_.duration = 10;  // longer than the test's clock moves: no end of item pauses it
    mediafixtures::writeClip(folder / "clip.mp4", long_);
    auto root = std::make_shared<ViewController>();
    stage.show(root);
    for (bool bySwipe : {false, true}) {
        SCOPED_TRACE(bySwipe ? "swipe down" : "close button");
        auto screen = std::make_shared<PlayerViewController>();
        auto player = media::Player::make(foundation::URL::fileURL(folder / "clip.mp4"));
        screen->player = player;
        screen->modalPresentationStyle = ModalPresentationStyle::overFullScreen;
        root->present(screen, true, [player] { player->play(); });
        stage.advance(1);
        ASSERT_EQ(root->presentedViewController(), screen);
        EXPECT_EQ(screen->playPauseButton()->accessibilityLabel, "Pause");
        ASSERT_TRUE(Interaction::tap(*screen->playPauseButton()));
        EXPECT_EQ(player->rate(), 0);
        EXPECT_EQ(screen->playPauseButton()->accessibilityLabel, "Play");
        ASSERT_TRUE(Interaction::tap(*screen->playPauseButton()));
        EXPECT_EQ(player->rate(), 1);
        if (bySwipe) {
            // A short slow drag leaves it; a long one closes it.
            ASSERT_TRUE(Interaction::pan(*screen->view(), 0, 40, 10, 1));
            stage.advance(1);
            EXPECT_EQ(root->presentedViewController(), screen);
            ASSERT_TRUE(Interaction::swipe(*screen->view(), 0, 300));
        } else {
            EXPECT_EQ(screen->closeButton()->accessibilityLabel, "Close");
            ASSERT_TRUE(Interaction::tap(*screen->closeButton()));
        }
        stage.advance(1);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        EXPECT_EQ(player->rate(), 0);
    }
}

// Along its bottom the player shows the time played and the time left, and the bar between them fills
// as the clock moves; a drag along the bar moves the player to where it ends. The times stop being
// followed once the screen has gone.
TEST(PlayerViewController, showsTheTimePlayedAndLeftAndADragAlongTheBarMovesThePlayer) {
    uitest::Stage stage;
    nimbora::testing::TemporaryDirectory folder;
    mediafixtures::ClipSettings clip;
    clip.duration = 10;
    mediafixtures::writeClip(folder / "clip.mp4", clip);
    auto root = std::make_shared<ViewController>();
    stage.show(root);
    const auto timersBefore = foundation::Timer::validTimerCount();
    auto screen = std::make_shared<PlayerViewController>();
    auto player = media::Player::make(foundation::URL::fileURL(folder / "clip.mp4"));
    screen->player = player;
    screen->modalPresentationStyle = ModalPresentationStyle::overFullScreen;
    root->present(screen, false);
    stage.settle();
    auto times = [&] {
        return screen->elapsedLabel()->text().value_or("") + " " + screen->remainingLabel()->text().value_or("") + " " +
               screen->scrubber()->accessibilityValue.value_or("");
    };
    EXPECT_EQ(times(), "0:00 -0:10 0:00 of 0:10");

    player->play();
    stage.advance(3);
    EXPECT_EQ(times(), "0:03 -0:07 0:03 of 0:10");
    EXPECT_NEAR(screen->scrubber()->fraction(), 0.3, 0.03);

    player->pause();
    auto& bar = *screen->scrubber();
    ASSERT_GT(bar.bounds().width(), 100);
    // From the bar's middle to three quarters along it.
    ASSERT_TRUE(Interaction::pan(bar, bar.bounds().width() / 4, 0));
    stage.settle();
    EXPECT_NEAR(player->currentTime().seconds(), 7.5, 0.1);
    EXPECT_EQ(times(), "0:07 -0:03 0:07 of 0:10");

    ASSERT_TRUE(Interaction::tap(*screen->closeButton()));
    stage.advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(foundation::Timer::validTimerCount(), timersBefore) << "the times are followed only while the screen is up";
}

}  // namespace
