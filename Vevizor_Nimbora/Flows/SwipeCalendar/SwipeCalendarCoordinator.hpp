#pragma once

#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"

namespace vevizor {

class SwipeCalendarViewController;

// The swipe tab: the months calendar, a month's swipe flow, the finished-month pop-up and the
// system Settings from the no-access state. Its result is the last swipe flow's count, once, when
// the calendar is released.
class SwipeCalendarCoordinator final : public NewBaseCoordinator<int64_t> {
public:
    using NewBaseCoordinator::NewBaseCoordinator;
    rx::Observable<int64_t> start() override;
    rx::Observable<rx::Unit> showFinishedMonth(const std::string& monthText);
};

}  // namespace vevizor
