#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/CollectionView/SecretAssetCellViewModel.hpp"

#include <cmath>
#include <cstdio>

#include "Platform/Media/URLAsset.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/SecretStorageProvider.hpp"

namespace vevizor {

SecretAssetCellViewModel::SecretAssetCellViewModel(foundation::UUID uuid, StorageAsset mediaType, const SecretStorageProvidable& vault)
    : uuid(uuid), mediaType(std::move(mediaType)) {
    output.isSelected = isSelectedSubject;
    output.isCheckboxHidden = isCheckboxHiddenSubject;
    // Only what the vault's folder holds as a file of its own is shown or read; a link is not.
    output.imageURL = vault.vaultFile(this->mediaType.imageURL()) ? rx::Observable<foundation::URL>::just(this->mediaType.imageURL())
                                                                 : rx::Observable<foundation::URL>::empty();
    output.videoDuration = videoDurationSubject;
    const auto file = vault.vaultFile(this->mediaType.url());
    if (!file) return;
    date = file->modified;
    if (!this->mediaType.isVideo()) return;
    const auto duration = media::URLAsset::make(this->mediaType.url())->duration();
    if (!duration.isNumeric()) return;
    if (auto text = durationText(duration.seconds())) videoDurationSubject.onNext(*text);
}

std::optional<std::string> SecretAssetCellViewModel::durationText(double seconds) {
    // Past what an int holds the cast is undefined; no video is that long.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 1e9) return std::nullopt;
    const int hours = static_cast<int>(seconds / 3600);
    const int minutes = static_cast<int>(std::fmod(seconds, 3600) / 60);
    const int secs = static_cast<int>(std::fmod(seconds, 60));
    char text[32];
    if (hours >= 1) std::snprintf(text, sizeof text, "%i:%02i:%02i", hours, minutes, secs);
    else std::snprintf(text, sizeof text, "%02i:%02i", minutes, secs);
    return std::string(text);
}

}  // namespace vevizor
