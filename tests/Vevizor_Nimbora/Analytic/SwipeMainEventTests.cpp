/*
 * Checks the events of the swipe deck, its month calendar and its trash bin. Each area has a main
 * screen name, but sharing and sorting open screens of their own, and their events must report
 * those instead. Where one case has several outcomes, such as the calendar's empty states, the
 * table lists each tried outcome as a separate row.
 */
#include "Vevizor_Nimbora/Services/Analytic/SwipeCalendarMainEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeMainEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeTrashEvent.hpp"

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

TEST(SwipeMainEventTests, EveryCaseNameAndParameters) {
    using E = SwipeMainEvent;
    using C = E::Case;
    const auto deck = screenNameParameters("swipe_main_screen");
    // Tapping share is still reported from the deck; the share screen's name applies once it is
    // shown, closed or has succeeded.
    const auto share = screenNameParameters("swipe_main_share_screen");
    // The mode, type and dates are passed through as the caller wrote them, with no check or
    // reformatting: "Unknown" stays a valid share type. Each of the 13 cases has exactly one row.
    expectEventTable<E>({
        {E::swipeMainAction("delete", "swipe"), "swipe_main_action",
         {{"screen_name", "swipe_main_screen"}, {"type", "delete"}, {"mode", "swipe"}}},
        {E::selectedDateRange("01 March 2024", "31 March 2024"), "date_range_set",
         {{"start_date", "01 March 2024"}, {"end_date", "31 March 2024"}, {"screen_name", "swipe_main_screen"}}},
        {E::shareSuccess("Unknown"), "swipe_main_share_success",
         {{"type", "Unknown"}, {"screen_name", "swipe_main_share_screen"}}},
        {E(C::view), "swipe_main_screen_view", deck},
        {E(C::swipeMainHome), "swipe_main_home_tap", deck},
        {E(C::swipeMainFilter), "swipe_main_filter_tap", deck},
        {E(C::swipeMainTrash), "swipe_main_trash_tap", deck},
        {E(C::dateRangeEmptyView), "empty_screen_data_range_view", deck},
        {E(C::dateRangeScreenView), "set_dates_screen_view", deck},
        {E(C::cancelDateRange), "cancel", deck},
        {E(C::shareTap), "swipe_main_share_tap", deck},
        {E(C::shareView), "swipe_main_share_screen_view", share},
        {E(C::shareClose), "swipe_main_share_close_tap", share},
    }, 13);
}

TEST(SwipeMainEventTests, CalendarEveryCaseNameAndParameters) {
    using E = SwipeCalendarMainEvent;
    using C = E::Case;
    using S = SwipeCalendarEmptyState;
    const auto calendar = screenNameParameters("swipe_calendar_screen");
    // Missing access has its own event name, while noPhotos, noItems and hidden are all reported
    // as no data and cannot be told apart afterwards. These four rows are one case, which is why
    // 15 rows give 12. The sort tap belongs to the calendar, but the sort screen's view and apply
    // report swipe_sort_screen.
    expectEventTable<E>({
        {E::view("inProgress"), "swipe_calendar_screen_view",
         {{"screen_name", "swipe_calendar_screen"}, {"sort_by", "inProgress"}}},
        {E::sortApply("maxNumberOfPhotos"), "swipe_sort_apply_tap",
         {{"screen_name", "swipe_sort_screen"}, {"type", "maxNumberOfPhotos"}}},
        {E::monthTap("2024-02"), "swipe_calendar_month_tap",
         {{"screen_name", "swipe_calendar_screen"}, {"parameters", "2024-02"}}},
        {E::emptyView(S::noAccess), "no_access_swipe_calendar_screen", calendar},
        {E::emptyView(S::noPhotos), "no_data_swipe_calendar_screen", calendar},
        {E::emptyView(S::noItems), "no_data_swipe_calendar_screen", calendar},
        {E::emptyView(S::hidden), "no_data_swipe_calendar_screen", calendar},
        {E(C::sortTap), "swipe_calendar_sort_tap", calendar},
        {E(C::sortScreen), "swipe_sort_screen_view", screenNameParameters("swipe_sort_screen")},
        {E(C::swipeDoneScreen), "swipe_done_screen_view", calendar},
        {E(C::swipeDoneScreenTap), "swipe_done_tap", calendar},
        {E(C::openSettings), "open_settings_tap", calendar},
        {E(C::rewardsPlate), "swipe_rewards_plate_tap", calendar},
        {E(C::cleanedPlate), "swipe_cleaned_plate_tap", calendar},
        {E(C::backTap), "swipe_calendar_home_tap", calendar},
    }, 12);
}

TEST(SwipeMainEventTests, TrashBinEveryCaseNameAndParameters) {
    using E = SwipeTrashEvent;
    const auto trash = screenNameParameters("swipe_trash_screen");
    // Keeps the quantity an integer, as the events must send it.
    const auto quantity = [](int64_t n) {
        return AnalyticsParameters{{"screen_name", "swipe_trash_screen"}, {"quantity", n}};
    };
    // Opening, emptying and restoring all send a quantity, and an empty bin sends 0. The answer to
    // the delete alert changes the event name instead of adding a parameter, so both answers need
    // a row although they are one case.
    expectEventTable<E>({
        {E::view(0), "swipe_trash_screen_view", quantity(0)},
        {E::swipeTrashEmpty(8), "swipe_trash_empty_tap", quantity(8)},
        {E::swipeTrashRestoreAll(3), "swipe_trash_restore_all_tap", quantity(3)},
        {E::deletePhotoAlertAction(true), "delete_photo_allert_tap", trash},
        {E::deletePhotoAlertAction(false), "dont_allow_delete_photo_allert_tap", trash},
        {E::swipeTrashClose(), "swipe_trash_close_tap", trash},
        {E::swipeTrashRestorePhoto(), "swipe_trash_restore_photo_tap", trash},
        {E::deletePhotosAlert(), "deleted_photos_screen_view", trash},
    }, 7);
}

}  // namespace vevizor
