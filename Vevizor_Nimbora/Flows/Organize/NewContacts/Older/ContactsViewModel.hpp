#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Contacts/Contact.hpp"
#include "Platform/Foundation/IndexPath.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/Rx/SectionModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManager.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Older/TitledAnimationInformation.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Selectable.hpp"

namespace vevizor {

// An item of the older contacts list: a contact and its tick. Equal when the contacts are.
class FavoritableContact final : public Selectable {
public:
    explicit FavoritableContact(contacts::Contact contact) : contact(std::move(contact)) {}

    const contacts::Contact contact;
    // Every new value of the tick.
    const rx::PublishSubject<bool> selectionSubject;

    bool isSelected() const override { return isSelected_; }
    // Stores the tick first, so an observer reading it back sees the new value.
    void setIsSelected(bool selected) override;
    rx::Observable<bool> selection() const { return selectionSubject; }

    bool operator==(const FavoritableContact& other) const { return contact == other.contact; }

private:
    bool isSelected_ = false;
};

using FavoritableContactItem = std::shared_ptr<FavoritableContact>;
using FavoritableContactsSection = rx::SectionModel<std::string, FavoritableContactItem>;

// The older all-contacts list: sections by given name or the search's matches, ticks, select all
// over the whole list, and deletion after a confirmation. Nothing in the app opens it.
class ContactsViewModel final : public BaseViewModel, public Searchable, public TitledAnimationInformation {
public:
    struct Input {
        ViewModelInput<rx::Unit> onBackTap;
        ViewModelInput<foundation::IndexPath> onSelectContact;
        ViewModelInput<rx::Unit> onSelectAllTap;
        ViewModelInput<rx::Unit> onDeleteSelectedTap;
    };
    struct Output {
        rx::Observable<rx::Unit> backObservable;
        rx::Driver<std::vector<FavoritableContactsSection>> filteredItems;
        rx::Observable<SelectionType> allSelectionTypeObservable;
        rx::Observable<bool> deleteIsHiddenObservable;
    };

    // Follows the service's address book.
    static std::shared_ptr<ContactsViewModel> make(std::shared_ptr<ContactsManager> contactsManager);
    explicit ContactsViewModel(std::shared_ptr<ContactsManager> contactsManager);

    static std::vector<FavoritableContactItem> rebuild(const std::vector<FavoritableContactItem>& current, const ContactList& incoming);
    static std::vector<FavoritableContactsSection> sections(const std::vector<FavoritableContactItem>& items, const std::string& search);

    Input input;
    Output output;

    const rx::BehaviorSubject<SelectionType> currentSelectionTypeSubject{SelectionType::select};
    const rx::BehaviorRelay<std::vector<FavoritableContactItem>> selectedContactsSubject{{}};

    // Searchable
    rx::BehaviorRelay<std::string> searchValue() const override { return searchValueRelay; }

    // InformationViewPresentable: the empty list.
    std::optional<std::string> title() const override;
    std::optional<std::string> animationName() const override { return "numbersEmptyState"; }

private:
    void bind();
    void publishSelection() const;

    const rx::BehaviorRelay<std::string> searchValueRelay{std::string()};
    const rx::BehaviorRelay<std::vector<FavoritableContactItem>> itemsRelay{{}};
    const rx::ReplaySubject<std::vector<FavoritableContactsSection>> sectionsSubject{1};
    const std::shared_ptr<ContactsManager> contactsManager;
    std::vector<FavoritableContactsSection> shownSections;
};

}  // namespace vevizor
