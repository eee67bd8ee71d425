#include "Platform/Photos/Library.hpp"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/JSONMember.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Photos/ChangeRequest.hpp"
#include "Platform/Photos/Index.hpp"
#include "Platform/Photos/LibraryChange.hpp"
#include "Platform/Photos/LibraryState.hpp"

namespace fs = std::filesystem;

namespace photos {

std::string makeAssetIdentifier() { return foundation::UUID().uuidString(); }

// Makes a directory entry durable after a rename or create.
void syncDirectory(const fs::path& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void syncFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) throw LibraryError(LibraryError::fileFailure, "cannot open " + file.string());
    const int result = ::fsync(fd);
    ::close(fd);
    if (result != 0) throw LibraryError(LibraryError::fileFailure, "cannot write " + file.string());
}

bool isInside(const fs::path& child, const fs::path& parent) {
    auto c = child.lexically_normal().string();
    auto p = parent.lexically_normal().string();
    if (!p.empty() && p.back() != '/') p += '/';
    return c.compare(0, p.size(), p) == 0;
}

std::string authorizationKey() {
    std::string bundle = foundation::environment().bundleIdentifier;
    return "authorization:" + (bundle.empty() ? std::string("default") : bundle);
}

namespace {
constexpr const char* indexName = "Photos.sqlite";
// A rebuilt index is made under this name and renamed into place once whole. Found at an open, it is
// what a rebuild that was cut short left: the rebuild runs again.
constexpr const char* rebuildingName = "Photos.sqlite.rebuilding";
constexpr const char* keptAsidePrefix = "Photos.sqlite.unreadable-";

fs::path withSuffix(fs::path file, const char* suffix) {
    file += suffix;
    return file;
}

// Anything under that name, a link not followed.
bool entryExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The index, opened and read through once; IndexError when it cannot be.
std::unique_ptr<Index> openReadable(const fs::path& file) {
    std::error_code error;
    // SQLite takes an empty file for a new database; an index that was there and lost its content is not.
    if (fs::is_regular_file(file, error) && fs::file_size(file, error) == 0 && !error) throw IndexError("the index is empty");
    auto index = Index::open(file);
    index->verify();
    (void)index->loadAssets(true);
    (void)index->pendingMoves();
    (void)index->pendingPlacements();
    return index;
}

void removeEntry(const fs::path& path) {
    std::error_code error;
    fs::remove(path, error);
    if (error) throw LibraryError(LibraryError::fileFailure, "cannot remove " + path.string() + ": " + error.message());
}

// Makes what a rebuild cut short left empty for the next attempt: its log files go and the file
// itself is cut to nothing, never removed, so that a kill meanwhile still finds the rebuild unfinished.
void emptyUnfinishedIndex(const fs::path& file) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) removeEntry(withSuffix(file, suffix));
    if (!entryExists(file)) return;
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    const bool emptied = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (fd >= 0) ::close(fd);
    if (!emptied) removeEntry(file);  // no file of ours: a link or another kind of entry
}

// The name the unreadable index is kept under: "Photos.sqlite.unreadable-<seconds>[-<n>]", with its
// log files beside it.
struct KeptName {
    long long seconds = 0;
    int n = 0;
    auto operator<=>(const KeptName&) const = default;
    fs::path in(const fs::path& folder) const {
        return folder / (keptAsidePrefix + std::to_string(seconds) + (n ? "-" + std::to_string(n) : ""));
    }
    static std::optional<KeptName> parse(std::string_view name) {
        if (name.rfind(keptAsidePrefix, 0) != 0) return std::nullopt;
        name.remove_prefix(std::strlen(keptAsidePrefix));
        KeptName kept;
        auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), kept.seconds);
        if (failure != std::errc()) return std::nullopt;
        if (end != name.data() + name.size()) {
            if (*end != '-') return std::nullopt;
            auto [last, bad] = std::from_chars(end + 1, name.data() + name.size(), kept.n);
            if (bad != std::errc() || last != name.data() + name.size()) return std::nullopt;
        }
        return kept;
    }
};

