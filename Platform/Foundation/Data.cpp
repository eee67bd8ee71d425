/*
 * Holds raw bytes and moves them between memory, Base64 text, UTF-8 strings and files. The Base64
 * pair at the top works on plain bytes, and the Data methods wrap it. The URL overloads turn the
 * URL into a path and hand over to the path overloads, which do the file work through fileio. Bad
 * text comes back as an empty optional, whereas a URL that is not a file URL throws FileError.
 */
#include "Platform/Foundation/Data.hpp"

#include <sys/stat.h>

#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Foundation/UTF8.hpp"

namespace foundation {

namespace {
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for '=' too, so the decoder must deal with padding before it asks here.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::filesystem::path pathForReading(const URL& url) {
    if (!url.isFileURL()) throw FileError(FileError::fileReadUnknown, url.absoluteString(),
                                          "The URL \"" + url.absoluteString() + "\" is not a file URL.");
    return url.path();
}
}  // namespace

std::string base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form one 24-bit number that is cut into four 6-bit indexes: 4D 61 6E gives
        // 19, 22, 5, 46, which is "TWFu".
        uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out += alphabet[v >> 18];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    if (size_t rest = bytes.size() - i; rest > 0) {
        // One or two leftover bytes are filled up with zero bits, and '=' marks the missing bytes:
        // 4D becomes "TQ==", 4D 61 becomes "TWE=".
        uint32_t v = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
        out += alphabet[v >> 18];
        out += alphabet[v >> 12 & 63];
        out += rest == 2 ? alphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
    // Empty text passes this check and decodes to an empty vector, not to none.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int padding = 0;
        uint32_t v = 0;
        for (size_t j = 0; j < 4; ++j) {
            char c = text[i + j];
            // Padding counts only in the last two places of the last group; any other '=' falls
            // through to base64Value and fails.
            if (c == '=' && last && j >= 2) {
                ++padding;
                v <<= 6;
                continue;
            }
            int value = base64Value(c);
            // A character after padding is refused as well, so "TQ=A" gives none.
            if (value < 0 || padding > 0) return std::nullopt;
            v = v << 6 | static_cast<uint32_t>(value);
        }
        out.push_back(static_cast<uint8_t>(v >> 16));
        // Each '=' takes one byte off the group: "TQ==" has padding 2 and yields only 4D.
        if (padding < 2) out.push_back(static_cast<uint8_t>(v >> 8));
        if (padding < 1) out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

Data::Data(const void* bytes, size_t count)
    : bytes_(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + count) {}

Data Data::fromString(std::string_view text) { return Data(text.data(), text.size()); }

std::optional<Data> Data::fromBase64(std::string_view text) {
    auto bytes = base64Decode(text);
    if (!bytes) return std::nullopt;
    return Data(std::move(*bytes));
}

void Data::append(const void* bytes, size_t count) {
    auto* begin = static_cast<const uint8_t*>(bytes);
    bytes_.insert(bytes_.end(), begin, begin + count);
}

std::string Data::base64EncodedString() const { return base64Encode(bytes_); }

std::optional<std::string> Data::utf8String() const {
    auto view = stringView();
    if (!utf8::isValid(view)) return std::nullopt;
    return std::string(view);
}

Data Data::contentsOf(const URL& url, size_t maximumBytes) { return contentsOf(pathForReading(url), maximumBytes); }

Data Data::contentsOf(const std::filesystem::path& path, size_t maximumBytes) {
    return Data(fileio::readRegularFile(path, maximumBytes));
}

void Data::write(const URL& url, WritingOptions options) const { write(pathForReading(url), options); }

void Data::write(const std::filesystem::path& path, WritingOptions options) const {
    // lstat looks at the link itself, so a link at the path counts as existing even when its
    // target is gone.
    if (options.withoutOverwriting) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0) throw FileError::fileExists(path);
    }
    // A file of the device is written only in a folder of it, reached without following a link.
    const auto folder = fileio::OpenFolder::openParentWithin(environment().deviceFolder, path, "Data");
    const auto name = path.filename().string();
    if (options.atomic) {
        // An atomic replacement keeps the permissions of the file it replaces.
        mode_t mode = 0666 & ~fileio::currentUmask();
        // Mode for a new file is 0666 less the umask, so umask 022 gives 0644; the mask 07777
        // strips the file type from st_mode.
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) mode = info.st_mode & 07777;
        // With an open folder the write goes by that folder and the bare name, otherwise by the
        // full path.
        if (folder) fileio::writeFileAtomicallyAt(*folder, name, bytes_, mode);
        else fileio::writeFileAtomically(path, bytes_, mode);
    } else if (folder) {
        fileio::writeFileAt(*folder, name, bytes_);
    } else {
        fileio::writeFile(path, bytes_);
    }
}

}  // namespace foundation
