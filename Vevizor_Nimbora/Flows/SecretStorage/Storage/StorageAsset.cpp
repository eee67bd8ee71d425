/*
 * Converts the vault's items to and from the JSON index, and works out which picture stands for an
 * item. Reading is all or nothing: decodeIndex() gives up at the first element it cannot read, so
 * a caller never gets a shortened list that looks complete.
 */
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/StorageAsset.hpp"

namespace vevizor {

namespace {

// These keys are part of the stored format, and decodeIndex() looks for the same two words;
// changing one here makes existing indexes unreadable.
const char* caseKey(StorageAsset::Kind kind) { return kind == StorageAsset::Kind::photo ? "photo" : "video"; }

std::optional<StorageAssetRecord> decodeRecord(const nlohmann::json& record) {
    if (!record.is_object()) return std::nullopt;
    auto id = record.find("id");
    auto url = record.find("url");
    if (id == record.end() || url == record.end() || !id->is_string() || !url->is_string()) return std::nullopt;
    // Well-formed strings are not enough: both must also parse.
    auto uuid = foundation::UUID::fromString(id->get<std::string>());
    auto parsed = foundation::URL::string(url->get<std::string>());
    if (!uuid || !parsed) return std::nullopt;
    return StorageAssetRecord{*uuid, *parsed};
}

}  // namespace

foundation::URL StorageAsset::imageURL() const {
    if (kind == Kind::photo) return value.url;
    // A video at vault/clip.mov with id U gives vault/U_preview.png: the name comes from the id,
    // and just the folder is taken from the URL.
    return value.url.deletingPathExtension()
        .deletingLastPathComponent()
        .appendingPathComponent(value.id.uuidString() + "_preview")
        .appendingPathExtension("png");
}

nlohmann::json encodeIndex(const std::vector<StorageAsset>& assets) {
    nlohmann::json index = nlohmann::json::array();
    for (const auto& asset : assets)
        index.push_back({{caseKey(asset.kind),
                          {{"value", {{"id", asset.value.id.uuidString()}, {"url", asset.value.url.absoluteString()}}}}}});
    return index;
}

std::optional<std::vector<StorageAsset>> decodeIndex(const nlohmann::json& json) {
    if (!json.is_array()) return std::nullopt;
    std::vector<StorageAsset> assets;
    for (const auto& element : json) {
        if (!element.is_object()) return std::nullopt;
        const bool photo = element.contains("photo");
        const bool video = element.contains("video");
        // Equal flags mean neither key or both, and in either case the kind would be unclear.
        if (photo == video) return std::nullopt;
        const auto& wrapped = element[photo ? "photo" : "video"];
        if (!wrapped.is_object() || !wrapped.contains("value")) return std::nullopt;
        auto record = decodeRecord(wrapped["value"]);
        if (!record) return std::nullopt;
        assets.push_back({photo ? StorageAsset::Kind::photo : StorageAsset::Kind::video, std::move(*record)});
    }
    return assets;
}

}  // namespace vevizor
