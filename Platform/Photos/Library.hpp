#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Photos/Asset.hpp"
#include "Platform/Photos/AssetResource.hpp"
#include "Platform/Photos/ChangeDetails.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Platform/Photos/MediaProbe.hpp"

namespace device {
class Device;
}

namespace photos {

class LibraryEditor;
class ThumbnailStore;
struct StoredAsset;

// Errors of changes. Codes: 3 access denied, 4 the user refused the deletion, 5 a file cannot be read
// or written, 6 the library stopped (a simulated crash), 7 the index could not be read and was rebuilt.
class LibraryError : public foundation::Error {
public:
    enum Code : long { accessDenied = 3, userDeclined = 4, fileFailure = 5, libraryStopped = 6, indexRebuilt = 7 };
    LibraryError(Code code, std::string message) : foundation::Error("PhotosLibrary", code, std::move(message)) {}
};

class ChangeObserver {
public:
    virtual ~ChangeObserver() = default;
    // On the library's serial notification queue (never main), once per committed change.
    virtual void photoLibraryDidChange(const std::shared_ptr<Change>& change) = 0;
};

struct ImportReport {
    std::vector<std::string> addedIdentifiers;
    // Files already in the library, and files that are not media or cannot be read.
    std::vector<std::filesystem::path> skipped;
    std::vector<std::filesystem::path> unreadable;
};

// What opening found when the index could not be read (cut short, overwritten, a damaged page, empty),
// was missing while the library held originals, or when a rebuild of it had been cut short: the file
// (when there was one) was kept aside and the library rebuilt from the
// media files in its folder (dates and kinds from their metadata; originals keep the identifiers their
// folders are named after), so no photo drops out. What the files cannot tell is lost: bursts,
// favourites, hidden flags, the app's access.
struct IndexRecovery {
    std::string reason;
    // The unreadable index as it was kept; empty when none was found.
    std::filesystem::path keptAs;
    std::size_t rebuiltAssets = 0;
    // The same, as an error to show (code indexRebuilt).
    LibraryError error() const;
};

// Where a fault can be injected into a change: a deletion's files moved before the index commits; a
// change's new files written under their temporary names, and renamed into place, before the index
// names them. And each step of an open's rebuild of an unreadable or missing index, in order: the new
// index made under its temporary name, filled from the files, closed as one file, the unreadable index
// set aside (its file, then its log files; as much as is there), the new index moved into place.
enum class FaultPoint {
    afterFileMoves,
    afterNewFilesWritten,
    afterNewFilesPlaced,
    rebuildBegun,
    rebuildFilled,
    rebuildClosed,
    unreadableIndexKeptAside,
    unreadableLogKeptAside,
    rebuildPlaced,
};

// The photo library of one device folder:
//   Photos.sqlite            the index (WAL)
//   Photos.sqlite.rebuilding a rebuilt index until it is whole and renamed into place
//   Photos.sqlite.unreadable-<seconds>[-<n>]  an unreadable index kept aside, never removed
//   Originals/<id>/<name>    files added by creation requests, builders and imports from outside
//   RecentlyDeleted/<id>/    files of deleted assets (the index keeps them, marked)
//   Cloud/                   what a download of a cloud-only asset brings, at its local path
//   Thumbnails/              a small copy of every image asset (see ThumbnailStore)
// Any other file below the folder belongs to the asset an import made for it.
// How the device's selection prompts name an asset: its kind and when it was taken.
std::string choiceLabel(const Asset& asset);

class Library final : public foundation::Object {
public:
    // The library of Device::current(), opened on first use and again when the device changes.
    static std::shared_ptr<Library> shared();
    // Opens (creating) the library in `folder`, undoing any deletion a crash interrupted, rebuilding an
    // index that cannot be read (again, when a rebuild was cut short) and removing what a change killed
    // before its index commit left. Prompts go to `device` (when null, deletions and authorisation
    // requests fail as declined).
    static std::shared_ptr<Library> open(const std::filesystem::path& folder, std::shared_ptr<device::Device> device);
    // The same with the fault hook (setFaultHook) installed first, so that it sees the open's own steps
    // too; one that stops the library there makes the open throw (libraryStopped).
    static std::shared_ptr<Library> open(const std::filesystem::path& folder, std::shared_ptr<device::Device> device,
                                         std::function<bool(FaultPoint)> faultHook);
    ~Library() override;

    const std::filesystem::path& folder() const;
    // Set when this opening found the index unreadable, or its rebuild unfinished, and rebuilt it.
    std::optional<IndexRecovery> indexRecovery() const;
    std::filesystem::path recentlyDeletedFolder() const { return folder() / "RecentlyDeleted"; }

