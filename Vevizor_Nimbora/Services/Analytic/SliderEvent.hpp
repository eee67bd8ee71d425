#pragma once

#include <memory>
#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The analytics side of one card-slider page.
class CardSliderItemAnalyticPresentable {
public:
    virtual ~CardSliderItemAnalyticPresentable() = default;
    virtual std::string analyticTitle() const = 0;
    virtual std::string screenName() const = 0;
};

enum class SlideDirection { left, right };

enum class SliderEventCase {
    skipTap, continueTap, interactiveContinueTap, sliderItemView, interactiveSliderItemView, swipeSliderItem
};

// Every onboarding variant's card slider: page views, continues, skips and swipes, named after the page.
class SliderEvent final : public CaseEvent<SliderEventCase> {
public:
    using Page = std::shared_ptr<const CardSliderItemAnalyticPresentable>;

    static SliderEvent skipTap(Page page) { return SliderEvent(Case::skipTap, std::move(page)); }
    static SliderEvent continueTap(Page page) { return SliderEvent(Case::continueTap, std::move(page)); }
    // `isLoading`: the interactive page is still loading its data.
    static SliderEvent interactiveContinueTap(Page item, bool isLoading);
    static SliderEvent sliderItemView(Page page) { return SliderEvent(Case::sliderItemView, std::move(page)); }
    static SliderEvent interactiveSliderItemView(Page item, std::string photos, std::string videos,
                                                 std::string screenshots);
    static SliderEvent swipeSliderItem(SlideDirection direction, Page page);

    std::string name() const override;
    // The view of the page titled "one_onboarding" also reports the disk figures, read at this moment.
    AnalyticsParameters parameters() const override;

private:
    SliderEvent(Case c, Page page) : CaseEvent(c), page_(std::move(page)) {}
    Page page_;
    bool isLoading_ = false;
    std::string photos_, videos_, screenshots_;
    SlideDirection direction_ = SlideDirection::left;
};

}  // namespace vevizor
