#pragma once

#include <cstdint>
#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// A cleaning grid's screen type as one byte, the form both cleaning flows share: the top two bits are
// the kind, the low six bits the screen it was opened from.
struct CleanAssetsScreenTypeByte {
    enum class Kind : uint8_t { similarPhotos = 0, screenshots = 1, livePhotos = 2, videos = 3 };
    // Screens of the photo kinds: clean 0, analyzing 1, mainScreen 2; of videos: videos 0,
    // organizeVideos 1, mainScreen 2.
    uint8_t rawValue = 0;

    static CleanAssetsScreenTypeByte make(Kind kind, uint8_t screen) {
        return {static_cast<uint8_t>((static_cast<uint8_t>(kind) << 6) | (screen & 0x3F))};
    }
    Kind kind() const { return static_cast<Kind>(rawValue >> 6); }
    uint8_t screen() const { return rawValue & 0x3F; }
    bool isVideoKind() const { return kind() == Kind::videos; }
    // "clean_photos_similar_photos", "main_screen_organize_videos"...
    std::string analyticsScreenName() const;
    // "similar_photos", "screenshots", "live_photos" or "videos": the grid's view event prefix.
    std::string kindName() const;

    bool operator==(const CleanAssetsScreenTypeByte&) const = default;
};

enum class CleanAssetsEventCase {
    view, backTap, saveCurrentSelection, photoTap, newPhotoTap, toggleAllSelection, toggleSectionSelection,
    toggleCellSelection, newToggleCellSelection, sortTap, cancelDateRange, selectedDateRange, dateRangeEmptyView,
    dateRangeScreenView, toggleDateRange, deletePhotosTap, deletePhotosAlert, deletePhotoAlertAction
};

// The cleaning grid of the classic and the sliced flows. `screenTitle` is the grid's analytics screen name.
class CleanAssetsEvent final : public CaseEvent<CleanAssetsEventCase> {
public:
    using ScreenType = CleanAssetsScreenTypeByte;

    static CleanAssetsEvent view(std::string screenType, std::string screenTitle);
    static CleanAssetsEvent backTap(std::string screenTitle) { return titled(Case::backTap, std::move(screenTitle)); }
    static CleanAssetsEvent saveCurrentSelection(std::string screenTitle, int64_t count);
    static CleanAssetsEvent photoTap(ScreenType screenType, bool isBestResult);
    static CleanAssetsEvent newPhotoTap(ScreenType screenType, bool isBestResult);
    static CleanAssetsEvent toggleAllSelection(std::string screenTitle, bool containsSelected, bool isEmptyState);
    static CleanAssetsEvent toggleSectionSelection(std::string screenTitle, bool isSelected);
    static CleanAssetsEvent toggleCellSelection(ScreenType screenType, bool isSelected, bool isBestResult);
    static CleanAssetsEvent newToggleCellSelection(ScreenType screenType, bool isSelected, bool isBestResult);
    static CleanAssetsEvent sortTap(std::string screenTitle) { return titled(Case::sortTap, std::move(screenTitle)); }
    static CleanAssetsEvent cancelDateRange(std::string screenTitle) {
        return titled(Case::cancelDateRange, std::move(screenTitle));
    }
    static CleanAssetsEvent selectedDateRange(std::string screenTitle, std::string fromDate, std::string toDate);
    static CleanAssetsEvent dateRangeEmptyView(std::string screenTitle) {
        return titled(Case::dateRangeEmptyView, std::move(screenTitle));
    }
    static CleanAssetsEvent dateRangeScreenView(std::string screenTitle) {
        return titled(Case::dateRangeScreenView, std::move(screenTitle));
    }
    static CleanAssetsEvent toggleDateRange(std::string screenTitle, bool isReset);
    static CleanAssetsEvent deletePhotosTap(std::string screenTitle, double size, int64_t count);
    static CleanAssetsEvent deletePhotosAlert(std::string screenTitle) {
        return titled(Case::deletePhotosAlert, std::move(screenTitle));
    }
    static CleanAssetsEvent deletePhotoAlertAction(std::string screenTitle, bool isDeleted);

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    explicit CleanAssetsEvent(Case c) : CaseEvent(c) {}
    static CleanAssetsEvent titled(Case c, std::string screenTitle);
    static CleanAssetsEvent cell(Case c, ScreenType screenType, bool isSelected, bool isBestResult);
    // Name and parameters of the tile events, which read the kind and the screen name off the screen type.
    std::string cellName() const;
    AnalyticsParameters cellParameters() const;

    std::string screenTitle_;
    std::string screenTypeName_;  // `view`'s name prefix
    std::string fromDate_, toDate_;
    ScreenType screenType_;
    bool isBestResult_ = false;
    bool isSelected_ = false;
    bool containsSelected_ = false;
    bool isEmptyState_ = false;
    bool isReset_ = false;
    bool isDeleted_ = false;
    int64_t count_ = 0;
    double size_ = 0;
};

}  // namespace vevizor
