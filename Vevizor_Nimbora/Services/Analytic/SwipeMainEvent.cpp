/*
 * Maps each case of the swipe deck and its share sheet to a reported name and parameters. The two
 * stored texts have no fixed meaning: case_ decides under which keys they are sent, if at all.
 */
#include "Vevizor_Nimbora/Services/Analytic/SwipeMainEvent.hpp"

namespace vevizor {

std::string SwipeMainEvent::name() const {
    switch (case_) {
    case Case::swipeMainAction: return "swipe_main_action";
    case Case::selectedDateRange: return "date_range_set";
    case Case::shareSuccess: return "swipe_main_share_success";
    case Case::view: return "swipe_main_screen_view";
    case Case::swipeMainHome: return "swipe_main_home_tap";
    case Case::swipeMainFilter: return "swipe_main_filter_tap";
    case Case::swipeMainTrash: return "swipe_main_trash_tap";
    case Case::dateRangeEmptyView: return "empty_screen_data_range_view";
    case Case::dateRangeScreenView: return "set_dates_screen_view";
    case Case::cancelDateRange: return "cancel";
    case Case::shareTap: return "swipe_main_share_tap";
    case Case::shareView: return "swipe_main_share_screen_view";
    case Case::shareClose: return "swipe_main_share_close_tap";
    }
    return {};
}

AnalyticsParameters SwipeMainEvent::parameters() const {
    switch (case_) {
    // A photo swiped away as deleted gives type "delete" and mode "swipe".
    case Case::swipeMainAction: return {{"screen_name", "swipe_main_screen"}, {"type", first_}, {"mode", second_}};
    case Case::selectedDateRange:
        return {{"start_date", first_}, {"end_date", second_}, {"screen_name", "swipe_main_screen"}};
    case Case::shareSuccess: return {{"type", first_}, {"screen_name", "swipe_main_share_screen"}};
    // The share sheet's showing and closing report the sheet as their screen, whereas shareTap
    // falls to the default because the tap happens on the deck.
    case Case::shareView:
    case Case::shareClose: return screenNameParameters("swipe_main_share_screen");
    default: return screenNameParameters("swipe_main_screen");
    }
}

}  // namespace vevizor
