/*
 * Checks how the screen-type byte turns a kind and a screen number into analytics names, then how
 * the asset cleaning and preview events use those names. The event factories take either a ready
 * screen title or a CleanAssetsScreenTypeByte, and in the second case the kind also decides
 * between photo and video events. The shared constants and photoCell keep the long table of
 * expected rows short.
 */
#include "Vevizor_Nimbora/Services/Analytic/AssetsPreviewEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CleanAssetsEvent.hpp"

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {
namespace {

using Kind = CleanAssetsScreenTypeByte::Kind;
constexpr uint8_t mainScreen = 2;
// Its analytics name is main_screen_similar_photos, the same text as title in the event table, so
// rows built from either one can expect the same screen.
const auto similar = CleanAssetsScreenTypeByte::make(Kind::similarPhotos, mainScreen);
const auto videos = CleanAssetsScreenTypeByte::make(Kind::videos, 1);

// Parameters of a photo cell event; video cells send the screen name alone, without best_result.
AnalyticsParameters photoCell(const char* screen, bool best) { return {{"screen_name", screen}, {"best_result", best}}; }

}  // namespace

TEST(CleanAssetsEventTests, ScreenTypeByteAnalyticsNames) {
    // Photo kinds take a prefix from the screen: 0 gives clean_photos, 1 analyze_storage and 2
    // main_screen. Videos follow a different scheme, with 0 for analyze_storage and 1 for plain
    // organize_videos. Screen 63 shows that a number above 2 is kept as it is but named like the
    // main screen.
    const std::vector<std::tuple<Kind, uint8_t, std::string, std::string>> cases = {
        {Kind::similarPhotos, 0, "clean_photos_similar_photos", "similar_photos"},
        {Kind::screenshots, 1, "analyze_storage_screenshots", "screenshots"},
        {Kind::livePhotos, 2, "main_screen_live_photos", "live_photos"},
        {Kind::livePhotos, 63, "main_screen_live_photos", "live_photos"},
        {Kind::videos, 0, "analyze_storage_videos", "videos"},
        {Kind::videos, 1, "organize_videos", "videos"},
        {Kind::videos, 2, "main_screen_organize_videos", "videos"},
    };
    for (const auto& [kind, screen, name, kindName] : cases) {
        const auto type = CleanAssetsScreenTypeByte::make(kind, screen);
        EXPECT_EQ(type.kind(), kind);
        EXPECT_EQ(type.screen(), screen);
        EXPECT_EQ(type.analyticsScreenName(), name);
        EXPECT_EQ(type.kindName(), kindName);
    }
    // 0xC2 is 11000010 in binary: the low six bits hold screen 2 and the top two bits hold 3 for
    // videos. Six bits are also why 63 is the largest screen in the table.
    EXPECT_EQ(CleanAssetsScreenTypeByte::make(Kind::videos, 2).rawValue, 0xC2);
}

TEST(CleanAssetsEventTests, EveryCaseNameAndParameters) {
    using E = CleanAssetsEvent;
    const char* title = "main_screen_similar_photos";
    const auto screen = screenNameParameters(title);
    const auto videoScreen = screenNameParameters("organize_videos");
    // The 18 counts factories, and those with flags need several rows. toggleAllSelection reports
    // a deselect only for true followed by false; the other three combinations report a select. In
    // toggleCellSelection the first flag picks select or deselect and the second becomes
    // best_result, which is dropped for videos. deletePhotosTap takes the size before the amount,
    // so 1.5 is the size and 30 the amount.
    expectEventTable<E>({
        {E::view("similar_photos", title), "similar_photos_screen_view", screen},
        {E::backTap(title), "back_tap", screen},
        {E::saveCurrentSelection(title, 4), "save_current_selection_tap", {{"screen_name", title}, {"quantity", 4}}},
        {E::photoTap(similar, true), "photo_tap", photoCell(title, true)},
        {E::photoTap(similar, false), "photo_tap", photoCell(title, false)},
        {E::photoTap(videos, true), "select_video_tap", videoScreen},
        {E::newPhotoTap(CleanAssetsScreenTypeByte::make(Kind::screenshots, 0), false), "photo_tap",
         photoCell("clean_photos_screenshots", false)},
        {E::newPhotoTap(videos, false), "select_video_tap", videoScreen},
        {E::toggleAllSelection(title, true, true), "grand_select_all_tap", screen},
        {E::toggleAllSelection(title, false, true), "grand_select_all_tap", screen},
        {E::toggleAllSelection(title, true, false), "grand_deselect_all_tap", screen},
        {E::toggleAllSelection(title, false, false), "grand_select_all_tap", screen},
        {E::toggleSectionSelection(title, true), "select_all_tap", screen},
        {E::toggleSectionSelection(title, false), "deselect_all_tap", screen},
        {E::toggleCellSelection(similar, true, false), "photo_select_tap", photoCell(title, false)},
        {E::toggleCellSelection(similar, false, true), "photo_deselect_tap", photoCell(title, true)},
        {E::toggleCellSelection(videos, true, true), "video_select_tap", videoScreen},
        {E::newToggleCellSelection(videos, false, false), "video_deselect_tap", videoScreen},
        {E::newToggleCellSelection(CleanAssetsScreenTypeByte::make(Kind::livePhotos, 1), true, true),
         "photo_select_tap", photoCell("analyze_storage_live_photos", true)},
        {E::sortTap(title), "sort_button_tap", screen},
        {E::cancelDateRange(title), "cancel", screen},
        {E::selectedDateRange(title, "31 December 2024", "02 January 2025"), "date_range_set",
         {{"start_date", "31 December 2024"}, {"end_date", "02 January 2025"}, {"screen_name", title}}},
        {E::dateRangeEmptyView(title), "empty_screen_data_range_view", screen},
        {E::dateRangeScreenView(title), "set_dates_screen_view", screen},
        {E::toggleDateRange(title, true), "drop_select_dates_tap", screen},
        {E::toggleDateRange(title, false), "select_dates_tap", screen},
        {E::deletePhotosTap(title, 1.5, 30), "delete_photos_tap", {{"screen_name", title}, {"amount", 30}, {"size", 1.5}}},
        {E::deletePhotosAlert(title), "deleted_photos_screen_view", screen},
        {E::deletePhotoAlertAction(title, true), "delete_photo_allert_tap", screen},
        {E::deletePhotoAlertAction(title, false), "dont_allow_delete_photo_allert_tap", screen},
    }, 18);
}

TEST(CleanAssetsEventTests, PreviewPagerEveryCaseNameAndParameters) {
    using E = AssetsPreviewEvent;
    // The view event carries no parameters at all, while the other two use its event name,
    // preview_screen_view, as their screen name.
    expectEventTable<E>({
        {E::view(), "preview_screen_view", {}},
        {E::backTap(), "back_tap", screenNameParameters("preview_screen_view")},
        {E::cellTap("live_photos"), "photo_tap", {{"screen_name", "preview_screen_view"}, {"photo_type", "live_photos"}}},
    }, 3);
}

}  // namespace vevizor
