#pragma once

#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class SwipeMainEventCase {
    swipeMainAction, selectedDateRange, shareSuccess, view, swipeMainHome, swipeMainFilter, swipeMainTrash,
    dateRangeEmptyView, dateRangeScreenView, cancelDateRange, shareTap, shareView, shareClose
};

// The swipe deck and its share sheet.
class SwipeMainEvent final : public CaseEvent<SwipeMainEventCase> {
public:
    // `type`: "keep" or "delete"; `mode`: "tap" or "swipe".
    static SwipeMainEvent swipeMainAction(std::string type, std::string mode) {
        return SwipeMainEvent(Case::swipeMainAction, std::move(type), std::move(mode));
    }
    static SwipeMainEvent selectedDateRange(std::string fromDate, std::string toDate) {
        return SwipeMainEvent(Case::selectedDateRange, std::move(fromDate), std::move(toDate));
    }
    // `type`: the chosen sharing activity, "Unknown" when none was reported.
    static SwipeMainEvent shareSuccess(std::string type) { return SwipeMainEvent(Case::shareSuccess, std::move(type)); }
    // Any case without values.
    explicit SwipeMainEvent(Case c, std::string first = {}, std::string second = {})
        : CaseEvent(c), first_(std::move(first)), second_(std::move(second)) {}

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    std::string first_;   // type, or the range's start
    std::string second_;  // mode, or the range's end
};

}  // namespace vevizor