// The unreadable index set aside last, if any.
std::optional<fs::path> newestKeptAside(const fs::path& folder) {
    std::optional<KeptName> newest;
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        auto kept = KeptName::parse(it->path().filename().string());
        if (kept && it->is_regular_file(error) && (!newest || *newest < *kept)) newest = kept;
    }
    if (!newest) return std::nullopt;
    return newest->in(folder);
}

// Moves the index and its write-ahead files, those of them that are there, aside under a name of their
// own; `indexMoved` is told between the index and its log files. Returns the index's new name, none
// when it was not there.
std::optional<fs::path> keepAside(const fs::path& file, const std::function<void()>& indexMoved) {
    const fs::path folder = file.parent_path();
    KeptName name{static_cast<long long>(foundation::Date().timeIntervalSince1970()), 0};
    auto taken = [&] {
        for (const char* suffix : {"", "-wal", "-shm"})
            if (entryExists(withSuffix(name.in(folder), suffix))) return true;
        return false;
    };
    while (taken()) ++name.n;
    const fs::path kept = name.in(folder);
    auto move = [&](const char* suffix) {
        const fs::path from = withSuffix(file, suffix);
        if (!entryExists(from)) return false;
        std::error_code error;
        fs::rename(from, withSuffix(kept, suffix), error);
        if (error)
            throw LibraryError(LibraryError::fileFailure, "cannot keep the unreadable index aside: " + error.message());
        return true;
    };
    const bool index = move("");
    if (index) syncDirectory(folder);
    indexMoved();
    const bool wal = move("-wal");
    const bool shm = move("-shm");
    if (wal || shm) syncDirectory(folder);
    if (!index) return std::nullopt;
    return kept;
}

constexpr const char* ofMissingIndexKey = "rebuildOfMissingIndex";

// Whether what a cut-short rebuild left says it was a missing index's; not when it cannot be read.
bool markedAsOfMissingIndex(const fs::path& rebuilding) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(rebuilding, error))) return false;  // no file of ours
    try {
        return Index::open(rebuilding)->meta(ofMissingIndexKey).has_value();
    } catch (const std::exception&) {
        return false;
    }
}

// A new index filled from the library's files, made under a temporary name and renamed into place
// once whole; the unreadable index, as much of it as is still there, is set aside just before. A kill
// at any step leaves the unreadable (or missing) index as it was or the temporary one, never an index
// that names less than the files, and the next open rebuilds again.
IndexRecovery rebuildIndex(Library::State& s, const fs::path& file, std::string reason) {
    const fs::path folder = file.parent_path();
    const fs::path rebuilding = folder / rebuildingName;
    IndexRecovery recovery;
    recovery.reason = std::move(reason);
    const bool resumed = entryExists(rebuilding);
    // A rebuild of a missing index says so in its temporary index: run again, it must not report an
    // index that an earlier rebuild set aside as the one it replaces.
    const bool ofMissingIndex = resumed ? markedAsOfMissingIndex(rebuilding) : !entryExists(file);
    s.index.reset();
    emptyUnfinishedIndex(rebuilding);
    s.index = Index::open(rebuilding);
    if (ofMissingIndex) s.index->setMeta(ofMissingIndexKey, "1");
    syncDirectory(folder);
    s.faultReached(FaultPoint::rebuildBegun);
    recovery.rebuiltAssets = s.rebuildFromFiles();
    s.faultReached(FaultPoint::rebuildFilled);
    s.index->makeStandalone();
    s.index.reset();
    syncFile(rebuilding);
    s.faultReached(FaultPoint::rebuildClosed);
    auto kept = keepAside(file, [&] { s.faultReached(FaultPoint::unreadableIndexKeptAside); });
    s.faultReached(FaultPoint::unreadableLogKeptAside);
    // A rebuild that runs again kept the index aside the first time; one of a missing index kept none.
    if (!kept && !ofMissingIndex) kept = newestKeptAside(folder);
    if (kept) recovery.keptAs = *kept;
    std::error_code error;
    fs::rename(rebuilding, file, error);
    if (error) throw LibraryError(LibraryError::fileFailure, "cannot put the rebuilt index in place: " + error.message());
    syncDirectory(folder);
    s.faultReached(FaultPoint::rebuildPlaced);
    s.index = Index::open(file);
    if (ofMissingIndex) s.index->removeMeta(ofMissingIndexKey);  // left by a kill just before, it is never read
    return recovery;
}

