#pragma once

// Internal to the library: its shared state.

#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/ReadBounds.hpp"
#include "Platform/Photos/Index.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Photos/ThumbnailStore.hpp"

namespace photos {

inline constexpr const char* originalsDirectory = "Originals";
inline constexpr const char* recentlyDeletedDirectory = "RecentlyDeleted";
inline constexpr const char* cloudDirectory = "Cloud";
inline constexpr const char* thumbnailsDirectory = "Thumbnails";

std::string authorizationKey();
void syncDirectory(const std::filesystem::path& directory);
// Flushes a file's data to the disk; throws LibraryError when it cannot.
void syncFile(const std::filesystem::path& file);
bool isInside(const std::filesystem::path& child, const std::filesystem::path& parent);

struct Snapshot {
    std::vector<AssetPtr> assets;  // library order, not deleted
    std::unordered_map<std::string, std::shared_ptr<const StoredAsset>> stored;
};

struct Library::State {
    std::filesystem::path folder;
    std::shared_ptr<device::Device> device;
    std::unique_ptr<ThumbnailStore> thumbnails;

    mutable std::mutex mutex;  // everything below
    std::unique_ptr<Index> index;
    std::shared_ptr<const Snapshot> snapshot = std::make_shared<Snapshot>();
    AuthorizationStatus status = AuthorizationStatus::notDetermined;
    std::unordered_set<std::string> limited;
    std::vector<std::function<void(AuthorizationStatus)>> authorizationWaiters;
    std::optional<uint64_t> settingsRow;  // the device's Settings row for this library, set once at open
    std::optional<uint64_t> shareActivity;  // the share sheet's saving into this library, set once at open
    std::vector<std::weak_ptr<ChangeObserver>> observers;
    std::vector<std::pair<int64_t, int64_t>> screenshotSizes;
    std::function<bool(FaultPoint)> faultHook;
    bool stopped = false;

    // Changes run one after another; a change waiting for consent holds the line.
    std::mutex changeMutex;
    std::deque<std::function<void()>> waitingChanges;
    bool changeRunning = false;
    // Serialises commits from the library queue, imports and edits.
    std::mutex commitMutex;

    std::shared_ptr<foundation::DispatchQueue> libraryQueue =
        foundation::DispatchQueue::make("photos.library", foundation::DispatchQueue::Attributes::serial,
                                        foundation::QualityOfService::userInitiated);
    std::shared_ptr<foundation::DispatchQueue> notificationQueue =
        foundation::DispatchQueue::make("photos.notifications", foundation::DispatchQueue::Attributes::serial,
                                        foundation::QualityOfService::userInitiated);

    static std::shared_ptr<foundation::DispatchQueue> systemQueue() {
        return foundation::DispatchQueue::global(foundation::QualityOfService::userInitiated);
    }

    // Visible assets for the app's authorisation. Caller holds `mutex`.
    std::shared_ptr<const std::vector<AssetPtr>> visibleLocked() const {
        if (status == AuthorizationStatus::authorized)
            return std::shared_ptr<const std::vector<AssetPtr>>(snapshot, &snapshot->assets);
        auto visible = std::make_shared<std::vector<AssetPtr>>();
        if (status == AuthorizationStatus::limited)
            for (const auto& asset : snapshot->assets)
                if (limited.count(asset->localIdentifier())) visible->push_back(asset);
        return visible;
    }

    // The system's record of each app's access, beside the index: a rebuilt index has lost its copy,
    // and an app that was given access keeps it.
    std::filesystem::path accessFile() const { return folder / "Access.json"; }

    nlohmann::json storedAccess() const {
        std::error_code missing;
        if (!std::filesystem::exists(accessFile(), missing)) return nlohmann::json::object();
        try {
            auto bytes = foundation::fileio::readRegularFile(accessFile(), foundation::readbounds::libraryAccessRecord);
            auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
            if (json.is_object()) return json;
        } catch (const std::exception& error) {
            foundation::systemLog(std::string("Photos: the access record does not read: ") + error.what());
        }
        return nlohmann::json::object();
    }

