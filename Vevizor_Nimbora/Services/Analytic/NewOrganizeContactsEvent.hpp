/*
 * Defines the rows of two contacts menus and the analytics events made from them. The event
 * constructors are private, so an event comes from a static factory that fixes its case; name()
 * and parameters() later derive the strings from that case and, for a chosen row, from its kind.
 */
#pragma once

#include <cstdint>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// A row of the manual-organising menu. The counts are shown on the menu, never sent.
struct NewOrganizeContactsOption {
    enum class Kind { duplicates, incompleteContacts, allContacts, backups };
    Kind kind;
    int64_t count = 0;
};

// A row of the duplicates menu.
struct DuplicateContactsOption {
    enum class Kind { duplicatedNames, duplicatedNumbers, duplicatedEmails };
    Kind kind;
    int64_t count = 0;
};

// Declared outside the class because it is the template argument of the event's base, where a
// nested enum could not yet be named.
enum class NewOrganizeContactsEventCase { option, view, back };

// The manual-organising menu of the contacts flow.
class NewOrganizeContactsEvent final : public CaseEvent<NewOrganizeContactsEventCase> {
public:
    // The braces call the private constructor, which has to stay non-explicit for this form of
    // return to compile.
    static NewOrganizeContactsEvent option(NewOrganizeContactsOption option) { return {Case::option, option}; }
    static NewOrganizeContactsEvent view() { return {Case::view}; }
    static NewOrganizeContactsEvent back() { return {Case::back}; }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    // The default row only fills the field for view and back, whose names are chosen without
    // reading it.
    NewOrganizeContactsEvent(Case c, NewOrganizeContactsOption option = {NewOrganizeContactsOption::Kind::duplicates})
        : CaseEvent(c), option_(option) {}
    NewOrganizeContactsOption option_;
};

enum class DuplicateContactsEventCase { option, view, back };

// The duplicates menu.
class DuplicateContactsEvent final : public CaseEvent<DuplicateContactsEventCase> {
public:
    static DuplicateContactsEvent option(DuplicateContactsOption option) { return {Case::option, option}; }
    static DuplicateContactsEvent view() { return {Case::view}; }
    static DuplicateContactsEvent back() { return {Case::back}; }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    DuplicateContactsEvent(Case c, DuplicateContactsOption option = {DuplicateContactsOption::Kind::duplicatedNames})
        : CaseEvent(c), option_(option) {}
    DuplicateContactsOption option_;
};

}  // namespace vevizor