// The index of the library in `s.folder`: the one there when it reads; else (unreadable, its rebuild
// cut short, or missing while originals are there) a rebuilt one; a new one for a new library.
void openIndex(Library::State& s) {
    const fs::path file = s.folder / indexName;
    const fs::path rebuilding = s.folder / rebuildingName;
    std::optional<std::string> damage;
    if (entryExists(file)) {
        try {
            s.index = openReadable(file);
        } catch (const IndexError& error) {
            damage = error.what();
        }
    } else if (entryExists(rebuilding)) {
        damage = "its rebuild was cut short";
    } else if (s.holdsOriginals()) {
        // Only the library writes originals: a library that has some is not new, its index was lost.
        damage = "the index is missing";
    }
    if (!damage) {
        if (!s.index) s.index = Index::open(file);
        // An index that reads was put in place whole: whatever else carries the temporary name is no
        // rebuild's any more.
        for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
            std::error_code error;
            if (fs::remove(withSuffix(rebuilding, suffix), error))
                foundation::systemLog("Photos: removed " + withSuffix(rebuilding, suffix).filename().string());
            else if (error)
                foundation::systemLog("Photos: cannot remove " + withSuffix(rebuilding, suffix).string() + ": " + error.message());
        }
        return;
    }
    // Nothing of the unreadable file is lost or trusted: it is kept aside and the library is read
    // again from its files, so that no photo drops out of it.
    s.recovery = rebuildIndex(s, file, *damage);
    foundation::systemLog("Photos: " + s.recovery->error().localizedDescription());
}
}  // namespace

LibraryError IndexRecovery::error() const {
    const std::string kept = keptAs.empty() ? std::string("; the library") : "; it was kept as " + keptAs.filename().string() + " and the library";
    return LibraryError(LibraryError::indexRebuilt,
                        "The photo library's index could not be read (" + reason + ")" + kept +
                            " was rebuilt from its files (" + std::to_string(rebuiltAssets) +
                            (rebuiltAssets == 1 ? " item)" : " items)"));
}

Library::Library() : state_(std::make_unique<State>()) {}
Library::~Library() {
    if (state_->device && state_->settingsRow) state_->device->removeSettingsRow(*state_->settingsRow);
    if (state_->device && state_->shareActivity) state_->device->removeShareActivity(*state_->shareActivity);
}

namespace {
constexpr const char* accessNone = "None";
constexpr const char* accessLimited = "Limited Access";
constexpr const char* accessFull = "Full Access";
}  // namespace

// The Settings app's "Photos" row: changing it there changes what the app may see.
void Library::addSettingsRow() {
    std::weak_ptr<Library> weak = weakAs<Library>();
    device::SettingsRow row;
    row.title = "Photos";
    row.options = {accessNone, accessLimited, accessFull};
    // A privacy access: the phone ends the app when it changes here.
    row.endsAppWhenChanged = true;
    row.place = 20;
    row.value = [weak]() -> std::string {
        auto self = weak.lock();
        if (!self) return {};
        switch (self->authorizationStatus()) {
            case AuthorizationStatus::notDetermined: return {};
            case AuthorizationStatus::authorized: return accessFull;
            case AuthorizationStatus::limited: return accessLimited;
            case AuthorizationStatus::denied:
            case AuthorizationStatus::restricted: return accessNone;
        }
        return {};
    };
    row.choose = [weak](const std::string& option) {
        auto self = weak.lock();
        if (!self) return;
        std::lock_guard lock(self->state_->mutex);
        State& s = *self->state_;
        if (option == accessFull) s.status = AuthorizationStatus::authorized;
        else if (option == accessLimited) s.status = AuthorizationStatus::limited;  // the subset chosen before
        else s.status = AuthorizationStatus::denied;
        s.saveAuthorizationLocked();
    };
    state_->settingsRow = state_->device->addSettingsRow(std::move(row));
}

