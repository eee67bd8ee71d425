/*
 * Turns groups of duplicate contacts into preview rows with counts before and after, and takes a
 * merge tap through several questions to the save itself. The constructor fills the rows, and
 * bind() then connects the removal, merge and alert handling. A tap raises an alert, its merge
 * answer starts confirmation(), and the groups that yields pass through mergeContactsSubject to
 * the contacts manager. The rows, the stored groups and the running total describe the same data,
 * so removeRow() changes them together. Errors of the backup and of the merge both end in
 * failed().
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactsPreviewViewModel.hpp"

#include <algorithm>
#include <utility>

#include "Vevizor_Nimbora/Extensions/SingleFlight.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/ContactCellViewModel.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

std::string MergeContactPreviewModel::phoneNumbersText() const { return ContactTexts::phoneNumbers(contact, true); }

std::shared_ptr<MergeContactsPreviewViewModel> MergeContactsPreviewViewModel::make(std::vector<ContactList> groups,
                                                                                   MergeContactType type,
                                                                                   std::shared_ptr<ContactsManager> manager,
                                                                                   std::shared_ptr<Storage> storage) {
    // Delegating to the other overload means both ways of making a model end in the same bind()
    // call.
    return make(std::move(groups), type, std::move(manager), MergeErrorInterview::standard(std::move(storage)));
}

std::shared_ptr<MergeContactsPreviewViewModel> MergeContactsPreviewViewModel::make(std::vector<ContactList> groups,
                                                                                   MergeContactType type,
                                                                                   std::shared_ptr<ContactsManager> manager,
                                                                                   std::optional<MergeErrorInterview> interview) {
    auto model = std::make_shared<MergeContactsPreviewViewModel>(std::move(groups), type, std::move(manager),
                                                                 std::move(interview));
    // Binding waits until after construction because bind() takes a weak reference to the model,
    // which needs a shared_ptr already owning it. A model built directly through the constructor
    // has its rows, but nothing here handles its removals or merge taps.
    model->bind();
    return model;
}

MergeContactsPreviewViewModel::MergeContactsPreviewViewModel(std::vector<ContactList> groups, MergeContactType mergeType,
                                                             std::shared_ptr<ContactsManager> manager,
                                                             std::optional<MergeErrorInterview> interviewInvitation)
    // The rows are what the merge saves: groups sharing a contact are one row, each contact counted once.
    : type(mergeType),
      setsOfContactsForMergePreview(ContactsHelper::mergeSets(groups)),
      contactsManager(std::move(manager)),
      interview(std::move(interviewInvitation)) {
    // The output shares the subjects that the private methods write to, so later values reach its
    // subscribers without it being assigned again. The back and contact preview streams are the
    // inputs themselves, so what is sent in comes straight out.
    output = Output{input.backWithPerformedMerge,
                    dataSourceSubject.observeOn(rx::MainScheduler::instance()).catchAndReturn({}),
                    contactsCountSubject,
                    contactsCountAfterMergeSubject,
                    showMergingLoaderSubject,
                    isMergeCompletedSubject,
                    type,
                    showSystemMergeConfirmingModalSubject,
                    lockSubject,
                    input.showSystemContactPreview,
                    showBackupProposalModalSubject,
                    showSuccessfulContactsBackupModalSubject,
                    isShouldStayOnPreviewContactsFlowAfterMergeSubject,
                    showErrorMergeInterviewModalSubject};

    auto& sets = setsOfContactsForMergePreview;
    // Larger groups come first and equal sizes keep the order they had: sizes 2, 3, 2 become 3, 2,
    // 2. The sort has to precede the building of the rows, because removeRow() uses one index for
    // both lists.
    std::stable_sort(sets.begin(), sets.end(), [](const ContactList& a, const ContactList& b) { return a.size() > b.size(); });
    std::vector<MergeContactPreviewModel> rows;
    for (const auto& group : sets) {
        rows.push_back({ContactsHelper::makeMergedContact(group), static_cast<int64_t>(group.size())});
        contactsTotal += static_cast<int64_t>(group.size());
    }
    dataSourceSubject.onNext({MergePreviewSection(std::string(), std::move(rows))});
    // The count subjects keep their latest value, so a screen that subscribes after construction
    // still receives it. Sizes 3, 2, 2 give 7 contacts before the merge and 3 after it, one per
    // group.
    contactsCountSubject.onNext(contactsTotal);
    contactsCountAfterMergeSubject.onNext(static_cast<int64_t>(sets.size()));
}

rx::Observable<rx::Unit> MergeContactsPreviewViewModel::showSystemContactPreview() const {
    // Analytics receives just the signal; the contact itself is dropped here.
    return input.showSystemContactPreview.map([](const contacts::Contact&) { return rx::Unit{}; });
}

// Takes one group out of the coming merge. From sizes 3, 2, 2, removing index 0 lowers the total
// from 7 to 4 and the count after the merge from 3 to 2. An index outside the list changes and
// emits nothing.
void MergeContactsPreviewViewModel::removeRow(int64_t index) {
    auto sections = dataSourceSubject.value();
    if (sections.empty()) return;
    auto& rows = sections[0].items;
    if (index < 0 || index >= static_cast<int64_t>(rows.size())) return;
    // The size must be subtracted before the erase, which shifts the next group into this index.
    contactsTotal -= rows[index].duplicatedNumber;
    rows.erase(rows.begin() + index);
    setsOfContactsForMergePreview.erase(setsOfContactsForMergePreview.begin() + index);
    contactsCountSubject.onNext(contactsTotal);
    contactsCountAfterMergeSubject.onNext(static_cast<int64_t>(rows.size()));
    removePreviewContactAnalyticsSubject.onNext(rx::Unit{});
    // With the last group gone there is nothing to merge, so the preview asks to be left; false
    // tells that no merge took place.
    if (rows.empty()) input.backWithPerformedMerge.onNext(false);
    // The edits above were made on a copy, so the table sees the removal once that copy is sent
    // back.
    dataSourceSubject.onNext(sections);
}

void MergeContactsPreviewViewModel::failed(std::exception_ptr error, bool mergeError) {
    configurateAlert(error, screenName);
    // A failed backup leaves the stored error count alone. For a merge error the result replaces
    // whatever link was still waiting, even when it is empty.
    if (mergeError && interview) pendingInterview = interview->countError();
    isMergeCompletedSubject.onNext(false);
    lock(false);
}

// Chains the questions so that each one waits for a single answer before the next is raised. The
// manager and the subjects are copied into the lambdas, so the middle steps work without reaching
// back to the model.
rx::Observable<std::vector<ContactList>> MergeContactsPreviewViewModel::confirmation(int64_t count) {
    std::weak_ptr<MergeContactsPreviewViewModel> weak = weakAs<MergeContactsPreviewViewModel>();
    mergeSelectedSubject.onNext(count);
    lock(true);
    auto answer = input.resultBackupProposalModal.take(1);
    showBackupProposalModalSubject.onNext(rx::Unit{});
    auto completionShown = input.backupCompletionModalWasShown;
    auto completion = showSuccessfulContactsBackupModalSubject;
    auto manager = contactsManager;
    auto confirmed = input.mergeConfirmationOnSystemModal;
    auto question = showSystemMergeConfirmingModalSubject;
    return answer
        .flatMapLatest([=](const bool& backUp) {
            // Declining the backup skips both the file and its completion card and goes straight
            // to the system question.
            if (!backUp) return rx::Observable<rx::Unit>::just(rx::Unit{});
            // The completion card comes only after the file is written; its end lets the question come.
            return manager->backupContacts().take(1).flatMapLatest([completionShown, completion](const rx::Unit&) {
                auto shown = completionShown.take(1);
                completion.onNext(rx::Unit{});
                return shown;
            });
        })
        .flatMapLatest([confirmed, question](const rx::Unit&) {
            auto yes = confirmed.take(1);
            question.onNext(rx::Unit{});
            return yes;
        })
        .map([weak, count](const rx::Unit&) {
            auto self = weak.lock();
            if (!self) return std::vector<ContactList>{};
            // This ends the lock held during the questions; the merge step locks again when it
            // starts.
            self->lock(false);
            const auto& sets = self->setsOfContactsForMergePreview;
            // The groups are read now, not at the tap, so the count is limited to what is still
            // listed: a count of 3 with 2 groups left gives 2, and a negative count gives 0.
            // Without the limit the end iterator could pass the end of the vector.
            auto n = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(count, 0)), sets.size());
            self->isShouldStayOnPreviewContactsFlowAfterMergeSubject.onNext(false);
            return std::vector<ContactList>(sets.begin(), sets.begin() + static_cast<std::ptrdiff_t>(n));
        })
        // A failed backup: no merge follows; the error shows and the screen is usable again.
        .catchError([weak](std::exception_ptr error) {
            // Catching the error inside this chain keeps it from ending the outer subscription in
            // bind(), so a later merge answer can start the steps again.
            if (auto self = weak.lock()) self->failed(error, false);
            return rx::Observable<std::vector<ContactList>>::empty();
        });
}

void MergeContactsPreviewViewModel::bind() {
    // The handlers hold the model weakly because the model keeps their subscriptions in its own
    // bag; a strong reference would keep it alive through itself.
    std::weak_ptr<MergeContactsPreviewViewModel> weak = weakAs<MergeContactsPreviewViewModel>();

    input.removePreviewContact
        .subscribe([weak](const int64_t& index) {
            if (auto self = weak.lock()) self->removeRow(index);
        })
        .disposed(disposeBag);

    // The number taken at the tap is the count of groups, not of contacts. It travels inside the
    // alert's merge action and returns to confirmation() as its argument.
    input.merge.withLatestFrom(rx::Observable<int64_t>(contactsCountAfterMergeSubject))
        .subscribe([weak](const int64_t& count) {
            auto self = weak.lock();
            if (!self) return;
            self->mergeTapSubject.onNext(rx::Unit{});
            Alert alert;
            alert.title = ui::AttributedString(L10n::Alert::Merge::Contacts::title());
            alert.message = ui::AttributedString(L10n::Contacts::Backup::theyWillBeConvertedIntoASingleContact());
            alert.actions = {Action::merge(count), Action::cancel()};
            alert.type = AlertType::bottom;
            alert.actionsAxis = ui::LayoutAxis::vertical;
            self->onAlert().onNext(alert);
        })
        .disposed(disposeBag);

    // A newer merge answer replaces a chain still waiting at any step.
    alertActionObservable()
        .filter([](const Action& action) { return action.actionCase() == Action::Case::merge; })
        .flatMapLatest([weak](const Action& action) {
            auto self = weak.lock();
            return self ? self->confirmation(action.count()) : rx::Observable<std::vector<ContactList>>::empty();
        })
        .subscribe([subject = mergeContactsSubject](const std::vector<ContactList>& groups) { subject.onNext(groups); })
        .disposed(disposeBag);

    // The error alert's OK lets the invitation that waits for it come.
    alertActionObservable()
        .filter([](const Action& action) { return action.actionCase() == Action::Case::ok; })
        .subscribe([weak](const Action&) {
            auto self = weak.lock();
            if (!self || !self->pendingInterview) return;
            // The link is cleared before it is sent, so a second OK finds nothing pending and does
            // not repeat the invitation.
            auto link = *std::exchange(self->pendingInterview, std::nullopt);
            self->showErrorMergeInterviewModalSubject.onNext(link);
        })
        .disposed(disposeBag);

    input.mergeDeniedOnSystemModal
        .subscribe([weak](const rx::Unit&) {
            // Denying releases the lock taken in confirmation() and passes no groups on, so
            // nothing is saved.
            if (auto self = weak.lock()) self->lock(false);
        })
        .disposed(disposeBag);

    auto worker = rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::userInitiated);
    // One merge at a time: a confirmation while one runs merges nothing more.
    mergeContactsSubject
        .flatMap(SingleFlight().guard([weak, worker](const std::vector<ContactList>& groups) {
            auto self = weak.lock();
            if (!self) return rx::Observable<bool>::empty();
            self->showMergingLoaderSubject.onNext(rx::Unit{});
            self->lock(true);
            // The work is subscribed on the background scheduler, while its result or error
            // returns to the main one before catchError, so failed() updates the alert and the
            // subjects there.
            return self->contactsManager->merge(groups)
                .take(1)
                .map([](const rx::Unit&) { return true; })
                .subscribeOn(worker)
                .observeOn(rx::MainScheduler::asyncInstance())
                .catchError([weak](std::exception_ptr error) {
                    // Returning an empty stream keeps the outer subscription alive for another
                    // try, and failed() has already reported false as the outcome.
                    if (auto self = weak.lock()) self->failed(error, true);
                    return rx::Observable<bool>::empty();
                });
        }))
        .subscribe([subject = isMergeCompletedSubject](const bool& done) { subject.onNext(done); })
        .disposed(disposeBag);
}

}  // namespace vevizor
