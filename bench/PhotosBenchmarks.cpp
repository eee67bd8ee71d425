// Fetching a large library and computing change details over it.
#include <benchmark/benchmark.h>

#include <memory>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Photos/ChangeDetails.hpp"
#include "Platform/Photos/Library.hpp"

namespace {

constexpr int librarySize = 50000;

// One library of 50,000 assets (cloud-only, so no files are written), shared by every benchmark.
struct LargeLibrary {
    // Must stay declared before library: members are initialised in this order, and the
    // constructor opens the library in this device's folder.
    device::TestDevice device;
    std::shared_ptr<photos::Library> library;

    LargeLibrary() : library(photos::Library::open(device.folder().photoLibraryDirectory(), device.shared())) {
        library->setAuthorization(photos::AuthorizationStatus::authorized);
        // All the assets go in through one edit, not 50,000 separate ones.
        library->edit([](photos::LibraryEditor& editor) {
            for (int i = 0; i < librarySize; ++i) {
                photos::TestAsset asset;
                // Every tenth asset is a video: 5,000 videos and 45,000 images.
                asset.record.mediaType = i % 10 == 0 ? photos::AssetMediaType::video : photos::AssetMediaType::image;
                // The test for 7 comes first, so a multiple of both, such as 35, is a screenshot
                // and not a live photo. Videos get these subtypes too: asset 10 is a video marked
                // photoLive.
                asset.record.mediaSubtypes = i % 7 == 0 ? photos::AssetMediaSubtype::photoScreenshot
                                             : i % 5 == 0 ? photos::AssetMediaSubtype::photoLive
                                                          : 0;
                // Scatters the dates so that sorting has work to do: offsets run 0, 7919, 15838
                // and wrap at i = 13 (102947 becomes 2947). 7919 shares no factor with 100000, so
                // no two of the 50,000 dates are equal.
                asset.record.creationDate = foundation::Date(700000000.0 + (i * 7919) % 100000);
                asset.record.duration = i % 10 == 0 ? (i % 97) : 0;
                asset.record.cloudOnly = true;
                asset.noResources = true;
                editor.add(std::move(asset));
            }
        });
    }
    static LargeLibrary& shared() {
        static LargeLibrary instance;
        return instance;
    }
};

photos::FetchOptions otherPhotos() {
    photos::FetchOptions options;
    // The arguments fill the %d places in order. Meeting any one of the four conditions excludes
    // an asset.
    options.predicate = photos::Predicate::format(
        "NOT (((mediaSubtype & %d) != 0) || ((mediaSubtype & %d) != 0) || (burstIdentifier != nil) || (mediaType == %d))",
        {int64_t{8}, int64_t{4}, int64_t{2}});
    options.sortDescriptors = {photos::SortDescriptor("creationDate", false)};
    return options;
}

void BM_FetchOtherPhotos(benchmark::State& state) {
    auto& large = LargeLibrary::shared();
    auto options = otherPhotos();
    for (auto _ : state) benchmark::DoNotOptimize(large.library->fetchAssets(&options));
}
BENCHMARK(BM_FetchOtherPhotos)->Unit(benchmark::kMillisecond);

void BM_FetchAllImagesNewestFirst(benchmark::State& state) {
    auto& large = LargeLibrary::shared();
    photos::FetchOptions options;
    options.sortDescriptors = {photos::SortDescriptor("creationDate", false)};
    for (auto _ : state) benchmark::DoNotOptimize(large.library->fetchAssets(photos::AssetMediaType::image, &options));
}
BENCHMARK(BM_FetchAllImagesNewestFirst)->Unit(benchmark::kMillisecond);

// Change details of the full image fetch after one asset in a hundred was removed.
void BM_ChangeDetailsAfterDeletion(benchmark::State& state) {
    auto& large = LargeLibrary::shared();
    photos::FetchOptions options;
    options.sortDescriptors = {photos::SortDescriptor("creationDate", false)};
    auto before = large.library->fetchAssets(photos::AssetMediaType::image, &options);
    std::vector<photos::AssetPtr> after;
    // Drops indexes 0, 100, 200 and so on while keeping the order; of 45,000 images 450 go. Only
    // this copy shrinks, so the shared library stays whole for the other benchmarks.
    for (size_t i = 0; i < before->count(); ++i)
        if (i % 100 != 0) after.push_back(before->objectAt(i));
    // Built by hand with the query of the first fetch, so neither an edit nor a second fetch is
    // needed.
    auto afterResult = std::make_shared<photos::FetchResult>(after, before->query());
    for (auto _ : state) benchmark::DoNotOptimize(photos::ChangeDetails::between(before, afterResult));
}
BENCHMARK(BM_ChangeDetailsAfterDeletion)->Unit(benchmark::kMillisecond);

void BM_OpenLargeLibrary(benchmark::State& state) {
    auto& large = LargeLibrary::shared();
    // The folder is already filled when the loop starts, and the shared library stays open on it
    // throughout.
    for (auto _ : state) benchmark::DoNotOptimize(photos::Library::open(large.library->folder(), large.device.shared()));
}
BENCHMARK(BM_OpenLargeLibrary)->Unit(benchmark::kMillisecond);

}  // namespace
