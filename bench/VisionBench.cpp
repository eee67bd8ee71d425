// The similar-photo analysis per photo: a 200 x 200 thumbnail of a 12-megapixel JPEG, its feature print
// and its blur statistics; and how well the 0.4 threshold separates bursts from different scenes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Vision/GenerateImageFeaturePrintRequest.hpp"
#include "Platform/Vision/ImageRequestHandler.hpp"
#include "Platform/Vision/ImageStatistics.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"
#include "bench/CameraPhotos.hpp"

namespace {

namespace fs = std::filesystem;
using imaging::PixelBuffer;

// A bounding box, not an exact size: under aspectFit a 4:3 picture comes out as 200 x 150.
constexpr imaging::PixelSize analysisSize{200, 200};

// Holds one photo set for the whole run. The function-local static is built on first use, and
// threads arriving meanwhile wait for it; callers fetch it before their timed loop, so the set's
// construction is not measured.
class LargePhotos {
public:
    static const bench::CameraPhotos& shared() {
        static const bench::CameraPhotos photos(8);
        return photos;
    }
};

// Makes a new request and handler for each image, so their setup is part of the measured cost. The
// result is read straight after perform, which must have filled it by then.
std::shared_ptr<vision::FeaturePrintObservation> featurePrint(const PixelBuffer& image) {
    auto request = vision::GenerateImageFeaturePrintRequest::make();
    vision::ImageRequestHandler(image).perform({request});
    return request->results()->front();
}

// What the engine does once per analysed photo.
void analyse(const fs::path& file) {
    const PixelBuffer thumbnail = imaging::thumbnailFromFile(file, analysisSize, imaging::ContentMode::aspectFit);
    benchmark::DoNotOptimize(featurePrint(thumbnail));
    // Drawn at the thumbnail's own width and height, so this step does not scale the picture
    // again.
    const PixelBuffer drawn = vision::ImageStatistics::draw(thumbnail, thumbnail.width, thumbnail.height);
    benchmark::DoNotOptimize(vision::ImageStatistics::laplacianStatistics(drawn).unorm8()[1]);
}

void BM_AnalysePhoto(benchmark::State& state) {
    const auto& photos = LargePhotos::shared();
    // Threads start on different photos and wrap around the list: thread 3 takes files 3, 4, 5 and
    // so on, modulo the file count.
    std::size_t next = static_cast<std::size_t>(state.thread_index());
    for (auto _ : state) analyse(photos.files()[next++ % photos.files().size()]);
    state.SetItemsProcessed(state.iterations());
    // Counters are summed over threads and each thread reports the same average, so kAvgThreads
    // divides the sum back; without it four threads would show four times the size.
    state.counters["MB/photo"] = benchmark::Counter(photos.averageMegabytes(), benchmark::Counter::kAvgThreads);
}
// Wall-clock time makes the photos per second reflect what the threads achieve together.
BENCHMARK(BM_AnalysePhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(1)->Threads(4)->ThreadPerCpu();

void BM_Thumbnail(benchmark::State& state) {
    const auto& photos = LargePhotos::shared();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(imaging::thumbnailFromFile(photos.files()[next++ % photos.files().size()], analysisSize,
                                                            imaging::ContentMode::aspectFit));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

PixelBuffer sampleThumbnail() {
    return imaging::thumbnailFromFile(imagefixtures::samplePhotos()[0], analysisSize, imaging::ContentMode::aspectFit);
}

// The thumbnail is made before the loop, so decoding is left out and only the print is timed.
void BM_FeaturePrint(benchmark::State& state) {
    const PixelBuffer thumbnail = sampleThumbnail();
    for (auto _ : state) benchmark::DoNotOptimize(featurePrint(thumbnail));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FeaturePrint)->Unit(benchmark::kMicrosecond);

void BM_BlurStatistics(benchmark::State& state) {
    const PixelBuffer thumbnail = sampleThumbnail();
    for (auto _ : state) {
        const PixelBuffer drawn = vision::ImageStatistics::draw(thumbnail, thumbnail.width, thumbnail.height);
        benchmark::DoNotOptimize(vision::ImageStatistics::laplacianStatistics(drawn));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlurStatistics)->Unit(benchmark::kMicrosecond);

// Not a timing: pairwise precision and recall of "distance < 0.4" on generated bursts (six shots of each
// sample photograph) against shots of different photographs.
void BM_ThresholdQuality(benchmark::State& state) {
    // One inner list per photograph; the loop fills them and the scoring below runs after it,
    // outside the timing.
    std::vector<std::vector<std::shared_ptr<vision::FeaturePrintObservation>>> bursts;
    for (auto _ : state) {
        const auto photos = imagefixtures::samplePhotos();
        for (std::size_t p = 0; p < photos.size(); ++p) {
            const PixelBuffer photo = imaging::thumbnailFromFile(photos[p], {400, 400}, imaging::ContentMode::aspectFit);
            std::vector<std::shared_ptr<vision::FeaturePrintObservation>> prints;
            for (const auto& shot : imagefixtures::makeBurst(photo, 6, 9000 + p)) {
                // The smaller ratio fits the shot inside 200 x 200 with its proportions kept: 400
                // x 300 gives min(0.5, 0.67) = 0.5, hence 200 x 150.
                const double scale = std::min(200.0 / shot.width, 200.0 / shot.height);
                prints.push_back(featurePrint(imagefixtures::resized(shot, static_cast<int>(std::lround(shot.width * scale)),
                                                                     static_cast<int>(std::lround(shot.height * scale)))));
            }
            bursts.push_back(std::move(prints));
        }
    }
    double truePositives = 0, falseNegatives = 0, falsePositives = 0, trueNegatives = 0;
    // Starting values for the running extremes; sceneMin stays at 2 if no pair across photographs
    // is closer than that.
    float withinMaximum = 0, acrossMinimum = 2;
    for (std::size_t a = 0; a < bursts.size(); ++a) {
        for (std::size_t i = 0; i < bursts[a].size(); ++i) {
            // Starting at i + 1 counts each pair once and never a shot with itself: six shots give
            // 5 + 4 + 3 + 2 + 1 = 15 pairs.
            for (std::size_t j = i + 1; j < bursts[a].size(); ++j) {
                const float d = bursts[a][i]->computeDistance(*bursts[a][j]);
                withinMaximum = std::max(withinMaximum, d);
                (d < 0.4f ? truePositives : falseNegatives) += 1;
            }
            // Only later bursts are visited, so two bursts of six add 36 pairs, not 72.
            for (std::size_t b = a + 1; b < bursts.size(); ++b) {
                for (const auto& other : bursts[b]) {
                    const float d = bursts[a][i]->computeDistance(*other);
                    acrossMinimum = std::min(acrossMinimum, d);
                    (d < 0.4f ? falsePositives : trueNegatives) += 1;
                }
            }
        }
    }
    // The floor of 1 avoids 0 / 0 when no pair is under the threshold, and precision then reads 0.
    // With 30 true and 10 false positives it is 30 / 40 = 0.75.
    state.counters["precision"] = truePositives / std::max(1.0, truePositives + falsePositives);
    state.counters["recall"] = truePositives / std::max(1.0, truePositives + falseNegatives);
    state.counters["burstPairs"] = truePositives + falseNegatives;
    state.counters["scenePairs"] = falsePositives + trueNegatives;
    // When burstMax is below sceneMin, a threshold between the two separates these pairs without
    // error.
    state.counters["burstMax"] = withinMaximum;
    state.counters["sceneMin"] = acrossMinimum;
}
// Exactly one iteration: a second would append the same bursts again, and their copies would be
// scored as different scenes.
BENCHMARK(BM_ThresholdQuality)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
