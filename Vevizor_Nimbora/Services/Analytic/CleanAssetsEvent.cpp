/*
 * Builds the cleaning grid's events and turns them into names and parameters. The factories go
 * through two helpers: titled() for events that know their screen by a title, and cell() for tile
 * events, which carry a screen type byte instead. name() and parameters() later switch on the case
 * and read only the fields its factory filled; the rest keep their defaults. Tile events take a
 * path of their own through cellName() and cellParameters(), where the byte decides between photo
 * and video wording.
 */
#include "Vevizor_Nimbora/Services/Analytic/CleanAssetsEvent.hpp"

namespace vevizor {

std::string CleanAssetsScreenTypeByte::kindName() const {
    switch (kind()) {
    case Kind::similarPhotos: return "similar_photos";
    case Kind::screenshots: return "screenshots";
    case Kind::livePhotos: return "live_photos";
    case Kind::videos: return "videos";
    }
    // The kind is two bits wide and all four values are handled above, so this only gives the
    // function a return on every path.
    return {};
}

// Combines both halves of the byte. Kind livePhotos with screen 1 is stored as 2 << 6 | 1 = 129
// and gives "analyze_storage_live_photos"; videos with screen 2 is 194 and gives
// "main_screen_organize_videos".
std::string CleanAssetsScreenTypeByte::analyticsScreenName() const {
    // Videos come first because their screen numbers mean other screens than those of the photo
    // kinds, and their names don't follow the prefix-and-kind pattern.
    if (isVideoKind()) {
        switch (screen()) {
        case 0: return "analyze_storage_videos";
        case 1: return "organize_videos";
        default: return "main_screen_organize_videos";
        }
    }
    // Any screen number above 1 counts as the main screen, as in the default branch for videos.
    const char* prefix = screen() == 0 ? "clean_photos" : screen() == 1 ? "analyze_storage" : "main_screen";
    return std::string(prefix) + "_" + kindName();
}

// Starting point for events identified by a screen title; the factories add their extra fields to
// the returned event.
CleanAssetsEvent CleanAssetsEvent::titled(Case c, std::string screenTitle) {
    CleanAssetsEvent event(c);
    event.screenTitle_ = std::move(screenTitle);
    return event;
}

// Starting point for tile events. screenTitle_ stays empty here, so their screen name has to come
// from the screen type.
CleanAssetsEvent CleanAssetsEvent::cell(Case c, ScreenType screenType, bool isSelected, bool isBestResult) {
    CleanAssetsEvent event(c);
    event.screenType_ = screenType;
    event.isSelected_ = isSelected;
    event.isBestResult_ = isBestResult;
    return event;
}

CleanAssetsEvent CleanAssetsEvent::view(std::string screenType, std::string screenTitle) {
    auto event = titled(Case::view, std::move(screenTitle));
    // This screen type is plain text and becomes the start of the event name: "similar_photos" is
    // reported as "similar_photos_screen_view". It is separate from the byte in screenType_, which
    // stays at its default.
    event.screenTypeName_ = std::move(screenType);
    return event;
}

CleanAssetsEvent CleanAssetsEvent::saveCurrentSelection(std::string screenTitle, int64_t count) {
    auto event = titled(Case::saveCurrentSelection, std::move(screenTitle));
    event.count_ = count;
    return event;
}

CleanAssetsEvent CleanAssetsEvent::photoTap(ScreenType screenType, bool isBestResult) {
    // The false is a filler: cellName() settles taps before it looks at isSelected_.
    return cell(Case::photoTap, screenType, false, isBestResult);
}

CleanAssetsEvent CleanAssetsEvent::newPhotoTap(ScreenType screenType, bool isBestResult) {
    return cell(Case::newPhotoTap, screenType, false, isBestResult);
}

CleanAssetsEvent CleanAssetsEvent::toggleAllSelection(std::string screenTitle, bool containsSelected,
                                                      bool isEmptyState) {
    auto event = titled(Case::toggleAllSelection, std::move(screenTitle));
    event.containsSelected_ = containsSelected;
    event.isEmptyState_ = isEmptyState;
    return event;
}

CleanAssetsEvent CleanAssetsEvent::toggleSectionSelection(std::string screenTitle, bool isSelected) {
    auto event = titled(Case::toggleSectionSelection, std::move(screenTitle));
    event.isSelected_ = isSelected;
    return event;
}

CleanAssetsEvent CleanAssetsEvent::toggleCellSelection(ScreenType screenType, bool isSelected, bool isBestResult) {
    return cell(Case::toggleCellSelection, screenType, isSelected, isBestResult);
}

CleanAssetsEvent CleanAssetsEvent::newToggleCellSelection(ScreenType screenType, bool isSelected, bool isBestResult) {
    return cell(Case::newToggleCellSelection, screenType, isSelected, isBestResult);
}

CleanAssetsEvent CleanAssetsEvent::selectedDateRange(std::string screenTitle, std::string fromDate, std::string toDate) {
    auto event = titled(Case::selectedDateRange, std::move(screenTitle));
    event.fromDate_ = std::move(fromDate);
    event.toDate_ = std::move(toDate);
    return event;
}

CleanAssetsEvent CleanAssetsEvent::toggleDateRange(std::string screenTitle, bool isReset) {
    auto event = titled(Case::toggleDateRange, std::move(screenTitle));
    event.isReset_ = isReset;
    return event;
}

CleanAssetsEvent CleanAssetsEvent::deletePhotosTap(std::string screenTitle, double size, int64_t count) {
    auto event = titled(Case::deletePhotosTap, std::move(screenTitle));
    event.size_ = size;
    event.count_ = count;
    return event;
}

CleanAssetsEvent CleanAssetsEvent::deletePhotoAlertAction(std::string screenTitle, bool isDeleted) {
    auto event = titled(Case::deletePhotoAlertAction, std::move(screenTitle));
    event.isDeleted_ = isDeleted;
    return event;
}

std::string CleanAssetsEvent::cellName() const {
    const bool video = screenType_.isVideoKind();
    // Taps return first, so the selection flag matters only to the two toggle cases below. Both
    // tap variants share a name, as do both toggle variants.
    if (case_ == Case::photoTap || case_ == Case::newPhotoTap) return video ? "select_video_tap" : "photo_tap";
    if (video) return isSelected_ ? "video_select_tap" : "video_deselect_tap";
    return isSelected_ ? "photo_select_tap" : "photo_deselect_tap";
}

AnalyticsParameters CleanAssetsEvent::cellParameters() const {
    auto parameters = screenNameParameters(screenType_.analyticsScreenName());
    // The best-result flag is stored for videos too but is reported for photo kinds only.
    if (!screenType_.isVideoKind()) parameters["best_result"] = isBestResult_;
    return parameters;
}

std::string CleanAssetsEvent::name() const {
    switch (case_) {
    case Case::view: return screenTypeName_ + "_screen_view";
    case Case::backTap: return "back_tap";
    case Case::saveCurrentSelection: return "save_current_selection_tap";
    case Case::photoTap:
    case Case::newPhotoTap:
    case Case::toggleCellSelection:
    case Case::newToggleCellSelection: return cellName();
    case Case::toggleAllSelection:
        // Deselect is reported only when something is selected and the grid isn't in its empty
        // state. With containsSelected true and isEmptyState false the name is
        // "grand_deselect_all_tap"; the other three combinations give "grand_select_all_tap".
        return isEmptyState_ || !containsSelected_ ? "grand_select_all_tap" : "grand_deselect_all_tap";
    case Case::toggleSectionSelection: return isSelected_ ? "select_all_tap" : "deselect_all_tap";
    case Case::sortTap: return "sort_button_tap";
    case Case::cancelDateRange: return "cancel";
    case Case::selectedDateRange: return "date_range_set";
    case Case::dateRangeEmptyView: return "empty_screen_data_range_view";
    case Case::dateRangeScreenView: return "set_dates_screen_view";
    case Case::toggleDateRange: return isReset_ ? "drop_select_dates_tap" : "select_dates_tap";
    case Case::deletePhotosTap: return "delete_photos_tap";
    case Case::deletePhotosAlert: return "deleted_photos_screen_view";
    case Case::deletePhotoAlertAction: return isDeleted_ ? "delete_photo_allert_tap" : "dont_allow_delete_photo_allert_tap";
    }
    return {};
}

AnalyticsParameters CleanAssetsEvent::parameters() const {
    switch (case_) {
    case Case::photoTap:
    case Case::newPhotoTap:
    case Case::toggleCellSelection:
    case Case::newToggleCellSelection: return cellParameters();
    // The count is sent as "quantity" here but as "amount" for deletePhotosTap, so the two keys
    // are not interchangeable.
    case Case::saveCurrentSelection: return {{"screen_name", screenTitle_}, {"quantity", count_}};
    case Case::selectedDateRange:
        return {{"start_date", fromDate_}, {"end_date", toDate_}, {"screen_name", screenTitle_}};
    case Case::deletePhotosTap: return {{"screen_name", screenTitle_}, {"amount", count_}, {"size", size_}};
    // Everything else reports just its title. A new tile case must join the list at the top of
    // this switch, or it would land here with an empty title.
    default: return screenNameParameters(screenTitle_);
    }
}

}  // namespace vevizor
