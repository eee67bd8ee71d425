/*
 * Defines the event of the merge preview and its modals, made of a case, a kind of duplicates and
 * a count. The constructor is private, so new events come from the factories, which ask for a
 * count exactly where parameters() sends one. The kind is the same type that the merge screen's
 * events use, so both report the same screen names.
 */
#pragma once

#include <cstdint>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/MergeContactsEvent.hpp"

namespace vevizor {

// A new case needs a factory and a name in name(); if it carries a count, it must also join the
// condition in parameters(), or the count is silently dropped.
enum class MergeContactPreviewEventCase {
    view, back, contactClose, contactTap, merge, mergeModal, mergeSelectedContacts, mergeSelectedAllContacts,
    mergeCancel, mergeSystemModal, mergeSystemModalDenied, mergeSystemModalAllowed, backupProposalModal,
    backupProposalModalCreate, backupProposalModalDiscard
};

// The merge preview of one kind of duplicates, with its modals.
class MergeContactPreviewEvent final : public CaseEvent<MergeContactPreviewEventCase> {
public:
    // These braced returns call the private constructor, so making it explicit would stop them
    // compiling.
    static MergeContactPreviewEvent view(MergeContactType type) { return {Case::view, type}; }
    static MergeContactPreviewEvent back(MergeContactType type) { return {Case::back, type}; }
    static MergeContactPreviewEvent contactClose(MergeContactType type) { return {Case::contactClose, type}; }
    static MergeContactPreviewEvent contactTap(MergeContactType type) { return {Case::contactTap, type}; }
    // The count comes first here but last in the constructor. Swapped arguments do not compile,
    // because a scoped enum and an integer do not convert into each other implicitly.
    static MergeContactPreviewEvent merge(int64_t count, MergeContactType type) { return {Case::merge, type, count}; }
    static MergeContactPreviewEvent mergeModal(MergeContactType type) { return {Case::mergeModal, type}; }
    static MergeContactPreviewEvent mergeSelectedContacts(int64_t count, MergeContactType type) {
        return {Case::mergeSelectedContacts, type, count};
    }
    static MergeContactPreviewEvent mergeSelectedAllContacts(int64_t count, MergeContactType type) {
        return {Case::mergeSelectedAllContacts, type, count};
    }
    static MergeContactPreviewEvent mergeCancel(MergeContactType type) { return {Case::mergeCancel, type}; }
    static MergeContactPreviewEvent mergeSystemModal(MergeContactType type) { return {Case::mergeSystemModal, type}; }
    static MergeContactPreviewEvent mergeSystemModalDenied(MergeContactType type) {
        return {Case::mergeSystemModalDenied, type};
    }
    static MergeContactPreviewEvent mergeSystemModalAllowed(MergeContactType type) {
        return {Case::mergeSystemModalAllowed, type};
    }
    static MergeContactPreviewEvent backupProposalModal(MergeContactType type) {
        return {Case::backupProposalModal, type};
    }
    static MergeContactPreviewEvent backupProposalModalCreate(MergeContactType type) {
        return {Case::backupProposalModalCreate, type};
    }
    static MergeContactPreviewEvent backupProposalModalDiscard(MergeContactType type) {
        return {Case::backupProposalModalDiscard, type};
    }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    MergeContactPreviewEvent(Case c, MergeContactType type, int64_t count = 0)
        : CaseEvent(c), type_(type), count_(count) {}
    MergeContactType type_;
    // Kept as given, with no range check, so a 0 passed to a merging case is sent as 0.
    int64_t count_;
};

}  // namespace vevizor
