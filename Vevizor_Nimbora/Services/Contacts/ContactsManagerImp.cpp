/*
 * Reads, merges, deletes, backs up and restores the device's contacts through ContactStore and a
 * folder of archive files. Once full access is given, a first fetch fills contactsRelay and a
 * watcher of store changes refills it. While a merge runs, isMerging holds that watcher back, and
 * the merge puts its own refetch into the relay. A backup archives a fresh read of the whole book,
 * and a restore compares identifiers with the store to decide what to add and delete. Listing,
 * reading and removing backups share one name check and one way of opening the folder.
 */
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"

#include <algorithm>
#include <cerrno>
#include <map>

#include "Platform/Contacts/ContactArchive.hpp"
#include "Platform/Contacts/ContactStore.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/KeyedArchive.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"

namespace vevizor {

using contacts::ContactKey;
using contacts::ContactStore;
using foundation::fileio::OpenFolder;

namespace {

// Full access only: with a limited part of the book, duplicates, backups and restores would read a
// part as the whole.
bool authorized() {
    return ContactStore::authorizationStatus(contacts::EntityType::contacts) == contacts::AuthorizationStatus::authorized;
}

rx::SchedulerPtr userInteractive() {
    return rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::userInteractive);
}

// Backup file names come from the folder's listing; one that would leave the folder, or a temporary
// file of a write in flight or one a kill interrupted, is no backup.
bool isBackupName(const std::string& name) {
    // A slash or a dot name would lead out of the folder, and a zero character would end the name
    // early wherever it is handed on as a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && !foundation::fileio::isTemporaryName(name);
}

// The backups folder held open without following a link: one in its place (to a folder outside the
// device) is refused, and nothing is listed, read, written or removed through it. None without it.
std::optional<OpenFolder> openBackupsFolder(const std::optional<foundation::URL>& directory) {
    if (!directory) return std::nullopt;
    try {
        return OpenFolder::openWithin(foundation::environment().deviceFolder, directory->path(), false);
    } catch (const foundation::FileError& error) {
        // A folder that does not exist yet is an ordinary state and passes silently; other
        // refusals are logged. Callers get none in both cases and cannot tell them apart.
        if (error.fileCode() != foundation::FileError::fileReadNoSuchFile)
            foundation::debugPrint("The contacts backups folder is refused: " + error.localizedDescription());
        return std::nullopt;
    }
}

// The backups in the folder: its regular files. A link, a FIFO or a device was put there by another
// hand and is neither listed nor read. Throws when the folder cannot be listed.
std::vector<std::string> backupNames(const OpenFolder& folder) {
    auto names = foundation::FileManager::default_()->contentsOfDirectory(folder.path());
    // The name is tested first, so the folder is asked only about names that stay inside it.
    std::erase_if(names, [&](const std::string& name) { return !isBackupName(name) || !folder.isRegularFile(name); });
    return names;
}

// The number of contacts a backup holds, from its archive's first bytes (a name can say anything);
// empty when they do not read as an archive of contacts.
std::string storedCount(const OpenFolder& folder, const std::string& name) {
    try {
        // Only the head is read, so listing many large backups does not load them whole.
        auto head = foundation::fileio::readRegularFileHeadAt(folder, name, contacts::ContactArchive::headBytes);
        if (auto count = contacts::ContactArchive::archivedCount(head)) return std::to_string(*count);
    } catch (const foundation::Error& error) {
        // The failure ends here, so one damaged file costs its own row the count and does not
        // break the listing.
        foundation::debugPrint("Error reading a contacts backup's count: " + error.localizedDescription());
    }
    return {};
}

foundation::Error noBackupsFolder() { return foundation::Error("", 0, "The contacts backups folder cannot be made or opened"); }
// One text for a refused name, a folder that cannot be opened and an archive that cannot be
// decoded, as readBackup does not tell these apart for its caller.
foundation::Error notABackup() { return foundation::Error("", 0, "Failed to unarchive contacts backup"); }

}  // namespace

