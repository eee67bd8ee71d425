/*
 * Converts actions to and from their raw text and gives each its localised button caption. One
 * table serves both directions of the raw text, while title() and hasCount() list the cases
 * themselves, so a new case must be added in each place that applies to it.
 */
#include "Vevizor_Nimbora/Views/Messages/Action.hpp"

#include <array>
#include <utility>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

namespace {

// The size is written out and must match the number of rows: with too few rows, the rest would be
// filled with the first case and an empty text.
constexpr std::array<std::pair<Action::Case, std::string_view>, 17> rawValues{{
    {Action::Case::deleteCount, "deleteCount"},
    {Action::Case::deleteAll, "deleteAll"},
    {Action::Case::merge, "merge"},
    {Action::Case::mergeAll, "mergeAll"},
    {Action::Case::cancel, "cancel"},
    {Action::Case::ok, "ok"},
    {Action::Case::delete_, "delete"},
    {Action::Case::clean, "clean"},
    {Action::Case::settings, "settings"},
    {Action::Case::addSiriShortcut, "addSiriShortcut"},
    {Action::Case::keepBoth, "keepBoth"},
    {Action::Case::replace, "replace"},
    {Action::Case::stopCompressing, "stopCompressing"},
    {Action::Case::save, "save"},
    {Action::Case::dontSave, "dontSave"},
    {Action::Case::howToAdd, "howToAdd"},
    {Action::Case::update, "update"},
}};

}  // namespace

// Matches the whole text, case included. The raw text of deleteCount(5) comes back as
// deleteCount(0), which is not equal to the original because the comparison includes the count.
Action Action::fromRawValue(std::string_view rawValue) {
    for (const auto& [actionCase, text] : rawValues)
        if (text == rawValue) return Action(actionCase);
    foundation::fatalError("");
}

bool Action::hasCount() const {
    return case_ == Case::deleteCount || case_ == Case::deleteAll || case_ == Case::merge || case_ == Case::mergeAll;
}

std::string Action::rawValue() const {
    for (const auto& [actionCase, text] : rawValues)
        if (actionCase == case_) return std::string(text);
    return {};
}

std::string Action::title() const {
    using namespace L10n::Button;
    // There is no default branch, so a compiler can warn when a new case has no caption.
    switch (case_) {
    case Case::deleteCount: return Title::Delete::count(count_);
    case Case::deleteAll: return Title::DeleteAll::count(count_);
    case Case::merge: return Title::Merge::count(count_);
    case Case::mergeAll: return Title::MergeAll::count(count_);
    case Case::cancel: return Title::cancel();
    case Case::ok: return Title::ok();
    case Case::delete_: return Title::delete_();
    case Case::clean: return Title::clean();
    case Case::settings: return Title::settings();
    case Case::addSiriShortcut: return Title::addSiriShortcut();
    case Case::keepBoth: return Title::keepBoth();
    case Case::replace: return Title::replace();
    case Case::stopCompressing: return Title::Stop::compressing();
    case Case::save: return Title::save();
    case Case::dontSave: return Title::dontSave();
    case Case::howToAdd: return Title::howToAdd();
    case Case::update: return Title::update();
    }
    return {};
}

}  // namespace vevizor
