/*
 * Gives the preview pager's events their names and parameters, which differ in shape from case to
 * case.
 */
#include "Vevizor_Nimbora/Services/Analytic/AssetsPreviewEvent.hpp"

namespace vevizor {

std::string AssetsPreviewEvent::name() const {
    switch (case_) {
    case Case::view: return "preview_screen_view";
    case Case::backTap: return "back_tap";
    case Case::cellTap: return "photo_tap";
    }
    return {};
}

AnalyticsParameters AssetsPreviewEvent::parameters() const {
    switch (case_) {
    // The view event goes out with no parameters; its name is the same text the two taps send as
    // their screen name.
    case Case::view: return {};
    case Case::backTap: return screenNameParameters("preview_screen_view");
    case Case::cellTap: return {{"screen_name", "preview_screen_view"}, {"photo_type", photoType_}};
    }
    return {};
}

}  // namespace vevizor
