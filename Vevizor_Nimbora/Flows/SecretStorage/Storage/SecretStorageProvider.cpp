#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/SecretStorageProvider.hpp"

#include <algorithm>
#include <filesystem>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Media/AssetImageGenerator.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Platform/Photos/Asset.hpp"
#include "Platform/Photos/ChangeRequest.hpp"
#include "Platform/Photos/Library.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"

namespace vevizor {
namespace {

// The vault's own files: "<UUID>.png", "<UUID>.mp4" and a video's "<UUID>_preview.png". Nothing else
// is listed or removed as one of them, so no name the stored index holds can reach outside the folder.
struct VaultFileName {
    foundation::UUID id;
    bool preview = false;
    bool video = false;
};

std::optional<VaultFileName> vaultFileName(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos) return std::nullopt;
    const std::filesystem::path path(name);
    std::string stem = path.stem().string();
    const auto extension = path.extension().string();
    if (extension != ".png" && extension != ".mp4") return std::nullopt;
    const std::string previewSuffix = "_preview";
    const bool preview = extension == ".png" && stem.ends_with(previewSuffix);
    if (preview) stem.resize(stem.size() - previewSuffix.size());
    auto id = foundation::UUID::fromString(stem);
    if (!id) return std::nullopt;
    return VaultFileName{*id, preview, extension == ".mp4"};
}

}  // namespace

std::shared_ptr<SecretStorageProvider> SecretStorageProvider::shared() {
    static foundation::PerEnvironment<SecretStorageProvider> instance;
    return instance.get([] {
        return make(foundation::FileManager::default_(), foundation::UserDefaults::standard(), appGroupContainerURL());
    });
}

std::shared_ptr<SecretStorageProvider> SecretStorageProvider::make(std::shared_ptr<foundation::FileManager> fileManager,
                                                                   std::shared_ptr<foundation::UserDefaults> storage,
                                                                   foundation::URL containerURL) {
    auto provider = std::make_shared<SecretStorageProvider>(std::move(fileManager), std::move(storage), std::move(containerURL));
    std::weak_ptr<SecretStorageProvider> weak = provider;
    provider->storagProviderQueue_->async([weak] {
        if (auto self = weak.lock()) self->loadIndex();
    });
    return provider;
}

SecretStorageProvider::SecretStorageProvider(std::shared_ptr<foundation::FileManager> fileManager,
                                             std::shared_ptr<foundation::UserDefaults> storage, foundation::URL containerURL)
    : fileManager_(std::move(fileManager)),
      storage_(std::move(storage)),
      archiveURL_(containerURL.appendingPathComponent("secretStorage", true)),
      storagProviderQueue_(foundation::DispatchQueue::make("nimbora.vevizor.storageAssetsFetchQueue",
                                                           foundation::DispatchQueue::Attributes::serial,
                                                           foundation::QualityOfService::userInitiated)) {
    if (fileManager_->fileExists(archiveURL_.path())) return;
    try {
        fileManager_->createDirectory(archiveURL_.path(), true);
        // Private copies: only this user may read them.
        fileManager_->setPosixPermissions(archiveURL_.path(), 0700);
    } catch (const foundation::Error& error) {
        foundation::debugPrint("The vault folder cannot be made: " + error.localizedDescription());
    }
}

// ---- Index ----

void SecretStorageProvider::loadIndex() {
    auto data = storage_->dataForKey(cacheKey);
    if (!data) {
        // No index was ever written here, so nothing tells a lost index from a first import cut
        // short: what the folder holds is listed rather than removed.
        assets_ = itemsInFolder();
        if (!assets_.empty()) saveIndex();
        assetsSubject_.onNext(assets_);
        return;
    }
    std::optional<std::vector<StorageAsset>> decoded;
    auto json = nlohmann::json::parse(data->bytes().begin(), data->bytes().end(), nullptr, false);
    if (!json.is_discarded()) decoded = decodeIndex(json);
    if (!decoded) {
        keepAside(*data);
        assets_ = itemsInFolder();
        saveIndex();
        assetsSubject_.onNext(assets_);
        return;
    }
    assets_.clear();
    for (auto& asset : *decoded)
        if (auto found = resolved(std::move(asset))) assets_.push_back(std::move(*found));
    removeUnlisted();
    assetsSubject_.onNext(assets_);
}

