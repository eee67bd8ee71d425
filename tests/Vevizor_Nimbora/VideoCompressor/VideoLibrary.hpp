/*
 * Puts generated clips into the shared photo library so tests can fetch them as video assets. A
 * clip is written to disk first, then described by a record and added through the library's
 * editor, and finally fetched back by identifier. VideoLibrary ties this to a test device, whose
 * folder holds the clips.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"

namespace nimbora::testing {

// Adds a clip written to `folder` to the shared library as a video; the asset's pixel size is the
// upright size a phone records.
inline photos::AssetPtr addLibraryVideo(const std::filesystem::path& folder, const std::string& id,
                                        const mediafixtures::ClipSettings& clip, bool cloudOnly = false,
                                        std::optional<foundation::Date> created = std::nullopt) {
    std::filesystem::create_directories(folder);
    auto path = folder / (id + ".mp4");
    mediafixtures::writeClip(path, clip);
    photos::TestAsset asset;
    asset.record.localIdentifier = id;
    asset.record.mediaType = photos::AssetMediaType::video;
    // A quarter turn swaps the sides: a 64x48 clip with rotation 90 is recorded as 48x64.
    const bool turned = clip.rotation == 90 || clip.rotation == 270;
    asset.record.pixelWidth = turned ? clip.height : clip.width;
    asset.record.pixelHeight = turned ? clip.width : clip.height;
    asset.record.duration = clip.duration;
    asset.record.creationDate = created;
    asset.record.cloudOnly = cloudOnly;
    asset.main.source = path.string();
    // The size is read from the finished file, so the clip has to be written before this.
    asset.main.size = static_cast<int64_t>(std::filesystem::file_size(path));
    auto library = photos::Library::shared();
    library->edit([&](photos::LibraryEditor& editor) { editor.add(std::move(asset)); });
    // Returns the library's own object for the identifier, or null if the fetch finds nothing. The
    // local asset has been moved from by now.
    auto result = library->fetchAssets(std::vector<std::string>{id});
    return result->count() ? result->objectAt(0) : nullptr;
}

// A device whose photo library holds generated video clips.
struct VideoLibrary {
    explicit VideoLibrary(device::TestDevice::Options options = {.manualClock = true}) : device(std::move(options)) {
        library->setAuthorization(photos::AuthorizationStatus::authorized);
    }

    photos::AssetPtr addVideo(const std::string& id, const mediafixtures::ClipSettings& clip, bool cloudOnly = false,
                              std::optional<foundation::Date> created = std::nullopt) {
        return addLibraryVideo(folder, id, clip, cloudOnly, created);
    }
    photos::AssetPtr asset_(const std::string& id) const {
        auto result = library->fetchAssets(std::vector<std::string>{id});
        return result->count() ? result->objectAt(0) : nullptr;
    }

    // Members are initialised in this order, so the device exists before the shared library is
    // obtained and before the folder path is built from it. Keep it first.
    device::TestDevice device;
    std::shared_ptr<photos::Library> library = photos::Library::shared();
    std::filesystem::path folder = device.folder().root / "clips";
};

}  // namespace nimbora::testing
