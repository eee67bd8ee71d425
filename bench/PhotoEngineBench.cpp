// Both photo engines over a library of camera-sized photos (4032 x 3024 JPEGs made from the sample
// photographs) in realistic bursts: first analysis, an update after ten additions, peak memory and a
// launch from the cached analysis. Set NIMBORA_BENCH_PHOTOS for another library size (default 10,000);
// limit the cores with taskset. Run one engine per process (--benchmark_filter): the shared image
// manager keeps recent thumbnails, which would favour the second engine. SideBySide times the classic
// engine's first analysis against `findimagedupes` and one `vipsthumbnail` process (200 x 200) over
// the same files (NIMBORA_BENCH_PHOTOS=1000 is a fair size for it) and prints the ratios.
// NIMBORA_BENCH_BOMB=<side> adds one photo whose header claims side x side pixels (a progressive JPEG of
// a few kilobytes) to the library: the peaks show what it costs, update_analyses whether it is decoded
// again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Platform/Photos/Library.hpp"
#include "Tools/ImageFixtures/Bombs.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAssetsFacade.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/CleanPhotosStorage.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int shotsPerBurst = 4;

int librarySize() {
    const char* text = std::getenv("NIMBORA_BENCH_PHOTOS");
    return text ? std::max(10, std::atoi(text)) : 10000;
}

// Peak resident memory since the last reset, in MiB.
double peakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// NIMBORA_BENCH_DEBUG set to anything but empty or 0.
bool debugging() {
    const char* value = std::getenv("NIMBORA_BENCH_DEBUG");
    return value && *value && std::string_view(value) != "0";
}

// With NIMBORA_BENCH_DEBUG, the monotonic time of a phase's start and end, to cut a profile to it
// (perf record -k CLOCK_MONOTONIC, then perf report --time start,end).
void tellPhase(const char* name, std::chrono::steady_clock::time_point start) {
    if (!debugging()) return;
    auto at = [](std::chrono::steady_clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); };
    std::fprintf(stderr, "phase %s %.6f,%.6f\n", name, at(start), at(std::chrono::steady_clock::now()));
}

void waitFor(const std::function<bool()>& done) { foundation::RunLoop::main().runUntil(done, 3600); }

// Bursts of four shots of one scene two seconds apart, two minutes between bursts. Every shot is a hard
// link to one of the scenes' camera-sized JPEGs, so the library takes no more room than the scenes.
struct Library {
    device::TestDevice device;
    std::shared_ptr<photos::Library> library = photos::Library::shared();
    fs::path shots = device.folder().photoLibraryDirectory() / "Shots";
    std::vector<fs::path> scenes;
    int added = 0;

