#pragma once

#include <cstdint>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AllContactsEvent.hpp"

namespace vevizor {

// The selection and deletion moments the all-contacts and incomplete-contacts lists share. The
// Boolean streams carry the new state of the control tapped.
class ContactsListAnalyticsPresentable : public virtual AnalyticPresentable, public virtual AlertPresentable {
public:
    virtual rx::Observable<rx::Unit> back() const = 0;
    virtual rx::Observable<bool> selectAll() const = 0;
    virtual rx::Observable<bool> someItemSelected() const = 0;
    virtual rx::Observable<rx::Unit> deleteTap() const = 0;
    // The number of rows selected, from the first selection on.
    virtual rx::Observable<int64_t> selectedCount() const = 0;
};

// The incomplete-contacts list. The delete question answers through the alert actions:
// `deleteCount(n)` and `cancel`.
class NewIncompleContactsAnalyticsPresentable : public virtual ContactsListAnalyticsPresentable {};

// The all-contacts list: a "cancel" answer to any of its alerts, the count confirmed on its delete
// question, and the backup proposal made before deleting.
class AllContactsAnalyticsPresentable : public virtual ContactsListAnalyticsPresentable {
public:
    virtual rx::Observable<int64_t> deleteContactsModalTap() const = 0;
    virtual rx::Observable<rx::Unit> showBackupProposalModal() const = 0;
    // The answer to the backup proposal: true to make the backup.
    virtual rx::Observable<bool> resultBackupProposalModal() const = 0;
};

}  // namespace vevizor
