/*
 * Holds an image's feature print, measures the distance between two prints and turns a print into
 * bytes or text and back. Writing goes from the raw elements to a framed archive with a checksum,
 * and then optionally to Base64. Reading runs the same path backwards and builds an observation
 * only after the whole archive has passed its checks. Refused input ends in a VisionError, so a
 * caller never gets a half-read print.
 */
#include "Platform/Vision/FeaturePrintObservation.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "Platform/Vision/VisionError.hpp"

namespace vision {
namespace {

constexpr std::array<std::uint8_t, 4> magic = {'V', 'F', 'P', 'O'};
constexpr std::uint8_t formatVersion = 1;
// The parts add up as 4 + 1 + 1 + 2 + 4 + 4 = 16, which puts the revision at offset 8 and the
// count at 12. The reader uses these offsets as plain numbers, so the writer and the reader must
// change together.
constexpr std::size_t headerSize = 16;  // magic, version, element type, two zero bytes, revision, count
constexpr std::size_t checksumSize = 4;

// Shifting makes the byte order independent of the machine: 0x01020304 is written as 04 03 02 01.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The caller must have checked that four bytes are there. Each byte is widened before its shift so
// that a high top byte cannot land in the sign bit of an int.
std::uint32_t get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// FNV-1a: enough to notice a damaged cache entry.
std::uint32_t checksum(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t hash = 2166136261u;
    // The product wraps modulo 2^32, which unsigned arithmetic guarantees and the hash relies on.
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

[[noreturn]] void invalid(const std::string& why) {
    throw VisionError(VisionError::Kind::invalidData, "The feature print archive is invalid: " + why);
}

constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string encodeBase64(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Bytes missing from the last group count as zero. The single byte 0x4D gives the chunk
        // 0x4D0000, whose first two indices are 19 and 16, so the text is "TQ==".
        const std::uint32_t chunk = std::uint32_t(bytes[i]) << 16 | (left > 1 ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                    (left > 2 ? std::uint32_t(bytes[i + 2]) : 0);
        text += base64Alphabet[chunk >> 18 & 63];
        text += base64Alphabet[chunk >> 12 & 63];
        text += left > 1 ? base64Alphabet[chunk >> 6 & 63] : '=';
        text += left > 2 ? base64Alphabet[chunk & 63] : '=';
    }
    return text;
}

// Strict: the canonical padded form only.
std::vector<std::uint8_t> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) invalid("Base64 text has a wrong length");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t chunk = 0;
        int padding = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            int value;
            // Padding counts only in the last two places of the last group. An '=' elsewhere falls
            // through to the alphabet search, is not found there and is refused.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                value = 0;
                ++padding;
            } else {
                // strchr also matches the terminating zero of the alphabet, which would give the
                // index 64, so a zero character is sorted out first.
                const char* found = c == '\0' ? nullptr : std::strchr(base64Alphabet, c);
                // The padding test refuses a letter after an '=', as in "TQ=A".
                if (!found || padding > 0) invalid("Base64 text has a bad character");
                value = static_cast<int>(found - base64Alphabet);
            }
            chunk = chunk << 6 | static_cast<std::uint32_t>(value);
        }
        bytes.push_back(static_cast<std::uint8_t>(chunk >> 16));
        // Each '=' stands for one byte the group lacks: "TQ==" yields only 0x4D.
        if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(chunk >> 8));
        if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(chunk));
    }
    return bytes;
}

}  // namespace

FeaturePrintObservation::FeaturePrintObservation(std::int64_t revision, std::vector<float> values)
    : revision_(revision), values_(std::move(values)) {
    // The archive stores the revision in 32 bits; this limit keeps the cast in archivedData from
    // losing anything.
    if (revision < 0 || revision > 0xFFFFFFFFll) {
        throw VisionError(VisionError::Kind::unsupportedRevision, "Revision " + std::to_string(revision) + " is out of range");
    }
}