    Library() {
        library->setAuthorization(photos::AuthorizationStatus::authorized);
        fs::create_directories(shots);
        // The scenes are kept between runs; hard links need them on the library's file system.
        auto sceneFolder = fs::temp_directory_path() / "photo-engine-bench-scenes-420";
        fs::create_directories(sceneFolder);
        auto sources = imagefixtures::samplePhotos();
        int count = std::min<int>(12, static_cast<int>(sources.size()));
        scenes.resize(static_cast<size_t>(count) * shotsPerBurst);
        std::vector<std::thread> workers;
        for (int s = 0; s < count; ++s) {
            workers.emplace_back([&, s] {
                // The burst is made at a quarter of the size and enlarged with fresh grain, which costs a
                // fraction of varying 12-megapixel frames and decodes the same.
                auto photo = imagefixtures::resized(imaging::decodeFile(sources[s]), 1008, 756);
                auto burst = imagefixtures::makeBurst(photo, shotsPerBurst, 100 + s);
                imagefixtures::ShotVariation grain;
                grain.noiseSigma = 2.0;
                for (int i = 0; i < shotsPerBurst; ++i) {
                    auto path = sceneFolder / ("scene" + std::to_string(s) + "-" + std::to_string(i) + ".jpg");
                    scenes[static_cast<size_t>(s) * shotsPerBurst + i] = path;
                    if (fs::exists(path)) continue;
                    burst[i] = imagefixtures::applyVariation(imagefixtures::resized(burst[i], 4032, 3024), grain, i);
                    auto jpeg = imaging::encodeJPEG(burst[i], 92, {}, imaging::ChromaSubsampling::halved);
                    std::ofstream(path.string() + ".part", std::ios::binary)
                        .write(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
                    fs::rename(path.string() + ".part", path);
                }
            });
        }
        for (auto& worker : workers) worker.join();
        addShots(librarySize());
        if (const char* side = std::getenv("NIMBORA_BENCH_BOMB")) {
            auto folder = shots / "bomb";
            fs::create_directories(folder);
            const auto bomb = imagefixtures::jpegClaiming(std::atoi(side), std::atoi(side), true);
            std::ofstream(folder / "bomb.jpg", std::ios::binary)
                .write(reinterpret_cast<const char*>(bomb.data()), static_cast<std::streamsize>(bomb.size()));
            // Dated inside the first burst's window, so that the analysis asks for it.
            for (const auto& id : library->import(folder).addedIdentifiers)
                library->edit([&](photos::LibraryEditor& editor) {
                    editor.update(id, [](photos::AssetRecord& record) { record.creationDate = foundation::Date(shotDate(0) + 1); });
                });
        }
    }

    // Shot i: the burst's scene, dated two seconds after the shot before, two minutes between bursts.
    static double shotDate(int i) { return 700000000.0 + (i / shotsPerBurst) * 120.0 + (i % shotsPerBurst) * 2.0; }

    // The next `count` shots as files of a new folder: `write(scene, date, file)` makes each one.
    fs::path eachShot(const std::string& kind, int count,
                      const std::function<void(const fs::path&, double, const fs::path&)>& write) {
        auto folder = shots / (kind + std::to_string(added));
        fs::create_directories(folder);
        for (int i = added; i < added + count; ++i) {
            int burst = i / shotsPerBurst, shot = i % shotsPerBurst;
            auto scene = scenes[static_cast<size_t>(burst % (scenes.size() / shotsPerBurst)) * shotsPerBurst + shot];
            write(scene, shotDate(i), folder / (std::to_string(i) + ".jpg"));
        }
        added += count;
        return folder;
    }

    // Adds `count` shots continuing the burst pattern and dates them.
    void addShots(int count) {
        auto folder = eachShot("batch", count, [](const fs::path& scene, double, const fs::path& link) {
            std::error_code error;
            fs::create_hard_link(scene, link, error);
            if (error) fs::copy_file(scene, link);
        });
        auto report = library->import(folder);
        library->edit([&](photos::LibraryEditor& editor) {
            for (const auto& id : report.addedIdentifiers) {
                auto asset = library->fetchAssets({id})->firstObject();
                auto file = library->fileOf(*asset, photos::AssetResourceType::photo);
                double date = shotDate(std::stoi(file->stem().string()));
                editor.update(id, [date](photos::AssetRecord& record) { record.creationDate = foundation::Date(date); });
            }
        });
        auto all = library->fetchAssets();
        if (debugging())
            for (const auto& asset : all->objects())
                std::fprintf(stderr, "%s %f\n", asset->localIdentifier().c_str(),
                             asset->creationDate().value_or(foundation::Date(-1)).timeIntervalSinceReferenceDate());
    }

    // `count` more shots as files of their own that carry their capture date, made before any timing;
    // `importShots` then adds them in one change, already dated, as a camera would.
    fs::path prepareShots(int count) {
        return eachShot("dated", count, [](const fs::path& scene, double date, const fs::path& file) {
            std::time_t unix = static_cast<std::time_t>(978307200.0 + date);
            std::tm utc{};
            gmtime_r(&unix, &utc);
            imaging::EmbeddedMetadata metadata;
            metadata.dateTimeOriginal = imaging::ExifDateTime{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                                                              utc.tm_min,         utc.tm_sec,    0,           0};
            auto jpeg = imaging::encodeJPEG(imaging::decodeFile(scene), 92, metadata, imaging::ChromaSubsampling::halved);
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        });
    }
    void importShots(const fs::path& folder) { library->import(folder); }

    static Library& shared() {
        static Library instance;
        return instance;
    }
};

// The defaults storage with the time spent in its writes added up: every write rewrites the whole
// defaults file, cache included.
class TimedStorage final : public vevizor::CleanPhotosStorage {
public:
    using Groups = std::vector<vevizor::Section<vevizor::GalleryAsset>>;
    using Records = std::vector<vevizor::GalleryAsset>;
    std::atomic<double> writeSeconds{0};