// Throws the stored exception again to sort it by type, the platform's own errors ahead of the
// general handler. `error` must hold an exception: rethrowing a null pointer is undefined.
std::string errorDescription(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const foundation::Error& e) {
        return e.localizedDescription();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// The list is built once and handed out by reference. Notes, name prefixes and suffixes,
// nicknames, phonetic names and job details are not in it, so code that must not lose them asks
// for everyContactKey, as merge and backupContacts do.
const std::vector<ContactKey>& contactsFetchKeys() {
    static const std::vector<ContactKey> keys{
        ContactKey::givenName,       ContactKey::middleName,           ContactKey::familyName,
        ContactKey::imageData,       ContactKey::imageDataAvailable,   ContactKey::phoneNumbers,
        ContactKey::emailAddresses,  ContactKey::organizationName,     ContactKey::birthday,
        ContactKey::nonGregorianBirthday, ContactKey::urlAddresses,    ContactKey::socialProfiles,
        ContactKey::postalAddresses, ContactKey::dates,                ContactKey::instantMessageAddresses,
        ContactKey::contactRelations};
    return keys;
}

// The holder keeps the manager per environment, and the manager is built by make() with its
// default size bound.
std::shared_ptr<ContactsManagerImp> ContactsManagerImp::shared() {
    static foundation::PerEnvironment<ContactsManagerImp> instance;
    return instance.get([] { return make(); });
}

// Sets the size bound, clears leftovers, and starts fetching only when access is already full.
// Otherwise the relay keeps its initial value until requestAccess is granted and starts the same
// two steps.
std::shared_ptr<ContactsManagerImp> ContactsManagerImp::make(size_t backupMaximumBytes) {
    auto manager = std::make_shared<ContactsManagerImp>();
    // One value bounds both the writing in backupContacts and the reading in readBackup; if they
    // differed, a backup could be written that cannot be read back.
    manager->backupMaximumBytes = backupMaximumBytes;
    // What a backup interrupted by a kill left behind goes when the service starts.
    if (auto folder = openBackupsFolder(contactsBackupsDirectory()))
        for (const auto& name : folder->names())
            if (foundation::fileio::isLeftoverTemporaryName(name) && folder->isRegularFile(name)) folder->removeEntry(name);
    if (authorized()) {
        manager->bindFetches();
        manager->observeStoreChanges();
    }
    return manager;
}

ContactsManagerImp::~ContactsManagerImp() { foundation::debugPrint(description() + " deinit"); }

// A single fetch into the relay. No error can reach the binding, because fetchStoreContacts turns
// a failure into silence; the relay then keeps what it had.
void ContactsManagerImp::bindFetches() { fetchStoreContacts().bind(contactsRelay).disposed(disposeBag); }

// The relay hands its current list to a new subscriber, so the first count comes at once, even
// before a fetch has ended.
rx::Observable<int64_t> ContactsManagerImp::contactsCount() const {
    return contactsRelay.map([](const ContactList& list) { return static_cast<int64_t>(list.size()); });
}

rx::Observable<rx::Unit> ContactsManagerImp::requestAccess() {
    std::weak_ptr<ContactsManagerImp> weak = weakAs<ContactsManagerImp>();
    return rx::Observable<rx::Unit>::deferred([weak] {
        // The status is read at subscription, not when the method is called. Once decided, whether
        // granted or refused, it yields the value without asking and without starting a fetch.
        if (ContactStore::authorizationStatus(contacts::EntityType::contacts) != contacts::AuthorizationStatus::notDetermined)
            return rx::Observable<rx::Unit>::just(rx::Unit{});
        return Permissions::requestContactsAccess()
            .observeOn(rx::MainScheduler::instance())
            .map([weak](const bool& granted) {
                // Being granted access is not enough: it may cover only a part of the book, so the
                // status is checked for full access as well.
                if (auto self = weak.lock(); self && granted && authorized()) {
                    self->bindFetches();
                    self->observeStoreChanges();
                }
                // The value says only that the question is settled, not how; a refusal gives the
                // same one.
                return rx::Unit{};
            })
            .take(1);
    });
}

// Reads the store on whichever thread subscribes, so callers that must not block choose a
// scheduler. It gives one list and completes, an empty book giving an empty list.
rx::Observable<ContactList> ContactsManagerImp::enumerate(std::vector<ContactKey> keys) {
    return rx::Observable<ContactList>::create([keys](rx::AnyObserver<ContactList> observer) {
        ContactList list;
        try {
            // No identifiers means the whole book; merge passes a set of them to the same request
            // type.
            ContactStore::make()->enumerateContacts(contacts::FetchRequest{keys, std::nullopt},
                                                    [&](const contacts::Contact& c, bool&) { list.push_back(c); });
        } catch (const foundation::Error&) {
            // A failure partway discards what was gathered: subscribers see a full list or an
            // error, never a part.
            observer.onError(std::current_exception());
            return rx::Disposables::create();
        }
        observer.onNext(std::move(list));
        observer.onCompleted();
        return rx::Disposables::create();
    });
}

rx::Observable<ContactList> ContactsManagerImp::fetchStoreContacts() {
    // Taken now so that the deferred work holds a text and not the manager.
    auto label = description();
    return rx::Observable<ContactList>::deferred([label] {
               foundation::debugPrint("fetchStoreContacts() " + label);
               return enumerate(contactsFetchKeys()).catchError([](std::exception_ptr error) {
                   foundation::debugPrint("Error fetch contacts: " + errorDescription(error));
                   // An error here would end the chain in observeStoreChanges and stop all later
                   // refreshes. With silence instead, the relay keeps its last good list and the
                   // next change starts a new fetch. A subscriber waiting for an end gets none
                   // after a failure.
                   return rx::Observable<ContactList>::never();
               });
           })
        .subscribeOn(userInteractive())
        .observeOn(rx::MainScheduler::asyncInstance());
}

void ContactsManagerImp::observeStoreChanges() {
    if (observingChanges) return;  // a second chain would fetch twice per change
    observingChanges = true;
    // Turns the notification into a stream that does not end by itself; disposing of it removes
    // the observer, so the watch lasts as long as disposeBag keeps it.
    auto changes = rx::Observable<rx::Unit>::create([](rx::AnyObserver<rx::Unit> observer) {
        auto center = foundation::NotificationCenter::defaultCenter();
        auto token = center->addObserver(foundation::CNContactStoreDidChangeNotification, nullptr, nullptr,
                                         [observer](const foundation::Notification&) { observer.onNext(rx::Unit{}); });
        return rx::Disposables::create([center, token] { center->removeObserver(token); });
    });
    std::weak_ptr<ContactsManagerImp> weak = weakAs<ContactsManagerImp>();
    auto merging = isMerging;
    // Changes come in bursts. The first passes at once and the rest of a five-second window shrink
    // to its last one: changes at 0, 1 and 2 seconds cause fetches at 0 and 5. The merge flag is
    // looked at after the throttle, when a change is about to cause a fetch. A newer change
    // replaces a fetch still running.
    changes.observeOn(rx::MainScheduler::instance())
        .throttle(5, rx::MainScheduler::instance(), true)
        .withLatestFrom(merging.asObservable())
        .filter([](const bool& mergeRunning) { return !mergeRunning; })
        .flatMapLatest([weak](const bool&) {
            auto self = weak.lock();
            if (!self) return rx::Observable<ContactList>::just(ContactList{});
            return self->fetchStoreContacts();
        })
        .bind(contactsRelay)
        .disposed(disposeBag);
}

// Each set of contacts is read in full and merged off the main thread, then all sets are saved
// together and the book is fetched again for the relay. The relay changes only when the save and
// the refetch have both succeeded.
rx::Observable<rx::Unit> ContactsManagerImp::merge(std::vector<ContactList> groups) {
    // While this is true the change watcher drops what it receives, so the notices this save
    // causes do not start a second fetch. Every ending of the chain below has to lower it, or the
    // list would stop following the store.
    isMerging.accept(true);
    auto merging = isMerging;
    auto relay = contactsRelay;
    auto userInitiated = rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::userInitiated);
    using Pair = std::pair<contacts::MutableContact, std::vector<contacts::MutableContact>>;
    // One stream per contact to be made, each giving the merged contact together with the stored
    // members it replaces.
    std::vector<rx::Observable<Pair>> builds;
    // Each contact once: the store refuses a request that deletes one twice, and groups sharing a
    // contact stand for one person.
    for (auto& group : ContactsHelper::mergeSets(groups)) {
        builds.push_back(rx::Observable<Pair>::deferred([group] {
                             // The members as stored, every field: the merged contact must carry
                             // all that the deleted members held.
                             std::vector<std::string> identifiers;
                             // The members passed in serve only as identifiers from here on; their
                             // values may be old or lack keys.
                             for (const auto& member : group) identifiers.push_back(member.identifier());
                             ContactList full;
                             ContactStore::make()->enumerateContacts(
                                 contacts::FetchRequest{contacts::everyContactKey(), identifiers},
                                 [&](const contacts::Contact& c, bool&) { full.push_back(c); });
                             // The store may answer in another order or with fewer contacts than
                             // asked for, so the answer is looked up by identifier.
                             std::map<std::string, contacts::Contact> byIdentifier;
                             for (auto& c : full) byIdentifier.emplace(c.identifier(), c);
                             ContactList ordered;
                             std::vector<contacts::MutableContact> members;
                             // Puts the members back in the group's order, which makeMergedContact
                             // relies on when it takes the first value it finds.
                             for (const auto& member : group) {
                                 auto found = byIdentifier.find(member.identifier());
                                 // One missing member fails its stream and with it the zip, so
                                 // nothing at all is saved: a merge never goes ahead on a part of
                                 // a group.
                                 if (found == byIdentifier.end())
                                     throw contacts::ContactStoreError(contacts::ContactStoreError::recordDoesNotExist,
                                                                       "A contact to merge is no longer in the address book");
                                 ordered.push_back(found->second);
                                 members.push_back(contacts::mutableCopy(found->second));
                             }
                             return rx::Observable<Pair>::just(Pair{ContactsHelper::makeMergedContact(ordered), std::move(members)});
                         }).subscribeOn(userInitiated));
    }
    // Zip waits for every stream, so the save starts only when each set has been read and merged.
    return rx::zip(std::move(builds))
        .map([](const std::vector<Pair>& pairs) {
            // One request carries all additions and deletions, so a failure cannot leave members
            // deleted without their replacement. The refetch after it uses enumerate and not
            // fetchStoreContacts, since a failed read must reach the caller as an error here.
            contacts::SaveRequest request;
            for (const auto& pair : pairs) request.addContact(pair.first);
            for (const auto& pair : pairs)
                for (const auto& member : pair.second) request.deleteContact(member);
            ContactStore::make()->execute(request);
            return rx::Unit{};
        })
        .flatMap([](const rx::Unit&) { return enumerate(contactsFetchKeys()); })
        .take(1)
        .observeOn(rx::MainScheduler::asyncInstance())
        .doOn({.onNext =
                   [merging, relay](const ContactList& list) {
                       // Runs on main, where the relay must be given its values. The flag goes
                       // down first, so whoever reacts to the new list finds the merge over.
                       merging.accept(false);
                       relay.accept(list);
                   },
               .onError = [merging](std::exception_ptr) { merging.accept(false); },
               .onCompleted = [merging] { merging.accept(false); },
               .onDispose = [merging] {
                   // A subscriber that leaves early gets neither a value nor an ending, so the
                   // flag is lowered here too. The test avoids sending a second false after a
                   // normal end.
                   if (merging.value()) merging.accept(false);
               }})
        .map([](const ContactList&) { return rx::Unit{}; });
}

