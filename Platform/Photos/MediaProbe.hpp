#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Photos/AssetTypes.hpp"

namespace photos {

// What an import or a creation request learns from a media file.
struct MediaInfo {
    AssetMediaType mediaType = AssetMediaType::unknown;
    int64_t pixelWidth = 0;
    int64_t pixelHeight = 0;
    double duration = 0;
    std::optional<foundation::Date> creationDate;
    bool screenshot = false;
    std::optional<std::string> contentIdentifier;
    std::optional<Location> location;
    std::string uniformTypeIdentifier;
    int64_t mediaSubtypes = 0;
};

// The media type a file name's extension says (JPEG, PNG, HEIC/HEIF, WebP, GIF, TIFF; MP4/MOV), or
// unknown; sets the uniform type too.
AssetMediaType mediaTypeOfExtension(const std::filesystem::path& file, std::string* uniformType = nullptr);

// Reads an image's metadata; none when it cannot be decoded.
using ImageProbe = std::function<std::optional<MediaInfo>(const std::filesystem::path&)>;
// Reads a video container's metadata; none when unknown. Until a media layer installs one, videos get
// no duration or size and are dated by their file time.
using VideoProbe = std::function<std::optional<MediaInfo>(const std::filesystem::path&)>;

// Replaces the codec-backed probe (nullptr restores it).
void setImageProbe(ImageProbe probe);
void setVideoProbe(VideoProbe probe);

// Everything known about `file`: the probe's findings, the extension's type, and the file's
// modification time when no creation date was found. None when the file is not media or a still
// cannot be read.
std::optional<MediaInfo> probeMedia(const std::filesystem::path& file);

}  // namespace photos