    Groups similarPhotos() const override { return inner_.similarPhotos(); }
    void setSimilarPhotos(const Groups& value) override { timed([&] { inner_.setSimilarPhotos(value); }); }
    Groups similarLivePhotos() const override { return inner_.similarLivePhotos(); }
    void setSimilarLivePhotos(const Groups& value) override { timed([&] { inner_.setSimilarLivePhotos(value); }); }
    Records notRelevantPhotos() const override { return inner_.notRelevantPhotos(); }
    void setNotRelevantPhotos(const Records& value) override { timed([&] { inner_.setNotRelevantPhotos(value); }); }
    Records notRelevantLivePhotos() const override { return inner_.notRelevantLivePhotos(); }
    void setNotRelevantLivePhotos(const Records& value) override {
        timed([&] { inner_.setNotRelevantLivePhotos(value); });
    }
    Records screenshots() const override { return inner_.screenshots(); }
    void setScreenshots(const Records& value) override { timed([&] { inner_.setScreenshots(value); }); }
    Records videos() const override { return inner_.videos(); }
    void setVideos(const Records& value) override { timed([&] { inner_.setVideos(value); }); }
    void setPhotoAnalysis(const Groups& groups, const Records& notRelevant) override {
        timed([&] { inner_.setPhotoAnalysis(groups, notRelevant); });
    }
    void setLivePhotoAnalysis(const Groups& groups, const Records& notRelevant) override {
        timed([&] { inner_.setLivePhotoAnalysis(groups, notRelevant); });
    }
    int64_t lastCachedAlgorithmVersion() const override { return inner_.lastCachedAlgorithmVersion(); }
    void setLastCachedAlgorithmVersion(int64_t value) override {
        timed([&] { inner_.setLastCachedAlgorithmVersion(value); });
    }

private:
    void timed(const std::function<void()>& write) {
        auto start = std::chrono::steady_clock::now();
        write();
        writeSeconds = writeSeconds + seconds(start);
    }
    vevizor::UserDefaultsCleanPhotosStorage inner_{foundation::UserDefaults::standard()};
};

void ClassicEngine(benchmark::State& state) {
    auto& l = Library::shared();
    auto storage = std::make_shared<TimedStorage>();
    for (auto _ : state) {
        // First analysis.
        resetPeak();
        double baseline = peakMiB();
        auto facade = vevizor::AssetsFacade::make(storage);
        auto fetcher = facade->photosFetcher();
        auto start = std::chrono::steady_clock::now();
        fetcher->fetch();
        waitFor([&] { return fetcher->loadingStateSubject().value().kind == vevizor::LoadingState::Kind::finished; });
        double first = seconds(start);
        state.counters["first_photos_per_s"] = l.added / first;
        state.counters["peak_MiB"] = peakMiB();
        state.counters["peak_over_start_MiB"] = peakMiB() - baseline;
        state.counters["groups"] = static_cast<double>(fetcher->externalSections().size());
        state.counters["analysed"] = static_cast<double>(fetcher->analysedCount());
        state.counters["windows"] = static_cast<double>(
            vevizor::AssetSlice::timeWindows(vevizor::AssetSlice::slices(*vevizor::AssetFetcher().fetchOtherPhotos()), 30)
                .size());

        // Ten more photos: only they are analysed.
        size_t before = fetcher->analysedCount();
        state.counters["first_cache_write_s"] = storage->writeSeconds.load();
        storage->writeSeconds = 0;
        auto batch = l.prepareShots(10);
        // When the update's groups were last published (on the fetcher's queue).
        std::atomic<double> published{0};
        auto publications = fetcher->sectionsSubject().subscribe([&](const auto&) { published = seconds(start); });
        start = std::chrono::steady_clock::now();
        published = 0;
        l.importShots(batch);
        state.counters["update_import_s"] = seconds(start);
        waitFor([&] { return fetcher->analysedCount() - before >= 10 && published > 0 && !fetcher->loadingStateSubject().value().isProcessing(); });
        foundation::RunLoop::main().runUntilIdle(600);
        state.counters["update_s"] = seconds(start);
        // The engine's part: from the library's change (the import's end) until idle.
        state.counters["update_engine_s"] = state.counters["update_s"] - state.counters["update_import_s"];
        state.counters["update_results_s"] = published.load();
        publications.dispose();
        tellPhase("update", start);
        state.counters["update_cache_write_s"] = storage->writeSeconds.load();
        state.counters["update_analyses"] = static_cast<double>(fetcher->analysedCount() - before);

        // A launch from the cache: the groups are published before any analysis.
        auto next = vevizor::AssetsFacade::make(storage);
        start = std::chrono::steady_clock::now();
        bool restored = false;
        auto subscription = next->restoreCache().subscribe([&](rx::Unit) { restored = true; });
        waitFor([&] { return restored; });
        state.counters["cached_launch_s"] = seconds(start);
        state.counters["cached_groups"] = static_cast<double>(next->photosFetcher()->externalSections().size());
        state.counters["cached_launch_analyses"] = static_cast<double>(next->photosFetcher()->analysedCount());
    }
}

void SlicedEngine(benchmark::State& state) {
    auto& l = Library::shared();
    for (auto _ : state) {
        resetPeak();
        auto fetcher = vevizor::MediaAssetsFacade::make()->photosFetcher();
        auto start = std::chrono::steady_clock::now();
        bool done = false;
        auto s = fetcher->fetch().subscribe([&](rx::Unit) { done = true; });
        waitFor([&] { return done; });
        state.counters["first_photos_per_s"] = l.added / seconds(start);
        state.counters["peak_MiB"] = peakMiB();
        state.counters["groups"] = static_cast<double>(fetcher->sections().size());
        state.counters["analysed"] = static_cast<double>(fetcher->analysedCount());

        size_t before = fetcher->analysedCount();
        auto batch = l.prepareShots(10);
        start = std::chrono::steady_clock::now();
        l.importShots(batch);
        state.counters["update_import_s"] = seconds(start);
        waitFor([&] { return fetcher->analysedCount() - before >= 10 && !fetcher->isLoadingSubject().value(); });
        state.counters["update_s"] = seconds(start);
        state.counters["update_engine_s"] = state.counters["update_s"] - state.counters["update_import_s"];
        tellPhase("update", start);
        state.counters["update_analyses"] = static_cast<double>(fetcher->analysedCount() - before);

        auto next = vevizor::MediaAssetsFacade::make()->photosFetcher();
        start = std::chrono::steady_clock::now();
        bool published = false;
        auto first = next->sectionsSubject().subscribe([&](const auto&) { published = true; });
        auto load = next->fetch().subscribe([](rx::Unit) {});
        waitFor([&] { return published; });
        state.counters["cached_launch_s"] = seconds(start);
        state.counters["cached_launch_analyses"] = static_cast<double>(next->analysedCount());
        waitFor([&] { return !next->isLoadingSubject().value(); });
    }
}

extern "C" char** environ;

// Runs `argv` (looked up on PATH) with its output discarded; the seconds it took, or a negative
// number when it could not run or failed.
double runTool(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds(start) : -1;
}

void SideBySide(benchmark::State& state) {
    auto& l = Library::shared();
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(l.shots))
        if (entry.path().extension() == ".jpg") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (auto _ : state) {
        auto facade = vevizor::AssetsFacade::make(std::make_shared<TimedStorage>());
        auto fetcher = facade->photosFetcher();
        auto start = std::chrono::steady_clock::now();
        fetcher->fetch();
        waitFor([&] { return fetcher->loadingStateSubject().value().kind == vevizor::LoadingState::Kind::finished; });
        double engine = seconds(start);
        state.counters["photos"] = static_cast<double>(files.size());
        state.counters["engine_s"] = engine;

        auto thumbnails = fs::temp_directory_path() / "photo-engine-bench-vipsthumbnail";
        fs::remove_all(thumbnails);
        fs::create_directories(thumbnails);
        std::vector<std::string> vips{"vipsthumbnail", "-s", "200x200", "-o", (thumbnails / "%s.jpg").string()};
        vips.insert(vips.end(), files.begin(), files.end());
        double thumbnailer = runTool(vips);
        if (thumbnailer > 0) {
            state.counters["vipsthumbnail_s"] = thumbnailer;
            state.counters["engine_to_vipsthumbnail"] = engine / thumbnailer;
        } else {
            std::fprintf(stderr, "SideBySide: vipsthumbnail did not run\n");
        }
        fs::remove_all(thumbnails);

        std::vector<std::string> dupes{"findimagedupes", "-q", "-t", "90%", "--"};
        dupes.insert(dupes.end(), files.begin(), files.end());
        double finder = runTool(dupes);
        if (finder > 0) {
            state.counters["findimagedupes_s"] = finder;
            state.counters["findimagedupes_to_engine"] = finder / engine;
        } else {
            std::fprintf(stderr, "SideBySide: findimagedupes did not run\n");
        }
    }
}

}  // namespace

BENCHMARK(SideBySide)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(ClassicEngine)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(SlicedEngine)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
