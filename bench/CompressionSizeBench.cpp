// What each mode of the compression settings screen promises beside what its run writes, for clips of
// numbered test frames and a few other shapes. Not a timing: every case runs once and reports, in per
// cent of the original file, the screen's promise (the mode's share, "promised") and the copy
// ("written"); the rates asked for and the rates the copy's tracks came to, in kb/s; and the copy's
// container bytes beside its tracks' ("overhead_KB").
// Files named on the command line (the demo device's videos, filmed over its photographs, say) are
// measured too: CompressionSizeBench [--benchmark_filter=...] [FILE...].
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Platform/Photos/Library.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressVideo/NewCompressVideoViewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/VideoCompressor/Compressor.hpp"
#include "Vevizor_Nimbora/VideoCompressor/VideoCompressorSettings.hpp"

namespace {

namespace fs = std::filesystem;
using mediafixtures::Audio;
using mediafixtures::ClipSettings;

// A camera-like picture: a fine random texture that pans 3 pixels a frame, so every frame differs.
imaging::PixelBuffer busyPicture(int width, int height, int frame) {
    imaging::PixelBuffer picture = imaging::PixelBuffer::make(width, height, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto seed = static_cast<std::uint32_t>((x + 3 * frame) * 73856093u) ^ static_cast<std::uint32_t>(y * 19349663u);
            seed ^= seed >> 13;
            seed *= 0x5bd1e995u;
            seed ^= seed >> 15;
            std::uint8_t* pixel = picture.pixel(x, y);
            pixel[0] = static_cast<std::uint8_t>(64 + (seed & 127));
            pixel[1] = static_cast<std::uint8_t>(64 + ((seed >> 8) & 127));
            pixel[2] = static_cast<std::uint8_t>(64 + ((seed >> 16) & 127));
        }
    }
    return picture;
}

// Numbered test frames at 640 × 360, constant quality, beside a 64 kb/s tone (the demo device's
// videos were these before they were filmed over its photographs).
ClipSettings framesClip(double seconds) {
    ClipSettings clip;
    clip.width = 640;
    clip.height = 360;
    clip.duration = seconds;
    clip.audio = Audio::tone;
    clip.toneFrequency = 330;
    return clip;
}

struct Shape {
    std::string name;
    ClipSettings clip;
    fs::path file;  // a file of one's own in place of a generated clip
};

std::vector<Shape> shapes() {
    std::vector<Shape> list;
    for (double seconds : {4.0, 9.0, 17.0, 31.0, 6.0, 12.0}) {
        list.push_back({"frames-640x360-" + std::to_string(static_cast<int>(seconds)) + "s", framesClip(seconds)});
    }
    ClipSettings flat = framesClip(10);
    flat.audio = Audio::none;
    list.push_back({"flat-silent-640x360-10s", flat});
    ClipSettings busy = framesClip(5);
    busy.videoBitRate = 3'000'000;
    busy.pictures = [](int frame) { return busyPicture(640, 360, frame); };
    list.push_back({"busy-tone-640x360-5s", busy});
    ClipSettings busyQuiet = busy;
    busyQuiet.audio = Audio::none;
    list.push_back({"busy-silent-640x360-5s", busyQuiet});
    auto sized = [](double seconds, int width, int height, std::optional<int64_t> videoBitRate) {
        ClipSettings clip = framesClip(seconds);
        clip.width = width;
        clip.height = height;
        clip.videoBitRate = videoBitRate;
        return clip;
    };
    list.push_back({"1080p-tone-8Mbps-4s", sized(4, 1920, 1080, 8'000'000)});
    list.push_back({"1080p-tone-flat-4s", sized(4, 1920, 1080, std::nullopt)});
    list.push_back({"short-tone-192x144-1.5s", sized(1.5, 192, 144, 3'000'000)});
    list.push_back({"short-tone-640x360-0.6s", framesClip(0.6)});
    return list;
}

// One device whose library holds every clip, written on first use.
struct Clips {
    device::TestDevice device{device::TestDevice::Options{.manualClock = true}};
    std::shared_ptr<photos::Library> library = photos::Library::shared();
    fs::path folder = device.folder().root / "clips";
    std::map<std::string, photos::AssetPtr> assets;

