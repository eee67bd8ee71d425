#pragma once

namespace vevizor {

// Whether the swipe rating sheet was ever offered ("isSwipeRatingModalShown").
class SwipeStorage {
public:
    virtual ~SwipeStorage() = default;
    virtual bool isSwipeRatingModalShown() const = 0;
    virtual void setIsSwipeRatingModalShown(bool value) = 0;
};

}  // namespace vevizor
