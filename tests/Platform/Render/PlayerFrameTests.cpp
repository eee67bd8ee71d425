/*
 * Checks that a player view rendered off screen shows the right video frame, placed by the layer's
 * gravity, and that decoded frames are reused. ClipFolder writes a numbered clip, a player opened
 * on its URL is given to a view, and renderView turns that view into pixels. The frame's number or
 * its grey tone then tells video from the white behind it.
 */
#include <gtest/gtest.h>

#include "Platform/Media/Player.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Render/VideoFrames.hpp"
#include "Platform/Render/ViewRenderer.hpp"
#include "Platform/UI/PlayerLayer.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"
#include "tests/Platform/Render/PixelProbe.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace render {

namespace {

// The bytes are copied in one run without a size check, so the buffer made for this width and
// height must hold at least as many bytes as the image.
imaging::PixelBuffer bufferOf(const ui::ImagePixels& image) {
    imaging::PixelBuffer buffer = imaging::PixelBuffer::make(image.width, image.height);
    std::copy(image.rgba.begin(), image.rgba.end(), buffer.bytes.begin());
    return buffer;
}

// Accepts nearly neutral pixels with green from 91 to 169, which keeps out the white used as
// background in these tests.
bool isFrameGrey(const nimbora::testing::Pixel& p) {
    return std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12 && p.g > 90 && p.g < 170;
}

// A 64 × 48 clip at 30 frames a second, each frame carrying its number.
struct ClipFolder {
    nimbora::testing::TemporaryDirectory folder;
    // Built from folder, so folder must stay declared before it: members are initialised in
    // declaration order.
    foundation::URL url = foundation::URL::fileURL(folder / "clip.mp4");
    ClipFolder() { mediafixtures::writeClip(folder / "clip.mp4", {}); }
};

}  // namespace

TEST(PlayerFrames, drawTheFrameThePlayerShowsAtItsTime) {
    ClipFolder clip;
    auto view = ui::PlayerView::make(CGRect(0, 0, 64, 48));
    view->playerLayer().videoGravity = ui::VideoGravity::resize;
    auto player = media::Player::make(clip.url);
    view->setPlayer(player);
    ASSERT_TRUE(view->playerLayer().isReadyForDisplay());
    for (int frame : {5, 17, 0}) {
        // Half a frame is added to aim at the middle of a frame's interval, away from rounding at
        // its edges: frame 5 gives 5.5 / 30 = 0.183 s, between 0.167 and 0.2. Ending on 0 also
        // covers seeking backwards.
        player->seek(media::Time::makeWithSeconds((frame + 0.5) / 30));
        EXPECT_EQ(mediafixtures::frameNumber(bufferOf(renderView(*view, 1).image())), frame) << frame;
    }

    // No item, or one that cannot be read: the view's own background shows.
    view->setBackgroundColor(ui::Color::whiteColor());
    nimbora::testing::TemporaryDirectory other;
    mediafixtures::writeUnreadableFile(other / "cut.mp4");
    // The empty optional stands for a player made without an item; the other holds the unreadable
    // clip's URL.
    for (auto url : {std::optional<foundation::URL>(), std::optional(foundation::URL::fileURL(other / "cut.mp4"))}) {
        view->setPlayer(url ? media::Player::make(*url) : media::Player::make());
        Canvas canvas = renderView(*view, 1);
        EXPECT_TRUE(nimbora::testing::at(canvas, 32, 24).near({255, 255, 255, 255})) << nimbora::testing::at(canvas, 32, 24);
    }
}

TEST(PlayerFrames, fitOrFillTheLayerByItsGravity) {
    ClipFolder clip;
    auto root = ui::View::make(CGRect(0, 0, 120, 120));
    root->setBackgroundColor(ui::Color::whiteColor());
    auto view = ui::PlayerView::make(CGRect(10, 10, 100, 100));
    view->setPlayer(media::Player::make(clip.url));
    root->addSubview(view);
    struct Case {
        ui::VideoGravity gravity;
        bool bandAboveIsVideo;  // 4:3 into a square: fit leaves bands above and below, fill covers them
    };
    for (auto c : {Case{ui::VideoGravity::resizeAspect, false}, Case{ui::VideoGravity::resizeAspectFill, true}}) {
        view->playerLayer().videoGravity = c.gravity;
        Canvas canvas = renderView(*root, 1);
        EXPECT_TRUE(isFrameGrey(nimbora::testing::at(canvas, 60, 30)));
        // Fitted, the 4:3 picture is 100 × 75 and starts at y 22.5, so row 14 is band and row 30
        // is video. Filled, it is about 133 × 100 and would reach x -6.7 if uncut, which is why
        // column 5 is probed below.
        EXPECT_EQ(isFrameGrey(nimbora::testing::at(canvas, 60, 14)), c.bandAboveIsVideo) << nimbora::testing::at(canvas, 60, 14);
        // What fill scales past the layer's sides is cut at them.
        EXPECT_TRUE(nimbora::testing::at(canvas, 5, 60).near({255, 255, 255, 255})) << nimbora::testing::at(canvas, 5, 60);
    }
}

TEST(PlayerFrames, keepADecodedFrameForTheSameTime) {
    ClipFolder clip;
    auto asset = media::Player::make(clip.url)->currentItem()->asset();
    auto time = media::Time::makeWithSeconds(0.2);
    auto first = videoFrame(asset, time);
    ASSERT_TRUE(first);
    // Asking again for the same asset and time must give an equal result, while 0.6 s, twelve
    // frames later, must give another.
    EXPECT_EQ(videoFrame(asset, time), first);
    EXPECT_NE(videoFrame(asset, media::Time::makeWithSeconds(0.6)), first);
    clearVideoFrames();
}

}  // namespace render