// Works on the subscribing thread. The relay is not touched: the shorter list arrives through
// observeStoreChanges once the store reports the change.
rx::Observable<rx::Unit> ContactsManagerImp::delete_(ContactList list) {
    return rx::Observable<rx::Unit>::create([list](rx::AnyObserver<rx::Unit> observer) {
        contacts::SaveRequest request;
        for (const auto& contact : list) request.deleteContact(contacts::mutableCopy(contact));
        try {
            ContactStore::make()->execute(request);
        } catch (const foundation::Error& error) {
            foundation::debugPrint("Error deleting contacts: " + error.localizedDescription());
            // Logged and passed on as it was caught, so the caller can show the store's own
            // reason.
            observer.onError(std::current_exception());
            return rx::Disposables::create();
        }
        observer.onNext(rx::Unit{});
        observer.onCompleted();
        return rx::Disposables::create();
    });
}

std::optional<foundation::URL> ContactsManagerImp::backupsDirectoryURL() const { return makeContactsBackupsDirectory(); }

// The folder is made at subscription, then the book is read, archived in memory, measured and only
// then written, so a failure in an earlier step leaves no file behind.
rx::Observable<rx::Unit> ContactsManagerImp::backupContacts() {
    std::weak_ptr<ContactsManagerImp> weak = weakAs<ContactsManagerImp>();
    return rx::Observable<rx::Unit>::deferred([weak] {
        auto self = weak.lock();
        // Without the manager the stream completes with no value, so a subscriber must not take
        // completion alone as a written backup.
        if (!self) return rx::Observable<rx::Unit>::empty();
        auto directory = self->backupsDirectoryURL();
        // Copied out so that the steps below need no reference to the manager.
        auto bound = self->backupMaximumBytes;
        // A fresh read of the whole book, every field, rather than the last fetched list.
        return enumerate(contacts::everyContactKey())
            .map([directory, bound](const ContactList& list) {
                // An empty book writes no file and still counts as success.
                if (list.empty()) return rx::Unit{};
                auto folder = openBackupsFolder(directory);
                if (!folder) throw noBackupsFolder();
                auto data = contacts::ContactArchive::archive(list);
                // Every backup listed must restore: one the read could not take back is not written.
                if (data.count() > bound)
                    throw foundation::Error("", 0, "The contacts backup is too large to be read back: " +
                                                       std::to_string(data.count()) + " bytes, at most " +
                                                       std::to_string(bound));
                // Twelve contacts give a name ending in a backslash and 12.
                // ContactsBackupContentModel splits at that backslash and fetchBackups sorts by
                // the text before it, so the date text must keep sorting in time order.
                auto name = foundation::Date().description() + "\\" + std::to_string(list.size());
                // Written under a temporary name until complete, so a listing does not show half a
                // backup; make() clears what an interrupted write leaves.
                foundation::fileio::writeFileAtomicallyAt(*folder, name, data.bytes());
                return rx::Unit{};
            })
            .doOn({.onError = [](std::exception_ptr error) {
                foundation::debugPrint("Error occurred during contacts backup: " + errorDescription(error));
            }});
    });
}

