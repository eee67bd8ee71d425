// The video compressor beside the ffmpeg command line at the same codec settings on the same clip:
// H.264 High with CABAC at one average bitrate, key frames at most 10 frames apart, the same output
// size, AAC stereo at 44.1 kHz and 128 kb/s, both with the encoder's default preset and threads.
// Needs the ffmpeg program (scripts/bootstrap --bench); without it only the compressor runs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Platform/Foundation/RunLoop.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"
#include "Vevizor_Nimbora/VideoCompressor/TesselVideoCompressor.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int64_t bitrate = 1'500'000;

class Clip {
public:
    static const Clip& shared() {
        static const Clip clip;
        return clip;
    }
    const fs::path& source() const { return source_; }
    const fs::path& folder() const { return folder_; }

private:
    Clip() {
        std::string pattern = (fs::temp_directory_path() / "compression-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        mediafixtures::ClipSettings settings;
        settings.width = 1920;
        settings.height = 1080;
        settings.duration = 10;
        settings.framesPerSecond = 30;
        settings.audio = mediafixtures::Audio::tone;
        settings.videoBitRate = 8'000'000;
        source_ = folder_ / "source.mp4";
        mediafixtures::writeClip(source_, settings);
    }
    ~Clip() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_, source_;
};

void Compressor(benchmark::State& state) {
    const Clip& clip = Clip::shared();
    auto compressor = std::make_shared<vevizor::TesselVideoCompressor>();
    auto reducer = std::make_shared<vevizor::ReduceFrameEvenlySpaced>();
    auto output = foundation::URL::fileURL(clip.folder(), true);
    for (auto _ : state) {
        bool succeeded = false;
        compressor->compressVideo(foundation::URL::fileURL(clip.source()),
                                  vevizor::VideoQuality::custom(30, bitrate, {1280, 720}), output, reducer,
                                  [&](const vevizor::CompressionOutcome& result) { succeeded = result.succeeded(); });
        foundation::RunLoop::main().runUntilIdle(3600);
        if (!succeeded) state.SkipWithError("the compressor failed");
        compressor->removeAllCompressedVideo();
    }
}
BENCHMARK(Compressor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void FfmpegCommandLine(benchmark::State& state) {
    const Clip& clip = Clip::shared();
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
        state.SkipWithError("no ffmpeg program (scripts/bootstrap --bench)");
        return;
    }
    const fs::path out = clip.folder() / "ffmpeg.mp4";
    const std::string command = "ffmpeg -nostdin -loglevel error -y -i '" + clip.source().string() +
                                "' -c:v libx264 -profile:v high -coder cabac -b:v " + std::to_string(bitrate) +
                                " -g 10 -vf scale=1280:720 -pix_fmt yuv420p -c:a aac -b:a 128k -ar 44100 -ac 2 '" + out.string() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
        fs::remove(out);
    }
}
BENCHMARK(FfmpegCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
