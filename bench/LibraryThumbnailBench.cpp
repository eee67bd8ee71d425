// The photo library's kept thumbnails and the codec's small JPEG decodes, on 12-megapixel camera-like
// JPEGs (4:2:0): a bare libjpeg-turbo 1/8 decode (in process, and djpeg as the command runs it), the
// codec's fallback decode of the analysis size, an import with its thumbnail, and image-manager requests
// served from thumbnails (alone and with the engine's per-photo analysis), on 1 and 4 threads.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Photos/ImageManager.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Vision/GenerateImageFeaturePrintRequest.hpp"
#include "Platform/Vision/ImageRequestHandler.hpp"
#include "Platform/Vision/ImageStatistics.hpp"
#include "bench/CameraPhotos.hpp"

namespace {

namespace fs = std::filesystem;
constexpr imaging::PixelSize analysisSize{200, 200};

const bench::CameraPhotos& photos() {
    static const bench::CameraPhotos set(24);
    return set;
}

// What djpeg -scale 1/8 does, without the process and the output file: read, decode to RGB at 1/8.
void bareDecode(const fs::path& file) {
    const auto bytes = foundation::fileio::readFile(file);
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(info.output_width) * info.output_components);
    JSAMPROW rows[1] = {row.data()};
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(row.data());
}

