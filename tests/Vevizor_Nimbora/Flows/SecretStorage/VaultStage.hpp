/*
 * Sets up a simulated phone for vault tests and gives them helpers to fill the photo library,
 * drive the storage provider and inspect what it left behind. A test builds the stage, adds photos
 * or videos, opens a provider and runs updates through it, then compares the published list, the
 * stored index, the vault folder and the remaining library identifiers. Many helpers are static
 * because they reach shared objects such as the main run loop, the standard defaults and the photo
 * library. Queued work advances when a helper runs the main loop, so call `settle` or `update`
 * before checking its results.
 */
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/SecretStorageProvider.hpp"

namespace vevizor::testing {

// A phone on the manual clock whose deletion prompt answers as given, with the vault's storage.
struct VaultStage {
    explicit VaultStage(std::string deletionAnswer = "allow")
        : device(device::TestDevice::Options{
              .manualClock = true,
              .configure =
                  [deletionAnswer](device::DeviceSettings& settings) {
                      settings.prompts.setDefault(device::PromptKind::photoDeletion, deletionAnswer);
                      settings.prompts.setDefault(device::PromptKind::photoAuthorization, "allow");
                  },
              .resourcesDirectory = NIMBORA_RESOURCES_DIR,
          }) {
        // The log is shared across stages, so entries from an earlier test would otherwise show up
        // in this one.
        sdk::ServiceLog::shared().clear();
        photos::Library::shared()->setAuthorization(photos::AuthorizationStatus::authorized);
    }

    std::shared_ptr<SecretStorageProvider> open() const {
        auto provider = SecretStorageProvider::make(foundation::FileManager::default_(), foundation::UserDefaults::standard(),
                                                    appGroupContainerURL());
        // The index load is queued first: an empty update after it tells when it ran.
        return provider;
    }
    static void settle() { foundation::RunLoop::main().runUntilIdle(); }

    // Runs one update and waits for its completion; whether the index was written.
    static bool update(SecretStorageProvidable& provider, const std::vector<StorageAsset>& assets, bool removing) {
        // Holds -1 while pending, then 0 for not written or 1 for written. The callback shares
        // ownership, so the flag outlives this call if the provider keeps the callback longer.
        auto done = std::make_shared<std::atomic<int>>(-1);
        provider.update(assets, removing, [done](bool written) { *done = written ? 1 : 0; });
        foundation::RunLoop::main().runUntil([&] { return done->load() >= 0; });
        // Comparing with 1 makes a flag still at -1 count as not written.
        return *done == 1;
    }
    // The latest list the provider published, none when it published nothing.
    static std::optional<std::vector<StorageAsset>> published(const SecretStorageProvidable& provider) {
        // Only a list delivered during the `subscribe` call is caught, since the subscription is
        // disposed at once. It must end before returning because the callback refers to this
        // local.
        std::optional<std::vector<StorageAsset>> latest;
        provider.assetsSubject().subscribe([&](const std::vector<StorageAsset>& list) { latest = list; }).dispose();
        return latest;
    }
    static std::optional<nlohmann::json> storedIndex(const char* key = SecretStorageProvider::cacheKey) {
        auto data = foundation::UserDefaults::standard()->dataForKey(key);
        if (!data) return std::nullopt;
        // Exceptions are turned off, so malformed bytes give a discarded JSON value, while an
        // absent key gives `nullopt`; check `is_discarded()` to tell bad data from a real index.
        return nlohmann::json::parse(data->bytes().begin(), data->bytes().end(), nullptr, false);
    }
    // A real PNG of `size` pixels a side, named as given.
    std::string addPhoto(std::string name, int size = 8, bool live = false, std::optional<foundation::Date> taken = {}) {
        // The path depends on the name alone: "a.png" becomes "source-a.png", so photos sharing a
        // name also share a source path. It is built before `name` is moved from below.
        const auto file = std::filesystem::path(foundation::NSTemporaryDirectory()) / ("source-" + name);
        foundation::Data(imaging::encodePNG(imaging::PixelBuffer::make(size, size, 200))).write(file);
        photos::TestAsset asset;
        asset.record.mediaType = photos::AssetMediaType::image;
        asset.record.creationDate = taken;
        asset.main.source = file;
        asset.main.originalFilename = std::move(name);
        if (live) asset.pairedVideo = photos::TestFile{std::nullopt, 200, "LIVE.MOV"};
        std::string id;
        photos::Library::shared()->edit([&](photos::LibraryEditor& editor) { id = editor.add(std::move(asset)); });
        return id;
    }
    std::string addVideo(const std::filesystem::path& clip, std::optional<foundation::Date> taken = {}) {
        photos::TestAsset asset;
        asset.record.mediaType = photos::AssetMediaType::video;
        asset.record.creationDate = taken;
        // The recorded duration is fixed and is not read from the clip.
        asset.record.duration = 1;
        asset.main.source = clip;
        asset.main.originalFilename = clip.filename().string();
        std::string id;
        photos::Library::shared()->edit([&](photos::LibraryEditor& editor) { id = editor.add(std::move(asset)); });
        return id;
    }
    // The library's identifiers that are not in the recently-deleted folder.
    static std::vector<std::string> libraryIds() {
        std::vector<std::string> ids;
        const auto all = photos::Library::shared()->fetchAssets();
        for (const auto& asset : all->objects()) ids.push_back(asset->localIdentifier());
        // Sorted so that comparisons don't depend on fetch order.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    std::filesystem::path folder() const { return appGroupContainerURL().appendingPathComponent("secretStorage", true).path(); }
    std::vector<std::string> filesInVault() const {
        std::vector<std::string> names;
        // Iterating a missing directory would throw, so a vault folder not yet created reads as
        // empty.
        if (!std::filesystem::exists(folder())) return names;
        for (const auto& entry : std::filesystem::directory_iterator(folder())) names.push_back(entry.path().filename().string());
        // Directory iteration has no specified order, so sorting keeps expected lists stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Constructed in the initialiser list, ahead of the constructor body that clears the log and
    // sets photo authorization.
    device::TestDevice device;
};

}  // namespace vevizor::testing