std::shared_ptr<Library> Library::open(const fs::path& folder, std::shared_ptr<device::Device> device) {
    return open(folder, std::move(device), {});
}

std::shared_ptr<Library> Library::open(const fs::path& folder, std::shared_ptr<device::Device> device,
                                       std::function<bool(FaultPoint)> faultHook) {
    std::shared_ptr<Library> library(new Library());
    State& s = *library->state_;
    s.folder = folder;
    s.device = std::move(device);
    s.faultHook = std::move(faultHook);
    s.thumbnails = std::make_unique<ThumbnailStore>(folder / thumbnailsDirectory);
    s.thumbnails->removeLeftovers();
    fs::create_directories(folder / originalsDirectory);
    fs::create_directories(folder / recentlyDeletedDirectory);
    if (s.device) {
        const auto& screen = s.device->settings().screen;
        s.screenshotSizes.emplace_back(static_cast<int64_t>(screen.width * screen.scale),
                                       static_cast<int64_t>(screen.height * screen.scale));
    }
    try {
        openIndex(s);
    } catch (const LibraryStopped&) {
        throw LibraryError(LibraryError::libraryStopped, "the photo library stopped while it opened");
    }
    {
        std::lock_guard lock(s.mutex);
        s.recoverLocked();
        s.removeUnfinishedPlacementsLocked();
        s.loadAuthorizationLocked();
        s.reloadSnapshotLocked();
    }
    if (s.device) {
        library->addSettingsRow();
        library->addShareActivity();
    }
    return library;
}

std::shared_ptr<Library> Library::shared() {
    static std::mutex mutex;
    static std::shared_ptr<Library> library;
    static std::shared_ptr<device::Device> openedFor;
    auto device = device::Device::current();
    if (!device) foundation::fatalError("Library::shared(): no device is installed");
    std::lock_guard lock(mutex);
    if (!library || openedFor != device) {
        library = open(device->folder().photoLibraryDirectory(), device);
        openedFor = device;
    }
    return library;
}

const fs::path& Library::folder() const { return state_->folder; }

std::optional<IndexRecovery> Library::indexRecovery() const {
    std::lock_guard lock(state_->mutex);
    return state_->recovery;
}

// ---- Authorisation ----

AuthorizationStatus Library::authorizationStatus(AccessLevel) const {
    std::lock_guard lock(state_->mutex);
    return state_->status;
}

void Library::setAuthorization(AuthorizationStatus status, std::vector<std::string> limitedIdentifiers) {
    std::lock_guard lock(state_->mutex);
    state_->status = status;
    state_->limited = {limitedIdentifiers.begin(), limitedIdentifiers.end()};
    state_->saveAuthorizationLocked();
}

// How the device's selection prompt names a photo: its kind and when it was taken.
std::string choiceLabel(const Asset& asset) {
    std::string kind = "Photo";
    if (asset.mediaType() == AssetMediaType::video) kind = "Video";
    else if (asset.mediaSubtypes() & AssetMediaSubtype::photoScreenshot) kind = "Screenshot";
    else if (asset.mediaSubtypes() & AssetMediaSubtype::photoLive) kind = "Live Photo";
    if (!asset.creationDate()) return kind;
    foundation::DateFormatter formatter;
    formatter.setDateStyle(foundation::DateFormatter::Style::medium);
    formatter.setTimeStyle(foundation::DateFormatter::Style::short_);
    return kind + ", " + formatter.string(*asset.creationDate());
}

