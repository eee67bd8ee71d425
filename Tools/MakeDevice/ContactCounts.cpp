/*
 * Counts a device's address book with the app's own grouping and incomplete-list functions, so the
 * figures follow the app's rules and not the generator's. One list of contacts is read from the
 * book and handed to the four rules, and the totals go into a plain struct that prints itself as
 * one line.
 */
#include "Tools/MakeDevice/ContactCounts.hpp"

#include "Platform/Contacts/AddressBook.hpp"
#include "Platform/Device/DeviceFolder.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Organize/NewOrganizeContactsViewModel.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"

namespace devicebuilder {

std::string AppContactCounts::summary() const {
    return "address book as the app counts it: " + std::to_string(nameGroups + phoneGroups + emailGroups) +
           " groups of duplicates (" + std::to_string(nameGroups) + " by name, " + std::to_string(phoneGroups) +
           " by phone, " + std::to_string(emailGroups) + " by e-mail), " + std::to_string(incompleteEntries) +
           " incomplete entries, " + std::to_string(contacts) + " contacts\n";
}

AppContactCounts countContactsAsTheAppDoes(const std::filesystem::path& root) {
    auto book = contacts::AddressBook::at(device::DeviceFolder(root).addressBookDirectory());
    const auto list = book->allContacts();
    AppContactCounts counts;
    counts.contacts = static_cast<int>(list.size());
    counts.nameGroups = static_cast<int>(vevizor::ContactsHelper::duplicatesByName(list).size());
    counts.phoneGroups = static_cast<int>(vevizor::ContactsHelper::duplicatesByPhone(list).size());
    counts.emailGroups = static_cast<int>(vevizor::ContactsHelper::duplicatesByEmail(list).size());
    // Counts entries, not people: a contact without a name and without a number adds two, so this
    // figure can exceed the number of contacts.
    counts.incompleteEntries = static_cast<int>(vevizor::NewOrganizeContactsViewModel::incompleteContacts(list).size());
    return counts;
}

}  // namespace devicebuilder
