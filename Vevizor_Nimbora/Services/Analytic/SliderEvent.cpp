/*
 * Creates the slider events that need more than a page and turns each slider event into its name
 * and parameters. The factories here construct the event with its case and page, then fill in the
 * extra fields before returning it. The page must not be null, since parameters() reads it in
 * every case.
 */
#include "Vevizor_Nimbora/Services/Analytic/SliderEvent.hpp"

#include "Vevizor_Nimbora/Services/Analytic/NewMainEvent.hpp"

namespace vevizor {

SliderEvent SliderEvent::interactiveContinueTap(Page item, bool isLoading) {
    SliderEvent event(Case::interactiveContinueTap, std::move(item));
    event.isLoading_ = isLoading;
    return event;
}

SliderEvent SliderEvent::interactiveSliderItemView(Page item, std::string photos, std::string videos,
                                                   std::string screenshots) {
    SliderEvent event(Case::interactiveSliderItemView, std::move(item));
    event.photos_ = std::move(photos);
    event.videos_ = std::move(videos);
    event.screenshots_ = std::move(screenshots);
    return event;
}

SliderEvent SliderEvent::swipeSliderItem(SlideDirection direction, Page page) {
    SliderEvent event(Case::swipeSliderItem, std::move(page));
    event.direction_ = direction;
    return event;
}

std::string SliderEvent::name() const {
    switch (case_) {
    case Case::skipTap: return "skip_onboarding_tap";
    case Case::continueTap:
    // Plain and interactive continues share a name: a page titled one_onboarding gives
    // one_onboarding_continue_tap for both, and only the interactive one adds is_data_loaded.
    case Case::interactiveContinueTap: return page_->analyticTitle() + "_continue_tap";
    case Case::sliderItemView:
    case Case::interactiveSliderItemView: return page_->analyticTitle() + "_screen_view";
    case Case::swipeSliderItem: return "swipe_onboarding";
    }
    return {};
}

AnalyticsParameters SliderEvent::parameters() const {
    switch (case_) {
    // The screen name is built from the title here, not taken from screenName() as in the other
    // cases.
    case Case::skipTap: return screenNameParameters(page_->analyticTitle() + "_screen");
    case Case::continueTap: return screenNameParameters(page_->screenName());
    // The flag is inverted on the way out: a tap while loading sends is_data_loaded as false.
    case Case::interactiveContinueTap: return {{"screen_name", page_->screenName()}, {"is_data_loaded", !isLoading_}};
    case Case::sliderItemView: {
        // The page is recognised by its title, so renaming that page would drop the disk figures
        // from its view event.
        if (page_->analyticTitle() != "one_onboarding") return screenNameParameters(page_->screenName());
        auto parameters = diskFigureParameters();
        parameters["screen_name"] = page_->screenName();
        return parameters;
    }
    case Case::interactiveSliderItemView:
        return {{"screen_name", page_->screenName()},
                {"photo_status", photos_},
                {"video_status", videos_},
                {"screenshot_status", screenshots_}};
    case Case::swipeSliderItem:
        // The swipe event's name is the same for all pages, so the title is sent as
        // onboarding_item to identify the page.
        return {{"screen_name", page_->screenName()},
                {"direction", direction_ == SlideDirection::left ? "left" : "right"},
                {"onboarding_item", page_->analyticTitle()}};
    }
    return {};
}

}  // namespace vevizor
