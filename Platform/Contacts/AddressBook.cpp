/*
 * Keeps a folder's contacts in an SQLite table and serves reads from an in-memory copy. Callers
 * get a shared instance through current() or at(). Each read or save then takes the instance's
 * mutex and calls refresh(), which loads the rows again only when SQLite's data version has moved.
 * A save works out the final states in memory, writes them in one transaction, reloads the copy
 * and posts the change notification after the mutex is released. Contacts pass through
 * ContactArchive and the keyed archiver on their way to and from a row.
 */
#include "Platform/Contacts/AddressBook.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "Platform/Contacts/ContactArchive.hpp"
#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/KeyedArchive.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace contacts {

namespace fs = std::filesystem;

namespace {

// AUTOINCREMENT never hands out a number twice, so a new contact sorts after all earlier ones,
// even when the last row was deleted. The UPDATE in save() leaves store_order alone, so an edited
// contact keeps its place.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS contacts (
    store_order INTEGER PRIMARY KEY AUTOINCREMENT,
    identifier TEXT NOT NULL UNIQUE,
    record BLOB NOT NULL
);
)sql";

// Guards registry(). at() also holds it while opening a book, so two threads asking for one folder
// cannot open it twice.
std::mutex registryMutex;
// Weak pointers let a book and its connection close with the last caller's handle. The key is the
// path as given, compared without resolving it.
std::map<fs::path, std::weak_ptr<AddressBook>>& registry() {
    static std::map<fs::path, std::weak_ptr<AddressBook>> books;
    return books;
}

// Every field of a stored contact wins where the update leaves a key unfetched.
Contact applyUpdate(const Contact& stored, const MutableContact& update) {
    auto fields = stored.fieldsForStorage();
    const auto& in = update.fieldsForStorage();
    auto has = [&](ContactKey key) { return update.isKeyAvailable(key); };
// An available key is taken even when its value is empty, so an update can clear a field. With
// only givenName and note available, those two are replaced and the stored phone numbers stay.
#define NIMBORA_TAKE(key) \
    if (has(ContactKey::key)) fields.key = in.key;
    // The list leaves out two keys: identifier, which comes from the stored contact below, and
    // imageDataAvailable, which Contact derives from imageData. A new contact field needs a line
    // here, or updates to it are dropped.
    NIMBORA_TAKE(contactType)
    NIMBORA_TAKE(namePrefix)
    NIMBORA_TAKE(givenName)
    NIMBORA_TAKE(middleName)
    NIMBORA_TAKE(familyName)
    NIMBORA_TAKE(previousFamilyName)
    NIMBORA_TAKE(nameSuffix)
    NIMBORA_TAKE(nickname)
    NIMBORA_TAKE(phoneticGivenName)
    NIMBORA_TAKE(phoneticMiddleName)
    NIMBORA_TAKE(phoneticFamilyName)
    NIMBORA_TAKE(organizationName)
    NIMBORA_TAKE(departmentName)
    NIMBORA_TAKE(jobTitle)
    NIMBORA_TAKE(note)
    NIMBORA_TAKE(imageData)
    NIMBORA_TAKE(birthday)
    NIMBORA_TAKE(nonGregorianBirthday)
    NIMBORA_TAKE(phoneNumbers)
    NIMBORA_TAKE(emailAddresses)
    NIMBORA_TAKE(urlAddresses)
    NIMBORA_TAKE(postalAddresses)
    NIMBORA_TAKE(dates)
    NIMBORA_TAKE(socialProfiles)
    NIMBORA_TAKE(instantMessageAddresses)
    NIMBORA_TAKE(contactRelations)
#undef NIMBORA_TAKE
    return Contact::make(stored.identifier(), std::move(fields), Contact::everyKey());
}

}  // namespace

// Holds the connection and the copy of the table. Its methods take no lock: once the book is
// shared, the caller must hold mutex, since book, positions and dataVersion have to change
// together.
struct AddressBook::Impl {
    fs::path folder;
    std::mutex mutex;
    sqlite3* db = nullptr;
    // The data version at which book was read; -1 means nothing is loaded yet or a reload is being
    // forced.
    int64_t dataVersion = -1;
    std::vector<Contact> book;  // store order
    std::unordered_map<std::string, size_t> positions;
    std::shared_ptr<foundation::DispatchQueue> notifications =
        foundation::DispatchQueue::make("com.apple.contacts.store.changes");

    ~Impl() {
        if (db) sqlite3_close(db);
    }

    // Has to follow the failing SQLite call directly, because sqlite3_errmsg describes the
    // connection's latest one.
    [[noreturn]] void fail(const std::string& what) const {
        throw ContactStoreError(ContactStoreError::communication,
                                "The address book failed (" + what + "): " + (db ? sqlite3_errmsg(db) : "no database"));
    }

