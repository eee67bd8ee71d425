#pragma once

#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// What the months calendar shows in place of its months.
enum class SwipeCalendarEmptyState { noAccess, noPhotos, noItems, hidden };

enum class SwipeCalendarMainEventCase {
    view, sortApply, monthTap, emptyView, sortTap, sortScreen, swipeDoneScreen, swipeDoneScreenTap, openSettings,
    rewardsPlate, cleanedPlate, backTap
};

// The swipe months calendar and its sort sheet. Sort options are texts: "newest", "oldest",
// "inProgress", "notStarted", "maxNumberOfPhotos".
class SwipeCalendarMainEvent final : public CaseEvent<SwipeCalendarMainEventCase> {
public:
    static SwipeCalendarMainEvent view(std::string sortType) { return SwipeCalendarMainEvent(Case::view, std::move(sortType)); }
    static SwipeCalendarMainEvent sortApply(std::string sortType) {
        return SwipeCalendarMainEvent(Case::sortApply, std::move(sortType));
    }
    // `monthDescription`: the month's id, "yyyy-MM".
    static SwipeCalendarMainEvent monthTap(std::string monthDescription) {
        return SwipeCalendarMainEvent(Case::monthTap, std::move(monthDescription));
    }
    static SwipeCalendarMainEvent emptyView(SwipeCalendarEmptyState state) {
        return SwipeCalendarMainEvent(Case::emptyView, {}, state);
    }
    // Any case without values.
    explicit SwipeCalendarMainEvent(Case c, std::string text = {},
                                    SwipeCalendarEmptyState state = SwipeCalendarEmptyState::hidden)
        : CaseEvent(c), text_(std::move(text)), state_(state) {}

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    std::string text_;  // the sort option or the month id
    SwipeCalendarEmptyState state_;
};

}  // namespace vevizor
