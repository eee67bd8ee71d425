#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace foundation {
class Timer;
}

namespace ui {
class CollectionView;
class ImageView;
class Label;
class PageControl;
}  // namespace ui

namespace vevizor {

class HorizontalStack;
class VerticalStack;

// A whole welcome page drawn by one cell: the headline, the trust row and a carousel of user reviews
// that moves on by itself every two seconds. The carousel keeps its own data source and timer, apart
// from the reusable dispose bag, so a reused cell goes on working; reuse starts it again from the
// first review and the timer ends with the cell.
class WelcomeOnboardingSliderCollectionCell : public BaseCollectionCell {
public:
    struct Review {
        std::string name;
        std::string text;
    };
    static constexpr double reviewInterval = 2;

    ~WelcomeOnboardingSliderCollectionCell() override;

    const std::shared_ptr<ui::Label> title;
    const std::shared_ptr<ui::Label> subtitle;
    const std::shared_ptr<ui::ImageView> trustedLeftImageView;
    const std::shared_ptr<ui::ImageView> trustedRightImageView;
    const std::shared_ptr<ui::Label> trustedTitle;
    const std::shared_ptr<ui::Label> trustedSubtitle;
    const std::shared_ptr<ui::CollectionView> collectionView;
    const std::shared_ptr<ui::PageControl> pageControl;
    const std::vector<Review> reviews;

    const std::shared_ptr<foundation::Timer>& timer() const { return timer_; }
    // The review the automatic advance last moved to; swipes leave it alone.
    int64_t currentIndex() const { return currentIndex_; }

    // Schedules the repeating advance (replacing a running one).
    void startReviews();
    void stopReviews();
    // The timer's step: the next review, or the first after the last; nothing while there are none.
    void scrollToNextItem();
    void prepareForReuse() override;

protected:
    WelcomeOnboardingSliderCollectionCell(const foundation::CGRect& frame, std::string cardColor);
    // The title block at the content view's top, returned so the rest can hang below it.
    std::shared_ptr<VerticalStack> layoutTitleBlock();
    // The trust row over the review block.
    std::shared_ptr<VerticalStack> makeLowerBlock(double spacing);

private:
    class Carousel;
    std::shared_ptr<ui::View> makeReviewCard(const Review& review) const;

    const std::string cardColor_;
    std::shared_ptr<Carousel> carousel_;
    std::shared_ptr<foundation::Timer> timer_;
    int64_t currentIndex_ = 0;
};

// The basic welcome page.
class WelcomeFirstVariationOnboardingSliderCollectionCell final : public WelcomeOnboardingSliderCollectionCell {
public:
    explicit WelcomeFirstVariationOnboardingSliderCollectionCell(const foundation::CGRect& frame = foundation::CGRect());
    void setupView() override;
    std::string className() const override { return "WelcomeFirstVariationOnboardingSliderCollectionCell"; }
};

// The welcome page with a privacy badge row (kept hidden) and a note at the bottom.
class WelcomeSecondVariationOnboardingSliderCollectionCell final : public WelcomeOnboardingSliderCollectionCell {
public:
    explicit WelcomeSecondVariationOnboardingSliderCollectionCell(const foundation::CGRect& frame = foundation::CGRect());

    const std::shared_ptr<HorizontalStack> secureStackView;
    const std::shared_ptr<ui::ImageView> secureImageView;
    const std::shared_ptr<ui::Label> secureLabel;
    const std::shared_ptr<ui::Label> bottomTitle;

    void setupView() override;
    std::string className() const override { return "WelcomeSecondVariationOnboardingSliderCollectionCell"; }
};

}  // namespace vevizor
