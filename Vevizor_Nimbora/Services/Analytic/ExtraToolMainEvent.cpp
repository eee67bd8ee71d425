/*
 * Gives each extra-tools case its logged name, and all of them the same parameters, the screen
 * name "extra_tools_screen".
 */
#include "Vevizor_Nimbora/Services/Analytic/ExtraToolMainEvent.hpp"

namespace vevizor {

// The names differ from the enumerators: manageContacts is logged as "contacts_tap".
std::string ExtraToolMainEvent::name() const {
    switch (case_) {
    case Case::view: return "extra_tools_screen_view";
    case Case::widget: return "widgets_tap";
    case Case::animation: return "animations_tap";
    case Case::secretStorage: return "secret_storage_tap";
    case Case::manageContacts: return "contacts_tap";
    }
    return {};
}

AnalyticsParameters ExtraToolMainEvent::parameters() const { return screenNameParameters("extra_tools_screen"); }

}  // namespace vevizor