    void exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : "unknown error";
            sqlite3_free(message);
            throw ContactStoreError(ContactStoreError::communication, "The address book failed: " + text);
        }
    }

    void open() {
        // The folder made or opened from the device's folder without following a link: a linked one is
        // refused (and logged) before the database could be made through it.
        if (!foundation::fileio::OpenFolder::openOwn(foundation::environment().deviceFolder, folder, true, "The address book"))
            throw ContactStoreError(ContactStoreError::communication, "The address book failed (open): its folder is refused");
        if (sqlite3_open_v2((folder / "AddressBook.sqlite").c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
            fail("open");
        // Set before the first statements, which can already meet another process's lock: SQLite
        // then retries for up to 5000 ms before it reports busy.
        sqlite3_busy_timeout(db, 5000);
        exec("PRAGMA journal_mode=WAL;");
        exec(schema);
    }

    // SQLite moves data_version for commits made by other connections, not for this one's own, so
    // save() has to force the reload itself.
    int64_t currentDataVersion() {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &statement, nullptr) != SQLITE_OK) fail("prepare");
        int64_t version = -1;
        if (sqlite3_step(statement) == SQLITE_ROW) version = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return version;
    }

    // Reads the rows again when another connection changed them since the last read.
    void refresh() {
        // Read before the rows: a commit landing between the two reads leaves the older number in
        // dataVersion, so the next call loads again instead of missing it.
        auto version = currentDataVersion();
        if (version == dataVersion) return;
        std::vector<Contact> loaded;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT identifier, record FROM contacts ORDER BY store_order", -1, &statement,
                               nullptr) != SQLITE_OK)
            fail("prepare");
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            auto* bytes = sqlite3_column_blob(statement, 1);
            foundation::Data record(bytes, static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
            try {
                auto value = foundation::KeyedUnarchiver::unarchivedValue(record, {ContactArchive::className, "CNLabeledValue"});
                loaded.push_back(ContactArchive::decode(value));
            } catch (const foundation::Error& error) {
                // The row stays in the table but enters neither book nor positions, so count()
                // leaves it out and an update or removal by its identifier reports that it does
                // not exist.
                foundation::systemLog("Address book: a damaged record was skipped: " + error.localizedDescription());
            }
        }
        sqlite3_finalize(statement);
        // Anything but SQLITE_DONE means the loop ended on an error; throwing here leaves the old
        // book in place rather than a partial one.
        if (rc != SQLITE_DONE) fail("read");
        book = std::move(loaded);
        positions.clear();
        for (size_t index = 0; index < book.size(); ++index) positions[book[index].identifier()] = index;
        dataVersion = version;
    }

    // Serves both the INSERT and the UPDATE, which number their parameters alike: ?1 the
    // identifier, ?2 the record.
    void write(sqlite3_stmt* statement, const Contact& contact) {
        auto record = foundation::KeyedArchiver::archivedData(ContactArchive::encode(contact));
        // A record that would not read back (text that is not UTF-8) is refused, never stored and lost.
        try {
            ContactArchive::decode(
                foundation::KeyedUnarchiver::unarchivedValue(record, {ContactArchive::className, "CNLabeledValue"}));
        } catch (const foundation::Error& error) {
            throw ContactStoreError(ContactStoreError::validationFailed,
                                    "A contact holds a value the address book cannot keep: " + error.localizedDescription());
        }
        // SQLITE_TRANSIENT makes SQLite take its own copies; record dies with this call, while the
        // statement keeps its bindings for longer.
        sqlite3_bind_text(statement, 1, contact.identifier().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(statement, 2, record.data(), static_cast<int>(record.count()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) != SQLITE_DONE) fail("write");
        sqlite3_reset(statement);
    }
};

std::shared_ptr<AddressBook> AddressBook::current() {
    auto device = device::Device::current();
    if (!device) foundation::fatalError("No device is installed: the address book needs one");
    return at(device->folder().addressBookDirectory());
}

std::shared_ptr<AddressBook> AddressBook::at(const fs::path& contactsFolder) {
    std::lock_guard lock(registryMutex);
    auto& books = registry();
    for (auto it = books.begin(); it != books.end();) it = it->second.expired() ? books.erase(it) : std::next(it);
    // lock() can still come back empty, as the last owner may let go after the sweep above; a new
    // book is then opened.
    if (auto found = books.find(contactsFolder); found != books.end())
        if (auto book = found->second.lock()) return book;
    std::shared_ptr<AddressBook> book(new AddressBook(contactsFolder));
    books[contactsFolder] = book;
    return book;
}

// impl owns the connection before open() runs, so a throw from there still closes the handle.
AddressBook::AddressBook(const fs::path& folder) : impl(std::make_unique<Impl>()) {
    impl->folder = folder;
    impl->open();
}

AddressBook::~AddressBook() = default;

std::vector<Contact> AddressBook::allContacts() {
    std::lock_guard lock(impl->mutex);
    impl->refresh();
    return impl->book;
}

size_t AddressBook::count() {
    std::lock_guard lock(impl->mutex);
    impl->refresh();
    return impl->book.size();
}

