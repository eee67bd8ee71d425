/*
 * Turns a file path into a MediaInfo in two stages: the extension decides between image, video and
 * rejection, then the probe installed for that type fills in the details. probeMedia gives the
 * extension's type the last word and fills gaps, such as a missing date, from the file's own
 * status. The installed probes are process-wide state behind one mutex; replacing one affects
 * later calls, not those that have already taken their copy.
 */
#include "Platform/Photos/MediaProbe.hpp"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <sys/stat.h>

#include "Platform/Imaging/ImageCodec.hpp"

namespace photos {

namespace {

// Stills: the codec's header read (size upright, capture date, screenshot mark).
std::optional<MediaInfo> imagingProbe(const std::filesystem::path& file) {
    try {
        imaging::ImageMetadata metadata = imaging::metadataOfFile(file);
        MediaInfo info;
        info.mediaType = AssetMediaType::image;
        info.pixelWidth = metadata.pixelSize.width;
        info.pixelHeight = metadata.pixelSize.height;
        if (metadata.dateTimeOriginal) info.creationDate = metadata.dateTimeOriginal->date();
        info.screenshot = metadata.isScreenshot;
        return info;
    } catch (const std::exception&) {
        // A failed read becomes no result, on which probeMedia rejects the still.
        return std::nullopt;
    }
}

// The image probe is usable from the start; the video one stays empty until set, which probeMedia
// takes as no findings.
struct Probes {
    std::mutex mutex;
    ImageProbe image = imagingProbe;
    VideoProbe video;
};

Probes& probes() {
    static Probes instance;
    return instance;
}

}  // namespace

AssetMediaType mediaTypeOfExtension(const std::filesystem::path& file, std::string* uniformType) {
    std::string extension = file.extension().string();
    // The unsigned char matters: std::tolower is undefined for a negative char, which a non-ASCII
    // name can hold.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    struct Kind {
        const char* extension;
        AssetMediaType type;
        const char* uniformType;
    };
    static constexpr Kind kinds[] = {
        {".jpg", AssetMediaType::image, "public.jpeg"},   {".jpeg", AssetMediaType::image, "public.jpeg"},
        {".png", AssetMediaType::image, "public.png"},    {".heic", AssetMediaType::image, "public.heic"},
        {".heif", AssetMediaType::image, "public.heif"},  {".webp", AssetMediaType::image, "org.webmproject.webp"},
        {".gif", AssetMediaType::image, "com.compuserve.gif"}, {".tif", AssetMediaType::image, "public.tiff"},
        {".tiff", AssetMediaType::image, "public.tiff"},  {".mp4", AssetMediaType::video, "public.mpeg-4"},
        {".m4v", AssetMediaType::video, "public.mpeg-4"}, {".mov", AssetMediaType::video, "com.apple.quicktime-movie"},
    };
    for (const auto& kind : kinds) {
        if (extension == kind.extension) {
            if (uniformType) *uniformType = kind.uniformType;
            return kind.type;
        }
    }
    // Cleared so that a string the caller reuses does not keep the type of an earlier file.
    if (uniformType) uniformType->clear();
    return AssetMediaType::unknown;
}

void setImageProbe(ImageProbe probe) {
    std::lock_guard lock(probes().mutex);
    probes().image = probe ? std::move(probe) : ImageProbe(imagingProbe);
}

void setVideoProbe(VideoProbe probe) {
    std::lock_guard lock(probes().mutex);
    probes().video = std::move(probe);
}

std::optional<MediaInfo> probeMedia(const std::filesystem::path& file) {
    std::string uniformType;
    AssetMediaType type = mediaTypeOfExtension(file, &uniformType);
    if (type == AssetMediaType::unknown) return std::nullopt;
    struct stat status {};
    // stat follows links, so a link to a regular file passes, while a folder named x.png does not.
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;

    ImageProbe imageProbe;
    VideoProbe videoProbe;
    {
        // The probes are copied here and run outside the lock, so a slow read does not block other
        // callers and a probe may itself call the setters.
        std::lock_guard lock(probes().mutex);
        imageProbe = probes().image;
        videoProbe = probes().video;
    }
    std::optional<MediaInfo> info;
    if (type == AssetMediaType::image && imageProbe) {
        info = imageProbe(file);
        if (!info) return std::nullopt;  // a still that cannot be decoded is not added
    } else if (type == AssetMediaType::video && videoProbe) {
        info = videoProbe(file);
    }
    if (!info) info = MediaInfo{};
    info->mediaType = type;
    if (info->uniformTypeIdentifier.empty()) info->uniformTypeIdentifier = uniformType;
    if (info->screenshot) info->mediaSubtypes |= AssetMediaSubtype::photoScreenshot;
    if (!info->creationDate) {
        // Keeps the fraction: 100 s and 500000000 ns give 100.5.
        double seconds = static_cast<double>(status.st_mtim.tv_sec) + status.st_mtim.tv_nsec / 1e9;
        info->creationDate = foundation::Date::fromTimeIntervalSince1970(seconds);
    }
    return info;
}

}  // namespace photos
