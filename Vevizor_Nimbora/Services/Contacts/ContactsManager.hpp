#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/URL.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsBackupContentModel.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"

namespace vevizor {

// The app's one way to the address book and its backup files. Every operation is cold: nothing
// touches the store or the files until it is subscribed.
class ContactsManager {
public:
    virtual ~ContactsManager() = default;

    // The address book as last fetched (the fetch keys below), given new values on main only.
    virtual rx::BehaviorRelay<ContactList> contactsSubject() const = 0;
    // The number of contacts in contactsSubject, then every change.
    virtual rx::Observable<int64_t> contactsCount() const = 0;

    // One empty value once access is decided (asked first when undetermined), on main.
    virtual rx::Observable<rx::Unit> requestAccess() = 0;
    virtual rx::Observable<ContactList> fetchStoreContacts() = 0;
    virtual void observeStoreChanges() = 0;
    // Replaces each group (two or more members) by one merged contact in one save, then refetches;
    // fails with the store's error, the book unchanged. Ends on main.
    virtual rx::Observable<rx::Unit> merge(std::vector<ContactList> groups) = 0;
    // Deletes the contacts in one save; fails with the store's error. (The trailing underscore: `delete` is a keyword.)
    virtual rx::Observable<rx::Unit> delete_(ContactList contacts) = 0;

    // The backups folder, made when missing; none when it cannot be made.
    virtual std::optional<foundation::URL> backupsDirectoryURL() const = 0;
    // Fails, writing nothing, when the archive would be larger than a backup may be read back at.
    virtual rx::Observable<rx::Unit> backupContacts() = 0;
    // The folder's regular files, newest first, each counted by what it holds; read off the main
    // thread, delivered on main.
    virtual rx::Observable<std::vector<ContactsBackupContentModel>> fetchBackups() = 0;
    // Throws foundation::Error when the file cannot be read (no regular file, a link, larger than a
    // backup may be) or is no backup.
    virtual ContactList readBackup(const std::string& name) = 0;
    virtual rx::Observable<rx::Unit> restoreBackup(ContactList contacts) = 0;
    virtual void removeBackup(const std::string& name) = 0;
    virtual int64_t backupsCount() const = 0;
};

// The largest backup written, and so the largest read back (2000 contacts with photos of 500 KB).
inline constexpr size_t contactsBackupMaximumBytes = size_t{1} << 30;

// The keys every contact of contactsSubject carries.
const std::vector<contacts::ContactKey>& contactsFetchKeys();

// An operation's error as the user and the logs read it (a platform error's localised description).
std::string errorDescription(std::exception_ptr error);

}  // namespace vevizor
