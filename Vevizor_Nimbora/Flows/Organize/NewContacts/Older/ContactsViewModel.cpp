/*
 * Keeps a searchable list of tickable contacts in step with the address book and deletes the
 * ticked ones after a confirmation. Each book from the contacts manager becomes shared items in
 * itemsRelay; these and the search text give the shown sections, while the ticked items go to
 * selectedContactsSubject, which drives the select-all state and whether delete is hidden. Ticks
 * change the items in place, so code that changes them must call publishSelection afterwards. The
 * constructor subscribes to nothing, so a working model comes from make.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Older/ContactsViewModel.hpp"

#include <algorithm>
#include <utility>

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactSections.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListParts.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

namespace {

const std::string olderContactsScreenName = "all_contacts_screen";

const contacts::Contact& contactOfItem(const FavoritableContactItem& item) { return item->contact; }

// Keeps the order of the list, which matters because a deletion takes items from the front of this
// result.
std::vector<FavoritableContactItem> selectedOf(const std::vector<FavoritableContactItem>& items) {
    std::vector<FavoritableContactItem> selected;
    for (const auto& item : items)
        if (item->isSelected()) selected.push_back(item);
    return selected;
}

}  // namespace

// Emits on every call, also when the value stays the same, as happens when select all reaches an
// item already ticked.
void FavoritableContact::setIsSelected(bool selected) {
    isSelected_ = selected;
    selectionSubject.onNext(selected);
}

// Takes the current items as well as the new book so that ticks can carry over; an item made here
// for a contact starts unticked.
std::vector<FavoritableContactItem> ContactsViewModel::rebuild(const std::vector<FavoritableContactItem>& current, const ContactList& incoming) {
    return rebuildKeepingSelection(current, incoming, contactOfItem,
                                   [](const contacts::Contact& contact) { return std::make_shared<FavoritableContact>(contact); });
}

std::vector<FavoritableContactsSection> ContactsViewModel::sections(const std::vector<FavoritableContactItem>& items, const std::string& search) {
    return contactSections(items, search, contactOfItem);
}

std::shared_ptr<ContactsViewModel> ContactsViewModel::make(std::shared_ptr<ContactsManager> contactsManager) {
    auto model = std::make_shared<ContactsViewModel>(std::move(contactsManager));
    // Runs once the shared pointer exists, since bind takes a weak pointer to the model, which
    // needs a shared owner.
    model->bind();
    return model;
}

ContactsViewModel::ContactsViewModel(std::shared_ptr<ContactsManager> manager) : contactsManager(std::move(manager)) {
    setViewTitle(L10n::Organize::Contacts::All::Screen::title());
    output = Output{
        input.onBackTap,
        sectionsSubject.asObservable().asDriver(std::vector<FavoritableContactsSection>{}),
        currentSelectionTypeSubject,
        selectedContactsSubject.map([](const std::vector<FavoritableContactItem>& selected) { return selected.empty(); }),
    };
}

std::optional<std::string> ContactsViewModel::title() const { return L10n::Empty::Contacts::Information::title(); }

// Reads the whole list, not the shown sections, so ticked contacts hidden by a search still count
// and would be deleted too.
void ContactsViewModel::publishSelection() const { selectedContactsSubject.accept(selectedOf(itemsRelay.value())); }

void ContactsViewModel::bind() {
    // The subscriptions live in the model's own disposeBag, so capturing a strong pointer in them
    // would keep the model alive for good.
    std::weak_ptr<ContactsViewModel> weak = weakAs<ContactsViewModel>();

    // Every new book rebuilds the list and ends a deletion's loading.
    contactsManager->contactsSubject()
        .asObservable()
        .subscribe([weak](const ContactList& book) {
            auto self = weak.lock();
            if (!self) return;
            self->itemsRelay.accept(rebuild(self->itemsRelay.value(), book));
            self->onLoading().onNext(false);
        })
        .disposed(disposeBag);

    // A ticked contact missing from the new list drops out of the selection here, before anything
    // can count or delete it.
    itemsRelay.asObservable()
        .subscribe([weak](const std::vector<FavoritableContactItem>&) {
            if (auto self = weak.lock()) self->publishSelection();
        })
        .disposed(disposeBag);

    rx::combineLatest(searchValueRelay.asObservable(), itemsRelay.asObservable())
        .map([](const std::tuple<std::string, std::vector<FavoritableContactItem>>& latest) {
            return sections(std::get<1>(latest), std::get<0>(latest));
        })
        .subscribeOn(rx::MainScheduler::instance())
        .subscribe([weak](const std::vector<FavoritableContactsSection>& shown) {
            auto self = weak.lock();
            if (!self) return;
            // Stored before it is emitted, so a tap on the new list is looked up in the same
            // sections that the table was given.
            self->shownSections = shown;
            self->sectionsSubject.onNext(shown);
        })
        .disposed(disposeBag);

    // An index path from an older list is ignored rather than read past the end.
    input.onSelectContact
        .subscribe([weak](const foundation::IndexPath& path) {
            auto self = weak.lock();
            if (!self || path.section < 0 || path.section >= static_cast<int64_t>(self->shownSections.size())) return;
            const auto& items = self->shownSections[static_cast<size_t>(path.section)].items;
            // Compared as signed numbers before the cast, since -1 as size_t would be huge. In a
            // section of 2 items, rows 0 and 1 pass and row 2 is ignored.
            if (path.row() < 0 || path.row() >= static_cast<int64_t>(items.size())) return;
            items[static_cast<size_t>(path.row())]->toggleSelection();
            // The toggle changed a shared item and not the list itself, so itemsRelay emits
            // nothing and the selection has to be published by hand.
            self->publishSelection();
        })
        .disposed(disposeBag);

    // 0 selected reads "select"; all selected (0 of 0 too) then reads "deselect". Tested again when
    // the list's size changes, so a contact arriving in an empty book turns "deselect" back.
    selectedContactsSubject.asObservable()
        .map([weak](const std::vector<FavoritableContactItem>& selected) {
            auto self = weak.lock();
            return std::make_pair(selected.size(), self ? self->itemsRelay.value().size() : size_t{0});
        })
        .distinctUntilChanged()
        .subscribe([weak](const std::pair<size_t, size_t>& counts) {
            auto self = weak.lock();
            if (!self) return;
            // A partial selection matches neither test and keeps the last state: with 5 contacts,
            // ticking 1 to 4 stays at select, and going from 5 back down to 1 stays at deselect
            // until none is left.
            if (counts.first == 0) self->currentSelectionTypeSubject.onNext(SelectionType::select);
            if (counts.first == counts.second) self->currentSelectionTypeSubject.onNext(SelectionType::deselect);
        })
        .disposed(disposeBag);

    // Acts on the whole list, also the items a search hides.
    input.onSelectAllTap
        .subscribe([weak](const rx::Unit&) {
            auto self = weak.lock();
            if (!self) return;
            const bool select = self->currentSelectionTypeSubject.value() == SelectionType::select;
            for (const auto& item : self->itemsRelay.value()) item->setIsSelected(select);
            // Published once after the loop, so observers get a single new selection instead of
            // one for each contact.
            self->publishSelection();
        })
        .disposed(disposeBag);

    input.onDeleteSelectedTap
        .subscribe([weak](const rx::Unit&) {
            auto self = weak.lock();
            // The alert carries the count at the time of the tap; the contacts themselves are
            // picked only when the user confirms.
            if (self) self->onAlert().onNext(deleteContactsAlert(static_cast<int64_t>(self->selectedContactsSubject.value().size())));
        })
        .disposed(disposeBag);

    // A refused deletion is the error sheet with the loader off; the pipeline stays for the next one.
    alertActionObservable()
        .filter([](const Action& action) { return action.actionCase() == Action::Case::deleteCount; })
        .flatMapLatest([weak](const Action& action) -> rx::Observable<rx::Unit> {
            auto self = weak.lock();
            if (!self) return rx::Observable<rx::Unit>::empty();
            const auto selected = self->selectedContactsSubject.value();
            // Limits the confirmed count to what is ticked now: 5 confirmed with 3 still ticked
            // deletes 3, and a negative count becomes 0. With 7 ticked by then, only the first 5
            // in list order go.
            const auto count = std::min(static_cast<size_t>(std::max<int64_t>(action.count(), 0)), selected.size());
            // Leaves before the loader is turned on, as no deletion would follow to turn it off.
            if (count == 0) return rx::Observable<rx::Unit>::empty();
            ContactList doomed;
            for (size_t i = 0; i < count; ++i) doomed.push_back(selected[i]->contact);
            self->onLoading().onNext(true);
            // After a success nothing here stops the loader; that is done by the next book
            // arriving from contactsSubject. The catch sits on the inner stream, so an error ends
            // this deletion and not the outer subscription.
            return self->contactsManager->delete_(doomed).take(1).catchError([weak](std::exception_ptr error) {
                if (auto self = weak.lock()) {
                    self->onLoading().onNext(false);
                    self->configurateAlert(error, olderContactsScreenName);
                }
                return rx::Observable<rx::Unit>::empty();
            });
        })
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
}

}  // namespace vevizor
