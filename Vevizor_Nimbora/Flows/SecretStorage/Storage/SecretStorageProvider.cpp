#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/SecretStorageProvider.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileFaults.hpp"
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
#include "Vevizor_Nimbora/Services/KeptAside.hpp"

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

// When `name` in `folder` was last written, if it is a regular file (a link is not followed).
std::optional<foundation::Date> regularFileDate(const foundation::fileio::OpenFolder& folder, const std::string& name) {
    struct stat info {};
    if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return foundation::Date::fromTimeIntervalSince1970(static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9);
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
    try {
        // Made or opened step by step inside the container: a link in the folder's place is refused,
        // never followed, so nothing of the vault is read, written or removed anywhere else.
        folder_.emplace(foundation::fileio::OpenFolder::openWithin(foundation::environment().deviceFolder,
                                                                   std::filesystem::path(containerURL.path()) / "secretStorage", true));
        // Private copies: only this user may read them.
        ::fchmod(folder_->fd(), 0700);
        makeFilesPrivate();
        // What writes cut short by an earlier run left: never an item, only its temporary.
        foundation::fileio::removeLeftoverTemporaryFiles(*folder_);
    } catch (const foundation::Error& error) {
        foundation::systemLog("The vault folder is refused: " + error.localizedDescription());
    }
}

// ---- Index ----

void SecretStorageProvider::makeFilesPrivate() const {
    for (const auto& name : folder_->names()) {
        if (!vaultFileName(name)) continue;
        // Opened without following a link and without waiting on a FIFO: only the vault's own regular
        // files are changed.
        const int fd = ::openat(folder_->fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0) ::fchmod(fd, 0600);
        ::close(fd);
    }
}

