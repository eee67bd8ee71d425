/*
 * Checks the main screen's events, whose view event also reports the device model, system version
 * and disk use. The factories take no device, so a TestDevice with known figures has to be set up
 * before the events are made and stay alive until they are compared.
 */
#include "Vevizor_Nimbora/Services/Analytic/NewMainEvent.hpp"

#include "Platform/Device/TestDevice.hpp"
#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {
namespace {

// Decimal, so the expected byte texts are round numbers.
constexpr int64_t gigabyte = 1'000'000'000;

device::TestDevice::Options storage(int64_t total, int64_t available) {
    device::TestDevice::Options options;
    // Captures by copy, because the function is stored in the returned options and runs after the
    // parameters are gone.
    options.configure = [=](device::DeviceSettings& settings) {
        // The identifier is looked up, not sent: mainView expects "iPhone 12" for it.
        settings.modelIdentifier = "iPhone13,2";
        settings.systemVersion = {17, 4, 1};
        settings.storage.total = total;
        settings.storage.available = available;
    };
    return options;
}

// The figures are taken as text because the event sends sizes and percentage as strings, not
// numbers.
AnalyticsParameters mainView(const char* percent, const char* total, const char* used) {
    return {{"screen_name", "main_screen"}, {"model", "iPhone 12"},          {"os", "17.4.1"},
            {"usedSizePercent", percent},  {"phoneSizeInBytes", total},       {"usedSizeInBytes", used},
            {"screen_type", "activation_main_screen"}};
}

}  // namespace

TEST(NewMainEventTests, EveryCaseNameAndParameters) {
    // Used space is 128 - 32 = 96 gigabytes, and 96 / 128 gives the 75 percent expected below.
    device::TestDevice device(storage(128 * gigabyte, 32 * gigabyte));
    using E = NewMainEvent;
    // Some taps send the screen under screen_view and others under screen_name, so the two sets
    // are not interchangeable.
    const AnalyticsParameters screenView = {{"screen_view", "main_screen"}};
    const auto screenName = screenNameParameters("main_screen");
    expectEventTable<E>({
        {E::view(), "main_screen_view", mainView("75", "128000000000", "96000000000")},
        {E::similarTap(), "similar_tap", screenView},
        {E::organizeVideosTap(), "organize_videos_tap", screenName},
        {E::livePhotosTap(), "live_photos_tap", screenView},
        {E::screenshotsTap(), "screenshots_tap", screenView},
        {E::contactsTap(), "contacts_tap", screenName},
        {E::gallerySettingsTap(), "gallery_settings_tap", screenView},
        {E::moreAppsTap(), "more_apps_tap", screenName},
    }, 8);
}

TEST(NewMainEventTests, StorageThatCannotBeReadReportsZeroPercent) {
    // With a total of 0 the share cannot be computed by division; the event must still send all
    // its keys, with "0" in them.
    device::TestDevice device(storage(0, 0));
    EXPECT_EQ(NewMainEvent::view().parameters(), mainView("0", "0", "0"));
}

}  // namespace vevizor