namespace {

bool asksToChoose(const device::PromptAnswer& answer) {
    auto found = answer.detail.find("choose");
    return found != answer.detail.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

nlohmann::json Library::choiceOf(const Asset& asset) const {
    const bool video = asset.mediaType() == AssetMediaType::video;
    nlohmann::json choice{{"identifier", asset.localIdentifier()}, {"label", choiceLabel(asset)}};
    if (auto file = fileOf(asset, video ? AssetResourceType::video : AssetResourceType::photo)) {
        choice["file"] = file->string();
        choice["video"] = video;
    }
    return choice;
}

nlohmann::json Library::limitedLibraryChoices() const {
    std::vector<std::pair<AssetPtr, bool>> offered;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& asset : FetchQuery{}.run(state_->snapshot->assets))
            offered.emplace_back(asset, state_->limited.count(asset->localIdentifier()) > 0);
    }
    nlohmann::json choices = nlohmann::json::array();
    for (const auto& [asset, selected] : offered) {
        auto choice = choiceOf(*asset);
        choice["selected"] = selected;
        choices.push_back(std::move(choice));
    }
    return choices;
}

void Library::requestAuthorization(AccessLevel level, std::function<void(AuthorizationStatus)> handler) {
    auto self = sharedAs<Library>();
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        if (s.status != AuthorizationStatus::notDetermined) {
            AuthorizationStatus status = s.status;
            State::systemQueue()->async([handler, status] { handler(status); });
            return;
        }
        s.authorizationWaiters.push_back(std::move(handler));
        if (s.authorizationWaiters.size() > 1) return;  // the prompt is already up
    }
    auto settle = [self](AuthorizationStatus status, const nlohmann::json& identifiers) {
        State& s = *self->state_;
        std::vector<std::function<void(AuthorizationStatus)>> waiters;
        {
            std::lock_guard lock(s.mutex);
            s.status = status;
            s.limited.clear();
            if (identifiers.is_array())
                for (const auto& id : identifiers)
                    if (id.is_string()) s.limited.insert(id.get<std::string>());
            s.saveAuthorizationLocked();
            waiters.swap(s.authorizationWaiters);
        }
        for (auto& waiter : waiters) State::systemQueue()->async([waiter, status] { waiter(status); });
    };
    auto answered = [self, settle](const device::PromptAnswer& answer) {
        if (answer.value == "allow") return settle(AuthorizationStatus::authorized, {});
        if (answer.value == "restricted") return settle(AuthorizationStatus::restricted, {});
        if (answer.value != "limited") return settle(AuthorizationStatus::denied, {});
        if (!asksToChoose(answer) || !self->state_->device)
            return settle(AuthorizationStatus::limited, foundation::json::memberOr(answer.detail, "identifiers", nlohmann::json::array()));
        // The app's request is answered once the person has picked the photos it may see.
        self->state_->device->presentPrompt(
            device::PromptKind::limitedLibraryPicker, {{"choices", self->limitedLibraryChoices()}},
            [self, settle](const device::PromptAnswer& picked) {
                if (picked.value == "select")
                    return settle(AuthorizationStatus::limited, foundation::json::memberOr(picked.detail, "identifiers", nlohmann::json::array()));
                nlohmann::json kept = nlohmann::json::array();
                {
                    std::lock_guard lock(self->state_->mutex);
                    for (const auto& id : self->state_->limited) kept.push_back(id);
                }
                settle(AuthorizationStatus::limited, kept);
            });
    };
    if (!s.device) {
        answered(device::PromptAnswer("deny"));
        return;
    }
    s.device->presentPrompt(device::PromptKind::photoAuthorization,
                            {{"accessLevel", level == AccessLevel::readWrite ? "readWrite" : "addOnly"}}, answered);
}

// ---- Fetches ----

std::shared_ptr<FetchResult> Library::fetch(const FetchQuery& query) const {
    std::shared_ptr<const std::vector<AssetPtr>> visible;
    {
        std::lock_guard lock(state_->mutex);
        visible = state_->visibleLocked();
    }
    return std::make_shared<FetchResult>(query.run(*visible), query);
}

std::shared_ptr<FetchResult> Library::fetchAssets(const FetchOptions* options) const {
    FetchQuery query;
    if (options) query.options = *options;
    return fetch(query);
}

std::shared_ptr<FetchResult> Library::fetchAssets(AssetMediaType mediaType, const FetchOptions* options) const {
    FetchQuery query{FetchQuery::Source::mediaType, mediaType};
    if (options) query.options = *options;
    return fetch(query);
}

