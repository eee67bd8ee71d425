#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Photos/Asset.hpp"

namespace photos {

class FetchResult;

// Requests recorded inside a change block of Library::performChanges; calling them anywhere else is
// a programming error and traps.
class AssetCreationRequest;

class AssetChangeRequest {
public:
    static void deleteAssets(const std::vector<AssetPtr>& assets);
    static void deleteAssets(const FetchResult& assets);
    // Adds the file (copied into the library) as a new asset when the change commits. A URL that is not
    // a file URL, or a file that is not of the kind, fails the change.
    static std::shared_ptr<AssetCreationRequest> creationRequestForAssetFromImage(const foundation::URL& fileURL);
    static std::shared_ptr<AssetCreationRequest> creationRequestForAssetFromVideo(const foundation::URL& fileURL);
    // Edits of one asset's properties.
    static std::shared_ptr<AssetChangeRequest> changeRequest(const AssetPtr& asset);

    void setFavorite(bool favorite);
    void setHidden(bool hidden);
    void setCreationDate(std::optional<foundation::Date> date);
    void setLocation(std::optional<Location> location);

    explicit AssetChangeRequest(std::string localIdentifier) : localIdentifier_(std::move(localIdentifier)) {}
    virtual ~AssetChangeRequest() = default;

protected:
    std::string localIdentifier_;
};

class AssetCreationRequest final : public AssetChangeRequest {
public:
    using AssetChangeRequest::AssetChangeRequest;
    // The identifier the asset will have once the change commits.
    const std::string& placeholderForCreatedAsset() const { return localIdentifier_; }
};

}  // namespace photos
