/*
 * Recognises vector animations and packs one into a zip built wholly in memory. packageAnimation
 * opens a libzip archive on a growable buffer source, adds the manifest and the animation through
 * addEntry, closes the archive so that libzip writes it, and only then reads the finished bytes
 * back out of the same source. Failures of libzip surface as foundation::Error.
 */
#include "Tools/Artwork/AnimationArchive.hpp"

#include <zip.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "Platform/Foundation/Error.hpp"

namespace artwork {
namespace {

[[noreturn]] void fail(const std::string& what, zip_error_t* error) {
    std::string message = what + (error ? std::string(": ") + zip_error_strerror(error) : std::string());
    throw foundation::Error("Artwork", 5, message);
}

// 1 January 1980, the first date a zip entry can carry.
constexpr zip_uint16_t fixedDate = (0 << 9) | (1 << 5) | 1;

void addEntry(zip_t* archive, const std::string& name, const std::string& bytes) {
    // The last argument, 0, leaves the bytes with the caller. libzip reads them when the archive
    // is closed, so the string must outlive zip_close.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!source) fail("cannot add " + name, zip_get_error(archive));
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // A source passes to the archive only when the add succeeds; until then it has to be freed
        // here.
        zip_source_free(source);
        fail("cannot add " + name, zip_get_error(archive));
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    if (zip_file_set_dostime(archive, entry, 0, fixedDate, 0) != 0 ||
        zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, 9) != 0)
        fail("cannot set up " + name, zip_get_error(archive));
}

}  // namespace

bool isVectorAnimation(const std::vector<uint8_t>& json) {
    // With exceptions off, malformed input gives a discarded value, which is not an object, so the
    // answer is false.
    auto value = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    return value.is_object() && value.contains("fr") && value.contains("ip") && value.contains("op") &&
           value.contains("layers") && value["layers"].is_array();
}

std::vector<uint8_t> packageAnimation(const std::string& id, const std::vector<uint8_t>& json) {
    const std::string manifest =
        nlohmann::ordered_json{{"version", "1.0"}, {"generator", "Vevizor Nimbora artwork"}, {"animations", {{{"id", id}}}}}
            .dump();
    const std::string animation(json.begin(), json.end());

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) fail("cannot make an archive for " + id, &error);
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> holding(buffer, zip_source_free);
    // The archive frees the source it was opened on; this keeps it for reading the bytes after.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        // Gives back the reference kept for the archive, which never took it; holding releases the
        // other.
        zip_source_free(buffer);
        fail("cannot make an archive for " + id, &error);
    }
    try {
        addEntry(archive, "manifest.json", manifest);
        addEntry(archive, "animations/" + id + ".json", animation);
    } catch (...) {
        zip_discard(archive);
        throw;
    }
    if (zip_close(archive) != 0) {
        // The message is copied first because its text belongs to the archive, which zip_discard
        // frees. A failed close leaves the archive open, so it still has to be discarded.
        std::string message = zip_strerror(archive);
        zip_discard(archive);
        throw foundation::Error("Artwork", 5, "cannot write the archive of " + id + ": " + message);
    }

    if (zip_source_open(buffer) != 0) fail("cannot read the archive of " + id, zip_source_error(buffer));
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    for (;;) {
        const zip_int64_t read = zip_source_read(buffer, chunk, sizeof chunk);
        if (read < 0) {
            zip_source_close(buffer);
            fail("cannot read the archive of " + id, zip_source_error(buffer));
        }
        if (read == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + read);
    }
    zip_source_close(buffer);
    return bytes;
}

}  // namespace artwork
