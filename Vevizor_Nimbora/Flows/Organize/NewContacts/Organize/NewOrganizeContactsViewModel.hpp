#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Platform/Rx/SectionModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/IncompletedContact.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Organize/ContactOptionCell.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewOrganizeContactsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManager.hpp"

namespace vevizor {

class DefaultStorage;

// The seven kinds of contacts the flow sorts a book into, in the menu's order. The screens carry
// their own narrower kinds (the menu's options, MergeContactType, IncompletedType).
enum class ContactsOrganizeType { allContacts, name, phone, email, noName, noPhone, noNumberEmail };

// The contacts menu: four rows with live counts, and the lists every screen of the contacts flow
// shows (duplicate groups, incomplete contacts, all contacts), computed here once for the flow.
class NewOrganizeContactsViewModel final : public BaseViewModel, public NewOrganizeContactsAnalyticsPresentable {
public:
    class Option final : public ContactOptionPresentable {
    public:
        using Kind = NewOrganizeContactsOption::Kind;
        static Option duplicates(int64_t count) { return Option(Kind::duplicates, count); }
        static Option incompleteContacts(int64_t count) { return Option(Kind::incompleteContacts, count); }
        static Option allContacts(int64_t count) { return Option(Kind::allContacts, count); }
        static Option backups(int64_t count) { return Option(Kind::backups, count); }

        Kind kind() const { return option_.kind; }
        NewOrganizeContactsOption analytic() const { return option_; }
        int64_t count() const override { return option_.count; }
        std::string title() const override;
        std::optional<std::string> subtitle() const override;
        std::shared_ptr<ui::Image> image() const override;
        foundation::CGFloat topInset() const override { return 12; }
        bool operator==(const Option& other) const { return kind() == other.kind() && count() == other.count(); }

    private:
        Option(Kind kind, int64_t count) : option_{kind, count} {}
        NewOrganizeContactsOption option_;
    };
    using Section = rx::SectionModel<std::string, Option>;

    struct Input {
        ViewModelInput<rx::Unit> back;
        ViewModelInput<rx::Unit> settings;
        ViewModelInput<Option> selectedOption;
        ViewModelInput<rx::Unit> updateBackupCounterIfNeeded;
    };
    struct Output {
        rx::Observable<rx::Unit> back;
        // Computed while subscribed; the five lists below get their values from it.
        rx::Observable<std::vector<Section>> options;
        rx::Observable<Option> showOption;
        rx::Observable<rx::Unit> showSettings;
        rx::Observable<bool> showAccessDenied;
        rx::Observable<DuplicateGroups> duplicatedContactNames;
        rx::Observable<DuplicateGroups> duplicatedContactPhones;
        rx::Observable<DuplicateGroups> duplicatedContactPhonesEmails;
        rx::Observable<std::vector<IncompletedContact>> incompletedContacts;
        rx::Observable<ContactList> allContacts;
    };

    // One computation of the menu over an address book.
    struct Menu {
        DuplicateGroups names, phones, emails;
        std::vector<IncompletedContact> incomplete;
        std::vector<Section> options;
    };
    static Menu menu(const ContactList& contacts, int64_t backupsCount);
    // No-name entries, then no-phone ones that have an e-mail address, then those with neither.
    static std::vector<IncompletedContact> incompleteContacts(const ContactList& contacts);

    static std::shared_ptr<NewOrganizeContactsViewModel> make(std::shared_ptr<ContactsManager> contactsManager,
                                                              std::shared_ptr<DefaultStorage> storage);
    NewOrganizeContactsViewModel(std::shared_ptr<ContactsManager> contactsManager, std::shared_ptr<DefaultStorage> storage);

    Input input;
    Output output;

    // NewOrganizeContactsAnalyticsPresentable
    rx::Observable<NewOrganizeContactsOption> selectedOption() const override {
        return input.selectedOption.map([](const Option& option) { return option.analytic(); });
    }
    rx::Observable<rx::Unit> back() const override { return input.back; }

private:
    const rx::ReplaySubject<DuplicateGroups> namesSubject{1};
    const rx::ReplaySubject<DuplicateGroups> phonesSubject{1};
    const rx::ReplaySubject<DuplicateGroups> emailsSubject{1};
    const rx::ReplaySubject<std::vector<IncompletedContact>> incompleteSubject{1};
    const rx::ReplaySubject<ContactList> allContactsSubject{1};
    const std::shared_ptr<ContactsManager> contactsManager;
    const std::shared_ptr<DefaultStorage> storage;
};

}  // namespace vevizor
