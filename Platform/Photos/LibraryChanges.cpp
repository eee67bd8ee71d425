#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unistd.h>

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchGroup.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "Platform/Photos/ChangeRequest.hpp"
#include "Platform/Photos/LibraryChange.hpp"
#include "Platform/Photos/LibraryState.hpp"

namespace fs = std::filesystem;

namespace photos {

namespace {

thread_local LibraryEditor::Pending* currentChange = nullptr;

LibraryEditor::Pending& requireChange(const char* what) {
    if (!currentChange) foundation::fatalError(std::string(what) + " called outside a change block");
    return *currentChange;
}

fs::path temporaryOf(const fs::path& folder, const NewFile& file) {
    fs::path temporary = folder / file.destination;
    temporary += ".partial";
    return temporary;
}

// Writes the file under a temporary name; `placeFiles` flushes it and renames it into place.
void writeTemporary(const fs::path& folder, const NewFile& file) {
    const fs::path temporary = temporaryOf(folder, file);
    fs::create_directories(temporary.parent_path());
    if (file.source) {
        fs::copy_file(*file.source, temporary, fs::copy_options::overwrite_existing);
        // The copy keeps the file's time: a file without a capture date is dated by it, then and after a
        // rebuild of the index.
        std::error_code ignored;
        fs::last_write_time(temporary, fs::last_write_time(*file.source), ignored);
    } else {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        std::string block(4096, '\0');
        for (int64_t left = file.size; left > 0; left -= static_cast<int64_t>(block.size()))
            out.write(block.data(), static_cast<std::streamsize>(std::min<int64_t>(left, block.size())));
        if (!out) throw LibraryError(LibraryError::fileFailure, "cannot write " + (folder / file.destination).string());
    }
}

// A file's data reaches the disk before its name does, and its name before the index names it: a power
// cut never leaves the index naming an empty or cut copy (a creation's source may be gone by then). All
// are written before any is flushed, so the disk takes them together. `placed` gets each file as it
// lands, for the caller's undo. `reached` is told when the files are written and when they are placed
// (a fault point: it may throw LibraryStopped, which leaves everything as a crash would).
void placeFiles(const fs::path& folder, const std::vector<NewFile>& files, std::vector<fs::path>& placed,
                const std::function<void(FaultPoint)>& reached) {
    std::vector<fs::path> temporaries;
    size_t renamed = 0;
    auto removeTemporaries = [&] {
        std::error_code ignored;
        for (size_t i = renamed; i < temporaries.size(); ++i) fs::remove(temporaries[i], ignored);
    };
    try {
        for (const auto& file : files) {
            temporaries.push_back(temporaryOf(folder, file));
            writeTemporary(folder, file);
        }
        for (const auto& temporary : temporaries) syncFile(temporary);
        if (!files.empty()) reached(FaultPoint::afterNewFilesWritten);
        for (; renamed < files.size(); ++renamed) {
            const fs::path destination = folder / files[renamed].destination;
            fs::rename(temporaries[renamed], destination);
            placed.push_back(destination);
            syncDirectory(destination.parent_path());
        }
        if (!files.empty()) reached(FaultPoint::afterNewFilesPlaced);
    } catch (const LibraryStopped&) {
        throw;
    } catch (...) {
        removeTemporaries();
        throw;
    }
}


// Makes thumbnails side by side, one decode per processor: the calling thread's share runs in `finish`,
// which then waits for the rest.
class ThumbnailBatch {
public:
    struct Job {
        std::string localIdentifier;
        fs::path file;  // the original's bytes: its source while the copy is being made
    };

    // How many decode at once: one per processor, the calling thread among them, at most one per job.
    static size_t widthFor(size_t jobs) {
        if (jobs < 2) return jobs;  // no need to ask for the processors (a file read)
        return std::min(jobs, static_cast<size_t>(std::max<int64_t>(1, foundation::SystemInfo::shared()->processorCount())));
    }

    ThumbnailBatch(const ThumbnailStore& store, std::vector<Job> jobs) : work_(std::make_shared<Work>(store, std::move(jobs))) {
        const size_t width = widthFor(work_->jobs.size());
        auto queue = foundation::DispatchQueue::global(foundation::QualityOfService::userInitiated);
        for (size_t w = 1; w < width; ++w) group_->async(queue, [work = work_] { work->run(); });
    }
    ThumbnailBatch(const ThumbnailBatch&) = delete;
    ThumbnailBatch& operator=(const ThumbnailBatch&) = delete;
    ~ThumbnailBatch() { group_->wait(); }

