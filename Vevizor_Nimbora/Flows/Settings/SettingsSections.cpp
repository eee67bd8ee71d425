/*
 * Builds and edits the settings list as plain values: sections go in, new sections come out, and
 * nothing is remembered between calls. The fixed sections are made first; the more-apps and e-mail
 * sections are put in front in a separate step, so the later edits can work on the fixed part
 * alone. Those edits find their rows by case, not by title, and they rely on the PIN rows standing
 * at the head of their section.
 */
#include "Vevizor_Nimbora/Flows/Settings/SettingsSections.hpp"

#include <algorithm>

#include "Platform/UI/Image.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

namespace {
using SettingsCase = SettingsField::Case;
}  // namespace

const std::string& title(const SettingsField& field) {
    switch (field.fieldCase) {
    case SettingsCase::usePin: return L10n::SecretStorage::usePIN();
    case SettingsCase::app:
        switch (field.app) {
        case SettingsField::App::corvel: return L10n::Settings::App::corvel();
        case SettingsField::App::quillet: return L10n::Settings::App::quillet();
        case SettingsField::App::verbalo: return L10n::Settings::App::verbalo();
        }
        break;
    case SettingsCase::logIn: return L10n::logIn();
    case SettingsCase::siri: return L10n::Settings::Title::siri();
    case SettingsCase::about: return L10n::Settings::Title::about();
    case SettingsCase::share: return L10n::Settings::Title::share();
    case SettingsCase::feedback: return L10n::Settings::Title::feedback();
    case SettingsCase::rate: return L10n::Settings::Title::rate();
    case SettingsCase::terms: return L10n::Settings::Title::terms();
    case SettingsCase::billing: return L10n::Settings::Title::billing();
    case SettingsCase::privacy: return L10n::Settings::Title::privacy();
    case SettingsCase::changePin: return L10n::SecretStorage::changePIN();
    case SettingsCase::deleteAccount: return L10n::Onboarding::deleteAccount();
    case SettingsCase::logOut: return L10n::logOut();
    }
    // Static because the function returns a reference, and a local string would be gone before the
    // caller could read it. It is reached only by a value that matches no listed case, in the
    // outer or the inner switch.
    static const std::string none;
    return none;
}

std::shared_ptr<ui::Image> appImage(const SettingsField& field) {
    if (field.fieldCase != SettingsCase::app) return nullptr;
    switch (field.app) {
    case SettingsField::App::corvel: return UIImage::named("illustrationCrossSellingCorvel");
    case SettingsField::App::quillet: return UIImage::named("illustrationCrossSellingQuillet");
    case SettingsField::App::verbalo: return UIImage::named("illustrationCrossSellingVerbalo");
    }
    return nullptr;
}

std::optional<SettingsField::App> settingsApp(std::string_view rawValue) {
    // The `vevizor::` prefix is needed because the parameter `rawValue` hides the function of that
    // name. The apps are listed by hand, so a new one is recognised only once it is added here.
    for (auto app : {SettingsField::App::corvel, SettingsField::App::quillet, SettingsField::App::verbalo})
        if (vevizor::rawValue(app) == rawValue) return app;
    return std::nullopt;
}

std::vector<SettingsField> pinRows(bool isPinSet) {
    // The switch row comes first in both cases, which `updatePinRows` depends on. True gives two
    // rows, `usePin(true)` and `changePin`; false gives the single row `usePin(false)`.
    std::vector<SettingsField> rows{SettingsField::usePin(isPinSet)};
    if (isPinSet) rows.push_back(SettingsField::plain(SettingsCase::changePin));
    return rows;
}

SettingsSections makeSettingsSections(bool isPinSet, bool isUserAccount) {
    // The PIN rows must open this section, since `updatePinRows` looks only at a section's first
    // row. With a PIN and a backend account the section has 2 + 3 + 1 = 6 rows; with neither it
    // has 1 + 3 = 4.
    auto privacy = pinRows(isPinSet);
    for (auto legal : {SettingsCase::terms, SettingsCase::billing, SettingsCase::privacy})
        privacy.push_back(SettingsField::plain(legal));
    if (isUserAccount) privacy.push_back(SettingsField::plain(SettingsCase::deleteAccount));
    return {
        {L10n::Settings::Section::Name::app(),
         {SettingsField::plain(SettingsCase::rate), SettingsField::plain(SettingsCase::feedback),
          SettingsField::plain(SettingsCase::share)}},
        {L10n::Settings::Section::Name::privacy(), std::move(privacy)},
    };
}

SettingsSections withLeadingSections(SettingsSections fixed, bool showsEmail, bool googleUserSignedIn,
                                     bool userWasSignedInWithGoogle) {
    if (showsEmail) {
        auto row = googleUserSignedIn ? SettingsField::plain(SettingsCase::logOut)
                                      : SettingsField::logIn(userWasSignedInWithGoogle);
        // Both inserts go to the front, so the one made last ends up on top: e-mail goes before
        // the fixed sections here, then more-apps goes before e-mail.
        fixed.insert(fixed.begin(), SettingsSection(L10n::emailVevizorTitle(), {row}));
    }
    fixed.insert(fixed.begin(), SettingsSection(L10n::CrossSelling::moreAppsFromDeveloper(),
                                                {SettingsField::appRow(SettingsField::App::corvel),
                                                 SettingsField::appRow(SettingsField::App::quillet),
                                                 SettingsField::appRow(SettingsField::App::verbalo)}));
    return fixed;
}

SettingsSections updatePinRows(SettingsSections sections, bool isPinSet) {
    for (auto& section : sections) {
        auto& items = section.items;
        // The empty test has to come first, because `front()` on an empty vector is undefined.
        if (items.empty() || items.front().fieldCase != SettingsCase::usePin) continue;
        // `end` marks the old PIN rows, one or two of them. For `usePin, changePin, terms` it
        // stops at `terms`; with the flag now false, two rows are erased and one is put in, and
        // `terms` and what follows stay as they were.
        auto end = items.begin() + 1;
        if (end != items.end() && end->fieldCase == SettingsCase::changePin) ++end;
        auto rows = pinRows(isPinSet);
        items.erase(items.begin(), end);
        // Erasing invalidates the earlier iterators, so `begin()` is asked for again.
        items.insert(items.begin(), rows.begin(), rows.end());
        break;
    }
    return sections;
}

std::optional<SettingsSections> removeDeleteAccountRow(const SettingsSections& sections) {
    for (size_t i = 0; i < sections.size(); ++i) {
        const auto& items = sections[i].items;
        auto found = std::find_if(items.begin(), items.end(), [](const SettingsField& field) {
            return field.fieldCase == SettingsCase::deleteAccount;
        });
        if (found == items.end()) continue;
        // The copy is made only once a row is found. `found` points into the original, so its
        // offset is carried over to the copy.
        auto shorter = sections;
        shorter[i].items.erase(shorter[i].items.begin() + (found - items.begin()));
        return shorter;
    }
    return std::nullopt;
}

}  // namespace vevizor
