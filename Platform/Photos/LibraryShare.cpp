#include <algorithm>

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Photos/LibraryState.hpp"
#include "Platform/Photos/MediaProbe.hpp"

// The share sheet's saving into the photo library: what an app shares (its files, or a picture's
// bytes) goes into the library as the phone's own sheet saves it, as a new photo or video.
namespace photos {

namespace fs = std::filesystem;

namespace {

constexpr const char* saveToLibrary = "com.apple.UIKit.activity.SaveToCameraRoll";

// The kind of picture some bytes are, by their first bytes: the extension a file of them takes.
std::optional<std::string> pictureExtension(const std::vector<uint8_t>& bytes) {
    static const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    if (bytes.size() >= 4 && std::equal(png, png + 4, bytes.begin())) return ".png";
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ".jpg";
    return std::nullopt;
}

// A shared item as media: its local file (or bytes to stage as one) and its kind; none when it is
// no photo or video (a text, a web address).
struct SharedMedia {
    std::optional<fs::path> file;
    const std::vector<uint8_t>* bytes = nullptr;
    std::string extension;
    AssetMediaType type = AssetMediaType::unknown;
};

std::optional<SharedMedia> mediaOf(const foundation::Value& item) {
    SharedMedia media;
    if (auto* data = item.dataValue()) {
        auto extension = pictureExtension(data->bytes());
        if (!extension) return std::nullopt;
        media.bytes = &data->bytes();
        media.extension = *extension;
        media.type = AssetMediaType::image;
        return media;
    }
    auto* text = item.stringValue();
    auto url = text ? foundation::URL::string(*text) : std::nullopt;
    if (!url || !url->isFileURL()) return std::nullopt;
    media.file = fs::path(url->path());
    media.type = mediaTypeOfExtension(*media.file);
    if (media.type != AssetMediaType::image && media.type != AssetMediaType::video) return std::nullopt;
    return media;
}

std::optional<std::vector<SharedMedia>> allMedia(const std::vector<foundation::Value>& items) {
    std::vector<SharedMedia> media;
    for (const auto& item : items) {
        auto one = mediaOf(item);
        if (!one) return std::nullopt;
        media.push_back(std::move(*one));
    }
    if (media.empty()) return std::nullopt;
    return media;
}

// "Save Image", "Save 2 Videos", "Save 3 Items", as the phone's sheet names it.
std::optional<std::string> saveTitle(const std::vector<foundation::Value>& items) {
    auto media = allMedia(items);
    if (!media) return std::nullopt;
    const auto count = media->size();
    const bool images = std::all_of(media->begin(), media->end(), [](const auto& m) { return m.type == AssetMediaType::image; });
    const bool videos = std::all_of(media->begin(), media->end(), [](const auto& m) { return m.type == AssetMediaType::video; });
    const std::string kind = images ? "Image" : videos ? "Video" : "Item";
    return count == 1 ? "Save " + kind : "Save " + std::to_string(count) + " " + kind + "s";
}

}  // namespace

void Library::addShareActivity() {
    std::weak_ptr<Library> weak = weakAs<Library>();
    device::ShareActivity activity;
    activity.type = saveToLibrary;
    activity.title = saveTitle;
    activity.perform = [weak](const std::vector<foundation::Value>& items) {
        auto self = weak.lock();
        auto media = allMedia(items);
        if (!self || !media) return false;
        // Each item goes in through a copy of its own, which the library copies in as another app's
        // file: the same photo saved twice is two photos, as on the phone. The copies (a vault photo's
        // among them, in the clear) wait in a temporary folder of this run, which the next launch
        // removes when a kill leaves it.
        auto fileManager = foundation::FileManager::default_();
        const fs::path staging = fileManager->temporaryItemsFolder(foundation::FileManager::TemporaryItems::sharedItem);
        std::vector<fs::path> files;
        bool saved = false;
        try {
            fileManager->createDirectory(staging, true);
            for (const auto& item : *media) {
                const std::string extension = item.file ? item.file->extension().string() : item.extension;
                fs::path file = staging / ("shared-" + std::to_string(files.size() + 1) + extension);
                files.push_back(file);
                if (!item.file) {
                    foundation::fileio::writeFileAtomically(file, *item.bytes);
                } else if (fs::is_regular_file(fs::symlink_status(*item.file))) {
                    fs::copy_file(*item.file, file, fs::copy_options::overwrite_existing);
                } else if (!fs::exists(fs::symlink_status(*item.file))) {
                    throw foundation::FileError::noSuchFile(*item.file, true);
                } else {
                    throw foundation::FileError::notARegularFile(*item.file, "no regular file");
                }
            }
            saved = self->importFiles(files).addedIdentifiers.size() == files.size();
        } catch (const std::exception& error) {
            foundation::systemLog(std::string("Photos: what was shared could not be saved: ") + error.what());
        }
        std::error_code error;
        fs::remove_all(staging, error);
        if (error) foundation::systemLog("Photos: the shared copies were not removed: " + error.message());
        return saved;
    };
    state_->shareActivity = state_->device->addShareActivity(std::move(activity));
}

}  // namespace photos
