/*
 * Checks what an asset reports about a media file: duration, tracks, codecs, size, orientation,
 * data rates and metadata. Clips are generated with known settings, opened through a file URL, and
 * the answers compared with those settings. A clip's name is its cache key, so one name must go
 * with one set of settings. The last test feeds in files that are not media and expects an
 * unreadable error, followed by empty answers from the accessors.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "tests/Platform/Media/MediaClips.hpp"

namespace {

using media::AffineTransform;
using media::MediaType;
using mediafixtures::Audio;
using mediafixtures::ClipSettings;
using mediafixtures::Container;
using nimbora::testing::mediaClip;
using nimbora::testing::mediaClipURL;

// Fills in the settings that most cases vary; codec, bit rate, cover art and the timecode track
// keep their defaults, and a test changes them on the returned value.
ClipSettings settings(Container container, int width, int height, int fps, double duration, int rotation, Audio audio) {
    ClipSettings s;
    s.container = container;
    s.width = width;
    s.height = height;
    s.framesPerSecond = fps;
    s.duration = duration;
    s.rotation = rotation;
    s.audio = audio;
    return s;
}

// Flattens the tracks into one list of four-character codes, one for each format description, so a
// case can compare codecs and track order at once.
std::vector<std::string> codecsOf(const std::vector<media::AssetTrack>& tracks) {
    std::vector<std::string> codecs;
    for (const auto& track : tracks) {
        for (const auto& format : track.formatDescriptions) codecs.push_back(media::fourCharCodeString(format.mediaSubType));
    }
    return codecs;
}

TEST(URLAssetTests, MetadataOfGeneratedClips) {
    ClipSettings hevc = settings(Container::mp4, 64, 64, 25, 1, 0, Audio::none);
    hevc.codec = mediafixtures::VideoCodec::hevc;
    ClipSettings audioOnly = settings(Container::mp4, 64, 48, 30, 1.5, 0, Audio::tone);
    // The size and frame rate passed above describe no track here, so the case expects an empty
    // size and the checks on the video are skipped.
    audioOnly.hasVideo = false;
    ClipSettings timecode = settings(Container::mov, 64, 48, 30, 1, 0, Audio::none);
    timecode.timecodeTrack = true;
    ClipSettings cover = settings(Container::mp4, 64, 48, 30, 1, 0, Audio::none);
    cover.coverArt = true;

    struct Case {
        std::string name;
        ClipSettings clip;
        double duration;
        foundation::CGSize naturalSize;  // of the video track, if any
        AffineTransform transform;
        float frameRate;
        std::vector<std::string> codecs;  // in track order
    };
    // The natural size stays as stored, 96 × 64, even for rotated clips; the transform carries the
    // rotation. For portrait.mov it maps (x, y) to (64 - y, x), so the corner (96, 0) lands on
    // (64, 96) and the picture fills 64 × 96. The last two numbers move the turned picture back to
    // the origin: 64 for a quarter turn, 96 and 64 for a half turn, 96 for three quarters.
    const std::vector<Case> cases = {
        {"upright.mp4", settings(Container::mp4, 64, 48, 30, 2, 0, Audio::none), 2, {64, 48}, {}, 30, {"avc1"}},
        {"portrait.mov", settings(Container::mov, 96, 64, 24, 1.5, 90, Audio::tone), 1.5, {96, 64}, {0, 1, -1, 0, 64, 0}, 24,
         {"avc1", "mp4a"}},
        {"upside-down.mp4", settings(Container::mp4, 96, 64, 30, 1, 180, Audio::silent), 1, {96, 64}, {-1, 0, 0, -1, 96, 64},
         30, {"avc1", "mp4a"}},
        {"portrait-left.mp4", settings(Container::mp4, 96, 64, 60, 0.5, 270, Audio::none), 0.5, {96, 64},
         {0, -1, 1, 0, 0, 96}, 60, {"avc1"}},
        {"hevc.mp4", hevc, 1, {64, 64}, {}, 25, {"hvc1"}},
        {"audio.mp4", audioOnly, 1.5, {}, {}, 0, {"mp4a"}},
        {"timecode.mov", timecode, 1, {64, 48}, {}, 30, {"avc1"}},  // the timecode data track is not a track
        {"cover.mp4", cover, 1, {64, 48}, {}, 30, {"avc1"}},        // nor is the cover picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto asset = media::URLAsset::make(mediaClipURL(c.name, c.clip));
        // Called outright so that a clip that cannot be read fails here, under its name, and not
        // in one of the comparisons below.
        ASSERT_NO_THROW(asset->load());
        EXPECT_NEAR(asset->duration().seconds(), c.duration, 0.03);
        EXPECT_EQ(codecsOf(asset->tracks()), c.codecs);
        // Asking for the same name again returns the path already written, so this measures the
        // very file the asset opened.
        EXPECT_EQ(asset->fileSize(), static_cast<std::int64_t>(std::filesystem::file_size(mediaClip(c.name, c.clip))));
        auto video = asset->tracks(MediaType::video);
        // Has to end the test on a mismatch, because video[0] is read below.
        ASSERT_EQ(video.size(), c.clip.hasVideo ? 1u : 0u);
        EXPECT_EQ(asset->tracks(MediaType::audio).size(), c.clip.audio == Audio::none ? 0u : 1u);
        EXPECT_TRUE(asset->isPlayable());
        if (video.empty()) continue;
        EXPECT_EQ(video[0].naturalSize, c.naturalSize);
        EXPECT_EQ(video[0].preferredTransform, c.transform);
        EXPECT_FLOAT_EQ(video[0].nominalFrameRate, c.frameRate);
        // The track is held to a millisecond, while the whole asset above may be 0.03 s off.
        EXPECT_NEAR(video[0].timeRange.duration.seconds(), c.duration, 0.001);
    }
}

TEST(URLAssetTests, DataRatesAreBitsPerSecondOfTheTrack) {
    ClipSettings clip = settings(Container::mp4, 160, 120, 30, 2, 0, Audio::tone);
    clip.videoBitRate = 300'000;
    auto asset = media::URLAsset::make(mediaClipURL("rates.mp4", clip));
    // Bytes times 8 over seconds gives the bits per second of the whole file, the upper limit for
    // the tracks together.
    double fileRate = static_cast<double>(asset->fileSize()) * 8 / asset->duration().seconds();
    auto video = asset->tracks(MediaType::video);
    auto audio = asset->tracks(MediaType::audio);
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(audio.size(), 1u);
    // Both tracks together fill the file, less the container's own bytes.
    double sum = video[0].estimatedDataRate + audio[0].estimatedDataRate;
    // At least four fifths of the file must be accounted for. A rate given in bytes would come to
    // an eighth and fail here.
    EXPECT_GT(sum, 0.8 * fileRate);
    EXPECT_LE(sum, 1.0 * fileRate);
    // Accepts 40,000 to 88,000 bits per second.
    EXPECT_NEAR(audio[0].estimatedDataRate, 64'000, 24'000);  // the encoder's AAC rate
}

TEST(URLAssetTests, CreationDateAndIdentifierFromTheContainer) {
    ClipSettings dated = mediafixtures::livePhotoClip("5B2D0E5C-9A1F-4A0C-8E8B-3C1D2E4F5A6B", 1.5);
    // Whole seconds, so the date can be compared exactly once it has been through the container.
    dated.creationDate = foundation::Date::fromTimeIntervalSince1970(1'700'000'123);
    auto asset = media::URLAsset::make(mediaClipURL("live.mov", dated));
    ASSERT_TRUE(asset->creationDate().has_value());
    EXPECT_EQ(asset->creationDate()->timeIntervalSince1970(), 1'700'000'123);
    EXPECT_EQ(asset->metadata()[media::ContentIdentifierMetadataKey], "5B2D0E5C-9A1F-4A0C-8E8B-3C1D2E4F5A6B");
    EXPECT_NEAR(asset->duration().seconds(), 1.5, 0.03);

    // A clip with neither a date nor an identifier must report both as absent and not make up a
    // value.
    auto undated = media::URLAsset::make(mediaClipURL("plain.mp4", nimbora::testing::plainClip()));
    EXPECT_FALSE(undated->creationDate().has_value());
    EXPECT_EQ(undated->metadata().count(media::ContentIdentifierMetadataKey), 0u);
}

TEST(URLAssetTests, LivePhotoClipsLastOneAndAHalfToThreeSeconds) {
    // Just outside either limit. The upper limit itself is allowed, as the 3 s clip below shows,
    // and the lower one is used by the test above.
    for (double seconds : {1.4, 3.1}) {
        EXPECT_THROW(mediafixtures::livePhotoClip("id", seconds), media::MediaError) << seconds;
    }
    EXPECT_NO_THROW(mediafixtures::livePhotoClip("id", 3));
}

TEST(URLAssetTests, UnreadableInputIsAnError) {
    nimbora::testing::TemporaryDirectory folder;
    mediafixtures::writeUnreadableFile(folder / "cut.mp4");
    // Each temporary stream closes at the end of its statement, so the file is complete on disk
    // before an asset opens it.
    std::ofstream(folder / "empty.mp4").flush();
    std::ofstream(folder / "text.mov") << "not a movie at all, just some words in a file";
    // A playlist must not make the asset read other files.
    std::ofstream(folder / "playlist.mp4") << "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n"
                                           << mediaClip("plain.mp4", nimbora::testing::plainClip()).string()
                                           << "\n#EXT-X-ENDLIST\n";

    // The playlist names a clip that does exist and can be read, so a loader that followed it
    // would succeed and be caught by the failure below. The http address checks that a URL which
    // is not a file is refused with the same kind of error.
    const std::vector<std::pair<std::string, foundation::URL>> cases = {
        {"missing", foundation::URL::fileURL(folder / "missing.mp4")},
        {"cut short", foundation::URL::fileURL(folder / "cut.mp4")},
        {"empty", foundation::URL::fileURL(folder / "empty.mp4")},
        {"text", foundation::URL::fileURL(folder / "text.mov")},
        {"playlist", foundation::URL::fileURL(folder / "playlist.mp4")},
        {"not a file", *foundation::URL::string("http://127.0.0.1/clip.mp4")},
    };
    for (const auto& [name, url] : cases) {
        SCOPED_TRACE(name);
        auto asset = media::URLAsset::make(url);
        try {
            asset->load();
            // Reached only if load() returns; a MediaError goes to the handler below, which checks
            // its kind and domain.
            ADD_FAILURE() << "loaded";
        } catch (const media::MediaError& error) {
            EXPECT_EQ(error.kind(), media::MediaError::Kind::unreadable);
            EXPECT_EQ(error.domain(), "media");
        }
        // After a failed load the accessors do not throw: they answer no, no tracks and an invalid
        // duration.
        EXPECT_FALSE(asset->isReadable());
        EXPECT_FALSE(asset->isPlayable());
        EXPECT_TRUE(asset->tracks().empty());
        EXPECT_FALSE(asset->duration().isValid());
    }
}

}  // namespace