void SecretStorageProvider::removeUnlisted() {
    std::set<foundation::UUID> keep;
    for (const auto& asset : assets_) keep.insert(asset.id());
    {
        std::lock_guard lock(savingLock_);
        keep.insert(saving_.begin(), saving_.end());
    }
    std::vector<std::string> names;
    try {
        names = fileManager_->contentsOfDirectory(archiveURL_.path());
    } catch (const foundation::Error& error) {
        foundation::debugPrint("The vault folder cannot be listed: " + error.localizedDescription());
        return;
    }
    int removed = 0;
    for (const auto& name : names) {
        // Only the vault's own copies; anything else in the folder is not ours to judge.
        auto file = vaultFileName(name);
        if (!file || keep.contains(file->id)) continue;
        removeFile(archiveURL_.appendingPathComponent(name));
        ++removed;
    }
    if (removed > 0) foundation::debugPrint("Removed " + std::to_string(removed) + " vault files no entry names");
}

void SecretStorageProvider::beginSaving(const foundation::UUID& id) {
    std::lock_guard lock(savingLock_);
    saving_.insert(id);
}

void SecretStorageProvider::endSaving(const foundation::UUID& id) {
    std::lock_guard lock(savingLock_);
    saving_.erase(id);
}

bool SecretStorageProvider::saveIndex() {
    storage_->set(foundation::Value(foundation::Data::fromString(encodeIndex(assets_).dump())), cacheKey);
    return storage_->synchronize();
}

void SecretStorageProvider::keepAside(const foundation::Data& unreadable) {
    std::string key = unreadableKey;
    // An earlier unreadable index stays where it is.
    for (int n = 2; storage_->dataForKey(key) && !storage_->storedValueEquals(key, foundation::Value(unreadable)); ++n)
        key = std::string(unreadableKey) + "." + std::to_string(n);
    storage_->set(foundation::Value(unreadable), key);
    foundation::debugPrint("The vault's index did not read; kept under " + key + ", the list rebuilt from the folder");
}

std::vector<StorageAsset> SecretStorageProvider::itemsInFolder() const {
    struct Found {
        StorageAsset asset;
        std::filesystem::file_time_type modified;
    };
    std::vector<Found> found;
    std::vector<std::string> names;
    try {
        names = fileManager_->contentsOfDirectory(archiveURL_.path());
    } catch (const foundation::Error& error) {
        foundation::debugPrint("The vault folder cannot be listed: " + error.localizedDescription());
    }
    for (const auto& name : names) {
        auto file = vaultFileName(name);
        if (!file || file->preview) continue;
        {
            // A copy being saved now is listed by its own update.
            std::lock_guard lock(savingLock_);
            if (saving_.contains(file->id)) continue;
        }
        const auto url = archiveURL_.appendingPathComponent(name);
        std::error_code ignored;
        auto modified = std::filesystem::last_write_time(url.path(), ignored);
        found.push_back({{file->video ? StorageAsset::Kind::video : StorageAsset::Kind::photo, {file->id, url}}, modified});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.modified != b.modified) return a.modified > b.modified;
        return a.asset.url().absoluteString() < b.asset.url().absoluteString();
    });
    std::vector<StorageAsset> assets;
    for (auto& item : found) assets.push_back(std::move(item.asset));
    return assets;
}

std::optional<StorageAsset> SecretStorageProvider::resolved(StorageAsset asset) const {
    const auto name = asset.value.url.lastPathComponent();
    auto file = vaultFileName(name);
    if (!file || file->preview) {
        foundation::debugPrint("A vault index entry names no file of the vault and is left out: \"" + name + "\"");
        return std::nullopt;
    }
    asset.value.url = archiveURL_.appendingPathComponent(name);
    return asset;
}

// ---- Saves ----

