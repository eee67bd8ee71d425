#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/CollectionView/SecretAssetCellViewModel.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Platform/Media/URLAsset.hpp"

namespace vevizor {

SecretAssetCellViewModel::SecretAssetCellViewModel(foundation::UUID uuid, StorageAsset mediaType)
    : uuid(uuid), mediaType(std::move(mediaType)) {
    output.isSelected = isSelectedSubject;
    output.isCheckboxHidden = isCheckboxHiddenSubject;
    output.imageURL = rx::Observable<foundation::URL>::just(this->mediaType.imageURL());
    output.videoDuration = videoDurationSubject;
    std::error_code error;
    const auto written = std::filesystem::last_write_time(this->mediaType.url().path(), error);
    if (!error) {
        const auto sinceEpoch = std::chrono::file_clock::to_sys(written).time_since_epoch();
        addedAt = foundation::Date::fromTimeIntervalSince1970(std::chrono::duration<double>(sinceEpoch).count());
    }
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
