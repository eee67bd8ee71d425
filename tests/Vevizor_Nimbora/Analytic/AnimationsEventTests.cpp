/*
 * Checks the analytics name and parameters that the factories of two event types produce, each
 * test handing rows of event, expected name and expected parameters to expectEventTable.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnimationsEvent.hpp"

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

TEST(AnimationsEventTests, EveryCaseNameAndParameters) {
    using E = AnimationsEvent;
    // The 2 matches the number of different factories used, not the rows: animationTap fills two
    // rows, the second showing that an empty name is still sent as a parameter.
    expectEventTable<E>({
        {E::animationTap("dream"), "animation_tap", {{"screen_name", "animations_screen"}, {"name", "dream"}}},
        {E::animationTap(""), "animation_tap", {{"screen_name", "animations_screen"}, {"name", ""}}},
        {E::view(), "animations_screen_view", screenNameParameters("animations_screen")},
    }, 2);
}

TEST(AnimationsEventTests, PreviewEveryCaseNameAndParameters) {
    using E = AnimationPreviewEvent;
    const auto preview = screenNameParameters("animation_preview");
    // Only animationDownloaded adds a parameter to the screen name, so the other six rows share
    // preview.
    expectEventTable<E>({
        {E::view(), "animation_preview_view", preview},
        {E::animationDownloaded("stars"), "animation_downloaded",
         {{"screen_name", "animation_preview"}, {"name", "stars"}}},
        {E::setAnimationTap(), "set_animation_tap", preview},
        {E::noConnectionView(), "battery_charging_animation_no_connection_view", preview},
        {E::noConnectionOkTap(), "battery_charging_animation_no_connection_ok_tap", preview},
        {E::downloadErrorView(), "battery_charging_animation_error_view", preview},
        {E::downloadErrorOkTap(), "battery_charging_animation_error_ok_tap", preview},
    }, 7);
}

}  // namespace vevizor
