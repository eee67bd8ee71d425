#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vevizor {

// The buttons of pop-ups and of the lists' bottom bars. A view turns each action into a button
// captioned with its title and sends the tapped value back unchanged; four cases carry the count
// their caption shows.
class Action {
public:
    enum class Case {
        deleteCount, deleteAll, merge, mergeAll,
        cancel, ok, delete_, clean, settings, addSiriShortcut, keepBoth, replace, stopCompressing, save, dontSave,
        howToAdd, update,
    };

    static Action deleteCount(int64_t count) { return {Case::deleteCount, count}; }
    static Action deleteAll(int64_t count) { return {Case::deleteAll, count}; }
    static Action merge(int64_t count) { return {Case::merge, count}; }
    static Action mergeAll(int64_t count) { return {Case::mergeAll, count}; }
    static Action cancel() { return {Case::cancel}; }
    static Action ok() { return {Case::ok}; }
    static Action delete_() { return {Case::delete_}; }
    static Action clean() { return {Case::clean}; }
    static Action settings() { return {Case::settings}; }
    static Action addSiriShortcut() { return {Case::addSiriShortcut}; }
    static Action keepBoth() { return {Case::keepBoth}; }
    static Action replace() { return {Case::replace}; }
    static Action stopCompressing() { return {Case::stopCompressing}; }
    static Action save() { return {Case::save}; }
    static Action dontSave() { return {Case::dontSave}; }
    static Action howToAdd() { return {Case::howToAdd}; }
    static Action update() { return {Case::update}; }

    // The counted cases come back with a count of 0; a text that names no case stops the app.
    static Action fromRawValue(std::string_view rawValue);

    Case actionCase() const { return case_; }
    // The count of the counted cases, 0 for the others.
    int64_t count() const { return count_; }
    bool hasCount() const;

    // The caption: counted cases format their count into the localised text, the others read it.
    std::string title() const;
    std::string description() const { return title(); }
    // The case's name; the count takes no part in it.
    std::string rawValue() const;

    bool operator==(const Action&) const = default;

private:
    Action(Case actionCase, int64_t count = 0) : case_(actionCase), count_(count) {}
    Case case_;
    int64_t count_;
};

}  // namespace vevizor
