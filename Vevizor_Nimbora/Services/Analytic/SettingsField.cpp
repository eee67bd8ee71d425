/*
 * Compares settings rows by their case and the payload that case carries, and gives the listed
 * apps their text values.
 */
#include "Vevizor_Nimbora/Services/Analytic/SettingsField.hpp"

namespace vevizor {

bool SettingsField::operator==(const SettingsField& other) const {
    if (fieldCase != other.fieldCase) return false;
    switch (fieldCase) {
    case Case::usePin:
    case Case::logIn: return isOn == other.isOn;
    case Case::app: return app == other.app;
    // Two about rows are equal even if their isOn flags differ.
    default: return true;
    }
}

std::string rawValue(SettingsField::App app) {
    switch (app) {
    case SettingsField::App::corvel: return "corvel";
    case SettingsField::App::quillet: return "quillet";
    case SettingsField::App::verbalo: return "verbalo";
    }
    return {};
}

}  // namespace vevizor
