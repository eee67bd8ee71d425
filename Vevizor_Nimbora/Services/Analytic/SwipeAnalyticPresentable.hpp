#pragma once

#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeCalendarMainEvent.hpp"

namespace vevizor {

// One decision on a swipe card.
struct SwipeDecision {
    bool keep = true;      // false: discarded
    bool swiped = false;   // false: a button tap
};

// The swipe screen's moments: showings, every way back home, the trash-bin bar's taps and the decisions.
class SwipeAnalyticPresentable : public virtual AnalyticPresentable {
public:
    virtual rx::Observable<rx::Unit> backRequests() const = 0;
    virtual rx::Observable<rx::Unit> trashBinTaps() const = 0;
    virtual rx::Observable<SwipeDecision> decisions() const = 0;
};

// The swipe calendar's moments. Sort options travel as their raw values.
class SwipeCalendarAnalyticPresentable {
public:
    virtual ~SwipeCalendarAnalyticPresentable() = default;
    virtual rx::Observable<rx::Unit> viewWillAppear() const = 0;
    // The current sort option, then every change.
    virtual rx::Observable<std::string> currentSortOption() const = 0;
    virtual rx::Observable<std::string> appliedSorts() const = 0;
    // The identifier of every month tapped.
    virtual rx::Observable<std::string> monthTaps() const = 0;
    virtual rx::Observable<SwipeCalendarEmptyState> emptyStates() const = 0;
    virtual rx::Observable<rx::Unit> settingsTaps() const = 0;
};

}  // namespace vevizor
