#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/ReadBounds.hpp"

namespace foundation {

class URL;

struct DataWritingOptions {
    // Temporary file, flushed, renamed over the target: readers never see a partial file.
    bool atomic = false;
    // Fails with fileWriteFileExists when the target exists.
    bool withoutOverwriting = false;
    static DataWritingOptions atomicWrite() { return {.atomic = true}; }
};

// A byte buffer with value semantics.
class Data {
public:
    using WritingOptions = DataWritingOptions;

    Data() = default;
    explicit Data(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    Data(const void* bytes, size_t count);
    // The UTF-8 bytes of `text` (never fails).
    static Data fromString(std::string_view text);
    // Standard Base64 with padding; none on any other character or a wrong length.
    static std::optional<Data> fromBase64(std::string_view text);

    // The whole file, read as every read-back is (fileio::readRegularFile): at most `maximumBytes`, a
    // regular file, no link followed. Throws FileError.
    static Data contentsOf(const URL& url, size_t maximumBytes = readbounds::dataContents);
    static Data contentsOf(const std::filesystem::path& path, size_t maximumBytes = readbounds::dataContents);
    // Throws FileError.
    void write(const URL& url, WritingOptions options = {}) const;
    void write(const std::filesystem::path& path, WritingOptions options = {}) const;

    size_t count() const { return bytes_.size(); }
    bool isEmpty() const { return bytes_.empty(); }
    const uint8_t* data() const { return bytes_.data(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::span<const uint8_t> span() const { return bytes_; }
    void append(const Data& other) { bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end()); }
    void append(const void* bytes, size_t count);
    uint8_t operator[](size_t index) const { return bytes_[index]; }

    std::string base64EncodedString() const;
    // The bytes as text, unchecked.
    std::string_view stringView() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }
    // The bytes as text when they are well-formed UTF-8.
    std::optional<std::string> utf8String() const;

    friend bool operator==(const Data&, const Data&) = default;

private:
    std::vector<uint8_t> bytes_;
};

std::string base64Encode(std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

}  // namespace foundation