    void saveAuthorizationLocked() {
        nlohmann::json json{{"status", static_cast<int64_t>(status)},
                            {"limited", std::vector<std::string>(limited.begin(), limited.end())}};
        index->setMeta(authorizationKey(), json.dump());
        nlohmann::json access = storedAccess();
        access[authorizationKey()] = json.dump();
        const std::string text = access.dump();
        try {
            foundation::fileio::writeFileAtomically(accessFile(), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        } catch (const std::exception& error) {
            // The index holds it still; only a rebuild would lose it.
            foundation::systemLog(std::string("Photos: the access record was not written: ") + error.what());
        }
    }

    void loadAuthorizationLocked() {
        auto text = index->meta(authorizationKey());
        if (!text) {
            // A rebuilt (or new) index: the access given before is the record's.
            const nlohmann::json access = storedAccess();
            auto found = access.find(authorizationKey());
            if (found == access.end() || !found->is_string()) return;
            text = found->get<std::string>();
            index->setMeta(authorizationKey(), *text);
        }
        auto json = nlohmann::json::parse(*text, nullptr, false);
        if (json.is_discarded() || !json.is_object()) return;
        int64_t raw = json.value("status", int64_t{0});
        if (raw >= 0 && raw <= 4) status = static_cast<AuthorizationStatus>(raw);
        if (json.contains("limited") && json["limited"].is_array())
            for (const auto& id : json["limited"])
                if (id.is_string()) limited.insert(id.get<std::string>());
    }

    void reloadSnapshotLocked() {
        auto fresh = std::make_shared<Snapshot>();
        for (auto& stored : index->loadAssets()) {
            auto shared = std::make_shared<const StoredAsset>(std::move(stored));
            fresh->assets.push_back(std::make_shared<const Asset>(shared->record, shared->libraryOrder));
            fresh->stored.emplace(shared->record.localIdentifier, shared);
        }
        snapshot = fresh;
    }

    // Puts back every file a crash left moved before its deletion committed.
    void recoverLocked() {
        auto moves = index->pendingMoves();
        if (moves.empty()) return;
        for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
            std::filesystem::path from = folder / it->fromPath;
            std::filesystem::path to = folder / it->toPath;
            std::error_code error;
            if (std::filesystem::exists(to, error) && !std::filesystem::exists(from, error)) {
                std::filesystem::create_directories(from.parent_path(), error);
                std::filesystem::rename(to, from, error);
                if (error) throw IndexError("cannot restore " + from.string() + ": " + error.message());
                syncDirectory(from.parent_path());
            }
        }
        Index::Transaction transaction(*index);
        index->clearPendingMoves();
        transaction.commit();
    }

