#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Imaging/ImageCodec.hpp"

namespace photos {

// The small copy of every image asset that the library keeps beside its index, in Thumbnails/: made
// when the asset enters the library, read by the image manager for every request it is large enough
// for. One file per asset, named after its identifier: a header (the original's upright size and file
// size, the copy's size), the encoded copy (JPEG, or PNG when it has transparency) and a checksum, so
// that a damaged, cut or stale file is told from a good one. Nothing here is durable on purpose: a
// thumbnail that is lost or damaged is made again from the original.
class ThumbnailStore {
public:
    // The long side of a thumbnail: the engine's analysis asks for 200 x 200 (aspect fit), which then is
    // the thumbnail itself, decoded and not resampled; screens' degraded first images (a quarter of
    // their size) are served from it too.
    static constexpr int longSide = 200;

    explicit ThumbnailStore(std::filesystem::path folder);
    ~ThumbnailStore();
    ThumbnailStore(const ThumbnailStore&) = delete;
    ThumbnailStore& operator=(const ThumbnailStore&) = delete;
    const std::filesystem::path& folder() const { return folder_; }

    struct Kept {
        imaging::PixelSize originalSize;  // upright
        imaging::PixelSize size;
        std::vector<std::uint8_t> encoded;
    };
    // The thumbnail of `localIdentifier` when its file is whole and was made from `original` as it is now.
    std::optional<Kept> read(const std::string& localIdentifier, const std::filesystem::path& original) const;

    // Decodes `original` once (or takes the camera's own thumbnail) and writes the thumbnail; none when
    // the file cannot be decoded or the identifier cannot name a file. Safe from any thread.
    std::optional<imaging::KeptThumbnail> make(const std::string& localIdentifier, const std::filesystem::path& original) const;

    // Makes up to `count` empty files for the next thumbnails to be written into, and removes those
    // left unused. Creating a file is the slow part of writing a small one (the file system looks for
    // a free inode): a change has them made on the thread that waits on its disk flushes, beside its
    // decodes, then lets the rest go.
    void prepareFiles(std::size_t count) const;
    void discardPreparedFiles() const;

    // Removes what interrupted writes left behind.
    void removeLeftovers() const;

    // The file of `localIdentifier` (test hook; none for an identifier that cannot name a file).
    std::optional<std::filesystem::path> fileOf(const std::string& localIdentifier) const;

private:
    // A file made ahead, still open (opening it again would cost the same as making it: truncating a
    // file makes the file system flush it when it is closed).
    struct Prepared {
        std::filesystem::path path;
        int fd = -1;
    };
    std::filesystem::path newPartialFile() const;
    std::optional<Prepared> takePreparedFile() const;

    std::filesystem::path folder_;
    mutable std::mutex preparedMutex_;
    mutable std::vector<Prepared> prepared_;
};

}  // namespace photos
