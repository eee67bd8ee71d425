#pragma once

namespace vevizor {

// Whether a rating prompt was ever started after a deletion ("isPositiveReviewShown").
class PositiveReviewStorage {
public:
    virtual ~PositiveReviewStorage() = default;
    virtual bool isPositiveReviewShown() const = 0;
    virtual void setIsPositiveReviewShown(bool value) = 0;
};

// Whether the rate-us card was answered once ("isFakeRateUsModalShown").
class OneTimeModalsStorage {
public:
    virtual ~OneTimeModalsStorage() = default;
    virtual bool isFakeRateUsModalShown() const = 0;
    virtual void setIsFakeRateUsModalShown(bool value) = 0;
};

}  // namespace vevizor
