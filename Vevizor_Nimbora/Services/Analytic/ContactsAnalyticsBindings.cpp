/*
 * Subscribes the analytics service to the contact screens: organizing, duplicates, merging, the
 * contact lists and the backups. Each method maps the view model's observables to event values and
 * hands them to bind. Numbers either arrive with the emission or are sampled from a second stream
 * at the moment of the tap. The two contact lists share one template for their common events and
 * then add their own. Screens that can be left after finished work report a back event only when
 * that work was not done.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include "Vevizor_Nimbora/Services/Analytic/AllContactsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AllContactsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsBindingHelpers.hpp"
#include "Vevizor_Nimbora/Services/Analytic/BackupContactsPreviewEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ContactsBackupAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ContactsBackupEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/MergeContactPreviewEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/MergeContactsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewMergeContactsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewOrganizeContactsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewOrganizeContactsEvent.hpp"

namespace vevizor {

using namespace analytics_binding;

void AnalyticsService::bindNewOrganizeContactsAnalytics(const NewOrganizeContactsAnalyticsPresentable& viewModel) {
    using Event = NewOrganizeContactsEvent;
    bind(always(viewModel.viewObservable(), Event::view()));
    // The chosen option travels inside the event, so a single binding covers all the options of
    // this screen.
    bind(viewModel.selectedOption().map([](const NewOrganizeContactsOption& option) { return Event::option(option); }));
    bind(always(viewModel.back(), Event::back()));
}

void AnalyticsService::bindDuplicateContactsAnalytics(const DuplicateContactsAnalyticsPresentable& viewModel) {
    using Event = DuplicateContactsEvent;
    bind(always(viewModel.viewObservable(), Event::view()));
    bind(viewModel.selectedOption().map([](const DuplicateContactsOption& option) { return Event::option(option); }));
    bind(always(viewModel.back(), Event::back()));
}

void AnalyticsService::bindNewMergeContactsAnalytics(const NewMergeContactsAnalyticsPresentable& viewModel) {
    using Event = MergeContactsEvent;
    // Read once while binding and then used in every event of this screen, so the merge type has
    // to be settled before this call.
    const auto type = viewModel.mergeType();
    bind(always(viewModel.viewObservable(), Event::view(type)));
    bind(always(viewModel.back(), Event::back(type)));
    // One boolean stream feeds two events: either picks between the two prebuilt ones by the
    // emitted flag. The next two bindings do the same for a section and for a single contact.
    bind(either(viewModel.selectAll(), Event::grandSelect(type), Event::grandDeselect(type)));
    bind(either(viewModel.sectionSelected(), Event::sectionSelect(type), Event::sectionDeselect(type)));
    bind(either(viewModel.someItemSelected(), Event::contactSelect(type), Event::contactDeselect(type)));
    bind(always(viewModel.showSystemContactPreview(), Event::contactTap(type)));
    // Opening the preview carries no number, so the latest group count is taken when it happens.
    // With 3 groups selected the event is merge(3, type). The type is captured by value because
    // the lambda outlives this call.
    bind(viewModel.showMergePreview().withLatestFrom(viewModel.mergeSelectionGroupCount()).map([type](const int64_t& groups) {
        return Event::merge(groups, type);
    }));
}

void AnalyticsService::bindMergeContactPreviewAnalytics(const MergeContactPreviewAnalyticsPresentable& viewModel) {
    using Event = MergeContactPreviewEvent;
    // Fixed at binding time, as in bindNewMergeContactsAnalytics, and shared by all events of the
    // preview.
    const auto type = viewModel.mergeType();
    bind(always(viewModel.viewObservable(), Event::view(type)));
    // Only a false value passes, so leaving the preview after a performed merge logs no back
    // event.
    bind(always(only(viewModel.backWithPerformedMerge(), false), Event::back(type)));
    bind(always(viewModel.removePreviewContact(), Event::contactClose(type)));
    bind(always(viewModel.showSystemContactPreview(), Event::contactTap(type)));
    // The tap is paired with the latest contactsCountAfterMerge() value. Under the usual Rx rule a
    // tap before that stream has emitted is dropped.
    bind(viewModel.mergeTap().withLatestFrom(viewModel.contactsCountAfterMerge()).map([type](const int64_t& count) {
        return Event::merge(count, type);
    }));
    bind(always(viewModel.alertObservable(), Event::mergeModal(type)));
    // This stream delivers its own count, so it needs no sampling, unlike mergeTap above.
    bind(viewModel.mergeSelected().map([type](const int64_t& count) { return Event::mergeSelectedContacts(count, type); }));
    // The cancel answer of the app's alert. The system modal's denial has its own observable and
    // its own event below.
    bind(always(answers(viewModel, Action::cancel()), Event::mergeCancel(type)));
    bind(always(viewModel.mergeSystemModalShown(), Event::mergeSystemModal(type)));
    bind(always(viewModel.mergeDeniedOnSystemModal(), Event::mergeSystemModalDenied(type)));
    bind(always(viewModel.mergeConfirmationOnSystemModal(), Event::mergeSystemModalAllowed(type)));
    bind(always(viewModel.showBackupProposalModal(), Event::backupProposalModal(type)));
    bind(either(viewModel.resultBackupProposalModal(), Event::backupProposalModalCreate(type),
                Event::backupProposalModalDiscard(type)));
}

namespace {

// The selection and deletion events both contact lists report, in one order.
template <class Event>
void bindContactsList(AnalyticsService& service, const ContactsListAnalyticsPresentable& viewModel) {
    // The Event type must offer view, back, delete_, selectAll, someItemSelected and cancelDelete
    // with matching arguments; a type without one of them fails to compile when the template is
    // used.
    service.bind(always(viewModel.viewObservable(), Event::view()));
    service.bind(always(viewModel.back(), Event::back()));
    // The count is sampled at the tap, so later changes of the selection do not alter the logged
    // number. A tap with 5 contacts selected gives delete_(5).
    service.bind(viewModel.deleteTap().withLatestFrom(viewModel.selectedCount()).map([](const int64_t& count) {
        return Event::delete_(count);
    }));
    // The flag is passed into the event, so selecting and deselecting share one factory here
    // instead of the pair of events used on the merge screen.
    service.bind(viewModel.selectAll().map([](bool selected) { return Event::selectAll(selected); }));
    service.bind(viewModel.someItemSelected().map([](bool selected) { return Event::someItemSelected(selected); }));
    service.bind(always(answers(viewModel, Action::cancel()), Event::cancelDelete()));
}

}  // namespace

void AnalyticsService::bindNewIncompleteContactsAnalytics(const NewIncompleContactsAnalyticsPresentable& viewModel) {
    using Event = NewIncompletedContactsEvent;
    bindContactsList<Event>(*this, viewModel);
    // The number reported is read from the answer that arrived, through action.count(), not from
    // the 0 given here to pick the kind of action.
    bind(answers(viewModel, Action::deleteCount(0)).map([](const Action& action) { return Event::deleteCount(action.count()); }));
}

void AnalyticsService::bindAllContactsAnalytics(const AllContactsAnalyticsPresentable& viewModel) {
    using Event = AllContactsEvent;
    bindContactsList<Event>(*this, viewModel);
    // The confirmed count comes from a dedicated observable on this screen, whereas the incomplete
    // contacts list takes it from the alert's answer.
    bind(viewModel.deleteContactsModalTap().map([](const int64_t& count) { return Event::deleteCount(count); }));
    bind(always(viewModel.showBackupProposalModal(), Event::backupProposalModal()));
    bind(either(viewModel.resultBackupProposalModal(), Event::backupProposalModalCreate(), Event::backupProposalModalDiscard()));
}

void AnalyticsService::bindContactsBackupAnalytics(const ContactsBackupAnalyticsPresentable& viewModel) {
    using Event = ContactsBackupEvent;
    // The count of the listing the screen shows, which may come after the view.
    auto count = viewModel.backupCount();
    // Each view waits for one count and then stops listening. If 3 is the first value received
    // after the view and 4 follows, a single view event with 3 is logged. Sampling with
    // withLatestFrom would instead lose a view that precedes the first count. Without take(1),
    // every change of the list would log another view.
    bind(viewModel.viewObservable().flatMap([count](const rx::Unit&) { return count.take(1); }).map([](const int64_t& count) {
        return Event::view(count);
    }));
    bind(always(viewModel.back(), Event::back()));
    bind(always(viewModel.createBackup(), Event::backCreation()));
    bind(always(viewModel.selectedBackup(), Event::backupSelected()));
    bind(always(viewModel.backupCompletionModalWasShown(), Event::backupCompletionModal()));
    bind(always(viewModel.backDeletionActionWasRevealed(), Event::backupDeletionWasRevealed()));
    // One appearance of the question is both the row's delete tap and the question's showing.
    bind(always(viewModel.backDeletionModalAppeared(), Event::backupDeletion()));
    // Second subscription to the same appearance. This event reports the modal as its screen,
    // while the one above reports the backup list.
    bind(always(viewModel.backDeletionModalAppeared(), BackupDeleteModalEvent::backupDeletionModal()));
    bind(always(viewModel.backupDeletionConfirmationOnSystemModal(), BackupDeleteModalEvent::backupDeletionAllowed()));
    bind(always(viewModel.backupDeletionDenialOnSystemModal(), BackupDeleteModalEvent::backupDeletionDenied()));
}

void AnalyticsService::bindAllBackupedContactsAnalytics(const AllBackupedContactsAnalyticsPresentable& viewModel) {
    using Event = BackupContactsPreviewEvent;
    using Modal = BackupRestoreModalEvent;
    bind(always(viewModel.viewObservable(), Event::view()));
    // Leaving after a performed restore emits true and is filtered out, so back means that the
    // user left without restoring.
    bind(always(only(viewModel.backWithPerformedRestoration(), false), Event::back()));
    bind(always(viewModel.backupRestoreTapped(), Event::backupRestore()));
    bind(always(viewModel.showSystemRestoreBackupConfirmingModal(), Modal::backupRestoreModal()));
    bind(always(viewModel.restoreBackupConfirmationOnSystemModal(), Modal::backupRestoreAllowed()));
    bind(always(viewModel.restoreBackupDenialOnSystemModal(), Modal::backupRestoreDenied()));
    bind(always(viewModel.backupRestorationCompletionModalWasShown(), Event::backupSuccessfulRestorationModal()));
    // The failure text is passed into the event as received, one event for each failed restore.
    bind(viewModel.backupRestorationFailed().map([](const std::string& details) { return Event::backupRestorationFailed(details); }));
}

}  // namespace vevizor