void SecretStorageProvider::loadIndex() {
    auto data = storage_->dataForKey(cacheKey);
    if (!data) {
        // No index was ever written here, so nothing tells a lost index from a first import cut
        // short: what the folder holds is listed rather than removed. A first use lists nothing.
        assets_ = itemsInFolder();
        if (assets_.empty()) return;
        saveIndex();
        assetsSubject_.onNext(assets_);
        return;
    }
    std::optional<std::vector<StorageAsset>> decoded;
    auto json = nlohmann::json::parse(data->bytes().begin(), data->bytes().end(), nullptr, false);
    if (!json.is_discarded()) decoded = decodeIndex(json);
    if (!decoded) {
        // The next write would otherwise replace it.
        const auto kept = keepAside(*storage_, unreadableKey, foundation::Value(*data));
        foundation::debugPrint("The vault's index did not read; kept under " + kept + ", the list rebuilt from the folder");
        assets_ = itemsInFolder();
        saveIndex();
        assetsSubject_.onNext(assets_);
        return;
    }
    assets_.clear();
    for (auto& asset : *decoded)
        if (auto found = resolved(std::move(asset))) assets_.push_back(std::move(*found));
    // Files no entry names stay as they are, unlisted: an index write that never reached the disk
    // leaves the copies of items the vault showed, and nothing here can tell them from any other.
    assetsSubject_.onNext(assets_);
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

std::vector<StorageAsset> SecretStorageProvider::itemsInFolder() const {
    struct Found {
        StorageAsset asset;
        foundation::Date modified;
    };
    std::vector<Found> found;
    for (const auto& name : folder_ ? folder_->names() : std::vector<std::string>{}) {
        auto file = vaultFileName(name);
        if (!file || file->preview) continue;
        {
            // A copy being saved now is listed by its own update.
            std::lock_guard lock(savingLock_);
            if (saving_.contains(file->id)) continue;
        }
        auto modified = regularFileDate(*folder_, name);
        if (!modified) continue;
        const auto url = archiveURL_.appendingPathComponent(name);
        found.push_back({{file->video ? StorageAsset::Kind::video : StorageAsset::Kind::photo, {file->id, url}}, *modified});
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

bool SecretStorageProvider::writeIn(const std::string& name, std::span<const uint8_t> bytes) const {
    if (!folder_) return false;
    try {
        foundation::fileio::writeFileAtomicallyAt(*folder_, name, bytes, 0600);
        return true;
    } catch (const foundation::Error&) {
        return false;
    }
}

bool SecretStorageProvider::copyIn(const std::string& name, const foundation::URL& source) const {
    if (!folder_) return false;
    const auto shown = folder_->path() / name;
    // Copied under a temporary name and renamed once whole: a copy cut short is a leftover the next
    // open removes, never a part of an item under its name.
    const auto temporary = foundation::fileio::temporaryPathFor(name).filename().string();
    bool created = false;
    int in = -1, out = -1;
    const auto closeBoth = [&] {
        if (in >= 0) ::close(std::exchange(in, -1));
        if (out >= 0) ::close(std::exchange(out, -1));
    };
    try {
        foundation::FileFaults::check(foundation::FileOperation::copyItem, source.path());
        foundation::FileFaults::check(foundation::FileOperation::copyItem, shown);
        // Not blocking: only a regular file is copied, never a FIFO that would hold the save.
        in = ::open(source.path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat info {};
        if (in < 0 || ::fstat(in, &info) != 0) throw foundation::FileError::fromErrno(errno, source.path(), true);
        if (!S_ISREG(info.st_mode)) throw foundation::FileError::fromErrno(EINVAL, source.path(), true);
        // A new entry of the folder itself: nothing already there, a link least of all, is written through.
        out = ::openat(folder_->fd(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0) throw foundation::FileError::fromErrno(errno, shown, false);
        created = true;
        std::vector<uint8_t> buffer(size_t{1} << 20);
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw foundation::FileError::fromErrno(errno, source.path(), true);
            if (n == 0) break;
            for (ssize_t done = 0; done < n;) {
                const ssize_t written = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
                if (written < 0 && errno == EINTR) continue;
                if (written < 0) throw foundation::FileError::fromErrno(errno, shown, false);
                done += written;
            }
        }
        // On the disk before the index that lists it.
        if (foundation::fileio::flushesToDisk() && ::fsync(out) != 0) throw foundation::FileError::fromErrno(errno, shown, false);
        if (::close(std::exchange(out, -1)) != 0) throw foundation::FileError::fromErrno(errno, shown, false);
        if (::renameat(folder_->fd(), temporary.c_str(), folder_->fd(), name.c_str()) != 0)
            throw foundation::FileError::fromErrno(errno, shown, false);
        closeBoth();
        return true;
    } catch (const foundation::Error&) {
        closeBoth();
        // No half copy is left behind.
        if (created) ::unlinkat(folder_->fd(), temporary.c_str(), 0);
        return false;
    }
}

void SecretStorageProvider::date(const std::string& name, const std::optional<foundation::Date>& taken) const {
    if (!taken || !folder_) return;
    const double seconds = taken->timeIntervalSince1970();
    if (!std::isfinite(seconds)) return;
    const double whole = std::floor(seconds);
    const struct timespec when{static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
    const struct timespec times[2] = {when, when};
    // The copy was just made as a regular file of the folder; a link in its place is not followed.
    ::utimensat(folder_->fd(), name.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

std::optional<StorageAsset> SecretStorageProvider::savePhoto(const SecretStorage::Resource& resource) {
    const foundation::UUID id;
    const auto name = id.uuidString() + ".png";
    beginSaving(id);
    const bool saved = resource.kind == SecretStorage::Resource::Kind::data ? writeIn(name, resource.data.bytes())
                                                                            : copyIn(name, resource.url);
    if (!saved) {
        endSaving(id);
        return std::nullopt;
    }
    date(name, resource.creationDate);
    return StorageAsset::photo({id, archiveURL_.appendingPathComponent(name)});
}

std::optional<StorageAsset> SecretStorageProvider::saveVideo(const foundation::URL& url, std::optional<foundation::Date> creationDate) {
    const foundation::UUID id;
    const auto name = id.uuidString() + ".mp4";
    const auto previewName = id.uuidString() + "_preview.png";
    beginSaving(id);
    bool saved = copyIn(name, url);
    if (saved) {
        date(name, creationDate);
        try {
            // The frame is taken from the source, whose bytes the copy holds: nothing reads the
            // vault's folder by its path.
            auto generator = media::AssetImageGenerator::make(media::URLAsset::make(url));
            generator->appliesPreferredTrackTransform = true;
            auto png = imaging::encodePNG(generator->copyCGImage(media::Time::make(1, 1)));
            if (!png.empty()) saved = writeIn(previewName, png);
        } catch (const std::exception&) {
            saved = false;
        }
    }
    if (!saved) {
        // What was written before the failing step stays, unlisted, as every file no entry names.
        endSaving(id);
        return std::nullopt;
    }
    return StorageAsset::video({id, archiveURL_.appendingPathComponent(name)});
}

// ---- Changes ----

std::optional<std::string> SecretStorageProvider::nameInFolder(const foundation::URL& url) const {
    const auto name = url.lastPathComponent();
    const auto folder = [](const std::filesystem::path& path) { return path.lexically_normal() / ""; };
    if (!folder_ || !vaultFileName(name) ||
        folder(std::filesystem::path(url.path()).parent_path()) != folder(archiveURL_.path()))
        return std::nullopt;
    return name;
}

void SecretStorageProvider::removeFile(const foundation::URL& url) const {
    // One entry of the vault's own folder, never a folder: a link goes, not what it points to.
    auto name = nameInFolder(url);
    if (!name || folder_->isDirectory(*name)) {
        foundation::debugPrint("Not a vault file, left where it is: " + url.path());
        return;
    }
    try {
        if (!folder_->removeEntry(*name)) foundation::debugPrint("A vault file was not removed: " + *name);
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

// ---- Reads ----

std::optional<SecretStorageProvidable::VaultFile> SecretStorageProvider::vaultFile(const foundation::URL& url) const {
    auto name = nameInFolder(url);
    if (!name) return std::nullopt;
    auto modified = regularFileDate(*folder_, *name);
    if (!modified) return std::nullopt;
    return VaultFile{*modified};
}

std::optional<foundation::Data> SecretStorageProvider::contentsOf(const foundation::URL& url) const {
    auto name = nameInFolder(url);
    if (!name) return std::nullopt;
    try {
        return foundation::Data(foundation::fileio::readRegularFileAt(*folder_, *name, maximumItemBytes));
    } catch (const foundation::Error& error) {
        foundation::debugPrint("A vault item was not read: " + error.localizedDescription());
        return std::nullopt;
    }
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