    // The identifiers that got a thumbnail.
    std::vector<std::string> finish() {
        work_->run();
        group_->wait();
        std::vector<std::string> ids;
        for (size_t i = 0; i < work_->jobs.size(); ++i)
            if (work_->made[i]) ids.push_back(work_->jobs[i].localIdentifier);
        return ids;
    }

private:
    struct Work {
        Work(const ThumbnailStore& store, std::vector<Job> jobs) : store(store), jobs(std::move(jobs)), made(this->jobs.size(), 0) {}
        void run() {
            for (size_t i = next++; i < jobs.size(); i = next++) made[i] = store.make(jobs[i].localIdentifier, jobs[i].file) ? 1 : 0;
        }
        const ThumbnailStore& store;
        const std::vector<Job> jobs;
        std::vector<char> made;
        std::atomic<size_t> next{0};
    };
    std::shared_ptr<Work> work_;
    std::shared_ptr<foundation::DispatchGroup> group_ = std::make_shared<foundation::DispatchGroup>();
};

}  // namespace

std::string folderNameFor(const std::string& localIdentifier) {
    bool plain = !localIdentifier.empty() && localIdentifier != "." && localIdentifier != ".." &&
                 localIdentifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") ==
                     std::string::npos;
    return plain ? localIdentifier : makeAssetIdentifier();
}

std::string uniqueRelativePath(const fs::path& folder, const std::string& directory, const std::string& name) {
    fs::path relative = fs::path(directory) / name;
    std::error_code error;
    for (int n = 2; fs::exists(folder / relative, error); ++n) {
        fs::path base(name);
        relative = fs::path(directory) / (base.stem().string() + " " + std::to_string(n) + base.extension().string());
    }
    return relative.string();
}

void Library::State::commit(LibraryEditor::Pending& pending) {
    std::lock_guard commitLock(commitMutex);
    std::shared_ptr<const Snapshot> before;
    {
        std::lock_guard lock(mutex);
        if (stopped) throw LibraryError(LibraryError::libraryStopped, "the photo library has stopped");
        before = snapshot;
    }

    // Creation requests become inserts once their files are read.
    for (auto& creation : pending.creations) {
        auto info = probeMedia(creation.file);
        if (!info || info->mediaType != creation.mediaType)
            throw LibraryError(LibraryError::fileFailure, "cannot add " + creation.file.string());
        StoredAsset asset;
        AssetRecord& r = asset.record;
        r.localIdentifier = creation.localIdentifier;
        r.mediaType = info->mediaType;
        r.mediaSubtypes = info->mediaSubtypes;
        r.pixelWidth = info->pixelWidth;
        r.pixelHeight = info->pixelHeight;
        r.duration = info->duration;
        r.creationDate = info->creationDate ? info->creationDate : std::optional(foundation::Date());
        r.modificationDate = foundation::Date();
        r.location = info->location;
        for (auto& edit : creation.edits) edit(r);
        std::string name = creation.file.filename().string();
        ResourceRecord resource{r.mediaType == AssetMediaType::video ? AssetResourceType::video : AssetResourceType::photo,
                                name, (fs::path(originalsDirectory) / folderNameFor(r.localIdentifier) / name).string(),
                                static_cast<int64_t>(fs::file_size(creation.file)), info->uniformTypeIdentifier};
        pending.files.push_back({creation.file, 0, resource.path});
        asset.resources.push_back(resource);
        pending.inserts.push_back(std::move(asset));
    }

    // An identifier taken already would have its asset's original and thumbnail replaced by the new
    // files before the index refused the row; nothing is written then.
    {
        std::set<std::string> adding;
        std::lock_guard lock(mutex);
        for (const auto& insert : pending.inserts) {
            const std::string& id = insert.record.localIdentifier;
            if (!adding.insert(id).second || index->hasAsset(id))
                throw LibraryError(LibraryError::fileFailure, "the library has an asset " + id + " already");
        }
    }

    // Every new image gets its thumbnail as it enters; one that cannot be made is made at first use.
    // The committing thread decodes while a pool thread copies the files in and writes the index (their
    // fsyncs wait on the disk, not on a core), so a change of one photo costs about its decode. The
    // decodes read the files being copied in (the same bytes); a file the change writes itself is
    // decoded once it is in place.
    std::unordered_map<std::string_view, const NewFile*> fileAt;
    for (const auto& file : pending.files) fileAt.emplace(file.destination, &file);
    std::vector<ThumbnailBatch::Job> fromSources, fromPlaced;
    for (const auto& insert : pending.inserts) {
        if (insert.record.mediaType != AssetMediaType::image || insert.record.cloudOnly) continue;
        auto photo = std::find_if(insert.resources.begin(), insert.resources.end(),
                                  [](const ResourceRecord& r) { return r.type == AssetResourceType::photo; });
        if (photo == insert.resources.end()) continue;
        auto placed = fileAt.find(photo->path);
        if (placed == fileAt.end())
            fromSources.push_back({insert.record.localIdentifier, folder / photo->path});  // taken in place
        else if (placed->second->source)
            fromSources.push_back({insert.record.localIdentifier, *placed->second->source});
        else
            fromPlaced.push_back({insert.record.localIdentifier, folder / photo->path});
    }

    // Edits of assets that exist; unknown identifiers are skipped.
    std::vector<AssetRecord> updated;
    for (auto& [id, edits] : pending.updates) {
        auto found = before->stored.find(id);
        if (found == before->stored.end()) continue;
        AssetRecord record = found->second->record;
        for (auto& edit : edits) edit(record);
        if (pending.stampModification) record.modificationDate = foundation::Date();
        if (!(record == found->second->record)) updated.push_back(record);
    }

    // Deletions: every file goes to the recently-deleted folder.
    struct Deletion {
        std::shared_ptr<const StoredAsset> asset;
        std::vector<ResourceRecord> resources;
    };
    std::vector<Deletion> deletions;
    std::vector<PendingMove> moves;
    std::set<std::string> seen;
    for (const auto& id : pending.deletions) {
        auto found = before->stored.find(id);
        if (found == before->stored.end() || !seen.insert(id).second) continue;
        Deletion deletion{found->second, found->second->resources};
        for (size_t i = 0; i < deletion.resources.size(); ++i) {
            ResourceRecord& r = deletion.resources[i];
            std::error_code error;
            if (!fs::exists(folder / r.path, error)) continue;  // cloud-only: nothing local to move
            std::string to = uniqueRelativePath(folder, (fs::path(recentlyDeletedDirectory) / folderNameFor(id)).string(),
                                                fs::path(r.path).filename().string());
            moves.push_back({found->second->libraryOrder, static_cast<int64_t>(i), r.path, to});
            r.path = to;
        }
        deletions.push_back(std::move(deletion));
    }

    // Files in, then the index; a failure undoes what was done and leaves the thumbnails to the caller.
    std::vector<std::pair<std::string, int64_t>> insertedOrders;
    auto writeFilesAndIndex = [&] {
        std::vector<fs::path> created;
        // True when every file placed is gone again.
        auto removeCreated = [&] {
            bool removed = true;
            for (const auto& path : created) {
                std::error_code error;
                fs::remove(path, error);
                removed = removed && !error;
            }
            return removed;
        };
        // After a failure, the journals go with what they guarded; a placement whose file stayed is
        // left for the next open to remove, and so is what cannot be cleared now.
        auto clearJournals = [&](bool placementsToo) {
            std::lock_guard lock(mutex);
            try {
                Index::Transaction cleanup(*index);
                index->clearPendingMoves();
                if (placementsToo) index->clearPendingPlacements();
                cleanup.commit();
            } catch (const std::exception& error) {
                foundation::systemLog(std::string("Photos: a change's journal stays until the next open: ") + error.what());
            }
        };
        auto reached = [this](FaultPoint point) { faultReached(point); };
        try {
            if (!pending.files.empty()) {
                // The placements are durable before any file is written: what a kill leaves of them is
                // what the next open may remove, and nothing else.
                std::vector<std::string> placing;
                for (const auto& file : pending.files) placing.push_back(file.destination);
                std::lock_guard lock(mutex);
                index->addPendingPlacements(placing);
            }
            placeFiles(folder, pending.files, created, reached);
        } catch (const LibraryStopped&) {
            throw;
        } catch (const std::exception& e) {
            clearJournals(removeCreated());
            if (dynamic_cast<const LibraryError*>(&e)) throw;
            throw LibraryError(LibraryError::fileFailure, e.what());
        }

        std::vector<const PendingMove*> moved;
        auto undoMoves = [&] {
            for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
                std::error_code ignored;
                fs::rename(folder / (*it)->toPath, folder / (*it)->fromPath, ignored);
            }
        };
        foundation::Date now;
        try {
            if (!moves.empty()) {
                // The journal is durable before any file moves, so a crash can be undone at next open.
                std::lock_guard lock(mutex);
                Index::Transaction journal(*index);
                index->addPendingMoves(moves);
                journal.commit();
            }
            for (const auto& move : moves) {
                fs::path to = folder / move.toPath;
                fs::create_directories(to.parent_path());
                fs::rename(folder / move.fromPath, to);
                moved.push_back(&move);
                syncDirectory(to.parent_path());
            }
            if (!moves.empty()) reached(FaultPoint::afterFileMoves);
            std::lock_guard lock(mutex);
            Index::Transaction transaction(*index);
            for (auto& insert : pending.inserts)
                insertedOrders.emplace_back(insert.record.localIdentifier, index->insertAsset(insert));
            for (const auto& record : updated) index->updateRecord(record);
            for (const auto& deletion : deletions) {
                index->setTrashed(deletion.asset->libraryOrder, now);
                index->updateResources(deletion.asset->libraryOrder, deletion.resources);
            }
            index->clearPendingMoves();
            index->clearPendingPlacements();
            transaction.commit();
        } catch (const LibraryStopped&) {
            throw;
        } catch (const std::exception& e) {
            undoMoves();
            clearJournals(removeCreated());
            if (dynamic_cast<const LibraryError*>(&e)) throw;
            throw LibraryError(LibraryError::fileFailure, e.what());
        }
    };

