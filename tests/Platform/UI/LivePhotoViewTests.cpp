/*
 * Checks when a live photo view agrees to play, using isPlaying for its state and playbacks for
 * the record of starts.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/URL.hpp"
#include "Platform/Photos/ImageManager.hpp"
#include "Platform/UI/LivePhotoView.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;

// Playback needs a live photo; a new live photo stops what was playing.
TEST(LivePhotoView, playsOnlyWithALivePhotoAndStopsForANewOne) {
    uitest::Stage stage;
    auto view = LivePhotoView::make();
    view->startPlayback(LivePhotoViewPlaybackStyle::hint);
    EXPECT_FALSE(view->isPlaying());
    // A refused start leaves no record.
    EXPECT_TRUE(view->playbacks().empty());
    auto live = std::make_shared<photos::LivePhoto>(nullptr, foundation::URL::fileURL("/tmp/a.mov"));
    view->setLivePhoto(live);
    view->startPlayback(LivePhotoViewPlaybackStyle::hint);
    // Starting again while already playing is recorded as well.
    view->startPlayback(LivePhotoViewPlaybackStyle::full);
    EXPECT_TRUE(view->isPlaying());
    EXPECT_EQ(view->playbacks(), (std::vector{LivePhotoViewPlaybackStyle::hint, LivePhotoViewPlaybackStyle::full}));
    // Setting the very same photo again is enough to stop playback.
    view->setLivePhoto(live);
    EXPECT_FALSE(view->isPlaying());
}

}  // namespace
