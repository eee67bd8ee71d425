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

// The manual-organising menu of the contacts flow.
class NewOrganizeContactsEvent final : public AnalyticsEvent {
public:
    enum class Case { option, view, back };

    static NewOrganizeContactsEvent option(NewOrganizeContactsOption option) { return {Case::option, option}; }
    static NewOrganizeContactsEvent view() { return {Case::view}; }
    static NewOrganizeContactsEvent back() { return {Case::back}; }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    NewOrganizeContactsEvent(Case c, NewOrganizeContactsOption option = {NewOrganizeContactsOption::Kind::duplicates})
        : case_(c), option_(option) {}
    Case case_;
    NewOrganizeContactsOption option_;
};

// The duplicates menu.
class DuplicateContactsEvent final : public AnalyticsEvent {
public:
    enum class Case { option, view, back };

    static DuplicateContactsEvent option(DuplicateContactsOption option) { return {Case::option, option}; }
    static DuplicateContactsEvent view() { return {Case::view}; }
    static DuplicateContactsEvent back() { return {Case::back}; }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    DuplicateContactsEvent(Case c, DuplicateContactsOption option = {DuplicateContactsOption::Kind::duplicatedNames})
        : case_(c), option_(option) {}
    Case case_;
    DuplicateContactsOption option_;
};

}  // namespace vevizor
