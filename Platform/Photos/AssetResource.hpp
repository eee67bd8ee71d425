#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Photos/AssetTypes.hpp"

namespace photos {

// One file behind an asset: a still, a video, the paired video of a live photo.
class AssetResource final : public foundation::Object {
public:
    AssetResource(AssetResourceType type, std::string assetLocalIdentifier, std::string originalFilename,
                  std::string uniformTypeIdentifier, std::optional<int64_t> fileSize)
        : type_(type),
          assetLocalIdentifier_(std::move(assetLocalIdentifier)),
          originalFilename_(std::move(originalFilename)),
          uniformTypeIdentifier_(std::move(uniformTypeIdentifier)),
          fileSize_(fileSize) {}

    AssetResourceType type() const { return type_; }
    const std::string& assetLocalIdentifier() const { return assetLocalIdentifier_; }
    const std::string& originalFilename() const { return originalFilename_; }
    const std::string& uniformTypeIdentifier() const { return uniformTypeIdentifier_; }

    // Key-value access; "fileSize" is the one key, absent when the size cannot be read.
    std::optional<int64_t> valueForKey(std::string_view key) const {
        return key == "fileSize" ? fileSize_ : std::nullopt;
    }

private:
    AssetResourceType type_;
    std::string assetLocalIdentifier_;
    std::string originalFilename_;
    std::string uniformTypeIdentifier_;
    std::optional<int64_t> fileSize_;
};

using AssetResourcePtr = std::shared_ptr<const AssetResource>;

}  // namespace photos
