/*
 * Media files on disk become library assets here. A folder, a list of files or, for a rebuild, the
 * library's own folder is first reduced to paths with a known media extension; these are then
 * probed, split into stills and videos, matched into live photos and gathered into one pending
 * change that a single commit applies. The state mutex is taken for brief reads and released
 * before probing and before the commit call. An exception on the way leaves the batch uncommitted,
 * while an unreadable or already imported file is just reported.
 */
#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <set>

#include "Platform/Photos/LibraryChange.hpp"
#include "Platform/Photos/LibraryState.hpp"

namespace fs = std::filesystem;

namespace photos {

namespace {

struct Found {
    fs::path path;
    MediaInfo info;
    // Set on a video once a still has claimed it, so that no second still takes it and it does not
    // become an asset of its own.
    bool paired = false;
};

std::string lowered(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 127 can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Library files an import must not take for new media. A rebuild of the index takes the originals
// too; it leaves the deleted ones and the cloud's copies out.
bool isLibraryInternal(const fs::path& path, const fs::path& libraryRoot, bool rebuilding) {
    if (!isInside(path, libraryRoot)) return false;
    auto relative = path.lexically_relative(libraryRoot);
    // Only the first component below the root decides, so a folder of the same name deeper down
    // does not count. The root itself gives ".", which matches nothing.
    auto first = relative.begin() == relative.end() ? std::string() : relative.begin()->string();
    if (first == originalsDirectory) return !rebuilding;
    // The prefix test also covers files whose names go on after the database's, such as
    // Photos.sqlite-wal.
    return first == recentlyDeletedDirectory || first == thumbnailsDirectory || (rebuilding && first == cloudDirectory) ||
           first.rfind("Photos.sqlite", 0) == 0;
}

std::vector<fs::path> mediaFilesBelow(const fs::path& root, const fs::path& libraryRoot, bool rebuilding) {
    std::vector<fs::path> files;
    std::error_code error;
    // With the error code, a root that cannot be opened gives an empty list, and a failed step
    // ends the walk with what was found so far.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        std::string name = path.filename().string();
        if (!name.empty() && name.front() == '.') {
            // Skipping the entry alone would still let the walk descend into it, so a hidden
            // folder needs its recursion turned off too.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory()) {
            if (isLibraryInternal(path, libraryRoot, rebuilding)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || isLibraryInternal(path, libraryRoot, rebuilding)) continue;
        if (mediaTypeOfExtension(path) != AssetMediaType::unknown) files.push_back(path);
    }
    // Directory order is unspecified. Sorting makes repeated imports agree on which of several
    // candidates gets paired and on the order of the report.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

ImportReport Library::import(const fs::path& folder) {
    State& s = *state_;
    // Both paths are made canonical so that the comparisons between them work on one spelling,
    // with links and ".." resolved.
    const fs::path libraryRoot = fs::weakly_canonical(s.folder);
    return s.importFiles(mediaFilesBelow(fs::weakly_canonical(folder), libraryRoot, false), libraryRoot, false);
}

ImportReport Library::importFiles(const std::vector<fs::path>& files) {
    State& s = *state_;
    const fs::path libraryRoot = fs::weakly_canonical(s.folder);
    std::vector<fs::path> media;
    // Files named one by one are filtered by extension only; the library's internal folders are
    // not excluded here as they are in a folder scan.
    for (const auto& file : files)
        if (mediaTypeOfExtension(file) != AssetMediaType::unknown) media.push_back(fs::weakly_canonical(file));
    return s.importFiles(media, libraryRoot, false);
}

std::size_t Library::State::rebuildFromFiles() {
    const fs::path libraryRoot = fs::weakly_canonical(folder);
    // A live photo counts once, since its still and video make one asset.
    return importFiles(mediaFilesBelow(libraryRoot, libraryRoot, true), libraryRoot, true).addedIdentifiers.size();
}

bool Library::State::holdsOriginals() const {
    const fs::path libraryRoot = fs::weakly_canonical(folder);
    // This is the scan a rebuild uses, so hidden files and unknown extensions do not count as
    // originals. Nothing is probed, so a file found here may still prove unreadable.
    const auto files = mediaFilesBelow(libraryRoot, libraryRoot, true);
    return std::any_of(files.begin(), files.end(), [&](const fs::path& file) {
        const auto relative = file.lexically_relative(libraryRoot);
        return relative.begin() != relative.end() && *relative.begin() == originalsDirectory;
    });
}

ImportReport Library::State::importFiles(const std::vector<fs::path>& files, const fs::path& libraryRoot, bool rebuilding) {
    State& s = *this;
    ImportReport report;

    std::vector<std::pair<int64_t, int64_t>> screenshotSizes;
    {
        std::lock_guard lock(s.mutex);
        screenshotSizes = s.screenshotSizes;
    }
    // The maps below keep pointers to elements of these vectors, so neither may grow or be
    // reordered once pairing has begun.
    std::vector<Found> stills, videos;
    for (const auto& path : files) {
        auto info = probeMedia(path);
        if (!info) {
            report.unreadable.push_back(path);
            continue;
        }
        if (info->mediaType == AssetMediaType::image && lowered(path.extension().string()) == ".png" &&
            std::find(screenshotSizes.begin(), screenshotSizes.end(), std::pair{info->pixelWidth, info->pixelHeight}) !=
                screenshotSizes.end())
            info->mediaSubtypes |= AssetMediaSubtype::photoScreenshot;
        (info->mediaType == AssetMediaType::image ? stills : videos).push_back({path, *info});
    }

    // Live photos: a still and a video sharing a content identifier, else a base name in one folder.
    std::map<std::string, Found*> videoByContent, videoByName;
    // emplace keeps the first video for a key. With IMG_1.MOV and IMG_1.mp4 in one sorted folder,
    // the first holds the name and the second stays a video of its own.
    for (auto& video : videos) {
        if (video.info.contentIdentifier) videoByContent.emplace(*video.info.contentIdentifier, &video);
        videoByName.emplace(lowered((video.path.parent_path() / video.path.stem()).string()), &video);
    }
    std::map<const Found*, Found*> pairOf;
    for (auto& still : stills) {
        Found* video = nullptr;
        if (still.info.contentIdentifier) {
            auto found = videoByContent.find(*still.info.contentIdentifier);
            if (found != videoByContent.end() && !found->second->paired) video = found->second;
        }
        if (!video) {
            // The name is tried only when the content identifier gave no video, and only if at
            // least one side lacks an identifier; two files that both carry one are never joined
            // by name. Case is ignored: /a/IMG_1.HEIC and /a/img_1.mov both give the key /a/img_1.
            auto found = videoByName.find(lowered((still.path.parent_path() / still.path.stem()).string()));
            if (found != videoByName.end() && !found->second->paired &&
                (!found->second->info.contentIdentifier || !still.info.contentIdentifier))
                video = found->second;
        }
        if (video) {
            // The first still wins: with IMG_1.HEIC, IMG_1.JPG and IMG_1.MOV in sorted order and
            // no identifiers, the HEIC takes the video and the JPG becomes a plain photo.
            video->paired = true;
            pairOf[&still] = video;
        }
    }

    LibraryEditor::Pending pending;
    std::set<std::string> usedIdentifiers;
    // A file already inside the library is recorded where it lies, relative to the root. One from
    // outside gets a path in a folder named after the asset's identifier and is queued in
    // pending.files. file_size throws if the file has vanished, which ends the import before the
    // commit.
    auto resourceFor = [&](const Found& found, AssetResourceType type, const std::string& id) {
        ResourceRecord resource;
        resource.type = type;
        resource.originalFilename = found.path.filename().string();
        resource.fileSize = static_cast<int64_t>(fs::file_size(found.path));
        resource.uniformTypeIdentifier = found.info.uniformTypeIdentifier;
        if (isInside(found.path, libraryRoot)) {
            resource.path = found.path.lexically_relative(libraryRoot).string();
        } else {
            resource.path = (fs::path(originalsDirectory) / id / resource.originalFilename).string();
            pending.files.push_back({found.path, 0, resource.path});
        }
        return resource;
    };
    // The first file supplies the asset's type, dates, size and import source; a paired video only
    // adds the live flag and a second resource.
    auto add = [&](const Found& found, const Found* pairedVideo) {
        std::string source = found.path.string();
        // A rebuilt original keeps the identifier its folder is named after (the app's records use it).
        std::optional<std::string> keptIdentifier;
        const fs::path relative = found.path.lexically_relative(libraryRoot);
        // The originals folder, an identifier folder and a file name make three components, and
        // the second is the identifier. A file lying directly in the originals folder has two and
        // gets a new identifier.
        if (rebuilding && isInside(found.path, libraryRoot / originalsDirectory) && std::distance(relative.begin(), relative.end()) >= 3) {
            const std::string folderName = std::next(relative.begin())->string();
            // The insert fails for a second asset from the same folder, such as an unpaired video
            // beside a photo, which then gets a new identifier so that no two assets share one.
            if (folderNameFor(folderName) == folderName && usedIdentifiers.insert(folderName).second) keptIdentifier = folderName;
        }
        {
            std::lock_guard lock(s.mutex);
            if (s.stopped) throw LibraryError(LibraryError::libraryStopped, "the photo library has stopped");
            // The check comes before any resource is built, so a skipped file queues nothing.
            // Skipping a still leaves out its paired video too.
            if (s.index->hasImportSource(source)) {
                report.skipped.push_back(found.path);
                return;
            }
        }
        StoredAsset asset;
        AssetRecord& r = asset.record;
        r.localIdentifier = keptIdentifier ? *keptIdentifier : makeAssetIdentifier();
        r.mediaType = found.info.mediaType;
        r.mediaSubtypes = found.info.mediaSubtypes | (pairedVideo ? AssetMediaSubtype::photoLive : 0);
        r.creationDate = found.info.creationDate;
        r.modificationDate = found.info.creationDate;
        r.pixelWidth = found.info.pixelWidth;
        r.pixelHeight = found.info.pixelHeight;
        r.duration = found.info.duration;
        r.location = found.info.location;
        asset.contentIdentifier = found.info.contentIdentifier;
        // Originals were copied in from elsewhere: where from is not known any more.
        if (!rebuilding || !isInside(found.path, libraryRoot / originalsDirectory)) asset.importSource = source;
        bool video = r.mediaType == AssetMediaType::video;
        asset.resources.push_back(
            resourceFor(found, video ? AssetResourceType::video : AssetResourceType::photo, r.localIdentifier));
        if (pairedVideo) asset.resources.push_back(resourceFor(*pairedVideo, AssetResourceType::pairedVideo, r.localIdentifier));
        // r refers into asset, so the identifier has to be read before asset is moved away.
        report.addedIdentifiers.push_back(r.localIdentifier);
        pending.inserts.push_back(std::move(asset));
    };
    for (const auto& still : stills) {
        // The map is keyed by the element's address, so the loop must go by reference; a copy
        // would never be found.
        auto paired = pairOf.find(&still);
        add(still, paired == pairOf.end() ? nullptr : paired->second);
    }
    for (const auto& video : videos)
        if (!video.paired) add(video, nullptr);

    // When every file was skipped or unreadable there is nothing to commit, and the report alone
    // is returned.
    if (!pending.inserts.empty()) s.commit(pending);
    return report;
}

}  // namespace photos
