#pragma once

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SliderEvent.hpp"

namespace vevizor {

// The page analytics of a stories-style onboarding flow: a page view for every page that becomes
// current, a continue tap with the page it was tapped on.
class CardSliderAnalyticsViewModelBindable {
public:
    virtual ~CardSliderAnalyticsViewModelBindable() = default;
    virtual void bindSliderItemViews(const rx::Observable<SliderEvent::Page>& currentItems) = 0;
    virtual void bindContinueTaps(const rx::Observable<SliderEvent::Page>& continueTappedItems) = 0;
};

// Each onboarding flow's own binder, which its builder takes the coordinator's service as.
class ColorFactsAnalyticsViewModelBindable : public virtual CardSliderAnalyticsViewModelBindable {};
class DiscountedPriceDueDateAnalyticsViewModelBindable : public virtual CardSliderAnalyticsViewModelBindable {};
class DueDateAnalyticsViewModelBindable : public virtual CardSliderAnalyticsViewModelBindable {};
class DueDateOldAnalyticsViewModelBindable : public virtual CardSliderAnalyticsViewModelBindable {};
class MechanicsStoriesAnalyticsViewModelBindable : public virtual CardSliderAnalyticsViewModelBindable {};
class MixScreensAnalyticsViewModelBindable : public virtual CardSliderAnalyticsViewModelBindable {};
class OverheatingOnboardingAnalyticsViewModelBindable : public virtual CardSliderAnalyticsViewModelBindable {};
class PaywallAdaptationDueDateAnalyticsViewModelBindable : public virtual CardSliderAnalyticsViewModelBindable {};
class TierCompareAnalyticsViewModelBindable : public virtual CardSliderAnalyticsViewModelBindable {};
class TierCompareScrollAnalyticsViewModelBindable : public virtual CardSliderAnalyticsViewModelBindable {};

}  // namespace vevizor
