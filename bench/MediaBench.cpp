// What a photo-library import and the video lists pay per video: reading a clip's metadata, and
// grabbing the upright frame at one second. Clips are 720p H.264 with AAC, written once.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "Platform/Media/AssetImageGenerator.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"

namespace {

namespace fs = std::filesystem;

// Written on the first call to shared() and deleted at process exit. Both benchmarks make that
// call before their loops, so encoding the clip is never timed.
class Clips {
public:
    static const Clips& shared() {
        static const Clips clips;
        return clips;
    }
    const fs::path& portrait() const { return portrait_; }

private:
    Clips() {
        std::string pattern = (fs::temp_directory_path() / "media-bench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the buffer it is given, so the pattern has to be a
        // mutable string.
        folder_ = ::mkdtemp(pattern.data());
        mediafixtures::ClipSettings settings;
        settings.width = 1280;
        settings.height = 720;
        // Three seconds leave the frame at one second well inside the clip.
        settings.duration = 3;
        settings.rotation = 90;
        settings.audio = mediafixtures::Audio::tone;
        settings.videoBitRate = 4'000'000;
        portrait_ = folder_ / "portrait.mov";
        mediafixtures::writeClip(portrait_, settings);
    }
    ~Clips() {
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving the destructor would end the process.
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_, portrait_;
};

void BM_AssetMetadata(benchmark::State& state) {
    const auto url = foundation::URL::fileURL(Clips::shared().portrait());
    for (auto _ : state) {
        // A new asset per iteration, so that none can reuse what an earlier asset object has
        // already read.
        auto asset = media::URLAsset::make(url);
        benchmark::DoNotOptimize(asset->tracks(media::MediaType::video));
        benchmark::DoNotOptimize(asset->creationDate());
    }
}
BENCHMARK(BM_AssetMetadata)->Unit(benchmark::kMillisecond);

void BM_UprightFrameAtOneSecond(benchmark::State& state) {
    // Generator and asset are made once, outside the loop, so only copyCGImage is timed.
    auto generator = media::AssetImageGenerator::make(media::URLAsset::make(foundation::URL::fileURL(Clips::shared().portrait())));
    generator->appliesPreferredTrackTransform = true;
    for (auto _ : state) benchmark::DoNotOptimize(generator->copyCGImage(media::Time::make(1, 1)));
}
BENCHMARK(BM_UprightFrameAtOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
