#pragma once

#include <string>

namespace vevizor {

// One row of the settings list. `isOn` is the payload of `usePin` (a PIN is set) and of `logIn`
// (the user was signed in with Google before); `app` is the payload of `app`.
struct SettingsField {
    enum class Case {
        usePin, app, logIn, siri, about, share, feedback, rate, terms, billing, privacy, changePin,
        deleteAccount, logOut
    };
    // The maker's other apps.
    enum class App { corvel, quillet, verbalo };

    Case fieldCase = Case::about;
    bool isOn = false;
    App app = App::corvel;

    static SettingsField usePin(bool isOn) { return {Case::usePin, isOn}; }
    static SettingsField appRow(App app) { return {Case::app, false, app}; }
    static SettingsField logIn(bool userWasSignedInWithGoogle) { return {Case::logIn, userWasSignedInWithGoogle}; }
    static SettingsField plain(Case fieldCase) { return {fieldCase}; }

    // Payloads count only for the cases that carry them.
    bool operator==(const SettingsField& other) const;
};

// "corvel", "quillet", "verbalo".
std::string rawValue(SettingsField::App app);

}  // namespace vevizor
