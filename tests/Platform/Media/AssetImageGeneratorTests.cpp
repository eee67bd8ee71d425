/*
 * Asks the image generator for still frames of small generated clips and identifies each one from
 * its picture, by a frame number and a corner marker read back from the pixels. A generator is
 * built from a clip's name and settings, then queried by time, so expected frames follow from time
 * times 30 frames per second. The tests go from exact frame choice through odd sizes and rotation
 * to the poster frame, and end with the errors for times and files that give no image. The
 * generator's transform flag is the one setting changed between reads, and it decides whether a
 * frame comes back as stored or as shown.
 */
#include <gtest/gtest.h>

#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Media/AssetImageGenerator.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "tests/Platform/Media/MediaClips.hpp"

namespace {

using media::AssetImageGenerator;
using media::MediaError;
using media::Time;
using media::URLAsset;
using mediafixtures::Corner;
using nimbora::testing::mediaClipURL;

// The settings decide what the clip contains, so differing settings go with differing names
// throughout this file, while a repeated name such as plain.mp4 comes with the same settings.
std::shared_ptr<AssetImageGenerator> generatorFor(const std::string& name, const mediafixtures::ClipSettings& settings) {
    return AssetImageGenerator::make(URLAsset::make(mediaClipURL(name, settings)));
}

TEST(AssetImageGeneratorTests, TheFrameShownAtTheTime) {
    auto generator = generatorFor("plain.mp4", nimbora::testing::plainClip());
    struct Case {
        Time time;
        int frame;
    };
    // The frame shown is the last one starting at or before the time, so the product with 30 is
    // rounded down: 199/100 s gives 59.7 and frame 59, and 59/600 s gives 2.95 and frame 2, not 3.
    // The exact end, 2 s, has no frame 60 and still yields the last one, 59.
    const Case cases[] = {
        {Time::zero(), 0},        {Time::make(1, 2), 15},     {Time::make(1, 1), 30},  {Time::make(2, 1), 59},
        {Time::make(101, 100), 30}, {Time::make(199, 100), 59}, {Time::make(1, 30), 1},  {Time::make(59, 600), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time.description());
        Time actual;
        imaging::PixelBuffer frame = generator->copyCGImage(c.time, &actual);
        EXPECT_EQ(frame.width, 64);
        EXPECT_EQ(frame.height, 48);
        EXPECT_EQ(mediafixtures::frameNumber(frame), c.frame);
        // The reported time is the start of the frame found, not the time asked for: a request for
        // 101/100 s reports 30/30 s.
        EXPECT_EQ(actual, Time::make(c.frame, 30));
    }
}

// Sides that are no multiple of the scaler's block: the frame is read whole, and nothing past it is
// written (a portrait clip of 120 x 260 used to corrupt the heap here).
TEST(AssetImageGeneratorTests, FramesOfAnySizeAreReadWhole) {
    for (auto [width, height] : {std::pair{120, 260}, std::pair{90, 50}, std::pair{66, 34}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        auto settings = nimbora::testing::plainClip();
        settings.width = width;
        settings.height = height;
        auto generator = generatorFor("sized" + std::to_string(width) + "x" + std::to_string(height) + ".mp4", settings);
        // Reading at 0 s and 1 s should give frames 0 and 30, so the second read also shows that
        // the picture moves on at these sizes.
        for (int second = 0; second < 2; ++second) {
            imaging::PixelBuffer frame = generator->copyCGImage(Time::make(second, 1));
            EXPECT_EQ(frame.width, width);
            EXPECT_EQ(frame.height, height);
            // Rows may be padded, so the buffer is measured by its stride rather than by width
            // times pixel size. Equality means there is neither a missing row nor a spare tail.
            EXPECT_EQ(frame.bytes.size(), frame.stride * static_cast<size_t>(height));
            EXPECT_EQ(mediafixtures::frameNumber(frame), second * 30);
        }
    }
}

TEST(AssetImageGeneratorTests, ThePreferredTransformTurnsTheFrameUpright) {
    struct Case {
        int rotation;
        int width, height;  // shown
        Corner marker;      // where the stored top-left corner is shown
    };
    // A quarter turn swaps the sides, 96 x 64 becoming 64 x 96, and the marker moves clockwise one
    // corner for every 90 degrees.
    const Case cases[] = {
        {0, 96, 64, Corner::topLeft},
        {90, 64, 96, Corner::topRight},
        {180, 96, 64, Corner::bottomRight},
        {270, 64, 96, Corner::bottomLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        mediafixtures::ClipSettings settings;
        settings.width = 96;
        settings.height = 64;
        settings.rotation = c.rotation;
        auto generator = generatorFor("turned-" + std::to_string(c.rotation) + ".mp4", settings);

        // This read has to come before the flag is set below. It shows that by default the
        // rotation is ignored and the stored 96 x 64 picture is returned, whatever the case's
        // angle.
        imaging::PixelBuffer stored = generator->copyCGImage(Time::make(1, 2));
        EXPECT_EQ(stored.width, 96);
        EXPECT_EQ(mediafixtures::markerCorner(stored), Corner::topLeft);

        // The same generator is used again, so the flag has to take effect on the next copy and
        // not only when the generator is made.
        generator->appliesPreferredTrackTransform = true;
        imaging::PixelBuffer shown = generator->copyCGImage(Time::make(1, 2));
        EXPECT_EQ(shown.width, c.width);
        EXPECT_EQ(shown.height, c.height);
        EXPECT_EQ(mediafixtures::markerCorner(shown), c.marker);
        // What callers store: the frame as PNG, read back at the shown size.
        imaging::PixelBuffer png = imaging::decodeData(imaging::encodePNG(shown));
        EXPECT_EQ(png.width, c.width);
    }
}

TEST(AssetImageGeneratorTests, ThePosterFrameIsUprightAtOneSecondOrHalfwayThroughAShorterVideo) {
    struct Case {
        double duration;
        int rotation;
        int frame;  // 30 fps
        int width, height;
    };
    // The poster is taken at one second or at half the duration, whichever is earlier. For 2 s
    // that is frame 30; for 0.5 s it is 0.25 s, or 7.5 frames, which rounds down to frame 7.
    const Case cases[] = {{2, 0, 30, 64, 48}, {0.5, 0, 7, 64, 48}, {2, 90, 30, 48, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + " s, " + std::to_string(c.rotation) + " degrees");
        mediafixtures::ClipSettings settings;
        settings.duration = c.duration;
        settings.rotation = c.rotation;
        auto generator = generatorFor("poster-" + std::to_string(c.duration) + "-" + std::to_string(c.rotation) + ".mp4", settings);
        imaging::PixelBuffer poster = generator->copyPosterFrame();
        EXPECT_EQ(poster.width, c.width);
        EXPECT_EQ(poster.height, c.height);
        // The poster is turned upright even though the flag is off, and the flag must still be off
        // afterwards, or later calls to copyCGImage would start returning turned frames.
        EXPECT_FALSE(generator->appliesPreferredTrackTransform) << "the generator's own setting is left alone";
        // The number is compared for unturned posters only; the 90 degree case is judged by its
        // swapped sides and the marker's corner.
        if (c.rotation == 0) {
            EXPECT_EQ(mediafixtures::frameNumber(poster), c.frame);
        }
        // The stored top-left corner shows where the turn puts it: the poster is as the video is shown.
        EXPECT_EQ(mediafixtures::markerCorner(poster), c.rotation == 90 ? Corner::topRight : Corner::topLeft);
    }
    mediafixtures::ClipSettings audioOnly;
    audioOnly.hasVideo = false;
    audioOnly.audio = mediafixtures::Audio::tone;
    EXPECT_THROW(generatorFor("audio-only.mp4", audioOnly)->copyPosterFrame(), MediaError);
}

TEST(AssetImageGeneratorTests, NoImageIsAnOrdinaryError) {
    mediafixtures::ClipSettings audioOnly;
    audioOnly.hasVideo = false;
    audioOnly.audio = mediafixtures::Audio::tone;
    // Lives to the end of the test, because the generator for cut.mp4 is not asked for an image
    // until the loop below.
    nimbora::testing::TemporaryDirectory folder;
    mediafixtures::writeUnreadableFile(folder / "cut.mp4");

    struct Case {
        std::string name;
        std::shared_ptr<AssetImageGenerator> generator;
        Time time;
        MediaError::Kind kind;
    };
    auto plain = generatorFor("plain.mp4", nimbora::testing::plainClip());
    // The end itself still has a frame, so the first case goes beyond it: 21/10 s in a 2 s clip.
    // The table is built outside the try block, so making a generator for an unreadable file must
    // succeed and the error has to come from the copy.
    const std::vector<Case> cases = {
        {"past the end", plain, Time::make(21, 10), MediaError::Kind::noImage},
        {"before the start", plain, Time::make(-1, 10), MediaError::Kind::noImage},
        {"no time", plain, Time::invalid(), MediaError::Kind::noImage},
        {"no video", generatorFor("audio-only.mp4", audioOnly), Time::zero(), MediaError::Kind::noImage},
        {"unreadable", AssetImageGenerator::make(URLAsset::make(foundation::URL::fileURL(folder / "cut.mp4"))),
         Time::zero(), MediaError::Kind::unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Caught by hand rather than with EXPECT_THROW, since the kind and the text of the error
        // are checked too. ADD_FAILURE records a failure without throwing, so the handler below
        // does not swallow it.
        try {
            c.generator->copyCGImage(c.time);
            ADD_FAILURE() << "an image came back";
        } catch (const MediaError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_FALSE(error.localizedDescription().empty());
        }
    }
}

}  // namespace
