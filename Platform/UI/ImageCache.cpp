#include "Platform/UI/ImageCache.hpp"

#include <algorithm>
#include <cstdio>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/ReadBounds.hpp"

namespace ui {
namespace {

// A stable name for a key's file (FNV-1a), the same in every run.
std::string fileName(const std::string& key) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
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

size_t ImageCache::cost(const Image& image) {
    if (auto pixels = image.pixels()) return pixels->rgba.size();
    CGSize size = image.size();
    return static_cast<size_t>(size.width * image.scale() * size.height * image.scale() * 4);
}

void ImageCache::store(const std::string& key, std::shared_ptr<Image> image, const std::vector<uint8_t>* bytes) {
    if (image) {
        std::lock_guard lock(mutex_);
        auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
        if (found != entries_.end()) {
            cost_ -= found->cost;
            entries_.erase(found);
        }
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
        auto path = fileFor(key);
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        try {
            foundation::fileio::writeFileAtomically(path, *bytes);
        } catch (const std::exception&) {
            // A full or read-only disk only costs the disk copy.
        }
    }
}

std::shared_ptr<Image> ImageCache::memoryImage(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (found == entries_.end()) return nullptr;
    Entry entry = *found;
    entries_.erase(found);
    entries_.push_back(entry);
    return entry.image;
}

std::optional<std::vector<uint8_t>> ImageCache::diskData(const std::string& key) const {
    auto path = fileFor(key);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    try {
        return foundation::fileio::readRegularFile(path, foundation::readbounds::imageFile);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::shared_ptr<Image> ImageCache::diskImage(const std::string& key) {
    auto bytes = diskData(key);
    if (!bytes) return nullptr;
    auto image = Image::fromBytes(*bytes);
    if (image) store(key, image);
    return image;
}

bool ImageCache::isCachedOnDisk(const std::string& key) const {
    std::error_code error;
    return std::filesystem::is_regular_file(fileFor(key), error);
}

void ImageCache::removeImage(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
        if (found != entries_.end()) {
            cost_ -= found->cost;
            entries_.erase(found);
        }
    }
    std::error_code error;
    std::filesystem::remove(fileFor(key), error);
}

void ImageCache::clearMemoryCache() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    cost_ = 0;
}

void ImageCache::clearDiskCache() {
    std::error_code error;
    std::filesystem::remove_all(diskFolder(), error);
}

size_t ImageCache::memoryCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

size_t ImageCache::memoryCost() const {
    std::lock_guard lock(mutex_);
    return cost_;
}

std::filesystem::path ImageCache::diskFolder() const {
    std::lock_guard lock(mutex_);
    if (folder_) {
        foundation::fileio::removeLeftoverTemporaryFilesOnce(*folder_);
        return *folder_;
    }
    auto caches = foundation::FileManager::default_()->urls(foundation::SearchPathDirectory::cachesDirectory);
    std::filesystem::path base = caches.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(caches.front().path());
    auto folder = base / "ImageCache";
    foundation::fileio::removeLeftoverTemporaryFilesOnce(folder);
    return folder;
}

std::filesystem::path ImageCache::fileFor(const std::string& key) const { return diskFolder() / fileName(key); }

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
    lookups_.push_back({key, source});
}

}  // namespace ui