// Opens the folder, lists the names, reads each file's count and sorts, all at subscription. A
// missing or refused folder gives an empty list, whereas a folder that opens but cannot be listed
// gives an error.
rx::Observable<std::vector<ContactsBackupContentModel>> ContactsManagerImp::fetchBackups() {
    using List = std::vector<ContactsBackupContentModel>;
    std::weak_ptr<ContactsManagerImp> weak = weakAs<ContactsManagerImp>();
    return rx::Observable<List>::deferred([weak] {
               if (weak.expired()) return rx::Observable<List>::error(foundation::Error("", 0, "Contact manager is nil"));
               auto folder = openBackupsFolder(makeContactsBackupsDirectory());
               if (!folder) return rx::Observable<List>::just(List{});  // never list another folder instead
               std::vector<std::string> names;
               try {
                   names = backupNames(*folder);
               } catch (const foundation::Error& error) {
                   foundation::debugPrint("Error during reading contacts backups: " + error.localizedDescription());
                   return rx::Observable<List>::error(error);
               }
               List list;
               for (const auto& name : names) {
                   ContactsBackupContentModel model(name);
                   // Replaces the count taken from the name with the one the file itself states,
                   // or with empty text when that cannot be read.
                   model.contactsCount = storedCount(*folder, name);
                   list.push_back(std::move(model));
               }
               // Comparing texts is enough because the date text starts with the year, then month,
               // day and time: "2024-05-02" sorts above "2024-05-01". Equal texts stay in listing
               // order.
               std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
                   return a.backupDateAndTime > b.backupDateAndTime;
               });
               return rx::Observable<List>::just(std::move(list));
           })
        // Each row's count is a read of its file: off the main thread.
        .subscribeOn(rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::userInitiated))
        .observeOn(rx::MainScheduler::asyncInstance());
}

