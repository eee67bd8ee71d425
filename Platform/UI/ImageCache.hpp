#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/UI/Image.hpp"

namespace ui {

// Images by key: a memory store (least recently used go first once the total cost or the count
// passes its limit; 0 means no limit) over a disk store in the app's caches folder. The cost of an
// image is the bytes of its pixels. The disk folder is opened for each use without following a link
// from the device's folder down: a linked one is refused and logged, and the cache keeps to memory. Thread-safe.
class ImageCache {
public:
    // The image downloader's default cache.
    static ImageCache& shared();
    // A cache whose disk store is `folder` (none: the app's caches folder, made on first use).
    explicit ImageCache(std::optional<std::filesystem::path> folder = std::nullopt);

    size_t totalCostLimit() const;
    void setTotalCostLimit(size_t cost);
    size_t countLimit() const;
    void setCountLimit(size_t count);

    // Stores in memory (when there is an image) and, when `bytes` are given (the encoded image), on
    // disk.
    void store(const std::string& key, std::shared_ptr<Image> image, const std::vector<uint8_t>* bytes = nullptr);
    std::shared_ptr<Image> memoryImage(const std::string& key);
    // Read and decoded from disk, then kept in memory; none when not stored.
    std::shared_ptr<Image> diskImage(const std::string& key);
    bool isCachedOnDisk(const std::string& key) const;
    // The encoded image stored on disk under `key`.
    std::optional<std::vector<uint8_t>> diskData(const std::string& key) const;
    void removeImage(const std::string& key);
    void clearMemoryCache();
    void clearDiskCache();

    size_t memoryCount() const;
    size_t memoryCost() const;
    static size_t cost(const Image& image);
    std::filesystem::path diskFolder() const;

    // Every lookup in order, for tests: where the image came from.
    enum class Source { memory, disk, none };
    struct Lookup {
        std::string key;
        Source source;
        bool operator==(const Lookup&) const = default;
    };
    std::vector<Lookup> lookups() const;
    void clearLookups();
    void noteLookup(const std::string& key, Source source);

private:
    // The disk folder held open (made with `create`); none when missing or refused.
    std::optional<foundation::fileio::OpenFolder> openDiskFolder(bool create) const;

    mutable std::mutex mutex_;
    std::optional<std::filesystem::path> folder_;
    size_t costLimit_ = 0, countLimit_ = 0, cost_ = 0;
    struct Entry {
        std::string key;
        std::shared_ptr<Image> image;
        size_t cost;
    };
    std::vector<Entry> entries_;  // least recently used first
    std::vector<Lookup> lookups_;
};

}  // namespace ui
