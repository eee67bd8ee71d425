#include "Vevizor_Nimbora/Services/Analytic/SliderEvent.hpp"

#include "Platform/Device/TestDevice.hpp"
#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"
#include "tests/Vevizor_Nimbora/Analytic/SliderPage.hpp"

namespace vevizor {
namespace {

SliderEvent::Page page(const char* title, const char* screen = "screen_onboarding") {
    return std::make_shared<SliderPage>(title, screen);
}

}  // namespace

TEST(SliderEventTests, EveryCaseNameAndParameters) {
    device::TestDevice::Options options;
    // A quarter of the volume is available.
    options.configure = [](device::DeviceSettings& settings) {
        settings.storage.total = 64'000'000'000;
        settings.storage.available = 16'000'000'000;
    };
    device::TestDevice device(options);
    using E = SliderEvent;
    const auto onboarding = screenNameParameters("screen_onboarding");
    expectEventTable<E>({
        {E::skipTap(page("two_onboarding")), "skip_onboarding_tap", screenNameParameters("two_onboarding_screen")},
        {E::continueTap(page("two_onboarding")), "two_onboarding_continue_tap", onboarding},
        {E::interactiveContinueTap(page("scan"), true), "scan_continue_tap",
         {{"screen_name", "screen_onboarding"}, {"is_data_loaded", false}}},
        {E::interactiveContinueTap(page("scan"), false), "scan_continue_tap",
         {{"screen_name", "screen_onboarding"}, {"is_data_loaded", true}}},
        {E::sliderItemView(page("one_onboarding")), "one_onboarding_screen_view",
         {{"screen_name", "screen_onboarding"}, {"usedSizePercent", "75"}, {"phoneSizeInBytes", "64000000000"},
          {"usedSizeInBytes", "48000000000"}}},
        // The disk figures belong to the exact title only.
        {E::sliderItemView(page("One_onboarding")), "One_onboarding_screen_view", onboarding},
        {E::sliderItemView(page("two_onboarding")), "two_onboarding_screen_view", onboarding},
        {E::interactiveSliderItemView(page("scan"), "done", "loading", "denied"), "scan_screen_view",
         {{"screen_name", "screen_onboarding"}, {"photo_status", "done"}, {"video_status", "loading"},
          {"screenshot_status", "denied"}}},
        {E::swipeSliderItem(SlideDirection::right, page("three_onboarding")), "swipe_onboarding",
         {{"screen_name", "screen_onboarding"}, {"direction", "right"}, {"onboarding_item", "three_onboarding"}}},
        {E::swipeSliderItem(SlideDirection::left, page("one_onboarding", "first")), "swipe_onboarding",
         {{"screen_name", "first"}, {"direction", "left"}, {"onboarding_item", "one_onboarding"}}},
    }, 6);
}

}  // namespace vevizor