// Uses the same filter as fetchBackups, so the number agrees with the rows listed. It reads the
// folder on the calling thread and answers zero when the folder cannot be opened or listed.
int64_t ContactsManagerImp::backupsCount() const {
    auto folder = openBackupsFolder(backupsDirectoryURL());
    if (!folder) return 0;
    try {
        return static_cast<int64_t>(backupNames(*folder).size());
    } catch (const foundation::Error&) {
        return 0;
    }
}

ContactList ContactsManagerImp::readBackup(const std::string& name) {
    // The name is checked before the folder is opened, so a refused one touches no file.
    auto folder = isBackupName(name) ? openBackupsFolder(backupsDirectoryURL()) : std::nullopt;
    if (!folder) throw notABackup();
    // A file put in the folder is outside input: only a regular file is read (a FIFO is refused without
    // waiting, a link not followed), at most what a backup may be written at.
    foundation::Data data(foundation::fileio::readRegularFileAt(*folder, name, backupMaximumBytes));
    // The read above stands outside this block on purpose: its error, such as a file over the
    // limit, reaches the caller unchanged, and only decoding failures are turned into the common
    // one.
    try {
        return contacts::ContactArchive::unarchive(data);
    } catch (const std::exception& error) {
        // Whatever the decoding ran into (an archive fault, no memory for what it declared) is the
        // one error the screen shows.
        foundation::debugPrint(std::string("Error reading contacts backup: ") + error.what());
        throw notABackup();
    }
}