// Without identifiers the whole book is returned; with an empty list, nothing. Unknown identifiers
// are passed over without an error.
std::vector<Contact> AddressBook::contacts(const FetchRequest& request) {
    auto keys = Contact::keySet(request.keysToFetch);
    auto narrowed = [&](const Contact& contact) {
        return Contact::make(contact.identifier(), contact.fieldsForStorage(), keys);
    };
    std::lock_guard lock(impl->mutex);
    impl->refresh();
    std::vector<Contact> out;
    if (!request.identifiers) {
        out.reserve(impl->book.size());
        for (const auto& contact : impl->book) out.push_back(narrowed(contact));
        return out;
    }
    std::vector<size_t> found;
    for (const auto& identifier : *request.identifiers)
        if (auto at = impl->positions.find(identifier); at != impl->positions.end()) found.push_back(at->second);
    // Indexes follow store order, so sorting restores that order whatever the request's was, and
    // unique() drops repeats: 4, 1, 4 becomes 1, 4.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (auto index : found) out.push_back(narrowed(impl->book[index]));
    return out;
}

std::vector<std::string> AddressBook::save(const SaveRequest& request) {
    std::vector<std::string> added;
    {
        std::lock_guard lock(impl->mutex);
        impl->refresh();
        // Check the whole request against the book first: nothing is written unless all of it applies.
        std::map<std::string, std::optional<Contact>> changed;  // identifier → new state, none = deleted
        std::vector<Contact> additions;
        // Looks at the request's earlier updates and removals first, so each operation sees their
        // effect: a contact removed and then updated counts as missing. Contacts added by the
        // request are not looked up.
        auto existing = [&](const std::string& identifier) -> std::optional<Contact> {
            if (auto at = changed.find(identifier); at != changed.end()) return at->second;
            if (auto at = impl->positions.find(identifier); at != impl->positions.end()) return impl->book[at->second];
            return std::nullopt;
        };
        for (const auto& operation : request.operations()) {
            const auto& identifier = operation.contact.identifier();
            switch (operation.kind) {
            case SaveRequest::Kind::add: {
                // A contact that carries an identifier may be added if the book lacks it or the
                // request removed it earlier; either way it gets a new identifier below.
                if (!identifier.empty() && existing(identifier))
                    throw ContactStoreError(ContactStoreError::insertedRecordAlreadyExists,
                                            "The contact to add is already in the address book");
                auto fresh = Contact::make(foundation::UUID().uuidString() + ":ABPerson",
                                           operation.contact.fieldsForStorage(), Contact::everyKey());
                added.push_back(fresh.identifier());
                additions.push_back(std::move(fresh));
                break;
            }
            case SaveRequest::Kind::update: {
                auto stored = existing(identifier);
                if (!stored)
                    throw ContactStoreError(ContactStoreError::recordDoesNotExist, "The contact to update does not exist");
                changed[identifier] = applyUpdate(*stored, operation.contact);
                break;
            }
            case SaveRequest::Kind::remove: {
                if (!existing(identifier))
                    throw ContactStoreError(ContactStoreError::recordDoesNotExist, "The contact to delete does not exist");
                changed[identifier] = std::nullopt;
                break;
            }
            }
        }
        // Takes the write lock at once, so waiting for another writer happens before the first
        // change. It stands outside the try because there is nothing to roll back if it fails.
        impl->exec("BEGIN IMMEDIATE");
        try {
            sqlite3_stmt* insert = nullptr;
            sqlite3_stmt* update = nullptr;
            sqlite3_stmt* remove = nullptr;
            auto finalize = [&] {
                sqlite3_finalize(insert);
                sqlite3_finalize(update);
                sqlite3_finalize(remove);
            };
            try {
                if (sqlite3_prepare_v2(impl->db, "INSERT INTO contacts (identifier, record) VALUES (?1, ?2)", -1, &insert,
                                       nullptr) != SQLITE_OK ||
                    sqlite3_prepare_v2(impl->db, "UPDATE contacts SET identifier = ?1, record = ?2 WHERE identifier = ?1",
                                       -1, &update, nullptr) != SQLITE_OK ||
                    sqlite3_prepare_v2(impl->db, "DELETE FROM contacts WHERE identifier = ?1", -1, &remove, nullptr) !=
                        SQLITE_OK)
                    impl->fail("prepare");
                // One entry per contact, however many operations touched it: two updates end as a
                // single row write, an update followed by a removal as a single delete.
                for (const auto& [identifier, state] : changed) {
                    if (state) {
                        impl->write(update, *state);
                    } else {
                        sqlite3_bind_text(remove, 1, identifier.c_str(), -1, SQLITE_TRANSIENT);
                        if (sqlite3_step(remove) != SQLITE_DONE) impl->fail("delete");
                        sqlite3_reset(remove);
                    }
                }
                for (const auto& contact : additions) impl->write(insert, contact);
            } catch (...) {
                finalize();
                throw;
            }
            finalize();
            impl->exec("COMMIT");
        } catch (...) {
            // Called directly, not through exec(), which could throw and replace the error being
            // passed on.
            sqlite3_exec(impl->db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        impl->dataVersion = -1;  // our own commit: read back at the next call
        impl->refresh();
    }
    // The block captures nothing, so it does not need the book to live on, and observers run
    // without the book's mutex being held by this save.
    impl->notifications->async([] {
        foundation::NotificationCenter::defaultCenter()->post(foundation::CNContactStoreDidChangeNotification);
    });
    return added;
}

}  // namespace contacts
