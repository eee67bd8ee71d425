#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Rx/SectionModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsField.hpp"

namespace ui {
class Image;
}

namespace vevizor {

using SettingsSection = rx::SectionModel<std::string, SettingsField>;
using SettingsSections = std::vector<SettingsSection>;

// A section of rows with an optional footer, for the list's sectioned data sources; the list itself
// uses `SettingsSection`.
struct SettingsSectionModel {
    std::string header;
    std::optional<std::string> footer;
    std::vector<SettingsField> items;

    SettingsSectionModel() = default;
    SettingsSectionModel(std::string header, std::optional<std::string> footer, std::vector<SettingsField> items)
        : header(std::move(header)), footer(std::move(footer)), items(std::move(items)) {}
    // The same section with other rows: a data source rebuilds sections this way.
    SettingsSectionModel(const SettingsSectionModel& original, std::vector<SettingsField> items)
        : header(original.header), footer(original.footer), items(std::move(items)) {}

    bool operator==(const SettingsSectionModel&) const = default;
};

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
