#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Media/AssetReader.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace nimbora::testing {

// Lets every queued compression step run. The limit only keeps a hung run from hanging the program:
// no test depends on how long encoding takes.
inline void settle() { foundation::RunLoop::main().runUntilSettled(); }

// Clips written once per test program, by name.
inline foundation::URL compressorClip(const std::string& name, const mediafixtures::ClipSettings& settings) {
    static TemporaryDirectory folder;
    static std::mutex mutex;
    static std::map<std::string, std::filesystem::path> written;
    std::lock_guard lock(mutex);
    auto found = written.find(name);
    if (found == written.end()) {
        mediafixtures::writeClip(folder / name, settings);
        found = written.emplace(name, folder / name).first;
    }
    return foundation::URL::fileURL(found->second);
}

inline mediafixtures::ClipSettings clipOf(double duration, int fps = 30, int rotation = 0,
                                          mediafixtures::Audio audio = mediafixtures::Audio::none, int width = 64,
                                          int height = 48) {
    mediafixtures::ClipSettings settings;
    settings.duration = duration;
    settings.framesPerSecond = fps;
    settings.rotation = rotation;
    settings.audio = audio;
    settings.width = width;
    settings.height = height;
    settings.videoBitRate = 2'000'000;
    return settings;
}

// The frame numbers drawn into the video frames of a file, in order.
inline std::vector<int> writtenFrames(const foundation::URL& url) {
    auto asset = media::URLAsset::make(url);
    auto reader = media::AssetReader::make(asset);
    auto output = media::AssetReaderTrackOutput::make(asset->tracks(media::MediaType::video).at(0));
    reader->addOutput(output);
    reader->startReading();
    std::vector<int> frames;
    while (auto buffer = output->copyNextSampleBuffer()) {
        imaging::PixelBuffer pixels = buffer->pixels();
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) std::swap(pixels.pixel(x, y)[0], pixels.pixel(x, y)[2]);
        }
        frames.push_back(mediafixtures::frameNumber(pixels));
    }
    return frames;
}

}  // namespace nimbora::testing
