/*
 * Maps each calendar case to the event name and parameters that get reported. Both methods switch
 * on case_; the name also depends on state_ for the empty view, and the parameters take text_ for
 * the cases that carry a text.
 */
#include "Vevizor_Nimbora/Services/Analytic/SwipeCalendarMainEvent.hpp"

namespace vevizor {

std::string SwipeCalendarMainEvent::name() const {
    switch (case_) {
    case Case::view: return "swipe_calendar_screen_view";
    case Case::sortApply: return "swipe_sort_apply_tap";
    case Case::monthTap: return "swipe_calendar_month_tap";
    // Only noAccess has its own name; noPhotos, noItems and hidden share the no-data one.
    case Case::emptyView:
        return state_ == SwipeCalendarEmptyState::noAccess ? "no_access_swipe_calendar_screen"
                                                           : "no_data_swipe_calendar_screen";
    case Case::sortTap: return "swipe_calendar_sort_tap";
    case Case::sortScreen: return "swipe_sort_screen_view";
    case Case::swipeDoneScreen: return "swipe_done_screen_view";
    case Case::swipeDoneScreenTap: return "swipe_done_tap";
    case Case::openSettings: return "open_settings_tap";
    case Case::rewardsPlate: return "swipe_rewards_plate_tap";
    case Case::cleanedPlate: return "swipe_cleaned_plate_tap";
    case Case::backTap: return "swipe_calendar_home_tap";
    }
    return {};
}

AnalyticsParameters SwipeCalendarMainEvent::parameters() const {
    switch (case_) {
    case Case::view: return {{"screen_name", "swipe_calendar_screen"}, {"sort_by", text_}};
    case Case::sortApply: return {{"screen_name", "swipe_sort_screen"}, {"type", text_}};
    case Case::monthTap: return {{"screen_name", "swipe_calendar_screen"}, {"parameters", text_}};
    case Case::sortScreen: return screenNameParameters("swipe_sort_screen");
    // The empty view lands here too, so its state shows in the name alone and not in the
    // parameters.
    default: return screenNameParameters("swipe_calendar_screen");
    }
}

}  // namespace vevizor
