#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Photos/Asset.hpp"

namespace photos {

class IndexError : public foundation::Error {
public:
    explicit IndexError(std::string message) : foundation::Error("PhotosIndex", 2, std::move(message)) {}
};

struct ResourceRecord {
    AssetResourceType type = AssetResourceType::photo;
    std::string originalFilename;
    // Relative to the library folder.
    std::string path;
    std::optional<int64_t> fileSize;
    std::string uniformTypeIdentifier;
    // A size nobody can read (fault injection).
    bool sizeUnreadable = false;

    bool operator==(const ResourceRecord&) const = default;
};

struct StoredAsset {
    int64_t libraryOrder = 0;
    AssetRecord record;
    std::vector<ResourceRecord> resources;
    // Pairs a still with its video when both carry it.
    std::optional<std::string> contentIdentifier;
    // Where an import found the file; a second import of it adds nothing.
    std::optional<std::string> importSource;
    // Set while the asset sits in the recently-deleted folder.
    std::optional<foundation::Date> trashedDate;

    bool operator==(const StoredAsset&) const = default;
};

// A file move recorded before it happens, so that a crash before the index commit can be undone.
struct PendingMove {
    int64_t libraryOrder = 0;
    int64_t position = 0;
    std::string fromPath;
    std::string toPath;
    bool operator==(const PendingMove&) const = default;
};

// The library's SQLite index (WAL, one connection, every statement parameterised). Not thread-safe:
// the library calls it under its own lock.
class Index {
public:
    static std::unique_ptr<Index> open(const std::filesystem::path& file);
    ~Index();
    // Reads every page (SQLite's quick check); throws IndexError when the file is damaged.
    void verify() const;
    Index(const Index&) = delete;
    Index& operator=(const Index&) = delete;

    // Assets in library order with their resources; trashed ones only when asked.
    std::vector<StoredAsset> loadAssets(bool includeTrashed = false) const;
    // The path of every resource an asset (trashed or not) names; the start-up sweep needs no more.
    std::vector<std::string> resourcePaths() const;
    std::optional<StoredAsset> asset(const std::string& localIdentifier) const;
    bool hasImportSource(const std::string& source) const;
    bool hasAsset(const std::string& localIdentifier) const;  // trashed ones too

    // Writes run inside a transaction (begin ... commit); the destructor of an open one rolls back.
    class Transaction {
    public:
        explicit Transaction(Index& index);
        ~Transaction();
        void commit();

    private:
        Index& index_;
        bool open_ = true;
    };

    // Returns the new asset's library order.
    int64_t insertAsset(const StoredAsset& asset);
    void updateRecord(const AssetRecord& record);
    void updateResources(int64_t libraryOrder, const std::vector<ResourceRecord>& resources);
    void setTrashed(int64_t libraryOrder, std::optional<foundation::Date> trashedDate);
    void removeAsset(int64_t libraryOrder);

    void addPendingMoves(const std::vector<PendingMove>& moves);
    std::vector<PendingMove> pendingMoves() const;
    void clearPendingMoves();

    // The placement journal: the files (relative paths) a change is about to write into the library,
    // committed before the first is written and cleared with the change's index commit. What it still
    // names at the next open is what a killed change left. Added in a transaction of its own that is not
    // flushed to the disk: a kill cannot lose it (the system holds what was written), the flush of the
    // change's commit takes it along, and a power cut before that loses it, which leaves the change's
    // files unnamed and kept, never removes one. Not inside a transaction.
    void addPendingPlacements(const std::vector<std::string>& paths);
    std::vector<std::string> pendingPlacements() const;
    void clearPendingPlacements();

    // Folds the write-ahead log into the file and turns it off, so that the file alone holds the index
    // once it is closed and can be moved. Opening the file again turns WAL back on.
    void makeStandalone();

    std::optional<std::string> meta(const std::string& key) const;
    void setMeta(const std::string& key, const std::string& value);
    void removeMeta(const std::string& key);

private:
    struct Impl;
    explicit Index(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace photos
