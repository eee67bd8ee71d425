#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/StorageAsset.hpp"

namespace vevizor {

class SecretStorageProvidable;

// One cell of the vault grid, also handed to the preview. The grid view model writes the flags and
// emits each new value on its stream.
class SecretAssetCellViewModel {
public:
    struct Output {
        rx::Observable<bool> isSelected;
        rx::Observable<bool> isCheckboxHidden;
        rx::Observable<foundation::URL> imageURL;
        rx::Observable<std::string> videoDuration;
    };

    // A video's duration is read from its file now; a length the file does not give shows no text.
    // Nothing is read of an item whose file `vault` does not hold as its own (a link, say).
    SecretAssetCellViewModel(foundation::UUID uuid, StorageAsset mediaType, const SecretStorageProvidable& vault);

    // "%i:%02i:%02i" from an hour on, else "%02i:%02i"; fractions cut off. None for a length that is not a number.
    static std::optional<std::string> durationText(double seconds);

    const foundation::UUID uuid;
    const StorageAsset mediaType;
    // The item's day, its file's date: when the original was taken (else when the copy came in); none
    // when the file cannot be read.
    std::optional<foundation::Date> date;
    Output output;
    bool isSelected = false;
    bool isCheckboxHidden = true;
    rx::BehaviorSubject<bool> isCheckboxHiddenSubject{true};
    rx::ReplaySubject<bool> isSelectedSubject{1};
    rx::ReplaySubject<std::string> videoDurationSubject{1};

    // Equal while the item and both flags are; the hash is the id's alone.
    bool operator==(const SecretAssetCellViewModel& other) const {
        return uuid == other.uuid && isCheckboxHidden == other.isCheckboxHidden && isSelected == other.isSelected &&
               mediaType == other.mediaType;
    }
};

}  // namespace vevizor

template <>
struct std::hash<vevizor::SecretAssetCellViewModel> {
    size_t operator()(const vevizor::SecretAssetCellViewModel& model) const noexcept {
        return std::hash<foundation::UUID>()(model.uuid);
    }
};
