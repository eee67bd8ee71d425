#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/ReadBounds.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/StorageAsset.hpp"

namespace foundation {
class DispatchQueue;
class FileManager;
class UserDefaults;
}  // namespace foundation

namespace vevizor {

namespace SecretStorage {
// What a photo save stores: the bytes themselves, or a copy of a file.
struct Resource {
    enum class Kind { data, url };
    Kind kind = Kind::data;
    foundation::Data data;
    foundation::URL url;
    // When the original was taken, where the library knows it: the copy's file keeps it as its date.
    std::optional<foundation::Date> creationDate;
    static Resource fromData(foundation::Data bytes, std::optional<foundation::Date> taken = {}) {
        return {Kind::data, std::move(bytes), {}, taken};
    }
    static Resource fromURL(foundation::URL file, std::optional<foundation::Date> taken = {}) {
        return {Kind::url, {}, std::move(file), taken};
    }
};
}  // namespace SecretStorage

// The vault's storage: copies in the app-group folder "secretStorage", their index in the defaults.
class SecretStorageProvidable {
public:
    virtual ~SecretStorageProvidable() = default;
    // The current list, newest batch first; delivered on the storage's queue.
    virtual rx::Observable<std::vector<StorageAsset>> assetsSubject() const = 0;
    // On the calling thread; the index is not touched. None when the copy fails. A copy's file carries
    // the original's creation date when it is given (else the time of the copy).
    virtual std::optional<StorageAsset> savePhoto(const SecretStorage::Resource& resource) = 0;
    virtual std::optional<StorageAsset> saveVideo(const foundation::URL& url, std::optional<foundation::Date> creationDate) = 0;
    std::optional<StorageAsset> saveVideo(const foundation::URL& url) { return saveVideo(url, std::nullopt); }
    // One library change; the outcome is only logged.
    virtual void deleteFromLibrary(const std::vector<std::string>& localIdentifiers) = 0;
    // Adds the items in front, or removes them and their files; then rewrites the index, publishes the
    // list and calls `completion` on the storage's queue with whether the index reached the disk.
    using UpdateCompletion = std::function<void(bool indexWritten)>;
    virtual void update(const std::vector<StorageAsset>& assets, bool isRemoving, UpdateCompletion completion) = 0;


    // Items are read only through the vault's folder: a file of the vault's own directly in it, a
    // regular file (a link, a folder or a device is never read through, nor handed on to be read).
    struct VaultFile {
        // The file's date: the original's creation date, or when the copy was made.
        foundation::Date modified;
    };
    // None when `url` names no such file.
    virtual std::optional<VaultFile> vaultFile(const foundation::URL& url) const = 0;
    // Its bytes, at most `maximumItemBytes`; none when it is not such a file or cannot be read.
    virtual std::optional<foundation::Data> contentsOf(const foundation::URL& url) const = 0;
    static constexpr size_t maximumItemBytes = foundation::readbounds::vaultPicture;
};

class SecretStorageProvider final : public foundation::Object, public SecretStorageProvidable {
public:
    static constexpr const char* cacheKey = "secretAssets";
    // Where an index that does not read is kept, never overwritten.
    static constexpr const char* unreadableKey = "secretAssets.unreadable";

    // The device's instance over the standard defaults and the app-group container.
    static std::shared_ptr<SecretStorageProvider> shared();
    static std::shared_ptr<SecretStorageProvider> make(std::shared_ptr<foundation::FileManager> fileManager,
                                                       std::shared_ptr<foundation::UserDefaults> storage,
                                                       foundation::URL containerURL);

    const foundation::URL& archiveURL() const { return archiveURL_; }

    rx::Observable<std::vector<StorageAsset>> assetsSubject() const override { return assetsSubject_; }
    std::optional<StorageAsset> savePhoto(const SecretStorage::Resource& resource) override;
    using SecretStorageProvidable::saveVideo;
    std::optional<StorageAsset> saveVideo(const foundation::URL& url, std::optional<foundation::Date> creationDate) override;
    void deleteFromLibrary(const std::vector<std::string>& localIdentifiers) override;
    void update(const std::vector<StorageAsset>& assets, bool isRemoving, UpdateCompletion completion) override;
    std::optional<VaultFile> vaultFile(const foundation::URL& url) const override;
    std::optional<foundation::Data> contentsOf(const foundation::URL& url) const override;

    std::string description() const override { return "<SecretStorageProvider>"; }

    SecretStorageProvider(std::shared_ptr<foundation::FileManager> fileManager,
                          std::shared_ptr<foundation::UserDefaults> storage, foundation::URL containerURL);  // use make

private:
    void loadIndex();
    bool saveIndex();
    // Marks a save's copy as not listed yet, or no longer pending.
    void beginSaving(const foundation::UUID& id);
    void endSaving(const foundation::UUID& id);
    // The items whose files are in the folder, newest first: what a lost index is rebuilt from.
    std::vector<StorageAsset> itemsInFolder() const;
    // The entry's file by its name in today's folder: the container may have moved since it was written.
    // The entry re-rooted in today's folder; none when it names no file of the vault's own.
    std::optional<StorageAsset> resolved(StorageAsset asset) const;
    // The name of a file of the vault's own that `url` names directly in its folder.
    std::optional<std::string> nameInFolder(const foundation::URL& url) const;
    void removeFile(const foundation::URL& url) const;
    // Copies into a new file of the folder; false (and nothing left) on failure.
    bool copyIn(const std::string& name, const foundation::URL& source) const;
    bool writeIn(const std::string& name, std::span<const uint8_t> bytes) const;
    // Dates the copy `name` as the original was taken.
    void date(const std::string& name, const std::optional<foundation::Date>& taken) const;
    // Only this user may read the vault's own files, those written before included.
    void makeFilesPrivate() const;

    std::shared_ptr<foundation::FileManager> fileManager_;
    std::shared_ptr<foundation::UserDefaults> storage_;
    foundation::URL archiveURL_;
    // The folder held open, reached without following a link; none when it is refused (a link to
    // somewhere else, not a folder): nothing is then read, written or removed in the vault.
    std::optional<foundation::fileio::OpenFolder> folder_;
    rx::ReplaySubject<std::vector<StorageAsset>> assetsSubject_{1};
    std::vector<StorageAsset> assets_;  // only on the queue
    std::shared_ptr<foundation::DispatchQueue> storagProviderQueue_;
    mutable std::mutex savingLock_;
    std::set<foundation::UUID> saving_;  // copies made, not yet listed
};

}  // namespace vevizor
