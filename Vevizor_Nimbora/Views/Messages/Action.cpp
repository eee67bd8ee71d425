#include "Vevizor_Nimbora/Views/Messages/Action.hpp"

#include <array>
#include <utility>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/StringFormat.hpp"

namespace vevizor {

namespace {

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

std::string text(const std::string& key, const std::string& english) {
    return foundation::Bundle::main()->localizedString(key, english);
}

}  // namespace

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
    switch (case_) {
    case Case::deleteCount: return foundation::format(text("button.title.delete.count", "Delete (%d)"), {count_});
    case Case::deleteAll: return foundation::format(text("button.title.deleteAll.count", "Delete All (%d)"), {count_});
    case Case::merge: return foundation::format(text("button.title.merge.count", "Merge (%d)"), {count_});
    case Case::mergeAll: return foundation::format(text("button.title.mergeAll.count", "Merge All (%d)"), {count_});
    case Case::cancel: return text("button.title.cancel", "Cancel");
    case Case::ok: return text("button.title.ok", "OK");
    case Case::delete_: return text("button.title.delete", "Delete");
    case Case::clean: return text("button.title.clean", "Confirm Cleaning");
    case Case::settings: return text("button.title.settings", "Settings");
    case Case::addSiriShortcut: return text("button.title.addSiriShortcut", "Add to Siri");
    case Case::keepBoth: return text("button.title.keepBoth", "Keep Both");
    case Case::replace: return text("button.title.replace", "Replace");
    case Case::stopCompressing: return text("button.title.stop.compressing", "Abort");
    case Case::save: return text("button.title.save", "Save");
    case Case::dontSave: return text("button.title.dontSave", "Don't Save");
    case Case::howToAdd: return text("button.title.howToAdd", "How to Add");
    case Case::update: return text("button.title.update", "Update");
    }
    return {};
}

}  // namespace vevizor