    if (fromSources.empty()) {
        writeFilesAndIndex();
    } else {
        std::exception_ptr failure;
        std::vector<std::string> made;
        // The files the first decodes write into are made by the writer, before its flushes.
        const size_t headStart = ThumbnailBatch::widthFor(fromSources.size());
        struct Unprepare {
            const ThumbnailStore& store;
            ~Unprepare() { store.discardPreparedFiles(); }
        } unprepare{*thumbnails};
        {
            ThumbnailBatch decodes(*thumbnails, std::move(fromSources));
            auto writing = std::make_shared<foundation::DispatchGroup>();
            struct Join {
                foundation::DispatchGroup& group;
                ~Join() { group.wait(); }
            } join{*writing};  // the writer uses this frame
            writing->async(foundation::DispatchQueue::global(foundation::QualityOfService::userInitiated), [&] {
                try {
                    thumbnails->prepareFiles(headStart);
                    writeFilesAndIndex();
                } catch (...) {
                    failure = std::current_exception();
                }
            });
            made = decodes.finish();
        }
        if (failure) {
            // As after a crash, a stopped library keeps what was written.
            try {
                std::rethrow_exception(failure);
            } catch (const LibraryStopped&) {
                throw;
            } catch (...) {
                std::error_code ignored;
                for (const auto& id : made)
                    if (auto file = thumbnails->fileOf(id)) fs::remove(*file, ignored);
                throw;
            }
        }
    }
    ThumbnailBatch(*thumbnails, std::move(fromPlaced)).finish();

