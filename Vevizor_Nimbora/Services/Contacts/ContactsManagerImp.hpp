#pragma once

#include <memory>

#include "Platform/Foundation/Object.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManager.hpp"

namespace vevizor {

class ContactsManagerImp : public foundation::Object, public ContactsManager {
public:
    // One per device environment, made on first use.
    static std::shared_ptr<ContactsManagerImp> shared();
    // A manager that fetches at once when access is granted and follows the store's changes. A backup
    // is written and read back only up to `backupMaximumBytes`.
    static std::shared_ptr<ContactsManagerImp> make(size_t backupMaximumBytes = contactsBackupMaximumBytes);
    ~ContactsManagerImp() override;

    rx::BehaviorRelay<ContactList> contactsSubject() const override { return contactsRelay; }
    rx::Observable<int64_t> contactsCount() const override;
    rx::BehaviorRelay<bool> isMergingSubject() const { return isMerging; }

    rx::Observable<rx::Unit> requestAccess() override;
    rx::Observable<ContactList> fetchStoreContacts() override;
    void observeStoreChanges() override;
    rx::Observable<rx::Unit> merge(std::vector<ContactList> groups) override;
    rx::Observable<rx::Unit> delete_(ContactList contacts) override;

    std::optional<foundation::URL> backupsDirectoryURL() const override;
    rx::Observable<rx::Unit> backupContacts() override;
    rx::Observable<std::vector<ContactsBackupContentModel>> fetchBackups() override;
    ContactList readBackup(const std::string& name) override;
    rx::Observable<rx::Unit> restoreBackup(ContactList contacts) override;
    void removeBackup(const std::string& name) override;
    int64_t backupsCount() const override;

    ContactsManagerImp() = default;

private:
    // Every contact with the given keys, or the store's error.
    static rx::Observable<ContactList> enumerate(std::vector<contacts::ContactKey> keys);
    void bindFetches();

    rx::DisposeBag disposeBag;
    rx::BehaviorRelay<ContactList> contactsRelay{ContactList{}};
    rx::BehaviorRelay<bool> isMerging{false};
    bool observingChanges = false;
    size_t backupMaximumBytes = contactsBackupMaximumBytes;
};

}  // namespace vevizor