std::vector<std::uint8_t> FeaturePrintObservation::data() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(values_.size() * 4);
    // The bit pattern is copied, not the number converted, so each element comes back from an
    // archive exactly as it was.
    for (float value : values_) put32(bytes, std::bit_cast<std::uint32_t>(value));
    return bytes;
}

float FeaturePrintObservation::computeDistance(const FeaturePrintObservation& other) const {
    // Equal lengths are also what keeps the index into the other print within bounds below.
    if (other.revision_ != revision_ || other.elementType() != elementType() || other.values_.size() != values_.size()) {
        throw VisionError(VisionError::Kind::incompatibleObservations,
                          "Feature prints of different revisions, element types or lengths cannot be compared");
    }
    double sum = 0;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        // Differences are taken and summed in double to limit rounding over many elements. The
        // prints (1, 0) and (0, 1) give the sum 2 and the distance 1.414.
        const double difference = double(values_[i]) - other.values_[i];
        sum += difference * difference;
    }
    return static_cast<float>(std::sqrt(sum));
}

std::vector<std::uint8_t> FeaturePrintObservation::archivedData() const {
    std::vector<std::uint8_t> bytes(magic.begin(), magic.end());
    bytes.push_back(formatVersion);
    bytes.push_back(static_cast<std::uint8_t>(elementType()));
    bytes.push_back(0);
    bytes.push_back(0);
    put32(bytes, static_cast<std::uint32_t>(revision_));
    put32(bytes, static_cast<std::uint32_t>(values_.size()));
    const auto elements = data();
    bytes.insert(bytes.end(), elements.begin(), elements.end());
    // The checksum is computed before its own four bytes are appended, so it covers the header and
    // the elements but not itself. With n elements the archive is 20 + 4n bytes long.
    put32(bytes, checksum(bytes.data(), bytes.size()));
    return bytes;
}

std::shared_ptr<FeaturePrintObservation> FeaturePrintObservation::fromArchivedData(std::span<const std::uint8_t> bytes) {
    // This has to come first, because the checks below read the header at fixed offsets.
    if (bytes.size() < headerSize + checksumSize) invalid("too short");
    if (!std::equal(magic.begin(), magic.end(), bytes.begin())) invalid("not a feature print");
    if (bytes[4] != formatVersion) invalid("unknown format version " + std::to_string(bytes[4]));
    if (bytes[5] != static_cast<std::uint8_t>(ElementType::float32)) invalid("unknown element type");
    if (bytes[6] != 0 || bytes[7] != 0) invalid("unknown header");
    const std::int64_t revision = get32(bytes.data() + 8);
    const std::uint32_t count = get32(bytes.data() + 12);
    // The count is compared with the real size before anything is allocated from it. The remainder
    // catches stray bytes: 27 bytes leave 7 for elements, 7 / 4 matches a count of 1, but 7 % 4 is
    // 3.
    if ((bytes.size() - headerSize - checksumSize) / 4 != count || (bytes.size() - headerSize - checksumSize) % 4 != 0) {
        invalid("wrong length");
    }
    const std::size_t end = bytes.size() - checksumSize;
    if (get32(bytes.data() + end) != checksum(bytes.data(), end)) invalid("checksum mismatch");
    std::vector<float> values(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        values[i] = std::bit_cast<float>(get32(bytes.data() + headerSize + 4 * i));
        // A single NaN would turn each distance to this print into NaN.
        if (!std::isfinite(values[i])) invalid("element is not a number");
    }
    return std::make_shared<FeaturePrintObservation>(revision, std::move(values));
}

std::string FeaturePrintObservation::archivedBase64() const { return encodeBase64(archivedData()); }

std::shared_ptr<FeaturePrintObservation> FeaturePrintObservation::fromArchivedBase64(std::string_view text) {
    // The decoded bytes are a temporary that lives until the call returns, long enough for the
    // span, since the values are copied out.
    return fromArchivedData(decodeBase64(text));
}

std::string FeaturePrintObservation::description() const {
    return "FeaturePrintObservation(revision " + std::to_string(revision_) + ", " + std::to_string(values_.size()) +
           " floats)";
}

}  // namespace vision