    // ---- Authorisation (per app, kept in the index) ----
    AuthorizationStatus authorizationStatus(AccessLevel level = AccessLevel::readWrite) const;
    // Asks the device once; later calls answer the stored status. `handler` runs on a system queue.
    void requestAuthorization(AccessLevel level, std::function<void(AuthorizationStatus)> handler);
    // The status and, for limited access, the identifiers the app may see (test hook and device setup).
    void setAuthorization(AuthorizationStatus status, std::vector<std::string> limitedIdentifiers = {});
    // What the device's limited-library selection prompt offers: every photo a fetch of all assets
    // gives, in library order, as choiceOf gives them with "selected" (in the subset).
    nlohmann::json limitedLibraryChoices() const;
    // How the device's selection prompts offer `asset`: {"identifier", "label" (choiceLabel), "file" and
    // "video"} (the local file shown as its picture; no "file" for one only in the cloud).
    nlohmann::json choiceOf(const Asset& asset) const;

    // ---- Fetches: synchronous, any thread; empty unless authorised (limited: the chosen subset) ----
    std::shared_ptr<FetchResult> fetchAssets(const FetchOptions* options = nullptr) const;
    std::shared_ptr<FetchResult> fetchAssets(AssetMediaType mediaType, const FetchOptions* options = nullptr) const;
    std::shared_ptr<FetchResult> fetchAssets(const std::vector<std::string>& localIdentifiers,
                                             const FetchOptions* options = nullptr) const;
    std::shared_ptr<FetchResult> fetch(const FetchQuery& query) const;

    // ---- Resources ----
    // In order: the main still or video, then a live photo's paired video. "fileSize" comes from the
    // index, checked against the file: a file of another size gives its own size, a missing local
    // file (not in the cloud) none.
    std::vector<AssetResourcePtr> assetResources(const Asset& asset) const;
    // The local file of the asset's resource of `type`; none when it has none or it is only in the cloud.
    std::optional<std::filesystem::path> fileOf(const Asset& asset, AssetResourceType type) const;
    // For a cloud-only asset: the copy a download brings (kept below Cloud/), if there is one.
    std::optional<std::filesystem::path> cloudCopyOf(const Asset& asset, AssetResourceType type) const;
    // The small copies of the image assets, kept beside the index (the image manager reads them).
    const ThumbnailStore& thumbnails() const;

    // ---- Observation: held weakly; registering twice is one registration ----
    void registerChangeObserver(const std::shared_ptr<ChangeObserver>& observer);
    void unregisterChangeObserver(const std::shared_ptr<ChangeObserver>& observer);

    // ---- Changes ----
    // `changeBlock` runs on the library queue and records requests (AssetChangeRequest); they commit
    // together. `completion(success, error)` runs on a system queue. Deletions first ask the device.
    using ChangeCompletion = std::function<void(bool success, std::exception_ptr error)>;
    void performChanges(std::function<void()> changeBlock, ChangeCompletion completion);
    // The same, waiting for the outcome; throws the error. Not on the library queue.
    void performChangesAndWait(std::function<void()> changeBlock);

    // ---- Import and edits by others ----
    // Adds every media file below `folder` not added before, in one change. Files outside the library
    // folder are copied into it. Synchronous.
    ImportReport import(const std::filesystem::path& folder);
    // The same for the media files named (a file of no media kind is skipped).
    ImportReport importFiles(const std::vector<std::filesystem::path>& files);
    // Screenshot rule of the device: a PNG of exactly one of these pixel sizes counts as a screenshot.
    void setScreenshotPixelSizes(std::vector<std::pair<int64_t, int64_t>> sizes);
    // What another app (or a test) does to the library: applied in one change, seen by observers like
    // any other. Returns once committed.
    void edit(const std::function<void(LibraryEditor&)>& body);

    // ---- Fault injection ----
    // Called at each fault point of a change; returning true stops the library there as a crash
    // would: nothing more is written, no completion runs, and the library refuses further work.
    void setFaultHook(std::function<bool(FaultPoint)> hook);
    bool hasStopped() const;

    struct State;

private:
    void addSettingsRow();
    // The share sheet's Save Image / Save Video: what is shared goes into the library, as the phone's
    // share sheet saves it.
    void addShareActivity();
    friend class LibraryEditor;
    friend class AssetChangeRequest;
    Library();
    std::unique_ptr<State> state_;
};

// One file of a test asset: copied from `source`, or a placeholder of `size` bytes.
struct TestFile {
    std::optional<std::filesystem::path> source;
    int64_t size = 1024;
    std::string originalFilename;
};

// An asset as a test or another app adds it. An empty identifier gets a new one.
struct TestAsset {
    AssetRecord record;
    TestFile main;
    // For a live photo: its paired video (the live bit is set when present).
    std::optional<TestFile> pairedVideo;
    // The index holds no readable size for the main resource.
    bool sizeUnreadable = false;
    // No resource at all.
    bool noResources = false;
};

// Edits applied inside one change by Library::edit (the "another app" of tests).
class LibraryEditor {
public:
    // Returns the new asset's identifier.
    std::string add(TestAsset asset);
    // Changes the record of an existing asset (its identifier stays).
    void update(const std::string& localIdentifier, const std::function<void(AssetRecord&)>& change);
    // Moves the asset to the recently-deleted folder, as a deletion with consent does.
    void remove(const std::string& localIdentifier);

    struct Pending;
    explicit LibraryEditor(Pending& pending) : pending_(pending) {}

private:
    Pending& pending_;
};

}  // namespace photos