// Brings the store to the backup's set of contacts by identifier. With 1 and 2 stored and 2 and 3
// in the backup, 1 is deleted, 3 is added, and 2 stays with its present values, even if the backup
// holds others. An empty backup list deletes every stored contact.
rx::Observable<rx::Unit> ContactsManagerImp::restoreBackup(ContactList backup) {
    return enumerate({ContactKey::identifier})
        .map([backup](const ContactList& stored) {
            // Both maps point into `stored` and `backup`, which outlive them here. If an
            // identifier occurs twice in the backup, the later entry is used.
            std::map<std::string, const contacts::Contact*> inStore, inBackup;
            for (const auto& c : stored) inStore[c.identifier()] = &c;
            for (const auto& c : backup) inBackup[c.identifier()] = &c;
            contacts::SaveRequest request;
            for (const auto& [identifier, contact] : inStore)
                if (!inBackup.count(identifier)) request.deleteContact(contacts::mutableCopy(*contact));
            // The copy has no identifier and gets a new one when stored. Restoring the same backup
            // again therefore deletes this contact and adds it afresh.
            for (const auto& [identifier, contact] : inBackup)
                if (!inStore.count(identifier)) request.addContact(ContactsHelper::copyContact(*contact));
            // Deletions and additions go in one request, so a failed restore does not leave the
            // old contacts gone and the new ones absent.
            ContactStore::make()->execute(request);
            return rx::Unit{};
        })
        .doOn({.onError = [](std::exception_ptr error) {
            foundation::print("Contact backup restoration error occurred: " + errorDescription(error));
        }});
}

// Platform errors are logged and go no further, so a caller learns the outcome only by listing the
// backups again. The throws inside the block serve to bring each failure to the one handler.
void ContactsManagerImp::removeBackup(const std::string& name) {
    try {
        auto folder = isBackupName(name) ? openBackupsFolder(backupsDirectoryURL()) : std::nullopt;
        if (!folder) throw foundation::Error("", 0, "Not a backup file name: " + name);
        // errno holds the reason for the failed removal; a call placed between the two could
        // overwrite it.
        if (!folder->removeEntry(name)) throw foundation::FileError::fromErrno(errno, folder->path() / name, false);
    } catch (const foundation::Error& error) {
        foundation::debugPrint("Error during removing contacts backups: " + error.localizedDescription());
    }
}

}  // namespace vevizor
