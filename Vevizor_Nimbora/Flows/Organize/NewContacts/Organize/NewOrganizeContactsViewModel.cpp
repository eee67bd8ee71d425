/*
 * Turns the address book and the number of backups into the rows of the contacts menu and the
 * lists behind them. The constructor combines the manager's contacts with a backup trigger, and
 * each new pair runs menu() once. That result is split: the lists go out through replay subjects,
 * and the sections are returned as the options stream. Subscribing to options is what drives the
 * work, so the other lists stay silent until someone does. Errors in the stream end it with an
 * empty menu.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Organize/NewOrganizeContactsViewModel.hpp"

#include <set>

#include "Platform/UI/Image.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"

namespace vevizor {

using Option = NewOrganizeContactsViewModel::Option;

// The switch has no default, so a compiler can warn when a new kind lacks a title.
std::string Option::title() const {
    switch (kind()) {
    case Kind::duplicates: return L10n::Contacts::duplicates();
    case Kind::incompleteContacts: return L10n::Contacts::incompleteContacts();
    case Kind::allContacts: return L10n::Organize::Contacts::Cell::Title::all();
    case Kind::backups: return L10n::Contacts::Backup::backups();
    }
    // Reached only if the kind holds a value outside the cases above.
    return {};
}

std::optional<std::string> Option::subtitle() const {
    switch (kind()) {
    case Kind::duplicates: return L10n::Contacts::names();
    case Kind::incompleteContacts: return L10n::Contacts::noNames();
    // A new kind would land here without a compiler warning and simply have no second line.
    default: return std::nullopt;
    }
}

std::shared_ptr<ui::Image> Option::image() const {
    switch (kind()) {
    case Kind::duplicates: return UIImage::named("icon28PxDuplicatesContacts");
    case Kind::incompleteContacts: return UIImage::named("icon28PxDuplicatesUnnamed");
    case Kind::allContacts: return UIImage::themed("icon28PxPhoneNumbers");
    case Kind::backups: return UIImage::named("icon28PxBackUp");
    }
    return nullptr;
}

// Builds entries, not distinct contacts. A contact returned by all three helpers gets two entries,
// name and emailNumber, but no number entry, because its identifier is in neitherIds.
std::vector<IncompletedContact> NewOrganizeContactsViewModel::incompleteContacts(const ContactList& contacts) {
    std::vector<IncompletedContact> list;
    for (const auto& contact : ContactsHelper::contactsWithoutName(contacts)) list.push_back({IncompletedType::name, contact});
    const auto neither = ContactsHelper::contactsWithoutPhoneAndEmail(contacts);
    // Contacts are matched by identifier, which lets the loop below skip those that get an
    // emailNumber entry instead.
    std::set<std::string> neitherIds;
    for (const auto& contact : neither) neitherIds.insert(contact.identifier());
    for (const auto& contact : ContactsHelper::contactsWithoutPhone(contacts))
        if (!neitherIds.contains(contact.identifier())) list.push_back({IncompletedType::number, contact});
    for (const auto& contact : neither) list.push_back({IncompletedType::emailNumber, contact});
    return list;
}

// A pure function of its arguments, so the stream below can call it without holding the view
// model. An empty book still gives all four rows, with zero contacts.
NewOrganizeContactsViewModel::Menu NewOrganizeContactsViewModel::menu(const ContactList& contacts, int64_t backupsCount) {
    Menu menu;
    menu.names = ContactsHelper::duplicatesByName(contacts);
    menu.phones = ContactsHelper::duplicatesByPhone(contacts);
    menu.emails = ContactsHelper::duplicatesByEmail(contacts);
    menu.incomplete = incompleteContacts(contacts);
    // Groups, not contacts: a contact in two kinds of group counts in both.
    const auto groups = static_cast<int64_t>(menu.names.size() + menu.phones.size() + menu.emails.size());
    // With 2 name groups, 1 phone group and 1 e-mail group, the duplicates row shows 4. The
    // incomplete row counts entries, so a contact listed under two types adds 2.
    menu.options = {
        Section(L10n::Contacts::Backup::contactsToManage(),
                {Option::duplicates(groups), Option::incompleteContacts(static_cast<int64_t>(menu.incomplete.size()))}),
        Section(L10n::Contacts::Backup::fullDirectory(), {Option::allContacts(static_cast<int64_t>(contacts.size()))}),
        Section(L10n::Contacts::Backup::safekeeping(), {Option::backups(backupsCount)}),
    };
    return menu;
}

std::shared_ptr<NewOrganizeContactsViewModel> NewOrganizeContactsViewModel::make(std::shared_ptr<ContactsManager> contactsManager,
                                                                                  std::shared_ptr<DefaultStorage> storage) {
    return std::make_shared<NewOrganizeContactsViewModel>(std::move(contactsManager), std::move(storage));
}

NewOrganizeContactsViewModel::NewOrganizeContactsViewModel(std::shared_ptr<ContactsManager> manager,
                                                           std::shared_ptr<DefaultStorage> storage)
    : contactsManager(std::move(manager)), storage(std::move(storage)) {
    // The backups count the menu shows; read and written on main only, by the computation below.
    auto lastBackupsCount = std::make_shared<int64_t>(0);
    // This is the member, since the parameter is called manager and has been moved from. The
    // closures hold it weakly, and a manager that is gone counts as 0 backups.
    std::weak_ptr<ContactsManager> weakManager = contactsManager;
    // Works as a signal only: the combined step ignores the number and asks the manager again. If
    // the last count was 2 and there are now 3 backups, the 3 passes and the menu is recomputed;
    // the next request, still at 3, is filtered out. The initial 0 is added after the filter, so
    // the first contact list need not wait for a request.
    auto backupsTrigger = input.updateBackupCounterIfNeeded
                              .map([weakManager](const rx::Unit&) -> int64_t {
                                  auto manager = weakManager.lock();
                                  return manager ? manager->backupsCount() : 0;
                              })
                              .filter([lastBackupsCount](const int64_t& count) { return count != *lastBackupsCount; })
                              .startWith(int64_t{0});
    // Local copies for the closure, which would otherwise have to capture this.
    auto names = namesSubject, phones = phonesSubject, emails = emailsSubject;
    auto incomplete = incompleteSubject;
    auto all = allContactsSubject;
    auto options = rx::combineLatest(contactsManager->contactsSubject().asObservable(), backupsTrigger,
                                     [weakManager, lastBackupsCount, names, phones, emails, incomplete,
                                      all](const ContactList& contacts, const int64_t&) {
                                         auto manager = weakManager.lock();
                                         *lastBackupsCount = manager ? manager->backupsCount() : 0;
                                         auto computed = menu(contacts, *lastBackupsCount);
                                         // The lists go out before the sections are returned, so
                                         // whoever receives the new menu can already get the
                                         // matching lists.
                                         names.onNext(computed.names);
                                         phones.onNext(computed.phones);
                                         emails.onNext(computed.emails);
                                         incomplete.onNext(computed.incomplete);
                                         all.onNext(contacts);
                                         return computed.options;
                                     })
                       .catchAndReturn(std::vector<Section>{})
                       .share(1);

    // Values are matched to Output's fields by position. The three duplicate lists share one type,
    // so swapping them would still compile and show the wrong groups. The access answer is
    // negated, since the field reports denial, and moved to the main scheduler because the
    // controller changes views with it.
    output = Output{
        input.back,
        options,
        input.selectedOption,
        input.settings,
        Permissions::requestContactsAccessSilently()
            .observeOn(rx::MainScheduler::instance())
            .map([](const bool& granted) { return !granted; }),
        namesSubject,
        phonesSubject,
        emailsSubject,
        // Each event of the incomplete contacts is written to the console.
        incompleteSubject.debug("incompletedContacts"),
        allContactsSubject,
    };
}

}  // namespace vevizor
