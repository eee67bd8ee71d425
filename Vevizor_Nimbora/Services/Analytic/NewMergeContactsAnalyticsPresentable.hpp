#pragma once

#include <cstdint>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/MergeContactsEvent.hpp"

namespace vevizor {

// The merge screen of one kind of duplicates. The Boolean streams carry the new state of the control
// tapped: the screen's select-all, a group header's select-all, a member's check box.
class NewMergeContactsAnalyticsPresentable : public virtual AnalyticPresentable {
public:
    virtual MergeContactType mergeType() const = 0;
    virtual rx::Observable<rx::Unit> back() const = 0;
    virtual rx::Observable<bool> selectAll() const = 0;
    virtual rx::Observable<bool> sectionSelected() const = 0;
    virtual rx::Observable<bool> someItemSelected() const = 0;
    // A member row tapped (the system contact card opens).
    virtual rx::Observable<rx::Unit> showSystemContactPreview() const = 0;
    virtual rx::Observable<rx::Unit> showMergePreview() const = 0;
    // The number of groups in the merge selection, each time it changes.
    virtual rx::Observable<int64_t> mergeSelectionGroupCount() const = 0;
};

// The merge preview. Every alert it shows counts as the merge question; a "cancel" answer to any of
// them is reported as such (AlertPresentable).
class MergeContactPreviewAnalyticsPresentable : public virtual AnalyticPresentable, public virtual AlertPresentable {
public:
    virtual MergeContactType mergeType() const = 0;
    // Leaving the preview: true after a merge was performed.
    virtual rx::Observable<bool> backWithPerformedMerge() const = 0;
    virtual rx::Observable<rx::Unit> removePreviewContact() const = 0;
    virtual rx::Observable<rx::Unit> showSystemContactPreview() const = 0;
    virtual rx::Observable<rx::Unit> mergeTap() const = 0;
    // The number of contacts the address book will hold after the merge, each time it changes.
    virtual rx::Observable<int64_t> contactsCountAfterMerge() const = 0;
    // The number chosen on the merge question.
    virtual rx::Observable<int64_t> mergeSelected() const = 0;
    virtual rx::Observable<rx::Unit> mergeSystemModalShown() const = 0;
    virtual rx::Observable<rx::Unit> mergeConfirmationOnSystemModal() const = 0;
    virtual rx::Observable<rx::Unit> mergeDeniedOnSystemModal() const = 0;
    virtual rx::Observable<rx::Unit> showBackupProposalModal() const = 0;
    // The answer to the backup proposal: true to make the backup.
    virtual rx::Observable<bool> resultBackupProposalModal() const = 0;
};

}  // namespace vevizor
