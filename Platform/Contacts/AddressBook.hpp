#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Contacts/ContactStore.hpp"

namespace contacts {

// The backing store of a device's address book: Contacts/AddressBook.sqlite, one row per contact in
// store order, each the archived record of every field. One instance per folder serves every handle
// of the process; another process's writes are picked up at the next call.
class AddressBook {
public:
    // The book of the installed device.
    static std::shared_ptr<AddressBook> current();
    static std::shared_ptr<AddressBook> at(const std::filesystem::path& contactsFolder);

    ~AddressBook();
    AddressBook(const AddressBook&) = delete;
    AddressBook& operator=(const AddressBook&) = delete;

    // Every contact with every key, in store order.
    std::vector<Contact> allContacts();
    std::vector<Contact> contacts(const FetchRequest& request);
    // Applies the request in one transaction, or throws ContactStoreError and changes nothing. The
    // identifiers given to added contacts, in request order. Posts the change notification after a
    // save that changed something or not, as the phone does.
    std::vector<std::string> save(const SaveRequest& request);
    size_t count();

private:
    explicit AddressBook(const std::filesystem::path& folder);
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace contacts
