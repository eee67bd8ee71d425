/*
 * Checks the events of the onboarding slider, which take a page and read its title and screen. The
 * title mostly shapes the event name and the screen goes into the parameters. The view of the card
 * titled one_onboarding also reports disk use, so both tests control the storage figures before
 * making events. The second test replaces the capacity source with one that changes on every read,
 * to show that the figures sent belong together.
 */
#include "Vevizor_Nimbora/Services/Analytic/SliderEvent.hpp"

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"
#include "tests/Vevizor_Nimbora/Analytic/SliderPage.hpp"

namespace vevizor {
namespace {

// The events take a shared page, so a fresh one is built for each row; the default screen suits
// the rows that do not test another.
SliderEvent::Page page(const char* title, const char* screen = "screen_onboarding") {
    return std::make_shared<SliderPage>(title, screen);
}

}  // namespace

TEST(SliderEventTests, EveryCaseNameAndParameters) {
    device::TestDevice::Options options;
    // A quarter of the volume is available.
    options.configure = [](device::DeviceSettings& settings) {
        settings.storage.total = 64'000'000'000;
        // Used space is 64 - 16 = 48 billion bytes, which is 75 percent of the total.
        settings.storage.available = 16'000'000'000;
    };
    device::TestDevice device(options);
    using E = SliderEvent;
    const auto onboarding = screenNameParameters("screen_onboarding");
    // Three rows are easy to misread. skipTap reports the title plus "_screen" instead of the
    // page's own screen. interactiveContinueTap sends the opposite of its flag, so true gives
    // is_data_loaded false.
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

namespace vevizor {
namespace {

// The disk figures of one view event are one reading: the share agrees with the two byte counts even
// while the disk fills between reads.
TEST(SliderEventTests, TheDiskFiguresOfAViewAreOneReading) {
    device::TestDevice device;
    // Starts at 50 billion, so a first reading finds 40 available and 60 used. A percentage taken
    // from a second reading would say 70 beside 60 billion used bytes, and the last check would
    // fail.
    int64_t available = 50'000'000'000;
    // The provider holds a reference to the local counter, so it must be removed before this test
    // returns.
    foundation::FileManager::setCapacityProvider([&](const std::filesystem::path&) {
        available -= 10'000'000'000;  // every reading finds ten gigabytes fewer
        return std::optional<foundation::FileSystemCapacity>({100'000'000'000, available, available});
    });
    const auto parameters = SliderEvent::sliderItemView(page("one_onboarding")).parameters();
    // Cleared as soon as the event is read, ahead of the checks, so later code does not call into
    // a dead local.
    foundation::FileManager::setCapacityProvider(nullptr);
    const auto total = std::stoll(*parameters.at("phoneSizeInBytes").stringValue());
    const auto used = std::stoll(*parameters.at("usedSizeInBytes").stringValue());
    EXPECT_EQ(total, 100'000'000'000);
    // Compares the figures with each other and not with fixed amounts, so it holds whichever
    // reading was used: 60 billion * 100 / 100 billion gives "60".
    EXPECT_EQ(*parameters.at("usedSizePercent").stringValue(), std::to_string(used * 100 / total));
}

}  // namespace
}  // namespace vevizor
