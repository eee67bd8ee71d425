/*
 * Keeps one encoded thumbnail per asset in a folder, as a 44-byte header followed by the image
 * bytes, and hands it back only when the header, the checksum and the original's present file size
 * agree. make() decodes the original, builds the whole file in memory, writes it under a partial
 * name and renames it into place. read() takes the same layout apart, so the field order in the
 * two must change together. A failed read, decode or write comes back as an empty optional. The
 * mutex guards a pool of files opened ahead, which prepareFiles() fills, make() draws on and
 * discardPreparedFiles() empties.
 */
#include "Platform/Photos/ThumbnailStore.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/ReadBounds.hpp"

namespace fs = std::filesystem;

namespace photos {

namespace {

constexpr char magic[4] = {'N', 'T', 'H', 'B'};
constexpr std::uint32_t formatVersion = 1;
// magic, version, original width, height, original file size, width, height, payload length, checksum
constexpr std::size_t headerLength = 4 + 4 + 4 + 4 + 8 + 4 + 4 + 4 + 8;
constexpr const char* extension = ".thumb";
// The leading dot keeps these names apart from finished files: a plain identifier may not begin
// with a dot, and a hex name begins with a tilde.
constexpr const char* partialMarker = ".partial-";

std::atomic<std::uint64_t> partialCounter{0};

// Passing an earlier result as hash continues it, so separate buffers hash as if they were joined;
// header and payload share one checksum that way.
std::uint64_t fnv1a(const std::uint8_t* bytes, std::size_t length, std::uint64_t hash = 14695981039346656037ull) {
    for (std::size_t i = 0; i < length; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// Lowest byte first, whatever the machine's own order: put(out, 258, 4) appends 2, 1, 0, 0. Bits
// above the requested width are dropped.
void put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The caller must have checked that this many bytes are there. Widening comes before the shift,
// because an int could not be shifted by 32 or more.
std::uint64_t get(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t(at[i]) << (8 * i);
    return value;
}

// A plain identifier names its file; any other is written in hex, so no identifier leads elsewhere.
std::optional<std::string> fileNameFor(const std::string& localIdentifier) {
    constexpr std::size_t longest = 200;
    const bool plain = !localIdentifier.empty() && localIdentifier.front() != '.' &&
                       localIdentifier.find_first_not_of(
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") == std::string::npos;
    std::string name;
    if (plain) {
        name = localIdentifier;
    } else {
        static constexpr char digits[] = "0123456789abcdef";
        // The tilde is outside the plain alphabet, so a hex name cannot equal a plain one: a/b
        // becomes ~612f62.
        name = "~";
        for (unsigned char c : localIdentifier) {
            name += digits[c >> 4];
            name += digits[c & 15];
        }
    }
    // Counted without the extension. Hex doubles the length, so 99 bytes give 199 characters and
    // pass, while 100 give 201 and are refused.
    if (name.size() > longest) return std::nullopt;
    return name + extension;
}

}  // namespace

ThumbnailStore::ThumbnailStore(fs::path folder) : folder_(std::move(folder)) {}

std::optional<fs::path> ThumbnailStore::fileOf(const std::string& localIdentifier) const {
    auto name = fileNameFor(localIdentifier);
    if (!name) return std::nullopt;
    return folder_ / *name;
}

std::optional<ThumbnailStore::Kept> ThumbnailStore::read(const std::string& localIdentifier, const fs::path& original) const {
    auto file = fileOf(localIdentifier);
    if (!file) return std::nullopt;
    std::error_code error;
    const auto originalSize = fs::file_size(original, error);
    if (error) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = foundation::fileio::readRegularFile(*file, foundation::readbounds::keptThumbnail);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The length test has to come first, since it makes the fixed header offsets valid to read.
    if (bytes.size() < headerLength || std::memcmp(bytes.data(), magic, 4) != 0 || get(&bytes[4], 4) != formatVersion)
        return std::nullopt;
    const std::uint8_t* h = bytes.data();
    Kept kept;
    kept.originalSize = {int(get(h + 8, 4)), int(get(h + 12, 4))};
    const std::uint64_t madeFrom = get(h + 16, 8);
    kept.size = {int(get(h + 24, 4)), int(get(h + 28, 4))};
    const std::uint64_t payload = get(h + 32, 4);
    const std::uint64_t checksum = get(h + 36, 8);
    // The exact match turns away a cut file as well as one with extra bytes at its end.
    if (payload != bytes.size() - headerLength || madeFrom != originalSize) return std::nullopt;
    // Covers the first 36 header bytes, which is all but the checksum itself, and then the
    // payload.
    if (fnv1a(bytes.data() + headerLength, payload, fnv1a(h, headerLength - 8)) != checksum) return std::nullopt;
    if (kept.size.width <= 0 || kept.size.height <= 0 || kept.originalSize.width < kept.size.width ||
        kept.originalSize.height < kept.size.height)
        return std::nullopt;
    kept.encoded.assign(bytes.begin() + headerLength, bytes.end());
    return kept;
}

std::optional<imaging::KeptThumbnail> ThumbnailStore::make(const std::string& localIdentifier, const fs::path& original) const {
    auto file = fileOf(localIdentifier);
    if (!file) return std::nullopt;
    try {
        const std::vector<std::uint8_t> bytes = foundation::fileio::readRegularFile(original, foundation::readbounds::imageFile);
        imaging::KeptThumbnail made = imaging::thumbnailForKeepingFromData(bytes, {longSide, longSide});
        const auto encoded = made.image.isOpaque() ? imaging::encodeJPEG(made.image, 90) : imaging::encodePNG(made.image);
        std::vector<std::uint8_t> out;
        out.reserve(headerLength + encoded.size());
        out.insert(out.end(), magic, magic + 4);
        put(out, formatVersion, 4);
        put(out, std::uint64_t(made.originalSize.width), 4);
        put(out, std::uint64_t(made.originalSize.height), 4);
        put(out, bytes.size(), 8);
        put(out, std::uint64_t(made.image.width), 4);
        put(out, std::uint64_t(made.image.height), 4);
        put(out, encoded.size(), 4);
        // At this point out holds exactly the 36 bytes before the checksum, so this must stay
        // after the other fields and before the payload for read() to arrive at the same value.
        put(out, fnv1a(encoded.data(), encoded.size(), fnv1a(out.data(), out.size())), 8);
        out.insert(out.end(), encoded.begin(), encoded.end());
        // Written aside and renamed, so a reader never sees a part; not flushed: a lost one is remade.
        fs::path partial;
        // A prepared file already lies in folder_, so only the other branch has to create the
        // folder.
        if (auto prepared = takePreparedFile()) {
            partial = prepared->path;
            foundation::fileio::writeAndClose(prepared->fd, partial, out);
        } else {
            partial = newPartialFile();
            fs::create_directories(folder_);
            foundation::fileio::writeFile(partial, out, 0644);
        }
        std::error_code error;
        // Both names are in one folder, so the rename replaces an older thumbnail in a single
        // step.
        fs::rename(partial, *file, error);
        if (error) {
            fs::remove(partial, error);
            return std::nullopt;
        }
        return made;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

fs::path ThumbnailStore::newPartialFile() const {
    // The process id separates processes that share the folder, the atomic counter separates
    // threads of one process.
    return folder_ / (partialMarker + std::to_string(::getpid()) + "-" + std::to_string(partialCounter++));
}

std::optional<ThumbnailStore::Prepared> ThumbnailStore::takePreparedFile() const {
    std::lock_guard lock(preparedMutex_);
    if (prepared_.empty()) return std::nullopt;
    // The caller takes over the open descriptor; once off the list, discardPreparedFiles() no
    // longer closes it.
    Prepared file = std::move(prepared_.back());
    prepared_.pop_back();
    return file;
}

void ThumbnailStore::prepareFiles(std::size_t count) const {
    std::size_t missing = 0;
    {
        std::lock_guard lock(preparedMutex_);
        // Guards the unsigned subtraction: with 3 ready, a count of 8 leaves 5 to make, and a
        // count of 2 leaves none instead of wrapping round.
        missing = count > prepared_.size() ? count - prepared_.size() : 0;
    }
    if (missing == 0) return;
    std::error_code error;
    fs::create_directories(folder_, error);
    for (std::size_t i = 0; i < missing; ++i) {
        Prepared file{newPartialFile()};
        // Only a head start: a file that cannot be made now is made by the write that needs it.
        file.fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (file.fd < 0) return;
        // Locked for the push alone, so a thread taking a file does not wait while others are
        // created.
        std::lock_guard lock(preparedMutex_);
        prepared_.push_back(std::move(file));
    }
}

void ThumbnailStore::discardPreparedFiles() const {
    std::vector<Prepared> unused;
    {
        std::lock_guard lock(preparedMutex_);
        // Swapping the list out lets the closing and removing run without the lock.
        unused.swap(prepared_);
    }
    std::error_code ignored;
    for (const auto& file : unused) {
        ::close(file.fd);
        fs::remove(file.path, ignored);
    }
}

ThumbnailStore::~ThumbnailStore() { discardPreparedFiles(); }

// The name test also matches pooled files and writes in progress, so call this while there are
// none; their rename would fail afterwards.
void ThumbnailStore::removeLeftovers() const {
    std::error_code error;
    for (auto it = fs::directory_iterator(folder_, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        if (it->path().filename().string().find(partialMarker) != std::string::npos) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

}  // namespace photos