std::shared_ptr<FetchResult> Library::fetchAssets(const std::vector<std::string>& localIdentifiers,
                                                  const FetchOptions* options) const {
    FetchQuery query{FetchQuery::Source::localIdentifiers, AssetMediaType::unknown, localIdentifiers};
    if (options) query.options = *options;
    return fetch(query);
}

std::shared_ptr<FetchResult> Asset::fetchAssets(const FetchOptions* options) { return Library::shared()->fetchAssets(options); }
std::shared_ptr<FetchResult> Asset::fetchAssets(AssetMediaType mediaType, const FetchOptions* options) {
    return Library::shared()->fetchAssets(mediaType, options);
}
std::shared_ptr<FetchResult> Asset::fetchAssets(const std::vector<std::string>& ids, const FetchOptions* options) {
    return Library::shared()->fetchAssets(ids, options);
}

// ---- Resources ----

std::vector<AssetResourcePtr> Library::assetResources(const Asset& asset) const {
    std::shared_ptr<const StoredAsset> stored;
    {
        std::lock_guard lock(state_->mutex);
        auto found = state_->snapshot->stored.find(asset.localIdentifier());
        if (found == state_->snapshot->stored.end()) return {};
        stored = found->second;
    }
    std::vector<AssetResourcePtr> resources;
    for (const auto& r : stored->resources) {
        std::optional<int64_t> size;
        if (!r.sizeUnreadable) {
            std::error_code error;
            auto onDisk = fs::file_size(state_->folder / r.path, error);
            if (!error)
                size = static_cast<int64_t>(onDisk);
            else if (stored->record.cloudOnly)
                size = r.fileSize;
        }
        resources.push_back(std::make_shared<const AssetResource>(r.type, stored->record.localIdentifier,
                                                                  r.originalFilename, r.uniformTypeIdentifier, size));
    }
    return resources;
}

std::optional<fs::path> Library::fileOf(const Asset& asset, AssetResourceType type) const {
    std::lock_guard lock(state_->mutex);
    auto found = state_->snapshot->stored.find(asset.localIdentifier());
    if (found == state_->snapshot->stored.end()) return std::nullopt;
    for (const auto& r : found->second->resources) {
        if (r.type != type) continue;
        fs::path path = state_->folder / r.path;
        std::error_code error;
        if (fs::is_regular_file(path, error)) return path;
    }
    return std::nullopt;
}

std::optional<fs::path> Library::cloudCopyOf(const Asset& asset, AssetResourceType type) const {
    std::lock_guard lock(state_->mutex);
    auto found = state_->snapshot->stored.find(asset.localIdentifier());
    if (found == state_->snapshot->stored.end() || !found->second->record.cloudOnly) return std::nullopt;
    for (const auto& r : found->second->resources) {
        if (r.type != type) continue;
        fs::path path = state_->folder / cloudDirectory / r.path;
        std::error_code error;
        if (fs::is_regular_file(path, error)) return path;
    }
    return std::nullopt;
}

const ThumbnailStore& Library::thumbnails() const { return *state_->thumbnails; }

// ---- Observation ----

void Library::registerChangeObserver(const std::shared_ptr<ChangeObserver>& observer) {
    std::lock_guard lock(state_->mutex);
    for (const auto& weak : state_->observers)
        if (weak.lock() == observer) return;
    state_->observers.push_back(observer);
}

void Library::unregisterChangeObserver(const std::shared_ptr<ChangeObserver>& observer) {
    std::lock_guard lock(state_->mutex);
    std::erase_if(state_->observers, [&](const auto& weak) { return weak.expired() || weak.lock() == observer; });
}

void Library::setFaultHook(std::function<bool(FaultPoint)> hook) {
    std::lock_guard lock(state_->mutex);
    state_->faultHook = std::move(hook);
}

bool Library::hasStopped() const {
    std::lock_guard lock(state_->mutex);
    return state_->stopped;
}

void Library::setScreenshotPixelSizes(std::vector<std::pair<int64_t, int64_t>> sizes) {
    std::lock_guard lock(state_->mutex);
    state_->screenshotSizes = std::move(sizes);
}

}  // namespace photos
