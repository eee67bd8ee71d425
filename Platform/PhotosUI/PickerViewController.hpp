#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/URL.hpp"
#include "Platform/Photos/Asset.hpp"
#include "Platform/UI/ViewController.hpp"

namespace photos {
class Library;
}

namespace photosui {

// Which kinds of media the picker offers; `any` of the flags set.
struct PickerFilter {
    bool images = false;
    bool videos = false;
    static PickerFilter anyOf(bool images, bool videos) { return {images, videos}; }
    bool operator==(const PickerFilter&) const = default;
};

enum class AssetRepresentationMode { automatic, current, compatible };

struct PickerConfiguration {
    // With a library, every result carries its asset's local identifier; without one, none does.
    std::shared_ptr<photos::Library> photoLibrary;
    PickerFilter filter{true, true};
    // 0: no limit.
    int selectionLimit = 1;
    AssetRepresentationMode preferredAssetRepresentationMode = AssetRepresentationMode::automatic;
};

// Hands out the files of one picked item.
class ItemProvider {
public:
    ItemProvider(std::shared_ptr<photos::Library> library, photos::AssetPtr asset);

    // The item's types, most specific first: a live photo's bundle, then the still's or the video's own type.
    std::vector<std::string> registeredTypeIdentifiers() const;
    bool hasItemConformingTo(const std::string& typeIdentifier) const;
    bool canLoadLivePhoto() const;

    // Copies the item's file of `typeIdentifier` to a temporary file and calls `handler` with it on a
    // background queue; the file is removed as soon as `handler` returns. An unknown type, a file that is
    // not on the device or a failed copy gives no URL and an error.
    using FileHandler = std::function<void(const std::optional<foundation::URL>& url, std::exception_ptr error)>;
    void loadFileRepresentation(const std::string& typeIdentifier, FileHandler handler) const;

private:
    std::shared_ptr<photos::Library> library_;
    photos::AssetPtr asset_;
};

struct PickerResult {
    std::optional<std::string> assetIdentifier;
    std::shared_ptr<ItemProvider> itemProvider;
};

class PickerViewController;

class PickerViewControllerDelegate {
public:
    virtual ~PickerViewControllerDelegate() = default;
    // On the main thread, once: the picked items in the order chosen, none after Cancel.
    virtual void pickerDidFinishPicking(PickerViewController& picker, const std::vector<PickerResult>& results) = 0;
};

// The system photo picker. Once it has appeared it asks the device (the "photoPicker" prompt, whose
// choices are the library's items of the configured kinds); the answer's identifiers, up to the limit,
// become the results. It never dismisses itself.
class PickerViewController final : public ui::ViewController {
public:
    explicit PickerViewController(PickerConfiguration configuration);
    std::string className() const override { return "PickerViewController"; }

    std::weak_ptr<PickerViewControllerDelegate> delegate;
    const PickerConfiguration& configuration() const { return configuration_; }

    void viewDidAppear(bool animated) override;

private:
    void finish(const std::vector<std::string>& identifiers);
    std::vector<photos::AssetPtr> offered() const;

    PickerConfiguration configuration_;
    bool asked_ = false;
};

}  // namespace photosui
