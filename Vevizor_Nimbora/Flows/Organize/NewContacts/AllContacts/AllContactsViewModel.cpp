/*
 * Turns a stream of contacts into searchable, tickable sections and carries a deletion from button
 * to result. The flat row list is the source: sections are derived from it and the search text,
 * and the selection is read back from its ticks. A delete tap only raises an alert; the confirmed
 * action may first go through a backup proposal, and then the rows ticked at that moment are
 * deleted. Rows are shared pointers, so a tick set through a section is seen in the flat list too.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/AllContacts/AllContactsViewModel.hpp"

#include <algorithm>

#include "Platform/Foundation/Unicode.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactSections.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListParts.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"

namespace vevizor {

namespace {

const std::string allContactsScreenName = "all_contacts_screen";

// Subscribes to `answers` before `ask` runs, so an answer given at once is not lost.
template <class T>
rx::Observable<T> askThenTake(std::function<void()> ask, rx::Observable<T> answers) {
    // Nothing is asked until someone subscribes, and each new subscription asks again. Returning
    // the subscription lets a cancelled request stop waiting for its answer.
    return rx::Observable<T>::create([ask, answers](rx::AnyObserver<T> observer) {
        auto subscription = answers.take(1).subscribe(observer);
        ask();
        return subscription;
    });
}

}  // namespace

namespace {
// Returns a reference into the row, valid only while that row is alive.
const contacts::Contact& contactOfRow(const NewContactRow& row) { return row->contact; }
NewContactRow makeContactRow(const contacts::Contact& contact) { return std::make_shared<NewContactCellViewModel>(contact); }
}  // namespace

std::vector<NewContactsSection> AllContactsViewModel::sections(const std::vector<NewContactRow>& rows, const std::string& search) {
    return contactSections(rows, search, contactOfRow);
}

// Binding is a second step because bind() needs a weak pointer to the model, which requires the
// shared owner made on the line before. A model constructed directly has outputs but reacts to
// nothing.
std::shared_ptr<AllContactsViewModel> AllContactsViewModel::make(std::shared_ptr<ContactsManager> contactsManager,
                                                                 rx::Observable<ContactList> contacts) {
    auto model = std::make_shared<AllContactsViewModel>(std::move(contactsManager));
    model->bind(std::move(contacts));
    return model;
}

AllContactsViewModel::AllContactsViewModel(std::shared_ptr<ContactsManager> manager) : contactsManager(std::move(manager)) {
    // Filled by position, so the order must follow Output's fields. The empty state looks at the
    // flat list, so a search without matches does not raise it.
    output = Output{
        input.back,
        filteredDataSourceSubject,
        flatDataSourceSubject.map([](const std::vector<NewContactRow>& rows) { return rows.empty(); }),
        selectedContactsSubject.map([](const std::vector<NewContactRow>& rows) { return !rows.empty(); }),
        selectedContactsSubject.map([](const std::vector<NewContactRow>& rows) {
            // No ticks give the plain title; three ticked rows give the title for a count of 3.
            return rows.empty() ? L10n::Button::Title::delete_() : L10n::Button::Title::Delete::count(static_cast<int64_t>(rows.size()));
        }),
        isSelectionButtonSelectedSubject,
        searchValueSubject,
        deleteCompletedSubject,
        showBackupProposalModalSubject,
        showSuccessfulContactsBackupModalSubject,
        lockScreenForInteractionDuringProcessingBackupSubject,
        input.contactTap.map([](const NewContactRow& row) { return row->contact; }),
    };
}

rx::Observable<int64_t> AllContactsViewModel::selectedCount() const {
    return selectedContactsSubject.map([](const std::vector<NewContactRow>& rows) { return static_cast<int64_t>(rows.size()); });
}

// Reads the ticks as they stand, so callers change the rows first. It goes through the flat list,
// which keeps ticked rows hidden by the search in the selection.
void AllContactsViewModel::publishSelection() const { selectedContactsSubject.onNext(tickedRows(flatDataSourceSubject.value())); }

// Judges only the rows in shownSections, and returns true when there are none.
bool AllContactsViewModel::everyShownRowSelected() const {
    return std::all_of(shownSections.begin(), shownSections.end(), [](const NewContactsSection& section) {
        return std::all_of(section.items.begin(), section.items.end(), [](const NewContactRow& row) { return row->isSelected; });
    });
}

// Emits one unit when the deletion may go ahead and completes empty when it must not. The screen
// is locked before the question is shown and unlocked on refusal, after the completion modal, or
// on a failed backup. The count is used only for analytics.
rx::Observable<rx::Unit> AllContactsViewModel::proposeBackup(int64_t count) {
    std::weak_ptr<AllContactsViewModel> weak = weakAs<AllContactsViewModel>();
    deleteContactsModalTapAnalyticSubject.onNext(count);
    lockScreenForInteractionDuringProcessingBackupSubject.onNext(true);
    auto show = showBackupProposalModalSubject;
    auto unlock = [weak] {
        if (auto self = weak.lock()) self->lockScreenForInteractionDuringProcessingBackupSubject.onNext(false);
    };
    return askThenTake<bool>([show] { show.onNext(rx::Unit{}); }, input.resultBackupProposalModal)
        .flatMap([weak, unlock](const bool& backUp) -> rx::Observable<rx::Unit> {
            auto self = weak.lock();
            if (!self) return rx::Observable<rx::Unit>::empty();
            // Declining the backup still lets the deletion proceed; wasBackupMade stays false, so
            // the next deletion asks again.
            if (!backUp) return rx::Observable<rx::Unit>::just(rx::Unit{});
            std::weak_ptr<ContactsManager> manager = self->contactsManager;
            auto strong = manager.lock();
            if (!strong) return rx::Observable<rx::Unit>::empty();
            auto done = self->showSuccessfulContactsBackupModalSubject;
            auto shown = self->input.backupCompletionModalWasShown;
            return strong->backupContacts()
                .take(1)
                .flatMap([weak, done, shown](const rx::Unit&) {
                    // Set as soon as the backup succeeds, before its modal is answered, so later
                    // deletions skip the proposal.
                    if (auto self = weak.lock()) self->wasBackupMade = true;
                    return askThenTake<rx::Unit>([done] { done.onNext(rx::Unit{}); }, shown);
                })
                // A failed backup deletes nothing: the error sheet, and the screen unlocked.
                .catchError([weak, unlock](std::exception_ptr error) {
                    // The empty result below never reaches the final map, so this path has to
                    // unlock for itself.
                    if (auto self = weak.lock()) self->configurateAlert(error, allContactsScreenName);
                    unlock();
                    return rx::Observable<rx::Unit>::empty();
                });
        })
        .map([unlock](const rx::Unit&) {
            unlock();
            return rx::Unit{};
        });
}

void AllContactsViewModel::bind(rx::Observable<ContactList> contacts) {
    std::weak_ptr<AllContactsViewModel> weak = weakAs<AllContactsViewModel>();
    // A list equal to the last one is dropped, so its rows are not rebuilt.
    contacts.distinctUntilChanged()
        .subscribe([weak](const ContactList& list) {
            auto self = weak.lock();
            if (!self) return;
            auto relisted = relistKeepingTicks(self->flatDataSourceSubject.value(), list, contactOfRow, makeContactRow);
            // The selection goes out before the rows, so it already matches when the new rows
            // trigger a refresh of the sections.
            self->selectedContactsSubject.onNext(std::move(relisted.ticked));
            self->flatDataSourceSubject.accept(std::move(relisted.rows));
        })
        .disposed(disposeBag);

    rx::combineLatest(searchValueSubject.asObservable(), flatDataSourceSubject.asObservable())
        .subscribe([weak](const std::tuple<std::string, std::vector<NewContactRow>>& latest) {
            auto self = weak.lock();
            if (!self) return;
            // Stored first because everyShownRowSelected reads it. A search alone can switch the
            // button: with 2 of 5 rows ticked it is off, but a search showing just those 2 turns
            // it on.
            self->shownSections = sections(std::get<1>(latest), std::get<0>(latest));
            self->filteredDataSourceSubject.onNext(self->shownSections);
            self->isSelectionButtonSelectedSubject.onNext(self->everyShownRowSelected());
        })
        .disposed(disposeBag);

    input.contactSelection
        .subscribe([weak](const NewContactRow& row) {
            auto self = weak.lock();
            if (!self) return;
            setRowSelected(row, !row->isSelected);
            self->someItemSelectedSubject.onNext(row->isSelected);
            self->isSelectionButtonSelectedSubject.onNext(self->everyShownRowSelected());
            self->publishSelection();
        })
        .disposed(disposeBag);

    // Select all acts on the rows shown; ticked rows the search hides stay ticked.
    input.selectAll
        .subscribe([weak](const bool& value) {
            auto self = weak.lock();
            if (!self) return;
            self->isSelectionButtonSelectedSubject.onNext(value);
            for (const auto& section : self->shownSections)
                for (const auto& row : section.items) setRowSelected(row, value);
            // With one ticked row hidden by the search and three shown, selecting all publishes
            // four rows, and clearing publishes the hidden one.
            self->publishSelection();
        })
        .disposed(disposeBag);

    input.delete_.withLatestFrom(selectedContactsSubject.asObservable())
        .subscribe([weak](const std::vector<NewContactRow>& selected) {
            auto self = weak.lock();
            // Only asks for confirmation; the deletion starts from the alert's action. A tap with
            // nothing ticked does nothing.
            if (self && !selected.empty()) self->onAlert().onNext(deleteContactsAlert(static_cast<int64_t>(selected.size())));
        })
        .disposed(disposeBag);

    // The selection is sampled after the backup step, not when the alert opened. If the alert
    // counted 3 but a new contact list leaves 2 ticked, 2 are deleted. A newer confirmation
    // replaces one still waiting.
    auto requests = alertActionObservable()
                        .filter([](const Action& action) { return action.actionCase() == Action::Case::deleteCount; })
                        .flatMapLatest([weak](const Action& action) -> rx::Observable<rx::Unit> {
                            auto self = weak.lock();
                            if (!self) return rx::Observable<rx::Unit>::empty();
                            if (self->wasBackupMade) return rx::Observable<rx::Unit>::just(rx::Unit{});
                            return self->proposeBackup(action.count());
                        })
                        .withLatestFrom(selectedContactsSubject.asObservable());

    // A refused deletion is the error sheet with the ticks kept; the pipeline stays for the next one.
    requests
        .flatMapLatest([weak](const std::vector<NewContactRow>& rows) -> rx::Observable<rx::Unit> {
            auto self = weak.lock();
            if (!self || rows.empty()) return rx::Observable<rx::Unit>::empty();
            ContactList contacts;
            for (const auto& row : rows) contacts.push_back(row->contact);
            // The error is caught inside the inner stream, since one reaching the outer stream
            // would end it. An empty result also keeps the clean-up below from running.
            return self->contactsManager->delete_(contacts).take(1).catchError([weak](std::exception_ptr error) {
                if (auto self = weak.lock()) self->configurateAlert(error, allContactsScreenName);
                return rx::Observable<rx::Unit>::empty();
            });
        })
        .subscribe([weak](const rx::Unit&) {
            auto self = weak.lock();
            if (!self) return;
            self->selectedContactsSubject.onNext({});
            self->isSelectionButtonSelectedSubject.onNext(false);
            // The ticks have to go too, as publishSelection reads them again: after deleting 3,
            // rows still listed with old ticks would make the next single tick count as 4.
            for (const auto& row : self->flatDataSourceSubject.value()) setRowSelected(row, false);
            self->deleteCompletedSubject.onNext(rx::Unit{});
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
