/*
 * Turns the contacts of one duplicate group into selectable rows and derives the group's state
 * from their ticks. setup() publishes the rows once; a tap then changes the shared row objects and
 * sends the same list again. One subscription answers each emission by collecting the ticked
 * contacts, and from that list follow the member count and the group's own selection. A tick
 * changed without a new emission would therefore leave these values stale. The subclasses differ
 * only in the row types and in the text handed to each row.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactDublicatesCellViewModel.hpp"

#include "Platform/Foundation/Diagnostics.hpp"

#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

MergeContactDublicatesCellViewModel::MergeContactDublicatesCellViewModel(std::string groupKey, ContactList members)
    : key(std::move(groupKey)), contacts(std::move(members)) {
    // Assigned in the body because the subjects are declared after `output`: in the initialiser
    // list they would not exist yet. An error in the row stream reaches the subscriber as an empty
    // list.
    output = Output{dataSourceSubject.observeOn(rx::MainScheduler::instance()).catchAndReturn({}),
                    selectedContactsSubject,
                    isSectionSelectedSubject,
                    someItemSelectedSubject,
                    allSelectedSubject,
                    contactSelectedForSystemPreviewSubject};
}

// The value is stored before it is announced, so a listener that asks isSelected() gets the new
// one. An unchanged value is announced again.
void MergeContactDublicatesCellViewModel::setIsSelected(bool selected) {
    isSelected_ = selected;
    selectionSubject.onNext(selected);
}

// Compares digits but returns the number as the contact stores it: if phoneDigits turns "555-0100"
// into "5550100", the key "5550100" gives back "555-0100". The first match wins. A contact without
// loaded numbers, or without a match, falls back to the bare key.
std::string MergeContactDublicatesCellViewModel::matchingNumber(const contacts::Contact& contact, const std::string& key) {
    if (contact.isKeyAvailable(contacts::ContactKey::phoneNumbers)) {
        for (const auto& number : contact.phoneNumbers())
            if (ContactsHelper::phoneDigits(number.value.stringValue) == key) return number.value.stringValue;
    }
    return key;
}

template <class Row, class Number>
std::vector<ContactRowSection> MergeContactDublicatesCellViewModel::memberRows(const ContactList& contacts, Number number) {
    std::vector<std::shared_ptr<ContactCellViewModel>> rows;
    // Rows keep the order of the contacts, so the ticked list comes out in the group's order too.
    // `true` makes a row selectable; mergedRow passes false.
    for (const auto& contact : contacts) rows.push_back(std::make_shared<Row>(contact, true, number(contact)));
    return {ContactRowSection(L10n::Organize::Contacts::Details::Section::Dublicate::title(), std::move(rows))};
}

template <class Row>
std::vector<ContactRowSection> MergeContactDublicatesCellViewModel::mergedRow(const std::string& key, const ContactList& contacts) {
    // Stops the program: an empty group has no merged contact, so callers must pass at least one
    // member.
    if (contacts.empty()) foundation::fatalError("Trying to merge empty contacts set");
    std::vector<std::shared_ptr<ContactCellViewModel>> rows{
        std::make_shared<Row>(ContactsHelper::mergedContact(contacts), false, key)};
    return {ContactRowSection(L10n::Organize::Contacts::Details::Section::Merge::title(), std::move(rows))};
}

std::vector<ContactRowSection> MergeContactDublicatesCellViewModel::makeDataSource(const std::string& groupKey,
                                                                                   const ContactList& members) const {
    return memberRows<ContactCellViewModel>(members, [&](const contacts::Contact& c) { return matchingNumber(c, groupKey); });
}

std::vector<ContactRowSection> MergeContactDublicatesCellViewModel::makeMergedSection(const std::string& groupKey,
                                                                                      const ContactList& members) const {
    return mergedRow<ContactCellViewModel>(groupKey, members);
}

std::vector<ContactRowSection> NameDublicatedContactCellViewModel::makeDataSource(const std::string& groupKey,
                                                                                  const ContactList& members) const {
    // Each row gets the group key as it is; only phone groups look up a text per contact.
    return memberRows<NameContactCellViewModel>(members, [&](const contacts::Contact&) { return groupKey; });
}

std::vector<ContactRowSection> NameDublicatedContactCellViewModel::makeMergedSection(const std::string& groupKey,
                                                                                     const ContactList& members) const {
    return mergedRow<MergedNameContactCellViewModel>(groupKey, members);
}

std::vector<ContactRowSection> EmailDublicatedContactCellViewModel::makeDataSource(const std::string& groupKey,
                                                                                   const ContactList& members) const {
    return memberRows<EmailContactCellViewModel>(members, [&](const contacts::Contact&) { return groupKey; });
}

std::vector<ContactRowSection> EmailDublicatedContactCellViewModel::makeMergedSection(const std::string& groupKey,
                                                                                      const ContactList& members) const {
    return mergedRow<MergedEmailContactCellViewModel>(groupKey, members);
}

// Gives the live row at `path`, or null when the path lies outside the current rows, on which the
// callers do nothing. With three members, row 2 is the last and row 3 gives null. The sections are
// copied, but the copy points to the same row objects, so a change to the result counts.
std::shared_ptr<ContactCellViewModel> MergeContactDublicatesCellViewModel::item(const foundation::IndexPath& path) const {
    auto sections = dataSourceSubject.value();
    if (path.section < 0 || path.section >= static_cast<int64_t>(sections.size())) return nullptr;
    const auto& items = sections[path.section].items;
    if (path.row() < 0 || path.row() >= static_cast<int64_t>(items.size())) return nullptr;
    return items[path.row()];
}

void MergeContactDublicatesCellViewModel::setup() {
    // The object is complete by now, so a subclass's override runs. The subject replays these rows
    // to the subscription below, which thus starts from a group without ticks.
    dataSourceSubject.onNext(makeDataSource(key, contacts));
    std::weak_ptr<MergeContactDublicatesCellViewModel> weak = weakAs<MergeContactDublicatesCellViewModel>();
    // Handles to the same streams, captured in place of the model, which a strong capture would
    // keep alive through its own bag.
    auto selected = selectedContactsSubject;
    auto sectionSelected = isSectionSelectedSubject;
    // Both follow every emission of the rows: the items are shared, so a re-emission carries the change.
    dataSourceSubject
        .subscribe([selected, sectionSelected](const std::vector<ContactRowSection>& sections) {
            if (sections.empty()) return;
            ContactList ticked;
            bool every = true;
            for (const auto& row : sections[0].items) {
                // With the first and third of three rows ticked, `ticked` holds those two contacts
                // and `every` is false. The list goes out first, so the count and the group's
                // selection are up to date when the section state follows.
                if (row->isSelected()) ticked.push_back(row->contact());
                else every = false;
            }
            selected.accept(ticked);
            sectionSelected.onNext(every);
        })
        .disposed(disposeBag);

    input.onSelectAll
        .subscribe([weak](const GroupSelectAll& request) {
            auto self = weak.lock();
            if (!self) return;
            // Sent before the rows change, so a listener that looks at the ticks here still sees
            // the old ones.
            self->allSelectedSubject.onNext(request);
            auto sections = self->dataSourceSubject.value();
            if (sections.empty()) return;
            for (const auto& row : sections[0].items) {
                row->storeSelection(request.isSelected);
                row->selectionSubject.onNext(request.isSelected);
            }
            // One emission after the loop, so the ticked list and the count are worked out once
            // and not for each row.
            self->dataSourceSubject.onNext(sections);
        })
        .disposed(disposeBag);

    input.onSelectIndexPath
        .subscribe([weak](const foundation::IndexPath& path) {
            auto self = weak.lock();
            if (!self) return;
            if (auto row = self->item(path)) self->contactSelectedForSystemPreviewSubject.onNext(row->contact());
        })
        .disposed(disposeBag);

    input.onSelectCheckBoxIndexPath
        .subscribe([weak](const foundation::IndexPath& path) {
            auto self = weak.lock();
            if (!self) return;
            auto row = self->item(path);
            if (!row) return;
            row->toggleSelection();
            self->someItemSelectedSubject.onNext(row->isSelected());
            // The list is the same, but sending it makes the subscription above count again and
            // the bound collection reload with the new tick.
            self->dataSourceSubject.onNext(self->dataSourceSubject.value());
        })
        .disposed(disposeBag);

    auto count = selectedCountObservable;
    // The count is not replayed to later subscribers: the 0 sent here passes before make() has
    // returned the model.
    selectedContactsSubject.map([](const ContactList& list) { return static_cast<int64_t>(list.size()); }).bind(count).disposed(disposeBag);

    // The group counts as chosen for a merge only with two or more ticked members.
    selectedContactsSubject
        .map([](const ContactList& list) { return list.size() > 1; })
        .skip(1)
        .subscribe([weak](const bool& chosen) {
            // skip(1) has dropped the list replayed on subscribing, so a new group announces no
            // selection until a row emission follows. Going from one tick to two then gives true,
            // and back to one gives false.
            if (auto self = weak.lock()) self->setIsSelected(chosen);
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