    Clips() {
        library->setAuthorization(photos::AuthorizationStatus::authorized);
        fs::create_directories(folder);
    }
    static Clips& shared() {
        static Clips clips;
        return clips;
    }
    photos::AssetPtr asset(const Shape& shape) {
        const std::string& name = shape.name;
        if (auto found = assets.find(name); found != assets.end()) return found->second;
        auto path = path_(shape);
        if (shape.file.empty()) mediafixtures::writeClip(path, shape.clip);
        auto source = media::URLAsset::make(foundation::URL::fileURL(path));
        auto video = source->tracks(media::MediaType::video).at(0);
        photos::TestAsset asset;
        asset.record.localIdentifier = name;
        asset.record.mediaType = photos::AssetMediaType::video;
        const bool turned = video.preferredTransform.a == 0;
        asset.record.pixelWidth = static_cast<int64_t>(turned ? video.naturalSize.height : video.naturalSize.width);
        asset.record.pixelHeight = static_cast<int64_t>(turned ? video.naturalSize.width : video.naturalSize.height);
        asset.record.duration = source->duration().seconds();
        asset.main.source = path.string();
        asset.main.size = static_cast<int64_t>(fs::file_size(path));
        library->edit([&](photos::LibraryEditor& editor) { editor.add(std::move(asset)); });
        auto result = library->fetchAssets(std::vector<std::string>{name});
        return assets[name] = result->objectAt(0);
    }
    fs::path path_(const Shape& shape) const { return shape.file.empty() ? folder / (shape.name + ".mp4") : shape.file; }
};

float trackRate(const media::URLAsset& asset, media::MediaType type) {
    auto tracks = asset.tracks(type);
    return tracks.empty() ? 0 : tracks.front().estimatedDataRate / 1000;
}

void PromiseAndResult(benchmark::State& state, Shape shape, vevizor::CompressionMode mode) {
    Clips& clips = Clips::shared();
    auto asset = clips.asset(shape);
    const vevizor::VideoInfo info(asset, vevizor::percent(mode), vevizor::VideoType::compressed);
    const auto original = static_cast<double>(*vevizor::fileSize(*asset));
    const auto sourceURL = foundation::URL::fileURL(clips.path_(shape));
    // What the screen promises: the mode's share of the file.
    const int64_t promised = vevizor::keptSize(static_cast<int64_t>(original), vevizor::percent(mode));
    auto source = media::URLAsset::make(sourceURL);
    const auto audioTracks = source->tracks(media::MediaType::audio);
    const vevizor::VideoQuality quality = vevizor::Compressor::quality(info, source->tracks(media::MediaType::video).at(0));
    for (auto _ : state) {
        auto compressor = vevizor::Compressor::make();
        std::optional<foundation::URL> url;
        rx::DisposeBag bag;
        compressor->compress(info).subscribe([&](const std::optional<foundation::URL>& value) { url = value; }, [](std::exception_ptr) {}).disposed(bag);
        foundation::RunLoop::main().runUntilSettled();
        if (!url) {
            state.SkipWithError("the compression failed");
            return;
        }
        auto written = media::URLAsset::make(*url);
        written->load();
        state.counters["original_KB"] = original / 1000;
        state.counters["promised"] = 100 * static_cast<double>(promised) / original;
        state.counters["written"] = 100 * static_cast<double>(written->fileSize()) / original;
        state.counters["video_kbps"] = trackRate(*written, media::MediaType::video);
        state.counters["audio_kbps"] = trackRate(*written, media::MediaType::audio);
        state.counters["asked_video"] = static_cast<double>(quality.bitrate) / 1000;
        state.counters["asked_audio"] =
            audioTracks.empty() ? 0 : vevizor::qualityAudioBitrate(quality, audioTracks.front().estimatedDataRate) / 1000;
        const double seconds = written->duration().seconds();
        state.counters["overhead_KB"] = (static_cast<double>(written->fileSize()) - (trackRate(*written, media::MediaType::video) + trackRate(*written, media::MediaType::audio)) * seconds / 8 * 1000) / 1000;
        vevizor::removeCompressedFile(*url);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<Shape> list = shapes();
    for (int i = 1; i < argc; ++i) list.push_back({fs::path(argv[i]).filename().string(), {}, fs::absolute(argv[i])});
    for (const Shape& shape : list) {
        for (auto mode : {vevizor::CompressionMode::minimum, vevizor::CompressionMode::medium, vevizor::CompressionMode::max}) {
            benchmark::RegisterBenchmark((shape.name + "/" + vevizor::rawValue(mode)).c_str(), PromiseAndResult, shape, mode)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
