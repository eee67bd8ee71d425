#pragma once

namespace vevizor {

// Whether the swipe rating sheet was ever offered ("isSwipeRatingModalShown"); the swipe feature's
// month records are SwipeStorage.
class SwipeRatingStorage {
public:
    virtual ~SwipeRatingStorage() = default;
    virtual bool isSwipeRatingModalShown() const = 0;
    virtual void setIsSwipeRatingModalShown(bool value) = 0;
};

}  // namespace vevizor