std::optional<StorageAsset> SecretStorageProvider::savePhoto(const SecretStorage::Resource& resource) {
    const foundation::UUID id;
    const auto destination = archiveURL_.appendingPathComponent(id.uuidString()).appendingPathExtension("png");
    beginSaving(id);
    try {
        if (resource.kind == SecretStorage::Resource::Kind::data) resource.data.write(destination);
        else fileManager_->copyItem(resource.url, destination);
    } catch (const foundation::Error& error) {
        foundation::debugPrint("A photo was not stored in the vault: " + error.localizedDescription());
        if (fileManager_->fileExists(destination.path())) removeFile(destination);
        endSaving(id);
        return std::nullopt;
    }
    return StorageAsset::photo({id, destination});
}

std::optional<StorageAsset> SecretStorageProvider::saveVideo(const foundation::URL& url) {
    const foundation::UUID id;
    const auto destination = archiveURL_.appendingPathComponent(id.uuidString()).appendingPathExtension("mp4");
    const auto preview = archiveURL_.appendingPathComponent(id.uuidString() + "_preview").appendingPathExtension("png");
    beginSaving(id);
    try {
        fileManager_->copyItem(url, destination);
        auto generator = media::AssetImageGenerator::make(media::URLAsset::make(destination));
        generator->appliesPreferredTrackTransform = true;
        auto frame = generator->copyCGImage(media::Time::make(1, 1));
        auto png = imaging::encodePNG(frame);
        if (!png.empty()) foundation::Data(std::move(png)).write(preview);
    } catch (const foundation::Error& error) {
        foundation::debugPrint("A video was not stored in the vault: " + error.localizedDescription());
        // A copy that will never be listed goes at once.
        for (const auto& file : {destination, preview})
            if (fileManager_->fileExists(file.path())) removeFile(file);
        endSaving(id);
        return std::nullopt;
    }
    return StorageAsset::video({id, destination});
}

// ---- Changes ----

void SecretStorageProvider::removeFile(const foundation::URL& url) const {
    // One file of the vault's own, never a folder: a removal cannot reach past the vault's folder.
    std::error_code error;
    const auto status = std::filesystem::symlink_status(url.path(), error);
    const auto folder = [](const std::string& path) { return std::filesystem::path(path).lexically_normal() / ""; };
    if (!vaultFileName(url.lastPathComponent()) ||
        folder(std::filesystem::path(url.path()).parent_path().string()) != folder(archiveURL_.path()) ||
        std::filesystem::is_directory(status)) {
        foundation::debugPrint("Not a vault file, left where it is: " + url.path());
        return;
    }
    try {
        fileManager_->removeItem(url);
    } catch (const foundation::Error& error) {
        foundation::debugPrint("A vault file was not removed: " + error.localizedDescription());
    }
}

void SecretStorageProvider::update(const std::vector<StorageAsset>& assets, bool isRemoving, UpdateCompletion completion) {
    if (isRemoving)
        for (const auto& asset : assets) {
            removeFile(asset.url());
            if (asset.isVideo()) removeFile(asset.imageURL());
        }
    std::weak_ptr<SecretStorageProvider> weak = weakAs<SecretStorageProvider>();
    storagProviderQueue_->async([weak, assets, isRemoving, completion] {
        auto self = weak.lock();
        if (!self) return;
        if (isRemoving) {
            std::erase_if(self->assets_, [&](const StorageAsset& entry) {
                return std::find(assets.begin(), assets.end(), entry) != assets.end();
            });
        } else {
            self->assets_.insert(self->assets_.begin(), assets.begin(), assets.end());
            for (const auto& asset : assets) self->endSaving(asset.id());
        }
        const bool written = self->saveIndex();
        if (!written) foundation::debugPrint("The vault's index did not reach the disk");
        self->assetsSubject_.onNext(self->assets_);
        if (completion) completion(written);
    });
}

void SecretStorageProvider::deleteFromLibrary(const std::vector<std::string>& localIdentifiers) {
    // Nothing to ask the user about.
    if (localIdentifiers.empty()) return;
    photos::Library::shared()->performChanges(
        [localIdentifiers] { photos::AssetChangeRequest::deleteAssets(*photos::Asset::fetchAssets(localIdentifiers)); },
        [](bool success, std::exception_ptr error) {
            if (success) return;
            try {
                if (error) std::rethrow_exception(error);
                foundation::debugPrint("The originals were not deleted");
            } catch (const std::exception& caught) {
                foundation::debugPrint(std::string("The originals were not deleted: ") + caught.what());
            }
        });
}

}  // namespace vevizor