    // The new snapshot: unchanged assets keep their objects.
    auto after = std::make_shared<Snapshot>();
    std::set<std::string> removedIds;
    for (const auto& deletion : deletions) removedIds.insert(deletion.asset->record.localIdentifier);
    std::map<std::string, const AssetRecord*> updatedById;
    for (const auto& record : updated) updatedById[record.localIdentifier] = &record;
    after->assets.reserve(before->assets.size() + pending.inserts.size());
    after->stored = before->stored;
    for (const auto& asset : before->assets) {
        const std::string& id = asset->localIdentifier();
        if (removedIds.count(id)) {
            after->stored.erase(id);
            continue;
        }
        auto change = updatedById.find(id);
        if (change == updatedById.end()) {
            after->assets.push_back(asset);
            continue;
        }
        auto stored = std::make_shared<StoredAsset>(*before->stored.at(id));
        stored->record = *change->second;
        after->stored[id] = stored;
        after->assets.push_back(std::make_shared<const Asset>(stored->record, stored->libraryOrder));
    }
    for (size_t i = 0; i < pending.inserts.size(); ++i) {
        auto stored = std::make_shared<StoredAsset>(std::move(pending.inserts[i]));
        stored->libraryOrder = insertedOrders[i].second;
        after->assets.push_back(std::make_shared<const Asset>(stored->record, stored->libraryOrder));
        after->stored[stored->record.localIdentifier] = stored;
    }

    std::shared_ptr<Change> change;
    {
        std::lock_guard lock(mutex);
        snapshot = after;
        change = std::make_shared<Change>(visibleLocked());
    }
    deliver(change);
}

