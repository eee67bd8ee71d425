#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Contacts/Contact.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Object.hpp"

namespace contacts {

enum class EntityType { contacts };
// Limited access counts as authorised wherever the app asks.
enum class AuthorizationStatus : int64_t { notDetermined = 0, restricted = 1, denied = 2, authorized = 3, limited = 4 };

// What the store reports as failures (domain "CNErrorDomain").
class ContactStoreError : public foundation::Error {
public:
    enum Code : long { communication = 1, authorizationDenied = 100, recordDoesNotExist = 200, insertedRecordAlreadyExists = 201, validationFailed = 300 };
    ContactStoreError(Code code, std::string description) : Error("CNErrorDomain", code, std::move(description)) {}
};

struct FetchRequest {
    std::vector<ContactKey> keysToFetch;
    // Only these contacts, in store order; every contact when empty.
    std::optional<std::vector<std::string>> identifiers;
};

// Changes applied together by ContactStore::execute: all of them or none.
class SaveRequest {
public:
    enum class Kind { add, update, remove };
    struct Operation {
        Kind kind;
        MutableContact contact;
        std::optional<std::string> containerIdentifier;
    };
    // Adds a new contact to the default container when none is named.
    void addContact(const MutableContact& contact, std::optional<std::string> containerIdentifier = std::nullopt);
    // Writes the contact's available keys over the stored ones.
    void updateContact(const MutableContact& contact);
    void deleteContact(const MutableContact& contact);
    const std::vector<Operation>& operations() const { return operations_; }

private:
    std::vector<Operation> operations_;
};

// The device's address book. Every handle works on one backing store (SQLite in the device folder's
// Contacts/), so a new handle per operation sees what the others saved. Calls are synchronous on the
// caller's thread; after every successful save the store change notification is posted from a queue
// of the store's own.
class ContactStore : public foundation::Object {
public:
    static std::shared_ptr<ContactStore> make() { return std::make_shared<ContactStore>(); }

    static AuthorizationStatus authorizationStatus(EntityType type);
    // Undecided: asks the device's "contacts" prompt ("allow", "deny", "restricted") and keeps the
    // decision. Decided: answers from it without asking. `completion` runs on a worker queue, never on
    // the caller's stack; granted is true for authorised (or limited) access.
    void requestAccess(EntityType type, std::function<void(bool granted, std::optional<foundation::Error> error)> completion);

    // Calls `each` with every contact (or those the request names) in store order, holding the
    // request's keys; `stop` ends the walk. Throws ContactStoreError without access or on a fault.
    void enumerateContacts(const FetchRequest& request, const std::function<void(const Contact&, bool& stop)>& each);
    // Throws recordDoesNotExist when there is no such contact.
    Contact unifiedContact(const std::string& identifier, const std::vector<ContactKey>& keys);
    // All or nothing: an update or deletion of a contact that is not there (a contact deleted twice
    // included) fails the whole request and nothing is written.
    void execute(const SaveRequest& request);

    // Test hooks, per process: the next `count` enumerations (after `skip` that succeed) or saves fail
    // with `description`; a save log of every request executed (successful or not).
    struct Faults {
        static void failEnumerations(int count, std::string description = "The address book could not be read", int skip = 0);
        static void failSaves(int count, std::string description = "The address book could not be written");
        static void reset();
    };
    struct SaveLogEntry {
        std::vector<std::pair<SaveRequest::Kind, std::string>> operations;  // kind and identifier (empty for adds)
        bool succeeded = false;
    };
    static std::vector<SaveLogEntry> saveLog();
    static void clearSaveLog();
};

// The keys that identify a contact's descriptor for a full copy: every key.
inline const std::vector<ContactKey>& everyContactKey() { return allContactKeys(); }

}  // namespace contacts
