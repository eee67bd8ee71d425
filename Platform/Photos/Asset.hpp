#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Photos/AssetTypes.hpp"

namespace photos {

struct FetchOptions;
class FetchResult;

// Everything the index stores about one asset, as a value.
struct AssetRecord {
    std::string localIdentifier;
    AssetMediaType mediaType = AssetMediaType::unknown;
    int64_t mediaSubtypes = AssetMediaSubtype::none;
    std::optional<foundation::Date> creationDate;
    std::optional<foundation::Date> modificationDate;
    int64_t pixelWidth = 0;
    int64_t pixelHeight = 0;
    double duration = 0;
    bool favorite = false;
    bool hidden = false;
    std::optional<std::string> burstIdentifier;
    bool representsBurst = false;
    std::optional<Location> location;
    // Original not on the device: images come degraded unless network access is allowed.
    bool cloudOnly = false;

    bool operator==(const AssetRecord&) const = default;
};

// One asset as a fetch saw it: immutable. A later change to the asset yields a new object with the same
// local identifier; an asset nobody touched stays the same object across snapshots.
class Asset final : public foundation::Object {
public:
    Asset(AssetRecord record, int64_t libraryOrder) : record_(std::move(record)), libraryOrder_(libraryOrder) {}

    const std::string& localIdentifier() const { return record_.localIdentifier; }
    AssetMediaType mediaType() const { return record_.mediaType; }
    int64_t mediaSubtypes() const { return record_.mediaSubtypes; }
    const std::optional<foundation::Date>& creationDate() const { return record_.creationDate; }
    const std::optional<foundation::Date>& modificationDate() const { return record_.modificationDate; }
    int64_t pixelWidth() const { return record_.pixelWidth; }
    int64_t pixelHeight() const { return record_.pixelHeight; }
    double duration() const { return record_.duration; }
    bool isFavorite() const { return record_.favorite; }
    bool isHidden() const { return record_.hidden; }
    const std::optional<std::string>& burstIdentifier() const { return record_.burstIdentifier; }
    bool representsBurst() const { return record_.representsBurst; }
    const std::optional<Location>& location() const { return record_.location; }
    bool isCloudOnly() const { return record_.cloudOnly; }

    const AssetRecord& record() const { return record_; }
    // Position in the library (insertion order); ties of every sort keep this order.
    int64_t libraryOrder() const { return libraryOrder_; }

    std::string description() const override;

    // Fetches on the shared library.
    static std::shared_ptr<FetchResult> fetchAssets(const FetchOptions* options = nullptr);
    static std::shared_ptr<FetchResult> fetchAssets(AssetMediaType mediaType, const FetchOptions* options = nullptr);
    static std::shared_ptr<FetchResult> fetchAssets(const std::vector<std::string>& localIdentifiers,
                                                    const FetchOptions* options = nullptr);

private:
    AssetRecord record_;
    int64_t libraryOrder_;
};

using AssetPtr = std::shared_ptr<const Asset>;

}  // namespace photos
