/*
 * Shows the library's assets as a photo prompt on the device and turns the answer into item
 * providers for the delegate. The first viewDidAppear() sends the offered assets to the prompt;
 * the answer comes back as identifiers, hops to the main queue and reaches finish(), which checks
 * them against the offer again and calls the delegate. Each result carries an ItemProvider, which
 * holds the library and one asset and copies the asset's file out only when a representation is
 * asked for.
 */
#include "Platform/PhotosUI/PickerViewController.hpp"

#include <algorithm>
#include <set>

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Photos/AssetResource.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/PhotosUI/UniformType.hpp"

namespace photosui {

namespace {

// The subtypes are a bit mask, so other bits may be set beside the live one.
bool isLivePhoto(const photos::Asset& asset) {
    return asset.mediaType() == photos::AssetMediaType::image && (asset.mediaSubtypes() & photos::AssetMediaSubtype::photoLive);
}

photos::AssetResourceType mainResource(const photos::Asset& asset) {
    return asset.mediaType() == photos::AssetMediaType::video ? photos::AssetResourceType::video
                                                               : photos::AssetResourceType::photo;
}

}  // namespace

// ---- ItemProvider ----

ItemProvider::ItemProvider(std::shared_ptr<photos::Library> library, photos::AssetPtr asset)
    : library_(std::move(library)), asset_(std::move(asset)) {}

// The live photo bundle comes first when there is one, followed by the type of the first resource
// that is the asset's main photo or video. The list is empty when neither is found.
std::vector<std::string> ItemProvider::registeredTypeIdentifiers() const {
    std::vector<std::string> types;
    if (isLivePhoto(*asset_)) types.push_back(UniformType::livePhotoBundle);
    for (const auto& resource : library_->assetResources(*asset_))
        if (resource->type() == mainResource(*asset_)) {
            types.push_back(resource->uniformTypeIdentifier());
            break;
        }
    return types;
}

bool ItemProvider::hasItemConformingTo(const std::string& typeIdentifier) const {
    const auto types = registeredTypeIdentifiers();
    return std::any_of(types.begin(), types.end(),
                       [&](const std::string& type) { return UniformType::conforms(type, typeIdentifier); });
}

bool ItemProvider::canLoadLivePhoto() const { return isLivePhoto(*asset_); }

// Answers through the handler on a global queue, for failures too, and not before the work is
// queued. Whatever conforming type was asked for, the file delivered is the main photo or video.
void ItemProvider::loadFileRepresentation(const std::string& typeIdentifier, FileHandler handler) const {
    // Copied into locals so that the queued work does not depend on this provider still existing.
    auto library = library_;
    auto asset = asset_;
    // The bundle type is registered but has no single file behind it here, so asking for it by
    // name is answered with an error.
    const bool known = typeIdentifier != UniformType::livePhotoBundle && hasItemConformingTo(typeIdentifier);
    foundation::DispatchQueue::global()->async([library, asset, known, typeIdentifier, handler] {
        auto fail = [&](const std::string& why) {
            handler(std::nullopt, std::make_exception_ptr(foundation::Error("PHPickerErrorDomain", 1, why)));
        };
        if (!known) return fail("The item has no representation of type " + typeIdentifier + ".");
        auto source = library->fileOf(*asset, mainResource(*asset));
        if (!source) return fail("The item's file is not on this device.");
        auto files = foundation::FileManager::default_();
        auto folder = files->temporaryItemsFolder(foundation::FileManager::TemporaryItems::pickedItem);
        std::filesystem::path copy = folder / source->filename();
        try {
            files->createDirectory(folder, true);
            files->copyItem(*source, copy);
        } catch (const foundation::Error& error) {
            return fail(error.localizedDescription());
        }
        // The folder is deleted as soon as the handler returns, so a receiver that wants to keep
        // the file must copy or move it before then.
        handler(foundation::URL::fileURL(copy, false), nullptr);
        // Valid only inside the handler, as on the phone.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

// ---- PickerViewController ----

PickerViewController::PickerViewController(PickerConfiguration configuration)
    : configuration_(std::move(configuration)) {}

// Follows the configured filter, with everything that is not a video counted as an image. It is
// computed afresh on each call, once for the prompt and again in finish().
std::vector<photos::AssetPtr> PickerViewController::offered() const {
    auto library = configuration_.photoLibrary ? configuration_.photoLibrary : photos::Library::shared();
    std::vector<photos::AssetPtr> assets;
    const auto all = library->fetchAssets();
    for (const auto& asset : all->objects()) {
        const bool video = asset->mediaType() == photos::AssetMediaType::video;
        if (video ? configuration_.filter.videos : configuration_.filter.images) assets.push_back(asset);
    }
    return assets;
}

void PickerViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The view can appear more than once, for instance after something covering it goes away; the
    // prompt is shown for the first time only.
    if (asked_) return;
    asked_ = true;
    auto device = device::Device::current();
    // A weak pointer, so an open prompt does not keep the controller alive; an answer that arrives
    // after it is gone is dropped.
    std::weak_ptr<PickerViewController> weak = weakAs<PickerViewController>();
    auto answered = [weak](const device::PromptAnswer& answer) {
        std::vector<std::string> identifiers;
        // With any other answer the list stays empty, and the delegate is still called, with no
        // results.
        if (answer.value == "select")
            for (const auto& id : answer.detail.value("identifiers", nlohmann::json::array()))
                if (id.is_string()) identifiers.push_back(id.get<std::string>());
        // finish() runs on the main queue whichever thread brings the answer.
        foundation::DispatchQueue::main()->async([weak, identifiers] {
            if (auto self = weak.lock()) self->finish(identifiers);
        });
    };
    // Without a device the picker behaves as if cancelled, so the delegate still hears back.
    if (!device) return answered(device::PromptAnswer("cancel"));
    auto library = configuration_.photoLibrary ? configuration_.photoLibrary : photos::Library::shared();
    nlohmann::json choices = nlohmann::json::array();
    for (const auto& asset : offered()) choices.push_back(library->choiceOf(*asset));
    nlohmann::json context{{"choices", choices}, {"selectionLimit", configuration_.selectionLimit}};
    // A limit of 0 means no limit, so the message naming a number is left out.
    if (configuration_.selectionLimit > 0)
        context["message"] = "Choose up to " + std::to_string(configuration_.selectionLimit) + " items, then Add.";
    device->presentPrompt(device::PromptKind::photoPicker, std::move(context), answered);
}

void PickerViewController::finish(const std::vector<std::string>& identifiers) {
    auto library = configuration_.photoLibrary ? configuration_.photoLibrary : photos::Library::shared();
    // Checked against the library as it is now, so an asset that has left it since the prompt
    // opened is skipped.
    const auto offered = this->offered();
    std::vector<PickerResult> results;
    std::set<std::string> picked;
    for (const auto& id : identifiers) {
        // Counts accepted results, not identifiers read. With a limit of 2 and the answer A, A, X,
        // B, C, where X was not offered, the repeat and X use up nothing, A and B are returned,
        // and the loop stops at C.
        if (configuration_.selectionLimit > 0 && static_cast<int>(results.size()) >= configuration_.selectionLimit) break;
        auto found = std::find_if(offered.begin(), offered.end(),
                                  [&](const photos::AssetPtr& asset) { return asset->localIdentifier() == id; });
        // What the picker did not offer cannot be picked; each item counts once.
        if (found == offered.end()) continue;
        if (!picked.insert(id).second) continue;
        PickerResult result;
        // The identifier is given only when the configuration names a library; with the shared
        // library as fallback the caller gets the provider alone.
        if (configuration_.photoLibrary) result.assetIdentifier = id;
        result.itemProvider = std::make_shared<ItemProvider>(library, *found);
        results.push_back(std::move(result));
    }
    // The delegate is held weakly, so the results are dropped if it no longer exists.
    if (auto target = delegate.lock()) target->pickerDidFinishPicking(*this, results);
}

}  // namespace photosui