void Library::State::faultReached(FaultPoint point) {
    std::function<bool(FaultPoint)> hook;
    {
        std::lock_guard lock(mutex);
        hook = faultHook;
    }
    if (hook && hook(point)) {
        std::lock_guard lock(mutex);
        stopped = true;
        index.reset();
        throw LibraryStopped{};
    }
}

// ---- performChanges ----

void Library::performChanges(std::function<void()> changeBlock, ChangeCompletion completion) {
    auto self = sharedAs<Library>();
    auto finish = [self, completion](bool success, std::exception_ptr error) {
        if (completion) State::systemQueue()->async([completion, success, error] { completion(success, error); });
        self->state_->startNextChange();
    };
    state_->enqueueChange([self, changeBlock = std::move(changeBlock), finish] {
        State& s = *self->state_;
        auto pending = std::make_shared<LibraryEditor::Pending>();
        pending->stampModification = true;
        {
            std::lock_guard lock(s.mutex);
            if (s.stopped) {
                finish(false, std::make_exception_ptr(LibraryError(LibraryError::libraryStopped, "the photo library has stopped")));
                return;
            }
            if (s.status != AuthorizationStatus::authorized && s.status != AuthorizationStatus::limited) {
                finish(false, std::make_exception_ptr(LibraryError(LibraryError::accessDenied, "no access to the photo library")));
                return;
            }
        }
        currentChange = pending.get();
        try {
            changeBlock();
        } catch (...) {
            currentChange = nullptr;
            finish(false, std::current_exception());
            return;
        }
        currentChange = nullptr;

        auto commitNow = [self, pending, finish] {
            try {
                self->state_->commit(*pending);
                finish(true, nullptr);
            } catch (const LibraryStopped&) {
                // As after a crash: nobody hears back.
                self->state_->startNextChange();
            } catch (...) {
                finish(false, std::current_exception());
            }
        };
        // What the prompt counts: the assets the library holds, each once, and how many are videos.
        std::vector<std::string> held;
        int64_t videos = 0;
        {
            std::lock_guard lock(s.mutex);
            std::set<std::string> seen;
            for (const auto& id : pending->deletions) {
                auto found = s.snapshot->stored.find(id);
                if (found == s.snapshot->stored.end() || !seen.insert(id).second) continue;
                held.push_back(id);
                if (found->second->record.mediaType == AssetMediaType::video) ++videos;
            }
        }
        if (held.empty()) {
            commitNow();
            return;
        }
        if (!s.device) {
            finish(false, std::make_exception_ptr(LibraryError(LibraryError::userDeclined, "the deletion was not allowed")));
            return;
        }
        nlohmann::json context{{"count", held.size()}, {"videos", videos}, {"identifiers", held}};
        s.device->presentPrompt(device::PromptKind::photoDeletion, context,
                                [self, commitNow, finish](const device::PromptAnswer& answer) {
                                    self->state_->libraryQueue->async([answer, commitNow, finish] {
                                        if (answer.value == "allow")
                                            commitNow();
                                        else if (answer.value == "fail")
                                            finish(false, nullptr);
                                        else
                                            finish(false, std::make_exception_ptr(LibraryError(
                                                              LibraryError::userDeclined, "the deletion was not allowed")));
                                    });
                                });
    });
}

