/*
 * Turns gallery and preview events into the name and parameters that get reported. Both classes
 * work from the stored case_: it selects the name, and for one case in each class it also adds the
 * animation's name to the screen's parameters.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnimationsEvent.hpp"

namespace vevizor {

std::string AnimationsEvent::name() const {
    // Whatever isn't view is reported as a tap, so a third case would need its own branch here.
    return case_ == Case::view ? "animations_screen_view" : "animation_tap";
}

AnalyticsParameters AnimationsEvent::parameters() const {
    auto parameters = screenNameParameters("animations_screen");
    // A view event has an empty animation_, so the key is left out instead of sent blank.
    if (case_ == Case::animationTap) parameters["name"] = animation_;
    return parameters;
}

std::string AnimationPreviewEvent::name() const {
    switch (case_) {
    case Case::view: return "animation_preview_view";
    case Case::animationDownloaded: return "animation_downloaded";
    case Case::setAnimationTap: return "set_animation_tap";
    case Case::noConnectionView: return "battery_charging_animation_no_connection_view";
    case Case::noConnectionOkTap: return "battery_charging_animation_no_connection_ok_tap";
    case Case::downloadErrorView: return "battery_charging_animation_error_view";
    case Case::downloadErrorOkTap: return "battery_charging_animation_error_ok_tap";
    }
    return {};
}

AnalyticsParameters AnimationPreviewEvent::parameters() const {
    auto parameters = screenNameParameters("animation_preview");
    if (case_ == Case::animationDownloaded) parameters["name"] = animation_;
    return parameters;
}

}  // namespace vevizor
