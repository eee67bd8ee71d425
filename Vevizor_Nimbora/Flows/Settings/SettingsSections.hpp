#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Rx/SectionModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsField.hpp"

namespace ui {
class Image;
}

namespace vevizor {

using SettingsSection = rx::SectionModel<std::string, SettingsField>;
using SettingsSections = std::vector<SettingsSection>;

// The row's localised title; both log-in payloads share one text.
const std::string& title(const SettingsField& field);
// The promoted app's picture for an app row; none for any other row.
std::shared_ptr<ui::Image> appImage(const SettingsField& field);
// "corvel", "quillet" or "verbalo"; any other text (a capital letter too) is none.
std::optional<SettingsField::App> settingsApp(std::string_view rawValue);

// The PIN rows for the flag: "Use PIN", then "Change PIN" while a PIN is set.
std::vector<SettingsField> pinRows(bool isPinSet);

// The two fixed sections: app (rate, feedback, share), then privacy (the PIN rows, the three legal
// pages, and account deletion while the user has a backend account).
SettingsSections makeSettingsSections(bool isPinSet, bool isUserAccount);

// What the list shows: the more-apps section first, then the e-mail section while the e-mail tab is
// offered (log-out for a signed-in Google user, else log-in), then `fixed`.
SettingsSections withLeadingSections(SettingsSections fixed, bool showsEmail, bool googleUserSignedIn,
                                     bool userWasSignedInWithGoogle);

// The PIN rows at the start of the section that holds "Use PIN" rebuilt for the flag; a list without
// them is returned unchanged.
SettingsSections updatePinRows(SettingsSections sections, bool isPinSet);

// The list without its first account-deletion row; none when it has no such row.
std::optional<SettingsSections> removeDeleteAccountRow(const SettingsSections& sections);

}  // namespace vevizor
