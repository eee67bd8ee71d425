#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/URL.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace vevizor {

// One copy in the vault: its id (also the stem of its file names) and its file.
struct StorageAssetRecord {
    foundation::UUID id;
    foundation::URL url;
    bool operator==(const StorageAssetRecord&) const = default;
};
using StorageAssetPhoto = StorageAssetRecord;
using StorageAssetVideo = StorageAssetRecord;

// A vault item: a photo or a video.
struct StorageAsset {
    enum class Kind { photo, video };
    Kind kind = Kind::photo;
    StorageAssetRecord value;

    static StorageAsset photo(StorageAssetPhoto value) { return {Kind::photo, std::move(value)}; }
    static StorageAsset video(StorageAssetVideo value) { return {Kind::video, std::move(value)}; }
    bool isVideo() const { return kind == Kind::video; }

    const foundation::UUID& id() const { return value.id; }
    // The photo file or the video file.
    const foundation::URL& url() const { return value.url; }
    // What to show: the photo itself, or the "<id>_preview.png" frame beside the video.
    foundation::URL imageURL() const;

    bool operator==(const StorageAsset&) const = default;
};

// The index as stored: [{"photo": {"value": {"id": ..., "url": ...}}}, ...].
nlohmann::json encodeIndex(const std::vector<StorageAsset>& assets);
// None when any element does not read (a bad UUID or URL, a missing key, not exactly one case key).
std::optional<std::vector<StorageAsset>> decodeIndex(const nlohmann::json& json);

}  // namespace vevizor
