/*
 * Declares the analytics events of the two contact lists as small immutable-looking values built
 * through static factories. A factory fixes the case and whatever that case carries, a selection
 * state or a count; name and parameters later derive the logged event from these. Both classes
 * have the same layout, and their enumerations must stay aligned because the implementation
 * converts one to the other by number.
 */
#pragma once

#include <cstdint>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The three backup cases belong to this list alone and stay at the end, so that the values 0 to 7
// match NewIncompletedContactsEventCase. A case both lists need has to take the same position in
// each.
enum class AllContactsEventCase {
    someItemSelected, delete_, selectAll, deleteAll, deleteCount, view, back, cancelDelete, backupProposalModal,
    backupProposalModalCreate, backupProposalModalDiscard
};

// The list of all contacts, with its deletion and backup-proposal modals.
class AllContactsEvent final : public CaseEvent<AllContactsEventCase> {
public:
    // The state picks the name: true logs select_contact_tap, false deselect_contact_tap.
    static AllContactsEvent someItemSelected(bool isSelected) { return {Case::someItemSelected, isSelected}; }
    static AllContactsEvent delete_(int64_t count) { return {Case::delete_, false, count}; }
    static AllContactsEvent selectAll(bool isSelected) { return {Case::selectAll, isSelected}; }
    static AllContactsEvent deleteAll(int64_t count) { return {Case::deleteAll, false, count}; }
    static AllContactsEvent deleteCount(int64_t count) { return {Case::deleteCount, false, count}; }
    static AllContactsEvent view() { return {Case::view}; }
    static AllContactsEvent back() { return {Case::back}; }
    static AllContactsEvent cancelDelete() { return {Case::cancelDelete}; }
    static AllContactsEvent backupProposalModal() { return {Case::backupProposalModal}; }
    static AllContactsEvent backupProposalModalCreate() { return {Case::backupProposalModalCreate}; }
    static AllContactsEvent backupProposalModalDiscard() { return {Case::backupProposalModalDiscard}; }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    // Private, so events come from the factories and a count cannot be paired with a case that
    // ignores it. It is not explicit because the factories return braced lists.
    AllContactsEvent(Case c, bool isSelected = false, int64_t count = 0)
        : CaseEvent(c), isSelected_(isSelected), count_(count) {}
    // Read for someItemSelected and selectAll; the other cases leave it false.
    bool isSelected_;
    // Reported for delete_, deleteAll and deleteCount; the other cases leave it 0 and it is not
    // sent.
    int64_t count_;
};

// Values 0 to 7 are cast to AllContactsEventCase, so a case added here alone after cancelDelete
// would be 8 and log as backupProposalModal.
enum class NewIncompletedContactsEventCase {
    someItemSelected, delete_, selectAll, deleteAll, deleteCount, view, back, cancelDelete
};

// The list of incomplete contacts: the selection and deletion events of the all-contacts list.
class NewIncompletedContactsEvent final : public CaseEvent<NewIncompletedContactsEventCase> {
public:
    static NewIncompletedContactsEvent someItemSelected(bool isSelected) {
        return {Case::someItemSelected, isSelected};
    }
    static NewIncompletedContactsEvent delete_(int64_t count) { return {Case::delete_, false, count}; }
    static NewIncompletedContactsEvent selectAll(bool isSelected) { return {Case::selectAll, isSelected}; }
    static NewIncompletedContactsEvent deleteAll(int64_t count) { return {Case::deleteAll, false, count}; }
    static NewIncompletedContactsEvent deleteCount(int64_t count) { return {Case::deleteCount, false, count}; }
    static NewIncompletedContactsEvent view() { return {Case::view}; }
    static NewIncompletedContactsEvent back() { return {Case::back}; }
    static NewIncompletedContactsEvent cancelDelete() { return {Case::cancelDelete}; }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    NewIncompletedContactsEvent(Case c, bool isSelected = false, int64_t count = 0)
        : CaseEvent(c), isSelected_(isSelected), count_(count) {}
    bool isSelected_;
    int64_t count_;
};

}  // namespace vevizor