    // Removes what a change killed between writing its files and its index commit left: the files its
    // placement journal names (under their own name or their temporary "<name>.partial") that no row
    // names, and an asset's folder of Originals it leaves empty that no row names. Only regular files
    // directly in an asset's folder of Originals go: a link is left, never followed, and a folder
    // reached through a link is not entered. Each removal goes to the system log. A sweep that would
    // remove more than one file and more than half of the originals there are is refused and logged:
    // no unfinished change leaves that much, a stale or foreign journal might. The journal is cleared
    // either way. Returns how many files went.
    size_t removeUnfinishedPlacementsLocked() {
        namespace fs = std::filesystem;
        using foundation::fileio::OpenFolder;
        const auto placements = index->pendingPlacements();
        if (placements.empty()) return 0;
        std::unordered_set<std::string> named, namedFolders;
        for (const auto& stored : index->resourcePaths()) {
            const auto path = fs::path(stored).lexically_normal();
            named.insert(path.string());
            namedFolders.insert(path.parent_path().string());
        }
        // The names to look for in each asset folder: a journal entry is Originals/<folder>/<file>.
        std::map<std::string, std::set<std::string>> wanted;
        auto plain = [](const std::string& name) { return !name.empty() && name != "." && name != ".."; };
        for (const auto& placement : placements) {
            const fs::path path(placement);
            const std::vector<fs::path> parts(path.begin(), path.end());
            if (parts.size() != 3 || parts[0] != originalsDirectory || !plain(parts[1].string()) || !plain(parts[2].string()))
                continue;  // nothing the library places there
            if (named.count(path.lexically_normal().string())) continue;
            wanted[parts[1].string()].insert({parts[2].string(), parts[2].string() + ".partial"});
        }
        size_t removed = 0;
        try {
            const auto originals = OpenFolder::open(folder, {originalsDirectory}, false);
            std::map<std::string, OpenFolder> holding;  // the asset folders with something to remove
            std::vector<std::pair<std::string, std::string>> found;
            size_t onDisk = 0;
            for (const auto& assetFolder : originals.names()) {
                if (!originals.isDirectory(assetFolder)) continue;
                auto files = OpenFolder::open(folder, {originalsDirectory, assetFolder}, false);
                const auto want = wanted.find(assetFolder);
                bool holds = false;
                for (const auto& name : files.names()) {
                    if (!files.isRegularFile(name)) continue;
                    ++onDisk;
                    if (want != wanted.end() && want->second.count(name)) {
                        found.emplace_back(assetFolder, name);
                        holds = true;
                    }
                }
                if (holds) holding.emplace(assetFolder, std::move(files));
            }
            auto relative = [](const std::string& assetFolder, const std::string& name) {
                return (fs::path(originalsDirectory) / assetFolder / name).string();
            };
            if (found.size() > 1 && found.size() * 2 > onDisk) {
                foundation::systemLog("Photos: kept " + std::to_string(found.size()) + " of " + std::to_string(onDisk) +
                                      " originals that an unfinished change names: too many to be its own");
                for (const auto& [assetFolder, name] : found)
                    foundation::systemLog("Photos: kept " + relative(assetFolder, name) + ", which no asset names");
            } else {
                for (const auto& [assetFolder, name] : found) {
                    if (!holding.at(assetFolder).removeEntry(name)) continue;
                    ++removed;
                    foundation::systemLog("Photos: removed " + relative(assetFolder, name) +
                                          ", which an unfinished change left and no asset names");
                }
                // A folder a row names (an asset in the bin comes back into it) stays, even empty.
                for (const auto& [assetFolder, files] : holding)
                    if (files.names().empty() && !namedFolders.count((fs::path(originalsDirectory) / assetFolder).string()))
                        ::unlinkat(originals.fd(), assetFolder.c_str(), AT_REMOVEDIR);
            }
        } catch (const std::exception& error) {
            foundation::systemLog(std::string("Photos: the originals could not be tidied: ") + error.what());
        }
        try {
            Index::Transaction transaction(*index);
            index->clearPendingPlacements();
            transaction.commit();
        } catch (const std::exception& error) {
            foundation::systemLog(std::string("Photos: the placement journal was not cleared: ") + error.what());
        }
        return removed;
    }

    // Called at each fault point: when the hook says so, the library stops there as a crash would
    // (nothing more is written, the index is closed) and LibraryStopped is thrown.
    void faultReached(FaultPoint point);

    void deliver(const std::shared_ptr<Change>& change) {
        std::vector<std::shared_ptr<ChangeObserver>> live;
        {
            std::lock_guard lock(mutex);
            std::erase_if(observers, [](const auto& weak) { return weak.expired(); });
            for (const auto& weak : observers)
                if (auto observer = weak.lock()) live.push_back(observer);
        }
        for (auto& observer : live)
            notificationQueue->async([observer, change] { observer->photoLibraryDidChange(change); });
    }

    void enqueueChange(std::function<void()> job) {
        {
            std::lock_guard lock(changeMutex);
            waitingChanges.push_back(std::move(job));
            if (changeRunning) return;
            changeRunning = true;
        }
        startNextChange();
    }

    void startNextChange() {
        std::function<void()> job;
        {
            std::lock_guard lock(changeMutex);
            if (waitingChanges.empty()) {
                changeRunning = false;
                return;
            }
            job = std::move(waitingChanges.front());
            waitingChanges.pop_front();
        }
        libraryQueue->async(std::move(job));
    }

    void commit(LibraryEditor::Pending& pending);
    // Adds the media files (sorted) in one change; `rebuilding` takes the library's own originals back in.
    // `libraryRoot`: the library folder, canonical.
    ImportReport importFiles(const std::vector<std::filesystem::path>& files, const std::filesystem::path& libraryRoot,
                             bool rebuilding);
    // A fresh index from every file of the folder; returns how many assets it holds.
    std::size_t rebuildFromFiles();
    // Whether that rebuild would find originals (files below Originals/).
    bool holdsOriginals() const;
    std::optional<IndexRecovery> recovery;
};

}  // namespace photos