void Library::performChangesAndWait(std::function<void()> changeBlock) {
    if (foundation::currentQueueLabel() == state_->libraryQueue->label())
        foundation::fatalError("performChangesAndWait on the library queue would never return");
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false, success = false;
    std::exception_ptr error;
    performChanges(std::move(changeBlock), [&](bool ok, std::exception_ptr e) {
        std::lock_guard lock(mutex);
        finished = true;
        success = ok;
        error = e;
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
    if (error) std::rethrow_exception(error);
    if (!success) throw LibraryError(LibraryError::userDeclined, "the change did not succeed");
}

void Library::edit(const std::function<void(LibraryEditor&)>& body) {
    LibraryEditor::Pending pending;
    pending.stampModification = false;
    LibraryEditor editor(pending);
    body(editor);
    state_->commit(pending);
}

// ---- Requests ----

void AssetChangeRequest::deleteAssets(const std::vector<AssetPtr>& assets) {
    auto& pending = requireChange("AssetChangeRequest::deleteAssets");
    for (const auto& asset : assets) pending.deletions.push_back(asset->localIdentifier());
}

void AssetChangeRequest::deleteAssets(const FetchResult& assets) { deleteAssets(assets.objects()); }

namespace {
std::shared_ptr<AssetCreationRequest> creationRequest(const foundation::URL& url, AssetMediaType type) {
    auto& pending = requireChange("AssetChangeRequest::creationRequestForAsset");
    auto request = std::make_shared<AssetCreationRequest>(makeAssetIdentifier());
    // A URL of another scheme names no file; the commit then fails on the empty path.
    fs::path file = url.isFileURL() ? fs::path(url.path()) : fs::path();
    pending.creations.push_back({file, type, request->placeholderForCreatedAsset(), {}});
    return request;
}
}  // namespace

std::shared_ptr<AssetCreationRequest> AssetChangeRequest::creationRequestForAssetFromImage(const foundation::URL& fileURL) {
    return creationRequest(fileURL, AssetMediaType::image);
}

std::shared_ptr<AssetCreationRequest> AssetChangeRequest::creationRequestForAssetFromVideo(const foundation::URL& fileURL) {
    return creationRequest(fileURL, AssetMediaType::video);
}

std::shared_ptr<AssetChangeRequest> AssetChangeRequest::changeRequest(const AssetPtr& asset) {
    requireChange("AssetChangeRequest::changeRequest");
    return std::make_shared<AssetChangeRequest>(asset->localIdentifier());
}

void AssetChangeRequest::setFavorite(bool favorite) {
    requireChange("AssetChangeRequest::setFavorite").editsFor(localIdentifier_).push_back([favorite](AssetRecord& r) {
        r.favorite = favorite;
    });
}
void AssetChangeRequest::setHidden(bool hidden) {
    requireChange("AssetChangeRequest::setHidden").editsFor(localIdentifier_).push_back([hidden](AssetRecord& r) {
        r.hidden = hidden;
    });
}
void AssetChangeRequest::setCreationDate(std::optional<foundation::Date> date) {
    requireChange("AssetChangeRequest::setCreationDate").editsFor(localIdentifier_).push_back([date](AssetRecord& r) {
        r.creationDate = date;
    });
}
void AssetChangeRequest::setLocation(std::optional<Location> location) {
    requireChange("AssetChangeRequest::setLocation").editsFor(localIdentifier_).push_back([location](AssetRecord& r) {
        r.location = location;
    });
}

// ---- Editor ("another app", builders) ----

std::string LibraryEditor::add(TestAsset asset) {
    StoredAsset stored;
    stored.record = std::move(asset.record);
    AssetRecord& r = stored.record;
    if (r.localIdentifier.empty()) r.localIdentifier = makeAssetIdentifier();
    if (asset.pairedVideo) r.mediaSubtypes |= AssetMediaSubtype::photoLive;
    const std::string directory = (fs::path(originalsDirectory) / folderNameFor(r.localIdentifier)).string();
    auto addFile = [&](const TestFile& file, AssetResourceType type, const char* fallbackName) {
        std::string name = !file.originalFilename.empty() ? file.originalFilename
                           : file.source                  ? file.source->filename().string()
                                                          : std::string(fallbackName);
        ResourceRecord resource;
        resource.type = type;
        resource.originalFilename = name;
        resource.path = (fs::path(directory) / name).string();
        resource.fileSize = file.source ? static_cast<int64_t>(fs::file_size(*file.source)) : file.size;
        mediaTypeOfExtension(name, &resource.uniformTypeIdentifier);
        // A cloud-only original is not on the device; its copy waits in the cloud folder.
        pending_.files.push_back({file.source, file.size,
                                  r.cloudOnly ? (fs::path(cloudDirectory) / resource.path).string() : resource.path});
        stored.resources.push_back(std::move(resource));
    };
    if (!asset.noResources) {
        bool video = r.mediaType == AssetMediaType::video;
        addFile(asset.main, video ? AssetResourceType::video : AssetResourceType::photo, video ? "VIDEO.MOV" : "IMAGE.JPG");
        stored.resources.back().sizeUnreadable = asset.sizeUnreadable;
        if (asset.pairedVideo) addFile(*asset.pairedVideo, AssetResourceType::pairedVideo, "PAIRED.MOV");
    }
    std::string id = r.localIdentifier;
    pending_.inserts.push_back(std::move(stored));
    return id;
}

void LibraryEditor::update(const std::string& localIdentifier, const std::function<void(AssetRecord&)>& change) {
    pending_.updates[localIdentifier].push_back(change);
}

void LibraryEditor::remove(const std::string& localIdentifier) { pending_.deletions.push_back(localIdentifier); }

}  // namespace photos
