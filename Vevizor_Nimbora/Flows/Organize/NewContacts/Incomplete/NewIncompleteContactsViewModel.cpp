/*
 * Turns a stream of incomplete contacts into rows that can be ticked, and deletes the ticked
 * contacts after a confirmation. The ticks live in the rows, while `selectedContactsSubject`
 * carries the ticked rows to the button outputs, the alert and the deletion, so each change of
 * ticks has to be followed by a new value there. Deletion passes through three stages: the tap
 * raises an alert, the answer becomes a request, and a successful request clears the ticks and
 * reports completion.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Incomplete/NewIncompleteContactsViewModel.hpp"

#include <algorithm>
#include <set>

#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactSections.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListParts.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"

namespace vevizor {

namespace {

const std::string incompleteScreenName = "incompleted_contacts_screen";

}  // namespace

IncompleteContactCellViewModel::IncompleteContactCellViewModel(IncompletedContact entry) : contact(std::move(entry)) {
    // Decides which line names the gap. With a name missing, the title is the grey
    // missing-information text and the subtitle is the first phone number in the primary colour;
    // otherwise the full name comes first and the grey text second. It reads `contact` because
    // `entry` has already been moved from.
    const bool missingName = lacksName(contact.type);
    const auto missing = UIColor::themed("textTertiary"), present = UIColor::themed("textPrimary");
    title = missingName ? missingInformationTitle(contact.type) : ContactsHelper::fullName(contact.value);
    subtitle = missingName ? firstPhoneNumber(contact.value) : missingInformationTitle(contact.type);
    input = Input{isSelectedSubject.asObserver()};
    // The texts and colours are fixed for the row's life, so each is a one-value observable; only
    // the tick can change later.
    output = Output{isSelectedSubject, rx::Observable<std::string>::just(title), rx::Observable<ui::Color>::just(missingName ? missing : present),
                    rx::Observable<std::optional<std::string>>::just(subtitle),
                    rx::Observable<ui::Color>::just(missingName ? present : missing)};
}

namespace {
// These two adapters let `relistKeepingTicks` read the entry of an existing row and build a row
// for an entry. The reference returned here is valid only while the row lives.
const IncompletedContact& incompleteEntryOfRow(const IncompleteContactRow& row) { return row->contact; }
IncompleteContactRow makeIncompleteRow(const IncompletedContact& entry) { return std::make_shared<IncompleteContactCellViewModel>(entry); }
}  // namespace

ContactList NewIncompleteContactsViewModel::distinctContacts(const std::vector<IncompleteContactRow>& rows) {
    ContactList contacts;
    // `insert` reports whether the identifier is new, so rows with identifiers A, B, A give the
    // contacts A, B.
    std::set<std::string> seen;
    for (const auto& row : rows)
        if (seen.insert(row->contact.value.identifier()).second) contacts.push_back(row->contact.value);
    return contacts;
}

std::shared_ptr<NewIncompleteContactsViewModel> NewIncompleteContactsViewModel::make(
    std::shared_ptr<DefaultStorage> storage, std::shared_ptr<ContactsManager> contactsManager,
    rx::Observable<std::vector<IncompletedContact>> incompletedContacts) {
    auto model = std::make_shared<NewIncompleteContactsViewModel>(std::move(storage), std::move(contactsManager), incompletedContacts);
    // Binding waits until the shared pointer exists, because `bind` takes a weak pointer to the
    // model, which a constructor cannot yet provide.
    model->bind(std::move(incompletedContacts));
    return model;
}

NewIncompleteContactsViewModel::NewIncompleteContactsViewModel(std::shared_ptr<DefaultStorage> storage,
                                                               std::shared_ptr<ContactsManager> contactsManager,
                                                               rx::Observable<std::vector<IncompletedContact>>)
    : storage(std::move(storage)), contactsManager(std::move(contactsManager)) {
    // Counts contacts, not rows: three ticked rows of which two share an identifier give 2, the
    // number the delete button shows.
    auto count = [](const std::vector<IncompleteContactRow>& rows) { return static_cast<int64_t>(distinctContacts(rows).size()); };
    output = Output{
        input.back,
        dataSourceSubject,
        dataSourceSubject.map([](const std::vector<IncompleteContactsSection>& sections) {
            // `all_of` is true for an empty range, so both no sections and a single section
            // without items bring up the empty state. The relay starts with no sections, so this
            // is also the first value.
            return std::all_of(sections.begin(), sections.end(), [](const auto& section) { return section.items.empty(); });
        }),
        selectedContactsSubject.map([count](const std::vector<IncompleteContactRow>& rows) { return count(rows) > 0; }),
        selectedContactsSubject.map([count](const std::vector<IncompleteContactRow>& rows) {
            const auto n = count(rows);
            return n > 0 ? L10n::Button::Title::Delete::count(n) : L10n::Button::Title::delete_();
        }),
        isSelectionButtonSelectedSubject,
        deleteCompletedSubject,
    };
}

rx::Observable<int64_t> NewIncompleteContactsViewModel::selectedCount() const {
    return selectedContactsSubject.map(
        [](const std::vector<IncompleteContactRow>& rows) { return static_cast<int64_t>(distinctContacts(rows).size()); });
}

// Joins the sections in order, which is the numbering `contactIndexSelection` uses. The vector is
// a copy but its pointers are shared, so ticking a row from it changes the row on screen.
std::vector<IncompleteContactRow> NewIncompleteContactsViewModel::rows() const {
    std::vector<IncompleteContactRow> all;
    for (const auto& section : dataSourceSubject.value()) all.insert(all.end(), section.items.begin(), section.items.end());
    return all;
}

// Changes the rows only; the caller has to publish the new selection itself.
void NewIncompleteContactsViewModel::setAll(bool value) const {
    for (const auto& row : rows()) setRowSelected(row, value);
}

void NewIncompleteContactsViewModel::bind(rx::Observable<std::vector<IncompletedContact>> incompletedContacts) {
    std::weak_ptr<NewIncompleteContactsViewModel> weak = weakAs<NewIncompleteContactsViewModel>();
    // A list equal to the last one is dropped, so it causes no relisting and no table reload.
    incompletedContacts.distinctUntilChanged()
        .subscribe([weak](const std::vector<IncompletedContact>& list) {
            auto self = weak.lock();
            if (!self) return;
            // Reading just the first section is enough, as one section is all that is published
            // below; before the first list there is none, and the old rows are taken as empty.
            auto current = self->dataSourceSubject.value();
            auto relisted = relistKeepingTicks(current.empty() ? std::vector<IncompleteContactRow>{} : current.front().items, list,
                                               incompleteEntryOfRow, makeIncompleteRow);
            // The selection goes out before the rows, so the count is already up to date when the
            // table receives the new list.
            self->selectedContactsSubject.onNext(std::move(relisted.ticked));
            self->dataSourceSubject.accept({IncompleteContactsSection(std::string(), std::move(relisted.rows))});
        })
        .disposed(disposeBag);

    input.contactIndexSelection
        .subscribe([weak](const int64_t& index) {
            auto self = weak.lock();
            if (!self) return;
            auto rows = self->rows();
            // The index was fixed when the cell was configured and the list may have shrunk since:
            // index 4 with three rows left is ignored.
            if (index < 0 || index >= static_cast<int64_t>(rows.size())) return;
            const auto& row = rows[static_cast<size_t>(index)];
            // The toggle comes first because the steps below read the ticks back from the rows.
            setRowSelected(row, !row->isSelected);
            self->someItemSelectedSubject.onNext(row->isSelected);
            // With three rows, two ticks give false and the third gives true. The range check
            // above rules out an empty list, for which `all_of` would also be true.
            self->isSelectionButtonSelectedSubject.onNext(
                std::all_of(rows.begin(), rows.end(), [](const IncompleteContactRow& r) { return r->isSelected; }));
            self->selectedContactsSubject.onNext(tickedRows(rows));
        })
        .disposed(disposeBag);

    input.selectAll
        .subscribe([weak](const bool& value) {
            auto self = weak.lock();
            if (!self) return;
            // The value is the wanted state, not a toggle. The selection is published once after
            // all rows are set, so the button title is updated once and not per row.
            self->isSelectionButtonSelectedSubject.onNext(value);
            self->setAll(value);
            self->selectedContactsSubject.onNext(tickedRows(self->rows()));
        })
        .disposed(disposeBag);

    input.delete_.withLatestFrom(selectedContactsSubject.asObservable())
        .subscribe([weak](const std::vector<IncompleteContactRow>& ticked) {
            auto self = weak.lock();
            // Works on the ticks as they were at the tap; with nothing ticked no alert is raised.
            const auto n = static_cast<int64_t>(distinctContacts(ticked).size());
            if (self && n > 0) self->onAlert().onNext(deleteContactsAlert(n));
        })
        .disposed(disposeBag);

    // The answer deletes that many of the ticked contacts, each once.
    alertActionObservable()
        .filter([](const Action& action) { return action.actionCase() == Action::Case::deleteCount; })
        .withLatestFrom(selectedContactsSubject.asObservable(),
                        [](const Action& action, const std::vector<IncompleteContactRow>& ticked) {
                            auto contacts = distinctContacts(ticked);
                            // Clamping to zero comes before the cast, since a negative count would
                            // turn into a huge unsigned number, and `min` keeps `resize` from
                            // adding blank contacts. Of three contacts, a count of 2 keeps the
                            // first two, 5 keeps all three, and -1 keeps none, which the next
                            // filter stops.
                            contacts.resize(std::min(contacts.size(), static_cast<size_t>(std::max<int64_t>(action.count(), 0))));
                            return contacts;
                        })
        .filter([](const ContactList& contacts) { return !contacts.empty(); })
        .bind(deleteRequestSubject.asObserver())
        .disposed(disposeBag);

    // A refused deletion is an error alert, ticks kept; the pipeline stays for the next request.
    deleteRequestSubject
        .flatMapLatest([weak](const ContactList& contacts) {
            auto self = weak.lock();
            if (!self || !self->contactsManager) return rx::Observable<bool>::empty();
            // The error is caught on this inner stream, since one that reached the outer stream
            // would end it. The handler's empty result sends no `true`, so the clearing steps
            // below are skipped.
            return self->contactsManager->delete_(contacts)
                .map([](const rx::Unit&) { return true; })
                .catchError([weak](std::exception_ptr error) {
                    if (auto self = weak.lock()) self->configurateAlert(error, incompleteScreenName);
                    return rx::Observable<bool>::empty();
                });
        })
        .subscribe([weak](const bool&) {
            auto self = weak.lock();
            if (!self) return;
            // Reached only after a successful deletion. `setAll` publishes nothing, so the empty
            // selection is sent separately, and completion comes last so that its observers find
            // the ticks already cleared. The rows themselves stay until the contacts stream
            // delivers a new list.
            self->selectedContactsSubject.onNext({});
            self->isSelectionButtonSelectedSubject.onNext(false);
            self->setAll(false);
            self->deleteCompletedSubject.onNext(rx::Unit{});
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