void BM_BareLibjpegOneEighth(benchmark::State& state) {
    const auto& set = photos();
    std::size_t next = static_cast<std::size_t>(state.thread_index());
    for (auto _ : state) bareDecode(set.files()[next++ % set.files().size()]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareLibjpegOneEighth)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(1)->Threads(4);

// djpeg over the whole set, one run of the command per photo (it takes one input file), to /dev/null.
void BM_DjpegOneEighth(benchmark::State& state) {
    const auto& set = photos();
    std::string script;
    for (const auto& file : set.files()) script += "djpeg -scale 1/8 -outfile /dev/null '" + file.string() + "' && ";
    script += "true";
    auto childSeconds = [] {
        rusage usage{};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    const double before = childSeconds();
    for (auto _ : state) {
        if (std::system(script.c_str()) != 0) {
            state.SkipWithError("djpeg failed (libjpeg-turbo-progs installed?)");
            return;
        }
    }
    const long decoded = state.iterations() * static_cast<long>(set.files().size());
    state.SetItemsProcessed(decoded);
    // The commands' own CPU time (the benchmark's CPU column is this process's only).
    state.counters["djpeg_cpu_ms_per_photo"] = (childSeconds() - before) * 1000 / static_cast<double>(decoded);
}
BENCHMARK(BM_DjpegOneEighth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The codec's decode of the analysis size from the original: libjpeg at 1/8 into RGBA, area resampled.
void BM_FallbackDecode(benchmark::State& state) {
    const auto& set = photos();
    std::size_t next = static_cast<std::size_t>(state.thread_index());
    for (auto _ : state)
        benchmark::DoNotOptimize(imaging::thumbnailFromFile(set.files()[next++ % set.files().size()], analysisSize,
                                                            imaging::ContentMode::aspectFit));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FallbackDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(1)->Threads(4);

// A whole decode of the original, for the import's other yardstick.
void BM_FullDecode(benchmark::State& state) {
    const auto& set = photos();
    std::size_t next = 0;
    for (auto _ : state) benchmark::DoNotOptimize(imaging::decodeFile(set.files()[next++ % set.files().size()]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);

struct TemporaryLibrary {
    fs::path folder;
    std::shared_ptr<photos::Library> library;
    TemporaryLibrary() {
        std::string pattern = (fs::temp_directory_path() / "thumbnail-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        library = photos::Library::open(folder / "Photos", nullptr);
        library->setAuthorization(photos::AuthorizationStatus::authorized);
    }
    ~TemporaryLibrary() {
        library.reset();
        fs::remove_all(folder);
    }
};

// An import of the set from outside the library: probe, copy, index and thumbnail of each photo.
void BM_ImportWithThumbnail(benchmark::State& state) {
    const auto& set = photos();
    for (auto _ : state) {
        state.PauseTiming();
        auto library = std::make_unique<TemporaryLibrary>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(library->library->import(set.folder()));
        state.PauseTiming();
        library.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(set.files().size()));
}
BENCHMARK(BM_ImportWithThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A folder of its own for each photo of the set beside the library (a hard link to the set's file), so
// that one import takes one photo.
std::vector<fs::path> oneFolderEach(const TemporaryLibrary& library) {
    const auto& set = photos();
    std::vector<fs::path> folders;
    for (std::size_t i = 0; i < set.files().size(); ++i) {
        folders.push_back(library.folder / ("one" + std::to_string(i)));
        fs::create_directory(folders.back());
        fs::create_hard_link(set.files()[i], folders.back() / set.files()[i].filename());
    }
    return folders;
}

// One photo imported at a time, thumbnail included: the import's cost for one photo, to set against one
// bare decode of it.
void BM_ImportOnePhoto(benchmark::State& state) {
    TemporaryLibrary library;
    const std::vector<fs::path> folders = oneFolderEach(library);
    std::size_t next = 0;
    for (auto _ : state) benchmark::DoNotOptimize(library.library->import(folders[next++ % folders.size()]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ImportOnePhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(24);

// The import aim's ratio taken pair by pair: each photo's import and a bare decode of the same file
// timed back to back, in alternating order, so that a change in the machine's load meets both sides.
// Rounds of the set go to fresh libraries (an imported file is skipped the second time).
void BM_ImportOverBareDecode(benchmark::State& state) {
    const auto& set = photos();
    auto library = std::make_unique<TemporaryLibrary>();
    std::vector<fs::path> folders = oneFolderEach(*library);
    auto seconds = [](auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double bare = 0, imported = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::size_t i = next % folders.size();
        if (next > 0 && i == 0) {
            library = std::make_unique<TemporaryLibrary>();
            folders = oneFolderEach(*library);
        }
        auto timeBare = [&] { return seconds([&] { bareDecode(set.files()[i]); }); };
        auto timeImport = [&] { return seconds([&] { benchmark::DoNotOptimize(library->library->import(folders[i])); }); };
        double b = 0, m = 0;
        if (next % 2 == 0) {
            b = timeBare();
            m = timeImport();
        } else {
            m = timeImport();
            b = timeBare();
        }
        bare += b;
        imported += m;
        state.SetIterationTime(m);
        ++next;
    }
    state.counters["bare_ms"] = 1000 * bare / static_cast<double>(next);
    state.counters["import_ms"] = 1000 * imported / static_cast<double>(next);
    state.counters["import_over_bare"] = imported / bare;
}
BENCHMARK(BM_ImportOverBareDecode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(96);

// A library holding the set, thumbnails made on import.
struct ImportedSet {
    TemporaryLibrary store;
    std::vector<photos::AssetPtr> assets;
    ImportedSet() {
        store.library->import(photos().folder());
        assets = store.library->fetchAssets()->objects();
    }
    static ImportedSet& shared() {
        static ImportedSet set;
        return set;
    }
};

photos::Image request(photos::ImageManager& manager, const photos::AssetPtr& asset) {
    photos::ImageRequestOptions options;
    options.synchronous = true;
    photos::Image result;
    manager.requestImage(asset, {200, 200}, photos::ImageContentMode::aspectFit, &options,
                         [&](photos::Image image, const photos::ImageResultInfo&) { result = std::move(image); });
    return result;
}

// The engine's request, each served from a thumbnail: every thread has a manager of its own, made anew
// each round of the set so that nothing comes from its memory cache.
void serve(benchmark::State& state, bool analyse) {
    auto& set = ImportedSet::shared();
    std::shared_ptr<photos::ImageManager> manager;
    std::size_t next = 0;
    for (auto _ : state) {
        if (next % set.assets.size() == 0) manager = photos::ImageManager::make(set.store.library);
        const photos::Image image = request(*manager, set.assets[next++ % set.assets.size()]);
        if (!image) {
            state.SkipWithError("no image");
            return;
        }
        if (analyse) {
            auto print = vision::GenerateImageFeaturePrintRequest::make();
            vision::ImageRequestHandler(*image).perform({print});
            benchmark::DoNotOptimize(print->results());
            const auto drawn = vision::ImageStatistics::draw(*image, image->width, image->height);
            benchmark::DoNotOptimize(vision::ImageStatistics::laplacianStatistics(drawn).unorm8()[1]);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
void BM_ServedFromThumbnail(benchmark::State& state) { serve(state, false); }
void BM_AnalysisFromThumbnail(benchmark::State& state) { serve(state, true); }
BENCHMARK(BM_ServedFromThumbnail)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(1)->Threads(4);
BENCHMARK(BM_AnalysisFromThumbnail)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(1)->Threads(4);

}  // namespace
