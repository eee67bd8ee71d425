/*
 * Builds a photo library out of generated pictures for tests that need real image files. Sample
 * photographs are scaled down, varied into bursts, written as JPEG files under the test device's
 * folder and registered as assets that point to those files. The single shots, bursts and
 * screenshots all go through addShot, and the identifiers it returns can be passed to asset() to
 * fetch the records.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Platform/Photos/Library.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"

namespace vevizor::testing {

// A device with the app's resources whose library holds small JPEG shots of the sample photographs,
// bursts of one scene a few seconds apart; every system deletion prompt waits for an answer.
struct GeneratedLibrary {
    device::TestDevice device{device::TestDevice::Options{
        .manualClock = true,
        .configure = [](device::DeviceSettings& settings) {
            settings.prompts.setDefault(device::PromptKind::photoDeletion, "ask");
        },
        .resourcesDirectory = NIMBORA_RESOURCES_DIR}};
    // Declared after the device, so the library and the folder below are taken while that device
    // is in place.
    std::shared_ptr<photos::Library> library = photos::Library::shared();
    std::filesystem::path folder = device.folder().root / "shots";

    GeneratedLibrary() {
        library->setAuthorization(photos::AuthorizationStatus::authorized);
        // Opening an output file does not create its directory, so the folder must exist before
        // the first shot is written.
        std::filesystem::create_directories(folder);
    }
    // The id serves as both file name and asset identifier, so it must be unique within a test: a
    // repeated one would overwrite the earlier picture.
    std::string addShot(const std::string& id, const imaging::PixelBuffer& image, double created, int64_t subtypes = 0) {
        auto path = folder / (id + ".jpg");
        auto bytes = imaging::encodeJPEG(image, 90);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the asset naming it enters the library.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        photos::TestAsset asset;
        asset.record.localIdentifier = id;
        asset.record.mediaType = photos::AssetMediaType::image;
        asset.record.mediaSubtypes = subtypes;
        asset.record.creationDate = foundation::Date(created);
        asset.record.pixelWidth = image.width;
        asset.record.pixelHeight = image.height;
        asset.main.source = path.string();
        library->edit([&](photos::LibraryEditor& editor) { editor.add(std::move(asset)); });
        return id;
    }
    // The picture keeps its proportions inside the 480 by 480 box: one of 4000 by 3000 becomes 480
    // by 360. An index past the samples throws.
    static imaging::PixelBuffer scene(int photo) {
        return imaging::thumbnailFromFile(imagefixtures::samplePhotos().at(photo), {480, 480},
                                          imaging::ContentMode::aspectFit);
    }
    std::vector<std::string> addBurst(const std::string& prefix, int photo, int count, double first) {
        // The seed depends on the photo alone, 22 for photo 3, so the same burst can be made again
        // later.
        auto shots = imagefixtures::makeBurst(scene(photo), count, static_cast<uint64_t>(photo) * 7 + 1);
        std::vector<std::string> ids;
        // Shots are two seconds apart: with a count of 3 and `first` at 100 they are dated 100,
        // 102 and 104.
        for (int i = 0; i < count; ++i) ids.push_back(addShot(prefix + std::to_string(i), shots[i], first + 2.0 * i));
        return ids;
    }
    // The shot `index` of the burst addBurst(prefix, photo, ...) makes, taken later (the burst's first
    // shots are the same).
    std::string addToBurst(const std::string& prefix, int photo, int index, double first) {
        // Makes index + 1 shots and adds just the last. The seed must stay equal to the one in
        // addBurst, or the shot would belong to a different series. For index 4 the date is
        // `first` + 8, so `first` is the start of the burst and not the date of this shot.
        auto shots = imagefixtures::makeBurst(scene(photo), index + 1, static_cast<uint64_t>(photo) * 7 + 1);
        return addShot(prefix + std::to_string(index), shots[static_cast<size_t>(index)], first + 2.0 * index);
    }
    std::string addScreenshot(const std::string& id, int photo, double created) {
        return addShot(id, scene(photo), created, photos::AssetMediaSubtype::photoScreenshot);
    }
    photos::AssetPtr asset(const std::string& id) const { return library->fetchAssets({id})->firstObject(); }
};

}  // namespace vevizor::testing
