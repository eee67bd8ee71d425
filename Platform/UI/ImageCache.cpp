/*
 * Keeps images under string keys in two stores, one in memory and one with a file per key on disk.
 * The memory store is a vector in order of use, with a running total of its costs in cost_, so
 * each insert, removal and eviction has to change both together. One mutex guards the entries, the
 * limits and the lookup log. Disk work runs without that mutex held, because finding the folder
 * takes it. A disk hit is decoded and put back into memory; failures to read or write a file end
 * as a miss or a skipped copy.
 */
#include "Platform/UI/ImageCache.hpp"

#include <algorithm>
#include <cstdio>

#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/ReadBounds.hpp"

namespace ui {
namespace {

// A stable name for a key's file (FNV-1a), the same in every run.
std::string fileName(const std::string& key) {
    uint64_t hash = 1469598103934665603ull;
    // The bytes are taken as unsigned char: a signed one above 127 would be sign-extended and
    // change the upper bits of the hash.
    for (unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
    // Sixteen hex digits, padded with zeros, and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace

ImageCache& ImageCache::shared() {
    static ImageCache cache;
    return cache;
}

ImageCache::ImageCache(std::optional<std::filesystem::path> folder) : folder_(std::move(folder)) {}

size_t ImageCache::totalCostLimit() const {
    std::lock_guard lock(mutex_);
    return costLimit_;
}

size_t ImageCache::countLimit() const {
    std::lock_guard lock(mutex_);
    return countLimit_;
}

// Entries go from the front until the total fits: costs of 40, 30 and 50 under a new limit of 80
// lose only the 40. Unlike store, this may drop the last entry too, when it alone is over the
// limit.
void ImageCache::setTotalCostLimit(size_t cost) {
    std::lock_guard lock(mutex_);
    costLimit_ = cost;
    while (!entries_.empty() && costLimit_ > 0 && cost_ > costLimit_) {
        cost_ -= entries_.front().cost;
        entries_.erase(entries_.begin());
    }
}

void ImageCache::setCountLimit(size_t count) {
    std::lock_guard lock(mutex_);
    countLimit_ = count;
    while (countLimit_ > 0 && entries_.size() > countLimit_) {
        cost_ -= entries_.front().cost;
        entries_.erase(entries_.begin());
    }
}

// Without a pixel buffer the cost is worked out as four bytes per pixel: 10 by 20 points at scale
// 2 is 20 * 40 * 4 = 3200.
size_t ImageCache::cost(const Image& image) {
    if (auto pixels = image.pixels()) return pixels->rgba.size();
    CGSize size = image.size();
    return static_cast<size_t>(size.width * image.scale() * size.height * image.scale() * 4);
}

// The two parts are independent: a null image with bytes writes only the file and leaves a memory
// entry of that key as it was.
void ImageCache::store(const std::string& key, std::shared_ptr<Image> image, const std::vector<uint8_t>* bytes) {
    if (image) {
        std::lock_guard lock(mutex_);
        // An entry under the same key is taken out first, with its cost, so a key is held once and
        // the new image joins at the most recently used end.
        auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
        if (found != entries_.end()) {
            cost_ -= found->cost;
            entries_.erase(found);
        }
        // Measured before the pointer is moved into the entry, after which `image` is empty.
        size_t c = cost(*image);
        entries_.push_back({key, std::move(image), c});
        cost_ += c;
        // The least recently used go first until both limits hold (the newest always stays).
        while (entries_.size() > 1 && ((costLimit_ > 0 && cost_ > costLimit_) || (countLimit_ > 0 && entries_.size() > countLimit_))) {
            cost_ -= entries_.front().cost;
            entries_.erase(entries_.begin());
        }
    }
    if (bytes) {
        // The lock above has ended by now. openDiskFolder reaches diskFolder, which locks the same
        // non-recursive mutex, so calling it under the lock would deadlock.
        auto folder = openDiskFolder(true);
        try {
            if (folder) foundation::fileio::writeFileAtomicallyAt(*folder, fileName(key), *bytes);
        } catch (const std::exception&) {
            // A full or read-only disk only costs the disk copy.
        }
    }
}

std::shared_ptr<Image> ImageCache::memoryImage(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (found == entries_.end()) return nullptr;
    // Copied before the erase, which invalidates the iterator; putting the copy at the back marks
    // the entry as the most recently used.
    Entry entry = *found;
    entries_.erase(found);
    entries_.push_back(entry);
    return entry.image;
}

std::optional<std::vector<uint8_t>> ImageCache::diskData(const std::string& key) const {
    auto folder = openDiskFolder(false);
    if (!folder || !folder->isRegularFile(fileName(key))) return std::nullopt;
    try {
        return foundation::fileio::readRegularFileAt(*folder, fileName(key), foundation::readbounds::imageFile);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::shared_ptr<Image> ImageCache::diskImage(const std::string& key) {
    auto bytes = diskData(key);
    if (!bytes) return nullptr;
    auto image = Image::fromBytes(*bytes);
    // Stored without bytes, since the file is already there. store takes the lock itself, so none
    // may be held here.
    if (image) store(key, image);
    return image;
}

bool ImageCache::isCachedOnDisk(const std::string& key) const {
    auto folder = openDiskFolder(false);
    return folder && folder->isRegularFile(fileName(key));
}

void ImageCache::removeImage(const std::string& key) {
    {
        // The lock covers only the memory part; its block has to close before openDiskFolder below
        // locks again.
        std::lock_guard lock(mutex_);
        auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
        if (found != entries_.end()) {
            cost_ -= found->cost;
            entries_.erase(found);
        }
    }
    try {
        if (auto folder = openDiskFolder(false)) folder->removeEntry(fileName(key));
    } catch (const std::exception&) {
        // a file that stays is overwritten by the next store of the key
    }
}

void ImageCache::clearMemoryCache() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    cost_ = 0;
}

void ImageCache::clearDiskCache() {
    const auto folder = diskFolder();
    const auto root = folder_ ? std::filesystem::path() : foundation::environment().deviceFolder;
    // The parent is opened and the folder removed from it by name, so the folder itself goes along
    // with its files. With no parent there is nothing to clear.
    if (auto parent = foundation::fileio::OpenFolder::openOwn(root, folder.parent_path(), false, "The image cache"))
        parent->removeTree(folder.filename().string());
}

size_t ImageCache::memoryCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

size_t ImageCache::memoryCost() const {
    std::lock_guard lock(mutex_);
    return cost_;
}

// Takes the mutex, so no caller may hold it.
std::filesystem::path ImageCache::diskFolder() const {
    std::lock_guard lock(mutex_);
    if (folder_) return *folder_;
    auto caches = foundation::FileManager::default_()->urls(foundation::SearchPathDirectory::cachesDirectory);
    std::filesystem::path base = caches.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(caches.front().path());
    return base / "ImageCache";
}

std::optional<foundation::fileio::OpenFolder> ImageCache::openDiskFolder(bool create) const {
    // A folder given by the caller is taken as it is up to its last step; the app's from the device down.
    const auto root = folder_ ? std::filesystem::path() : foundation::environment().deviceFolder;
    auto folder = foundation::fileio::OpenFolder::openOwn(root, diskFolder(), create, "The image cache");
    if (folder) foundation::fileio::removeLeftoverTemporaryFilesOnce(*folder);
    return folder;
}

std::vector<ImageCache::Lookup> ImageCache::lookups() const {
    std::lock_guard lock(mutex_);
    return lookups_;
}

void ImageCache::clearLookups() {
    std::lock_guard lock(mutex_);
    lookups_.clear();
}

void ImageCache::noteLookup(const std::string& key, Source source) {
    std::lock_guard lock(mutex_);
    // The log grows until clearLookups. The cache's own reads do not write to it; the loader notes
    // where each image came from.
    lookups_.push_back({key, source});
}

}  // namespace ui
