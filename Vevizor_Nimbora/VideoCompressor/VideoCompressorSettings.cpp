/*
 * Works out what a compression run needs from a preset or a configuration and from the source's
 * own figures: bitrates, output size, encoder settings, the frames to keep and the file extension.
 * It also makes and clears the folder a run writes into. Apart from the error type and the two
 * frame reducers these are free functions, and the one value they share is the bitrate floor, read
 * anew for each reduced rate. Folder making and file removal belong together, since removal
 * recognises a run's folders by their names.
 */
#include "Vevizor_Nimbora/VideoCompressor/VideoCompressorSettings.hpp"

#include <filesystem>
#include <system_error>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <random>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileIO.hpp"

namespace vevizor {

// Atomic because it can be changed while another thread computes a rate; the new value counts from
// the next reduced rate on.
std::atomic<int64_t> minimumVideoBitrate{200000};

namespace {

// Toward zero; values that are not finite or do not fit give none.
std::optional<int64_t> whole(double value) {
    // Casting a double outside the int64 range is undefined behaviour, so the limit sits just
    // under 2^63, about 9.22e18.
    if (!std::isfinite(value) || value >= 9.2e18 || value <= -9.2e18) return std::nullopt;
    return static_cast<int64_t>(value);
}

// Drops the fraction, so 853.33 becomes 853; a value that does not fit, such as NaN from a
// division of zero by zero, passes through unchanged.
double cut(double value) {
    auto w = whole(value);
    return w ? static_cast<double>(*w) : value;
}

// Lifts a reduced rate to the floor: with the initial 200000, a reduction to 150000 gives 200000.
float floored(float reduced) {
    const auto floor = static_cast<float>(minimumVideoBitrate.load());
    return reduced <= floor ? floor : reduced;
}

}  // namespace

// The kind's numeric value becomes the error code, so reordering the enumerators changes the
// codes.
VideoCompressorError::VideoCompressorError(Kind kind, std::string description, std::optional<foundation::URL> url)
    : foundation::Error("VideoCompressorError", static_cast<long>(kind), std::move(description)), kind_(kind), url_(std::move(url)) {}

// Keeps only the text of the cause; the original exception is not stored.
VideoCompressorError VideoCompressorError::compressedFailed(std::exception_ptr error) {
    return VideoCompressorError(Kind::compressedFailed, foundation::localizedDescription(error));
}

VideoCompressorError VideoCompressorError::outputPathNotValid(const foundation::URL& url) {
    return VideoCompressorError(Kind::outputPathNotValid, "Output path is invalid: " + url.absoluteString(), url);
}

VideoCompressorError VideoCompressorError::noVideo() { return VideoCompressorError(Kind::noVideo, "No video"); }

std::vector<int64_t> ReduceFrameEvenlySpaced::reduce(float originalFPS, float targetFPS, float duration) const {
    // For 30 to 24 fps over 10 seconds, count is 240, total 300 and step 1.25, which gives 0, 1,
    // 3, 4, 5 and so on, as halves round away from zero.
    auto count = whole(static_cast<double>(targetFPS) * duration);
    auto total = whole(static_cast<double>(originalFPS) * duration);
    // The upper limit on count also bounds the memory reserved below.
    if (!count || !total || *count <= 0 || targetFPS <= 0 || *count > 100'000'000) return {};
    const double step = static_cast<double>(originalFPS) / targetFPS;
    std::vector<int64_t> indices;
    indices.reserve(static_cast<std::size_t>(*count));
    for (int64_t i = 0; i < *count; ++i) {
        int64_t index = std::llround(static_cast<double>(i) * step);
        // Keeps the list strictly ascending and inside the source. With a step of 0.8 the rounded
        // indices run 0, 1, 2, 2, and the list ends before the repeat.
        if (index >= *total || (!indices.empty() && index <= indices.back())) break;
        indices.push_back(index);
    }
    return indices;
}

std::vector<int64_t> ReduceFrameRandomly::reduce(float originalFPS, float targetFPS, float duration) const {
    auto count = whole(static_cast<double>(targetFPS) * duration);
    auto total = whole(static_cast<double>(originalFPS) * duration);
    if (!count || !total || *count <= 0 || *count > 100'000'000) return {};
    // The exclusive end of stretch i, computed in double so that the product cannot overflow an
    // integer. With 300 source frames and 100 wanted, stretch 0 ends at 3 and stretch 1 at 6.
    auto bound = [&](int64_t i) {
        return static_cast<int64_t>(std::ceil(static_cast<double>(*total) * static_cast<double>(i + 1) / static_cast<double>(*count)));
    };
    // Seeded on each call, so equal arguments can give different lists.
    std::random_device device;
    std::mt19937_64 random(device());
    // Frame 0 is fixed rather than drawn, so the output starts with the source's first frame.
    std::vector<int64_t> indices{0};
    for (int64_t i = 1; i < *count; ++i) {
        int64_t low = bound(i - 1), high = bound(i);
        // Equal bounds arise only when the target rate exceeds the source's: the pipeline then ignores the list.
        indices.push_back(high > low ? std::uniform_int_distribution<int64_t>(low, high - 1)(random) : low);
    }
    return indices;
}

// At or above a preset's cap the cap is used; below it, a fraction of the source rate. For the
// medium preset 3000000 gives 2500000, 1600000 gives 400000, and 600000 gives 150000, which the
// floor lifts. A custom rate ignores both source and floor.
float targetVideoBitrate(const VideoQuality& quality, float sourceBitrate) {
    switch (quality.kind) {
        case VideoQuality::Kind::custom: return static_cast<float>(quality.bitrate);
        case VideoQuality::Kind::lowQuality: return sourceBitrate >= 250000 ? 250000.0f : floored(sourceBitrate * 0.125f);
        case VideoQuality::Kind::mediumQuality: return sourceBitrate >= 2500000 ? 2500000.0f : floored(sourceBitrate * 0.25f);
        case VideoQuality::Kind::highQuality: return sourceBitrate >= 8000000 ? 8000000.0f : floored(sourceBitrate * 0.5f);
    }
    return 0;
}

// A preset limits the shorter side and never enlarges. Medium turns 1080 by 1920 into 480 by 853,
// and low turns 1920 by 1080 into 398 by 224. A square takes the second branch and gets the limit
// on both sides.
foundation::CGSize targetSize(const VideoQuality& quality, foundation::CGSize naturalSize) {
    if (quality.kind == VideoQuality::Kind::custom) return quality.scale;
    const double limit = quality.kind == VideoQuality::Kind::lowQuality ? 224 : quality.kind == VideoQuality::Kind::mediumQuality ? 480 : 1080;
    double w = naturalSize.width, h = naturalSize.height;
    if (w < h) {
        if (w > limit) return {cut(limit), cut(limit * h / w)};
    } else if (h > limit) {
        return {cut(limit * w / h), cut(limit)};
    }
    return {cut(w), cut(h)};
}

// Only a side derived from the aspect ratio is cut to a whole number: a scale of -1 by 720 for a
// 1920 by 1080 source gives 1280 by 720.
foundation::CGSize targetSize(const std::optional<foundation::CGSize>& scale, foundation::CGSize naturalSize) {
    if (!scale || (scale->width == -1 && scale->height == -1)) return naturalSize;
    if (scale->width == -1) return {cut(scale->height * naturalSize.width / naturalSize.height), scale->height};
    if (scale->height == -1) return {scale->width, cut(scale->width * naturalSize.height / naturalSize.width)};
    return *scale;
}

std::string codecName(const media::AssetTrack& track) {
    if (track.formatDescriptions.empty()) return "unknown codec type";
    const media::FourCharCode code = track.formatDescriptions.front().mediaSubType;
    std::string text;
    // The code holds four characters, the first in the highest byte: 0x61766331 reads as avc1.
    for (int shift = 24; shift >= 0; shift -= 8) text.push_back(static_cast<char>((code >> shift) & 0xFF));
    // The unsigned parameter matters: isspace is undefined for negative char values.
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    // base() points just past the last character that is not blank, so only the padding after it
    // goes.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

media::VideoSettings videoSettings(int64_t keyFrameInterval, const std::optional<std::string>& codec, float bitrate,
                                   foundation::CGSize size) {
    media::VideoSettings settings;
    settings.codec = codec.value_or(media::VideoCodecH264);
    settings.width = size.width;
    settings.height = size.height;
    // Fills the whole target, so a size with another aspect ratio crops the picture instead of
    // distorting it.
    settings.scalingMode = media::ScalingMode::resizeAspectFill;
    auto& properties = settings.compressionProperties;
    properties.averageBitRate = bitrate;
    // Clamped first, because narrowing a larger value to int would change it.
    properties.maxKeyFrameInterval = static_cast<int>(std::clamp<int64_t>(keyFrameInterval, 0, std::numeric_limits<int>::max()));
    // Profile levels belong to one codec, so a codec other than these two is left without one.
    if (settings.codec == media::VideoCodecH264) {
        properties.profileLevel = media::ProfileLevelH264HighAuto;
        properties.h264EntropyMode = media::H264EntropyModeCABAC;
    } else if (settings.codec == media::VideoCodecHEVC) {
        properties.profileLevel = media::ProfileLevelHEVCMain10Auto;
    }
    return settings;
}

media::AudioSettings audioSettings(int64_t sampleRate, float bitrate) {
    media::AudioSettings settings;
    settings.formatID = media::AudioFormatMPEG4AAC;
    settings.sampleRate = static_cast<int>(std::clamp<int64_t>(sampleRate, 0, std::numeric_limits<int>::max()));
    settings.encoderBitRate = bitrate;
    // Must agree with the channel layout below, which also describes two channels.
    settings.numberOfChannels = 2;
    // A stereo channel layout record: tag, bitmap 0, no channel descriptions, the rest zero.
    constexpr uint32_t stereoTag = (101u << 16) | 2u;
    settings.channelLayout.assign(32, 0);
    // Writes the tag's lowest byte first whatever the host's byte order: 0x00650002 becomes 02 00
    // 65 00.
    for (int i = 0; i < 4; ++i) settings.channelLayout[static_cast<std::size_t>(i)] = static_cast<uint8_t>(stereoTag >> (8 * i));
    return settings;
}

// A source rate of 0 takes the preset as it is, while 64000 stays 64000.
float qualityAudioBitrate(const VideoQuality& quality, float sourceAudioBitrate) {
    const float preset = quality.kind == VideoQuality::Kind::lowQuality ? 96000.0f : 128000.0f;
    return sourceAudioBitrate > 0 && sourceAudioBitrate < preset ? sourceAudioBitrate : preset;
}

// With a configured 1000000, a source at 5000000 gets 1000000 and one at 900000 gets a quarter,
// 225000.
float configuredVideoBitrate(const CompressionConfig& config, float sourceBitrate) {
    if (sourceBitrate >= static_cast<float>(config.videoBitrate)) return static_cast<float>(config.videoBitrate);
    return floored(sourceBitrate * 0.25f);
}

int64_t configuredAudioSampleRate(const CompressionConfig& config) { return std::clamp<int64_t>(config.audioSampleRate, 8000, 192000); }

// A source exactly at the configured rate already takes the fixed 64000: with 128000 configured,
// 192000 gives 128000 and 128000 gives 64000.
int64_t configuredAudioBitrate(const CompressionConfig& config, float sourceAudioBitrate) {
    return sourceAudioBitrate > static_cast<float>(config.audioBitrate) ? config.audioBitrate : 64000;
}

std::string fileExtension(const std::string& fileType) {
    if (!media::isKnownUniformType(fileType)) return "None";
    auto mime = media::preferredMIMEType(fileType);
    foundation::debugPrint("utType.preferredMIMEType: " + (mime ? "Optional(\"" + *mime + "\")" : std::string("nil")));
    return media::preferredFilenameExtension(fileType).value_or("None");
}

// Platform errors are printed, not thrown, so the returned location alone does not tell the caller
// that anything went wrong.
foundation::URL makeWorkingDirectory(const std::string& name) {
    auto files = foundation::FileManager::default_();
    foundation::URL base;
    try {
        base = files->url(foundation::SearchPathDirectory::itemReplacementDirectory, foundation::SearchPathDomainMask::userDomainMask,
                          files->temporaryDirectory(), true);
    } catch (const foundation::Error& error) {
        foundation::debugPrint("working directory falls back to the temporary folder: " + error.localizedDescription());
        base = files->temporaryDirectory();
    }
    foundation::URL directory = base.appendingPathComponent(name, true);
    if (!files->fileExists(directory.path())) {
        try {
            files->createDirectory(directory, true);
        } catch (const foundation::Error& error) {
            foundation::debugPrint("working directory not made: " + error.localizedDescription());
            return files->temporaryDirectory().appendingPathComponent(name, true);
        }
    }
    return directory;
}

void removeCompressedFile(const foundation::URL& url) {
    namespace fs = std::filesystem;
    // Each removal through its folder, reached from the device's folder without following a link.
    const auto& device = foundation::environment().deviceFolder;
    const fs::path file = url.path();
    foundation::fileio::removeEntryWithin(device, file, "The video compressor");
    // The working folder, then the replacement folder it was made in; a folder that still holds
    // something stays.
    fs::path folder = file.parent_path();
    for (int level = 0; level < 2 && !folder.empty(); ++level) {
        const std::string name = folder.filename().string();
        // The names guard folders the run did not make: for a file in a folder named Movies, the
        // loop stops at once and only the file goes. A working folder made under another name is
        // left in place too.
        const bool ours = level == 0 ? name == "CompressedVideo" : name.starts_with("Replacement-");
        if (!ours || !foundation::fileio::removeEntryWithin(device, folder, "The video compressor")) break;
        folder = folder.parent_path();
    }
}

std::pair<int, int> videoOrientation(const media::AssetTrack& track) {
    const auto& t = track.preferredTransform;
    // Compares exactly, so a scaled or slightly rotated transform falls through to {0, 0}. For a =
    // 0, b = 1, d = 0, a c of -1 gives {1, 1} and a c of 1 gives {1, 2}. The translation is not
    // looked at.
    auto pick = [](double value, double first, double second) { return value == first ? 1 : value == second ? 2 : 0; };
    if (t.a == 0 && t.b == 1 && t.d == 0) return {1, pick(t.c, -1, 1)};
    if (t.a == 0 && t.b == -1 && t.d == 0) return {2, pick(t.c, 1, -1)};
    if (t.a == 1 && t.b == 0 && t.c == 0) return {3, pick(t.d, 1, -1)};
    if (t.a == -1 && t.b == 0 && t.c == 0) return {4, pick(t.d, -1, 1)};
    return {0, 0};
}

}  // namespace vevizor
