/*
 * Keeps secrets in one JSON file, each value sealed with XChaCha20-Poly1305 under a random key
 * kept in a second file of the same folder. Adding, updating, reading and deleting run inside
 * guarded, which holds the process-wide lock while the body opens the folder, loads the whole item
 * list, finds its match and, after a change, writes the whole list back. The key is loaded once a
 * value has to be sealed or opened. The helpers report trouble by throwing KeychainFailure, which
 * ends as a log line and a status, so they belong under the lock and a handler for it.
 */
#include "Platform/Foundation/Keychain.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/ReadBounds.hpp"

namespace foundation {

// One stored entry. The names stay readable so that a lookup needs no key; the value is held as
// ciphertext with its tag, which opens only with the nonce it was sealed with.
struct Keychain::Item {
    std::string service;
    std::string account;
    std::vector<uint8_t> nonce;
    std::vector<uint8_t> sealed;
};

namespace {
// Compared for equality on load: raising it makes the files already written unreadable unless
// parseItems learns to take both.
constexpr int fileFormatVersion = 1;
constexpr const char* cipherName = "xchacha20poly1305-ietf";
constexpr size_t keySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
// 24 bytes, long enough to draw a nonce at random for each sealing without a realistic chance of a
// repeat under one key.
constexpr size_t nonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;

// One lock for every keychain file of the process: operations are short and rare.
std::mutex keychainMutex;
// Guarded by keychainMutex and shared by the process's Keychain objects. An empty account in an
// entry stands for every account.
std::set<std::pair<KeychainOperation, std::string>> injectedFailures;

// Carries a reason from the helpers to guarded or accounts, which log it; a reason must therefore
// never contain a value or key bytes.
class KeychainFailure : public std::exception {
public:
    explicit KeychainFailure(std::string reason) : reason_(std::move(reason)) {}
    const char* what() const noexcept override { return reason_.c_str(); }

private:
    std::string reason_;
};

// Wiped when it leaves scope, also when an exception unwinds. Copying is off, so loadKey fills the
// caller's object by reference.
struct Key {
    std::array<uint8_t, keySize> bytes{};
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

// Must run before random bytes are drawn or a value is sealed. The outcome is remembered, so a
// failed start fails the later operations too; sodium_init answers 1, not an error, when the
// library was already started.
void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw KeychainFailure("the cryptography library could not start");
}

// The folder of the items and the key (the device's Keychain folder), opened once per operation with
// its last step not followed through a link; none when it is not there yet and not to be made.
std::optional<fileio::OpenFolder> openFolder(const std::filesystem::path& itemsFile, bool create) {
    try {
        return fileio::OpenFolder::openWithin({}, itemsFile.parent_path(), create);
    } catch (const FileError& error) {
        // Only a missing folder counts as an empty keychain. Any other error has to surface, or a
        // folder that cannot be opened would look as if it held no items.
        if (!create && error.fileCode() == FileError::fileReadNoSuchFile) return std::nullopt;
        throw KeychainFailure(std::string("its folder cannot be used: ") + error.what());
    }
}

bool injected(KeychainOperation operation, const std::string& account) {
    // The exact account first, then the entry for every account: with {read, ""} injected, reading
    // "a" fails while writing "a" still works. The caller holds the lock.
    return injectedFailures.count({operation, account}) || injectedFailures.count({operation, ""});
}

// Reads the device key, making it on first use. A key file of the wrong size is never replaced: the
// items sealed under the real key would be lost.
void loadKey(const std::optional<fileio::OpenFolder>& held, const std::string& name, Key& key, bool create) {
    if (!held) throw KeychainFailure("the key file is missing");
    const auto& folder = *held;
    // The first round reads the key or makes it. The second is for losing the race to another
    // process: the exclusive open reports EEXIST, and the next read finds the other's key.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            const auto bytes = fileio::readRegularFileAt(folder, name, readbounds::keychainKeyFile);
            // This is not a FileError, so it passes the handler below and leaves the function
            // instead of going on to make a key.
            if (bytes.size() != key.bytes.size()) throw KeychainFailure("the key file has the wrong size");
            std::copy(bytes.begin(), bytes.end(), key.bytes.begin());
            return;
        } catch (const FileError& error) {
            if (error.fileCode() != FileError::fileReadNoSuchFile)
                throw KeychainFailure(std::string("the key file cannot be read: ") + error.what());
        }
        if (!create) throw KeychainFailure("the key file is missing");
        // O_EXCL makes the call fail when the name exists, so an existing key cannot be
        // overwritten here. The open goes through the held folder, so both files stay in the same
        // one even if its path changes meanwhile.
        int fd = ::openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;  // made by someone else meanwhile: read theirs
            throw KeychainFailure(std::string("the key file cannot be made: ") + std::strerror(errno));
        }
        randombytes_buf(key.bytes.data(), key.bytes.size());
        // The umask can take bits from the mode given to openat; fchmod sets it exactly. A short
        // write counts as a failure. The key has to be stored before this returns, because the
        // callers then save items that open under no other key.
        bool written = ::fchmod(fd, 0600) == 0 &&
                       ::write(fd, key.bytes.data(), key.bytes.size()) == static_cast<ssize_t>(key.bytes.size()) &&
                       (!fileio::flushesToDisk() || ::fsync(fd) == 0);
        ::close(fd);
        // A partial file left behind would have the wrong size, and later calls would refuse it
        // without ever replacing it.
        if (!written) {
            ::unlinkat(folder.fd(), name.c_str(), 0);
            throw KeychainFailure("the key file cannot be written");
        }
        return;
    }
    throw KeychainFailure("the key file cannot be read");
}

// The text authenticated along with a value but not stored: sealing and unsealing must build the
// same bytes, so a change here makes the stored items unopenable. The zero bytes keep the names
// apart: service "ab" with account "c" differs from "a" with "bc". Ciphertext moved to an item of
// another name does not open.
std::vector<uint8_t> associatedData(const std::string& service, const std::string& account) {
    std::string text = "keychain-item-v1";
    text.push_back('\0');
    text += service;
    text.push_back('\0');
    text += account;
    return std::vector<uint8_t>(text.begin(), text.end());
}

// All or nothing: one malformed entry rejects the file. Skipping it instead would lose it for good
// at the next save, which writes back just what was loaded.
std::vector<Keychain::Item> parseItems(const std::vector<uint8_t>& bytes) {
    try {
        JSON document = json::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (json::decodeField<int>(document, "version") != fileFormatVersion ||
            json::decodeField<std::string>(document, "cipher") != cipherName)
            throw KeychainFailure("the items file has an unknown format");
        std::vector<Keychain::Item> items;
        for (const auto& entry : json::decodeField<std::vector<JSON>>(document, "items")) {
            Keychain::Item item;
            item.service = json::decodeField<std::string>(entry, "service");
            item.account = json::decodeField<std::string>(entry, "account");
            item.nonce = json::decodeField<Data>(entry, "nonce").bytes();
            item.sealed = json::decodeField<Data>(entry, "sealed").bytes();
            // The decryption call takes a bare pointer and reads nonceSize bytes from it, so a
            // shorter nonce would be read past its end.
            if (item.nonce.size() != nonceSize) throw KeychainFailure("an item has a malformed nonce");
            items.push_back(std::move(item));
        }
        return items;
    } catch (const DecodingError& error) {
        throw KeychainFailure(std::string("the items file is unreadable: ") + error.what());
    }
}

// The counterpart of parseItems: field names and Base64 must match what it decodes. A new field
// also has to fit the per-item allowance in repairOversized.
std::string itemsText(const std::vector<Keychain::Item>& items) {
    JSON list = JSON::array();
    for (const auto& item : items) {
        JSON entry = JSON::object();
        entry["service"] = item.service;
        entry["account"] = item.account;
        entry["nonce"] = base64Encode(item.nonce);
        entry["sealed"] = base64Encode(item.sealed);
        list.push_back(std::move(entry));
    }
    JSON document = JSON::object();
    document["version"] = fileFormatVersion;
    document["cipher"] = cipherName;
    document["items"] = std::move(list);
    return json::serialize(document);
}

// Replaces the whole file, so the caller passes the complete list and not just the item it
// changed.
void saveItems(const fileio::OpenFolder& folder, const std::string& name, const std::vector<Keychain::Item>& items) {
    auto text = itemsText(items);
    // A file past the bound would never read again and lock every item: the change is refused instead,
    // and the file stays as it was.
    if (text.size() > readbounds::keychainItemsFile)
        throw KeychainFailure("the items file would grow past " + std::to_string(readbounds::keychainItemsFile) +
                              " bytes; it is kept as it was");
    try {
        fileio::writeFileAtomicallyAt(folder, name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0600);
    } catch (const FileError& error) {
        throw KeychainFailure(std::string("the items file cannot be written: ") + error.what());
    }
}

// An items file past its bound (left by a version that did not refuse such a change) would lock every
// item for good, the PIN among them. Up to a ceiling it is read once more: the largest items go until
// the rest fits, the file as it was stays beside it under a second name (never read again, nothing of
// it lost), and the rest replaces it. The dropped items' names are logged, never their values.
std::vector<Keychain::Item> repairOversized(const fileio::OpenFolder& folder, const std::string& name) {
    std::vector<uint8_t> bytes;
    try {
        bytes = fileio::readRegularFileAt(folder, name, readbounds::keychainItemsFileToRepair);
    } catch (const FileError& error) {
        throw KeychainFailure(std::string("the items file cannot be read: ") + error.what());
    }
    // Parsed before anything on disk is touched: a file that does not parse throws here and stays
    // as it is.
    const auto items = parseItems(bytes);
    std::vector<size_t> kept(items.size());
    for (size_t i = 0; i < kept.size(); ++i) kept[i] = i;
    // Indexes in ascending order of sealed size, so the largest item is at the back, ready to pop.
    // Among equal sizes the one later in the file goes first.
    std::stable_sort(kept.begin(), kept.end(), [&](size_t a, size_t b) { return items[a].sealed.size() < items[b].sealed.size(); });
    // What each item takes in the file at most (its names escaped, its bytes in Base64, the keys).
    auto entrySize = [](const Keychain::Item& item) {
        // Base64 turns each started group of three bytes into four characters: 24 bytes give 4 *
        // (26 / 3) = 32, and 25 give 4 * (27 / 3) = 36.
        auto base64 = [](size_t n) { return 4 * ((n + 2) / 3); };
        return json::serialize(JSON(item.service)).size() + json::serialize(JSON(item.account)).size() +
               base64(item.nonce.size()) + base64(item.sealed.size()) + 64;
    };
    // Allowance for the version, the cipher name and the brackets around the list. Estimating high
    // matters: an estimate below the real size could end the loop too early, and saveItems would
    // then refuse the result.
    size_t total = 128;
    for (size_t i : kept) total += entrySize(items[i]);
    std::string dropped;
    while (!kept.empty() && total > readbounds::keychainItemsFile) {
        const auto& item = items[kept.back()];
        dropped += (dropped.empty() ? "\"" : ", \"") + item.account + "\" (" + std::to_string(item.sealed.size()) + " bytes)";
        total -= entrySize(item);
        kept.pop_back();
    }
    auto keptItems = [&] {
        // Back to file order, since a read without a service answers with the first match.
        std::sort(kept.begin(), kept.end());
        std::vector<Keychain::Item> result;
        for (size_t i : kept) result.push_back(items[i]);
        return result;
    };
    const auto names = folder.names();
    const std::set<std::string> taken(names.begin(), names.end());
    std::string aside;
    // Takes the first free number: with ".oversized-1" present the copy becomes ".oversized-2".
    // The test for an empty name makes the loop build at least one.
    for (int n = 1; aside.empty() || taken.count(aside); ++n) aside = name + ".oversized-" + std::to_string(n);
    // The hard link comes before the save: if it fails, nothing has changed, and if the save
    // fails, the old content is still under its own name. linkat also refuses a name that exists
    // instead of replacing it.
    if (::linkat(folder.fd(), name.c_str(), folder.fd(), aside.c_str(), 0) != 0)
        throw KeychainFailure(std::string("the items file is past its bound and cannot be kept aside: ") + std::strerror(errno));
    auto result = keptItems();
    saveItems(folder, name, result);
    systemLog("Keychain: the items file was past its bound (" + std::to_string(bytes.size()) + " bytes); it is kept as " +
              (folder.path() / aside).string() + ", and " + std::to_string(result.size()) + " of its " +
              std::to_string(items.size()) + " items stay" + (dropped.empty() ? "" : " (dropped: " + dropped + ")") + ".");
    return result;
}

std::vector<Keychain::Item> loadItems(const std::optional<fileio::OpenFolder>& folder, const std::string& name) {
    if (!folder) return {};
    std::vector<uint8_t> bytes;
    try {
        bytes = fileio::readRegularFileAt(*folder, name, readbounds::keychainItemsFile);
    } catch (const FileError& error) {
        // No file means no items. Other errors must not end as an empty list, or the next add
        // would save its one item over the rest.
        if (error.fileCode() == FileError::fileReadNoSuchFile) return {};
        // The repair writes to the folder, so even a read or a listing can change files and needs
        // the lock.
        if (error.fileCode() == FileError::fileReadTooLarge && folder->isRegularFile(name)) return repairOversized(*folder, name);
        throw KeychainFailure(std::string("the items file cannot be read: ") + error.what());
    }
    return parseItems(bytes);
}

Keychain::Item seal(const Key& key, const std::string& service, const std::string& account, const std::string& value) {
    Keychain::Item item{service, account, std::vector<uint8_t>(nonceSize), {}};
    // A fresh nonce for each sealing, updates included: using one twice under the same key would
    // break the cipher's secrecy.
    randombytes_buf(item.nonce.data(), item.nonce.size());
    auto ad = associatedData(service, account);
    // The ciphertext is as long as the value plus a 16-byte tag, so a 4-byte value takes 20 bytes
    // and an empty one 16.
    item.sealed.resize(value.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(item.sealed.data(), &length,
                                               reinterpret_cast<const uint8_t*>(value.data()), value.size(), ad.data(),
                                               ad.size(), nullptr, item.nonce.data(), key.bytes.data());
    item.sealed.resize(length);
    return item;
}

std::string unseal(const Key& key, const Keychain::Item& item) {
    // Keeps the unsigned subtraction below from wrapping: 10 - 16 would ask for an enormous
    // string. Exactly 16 bytes is a valid, empty value.
    if (item.sealed.size() < crypto_aead_xchacha20poly1305_ietf_ABYTES) throw KeychainFailure("an item is cut short");
    auto ad = associatedData(item.service, item.account);
    std::string value(item.sealed.size() - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    unsigned long long length = 0;
    // Fails when the key, the nonce, the ciphertext or either name differs from what was sealed;
    // the tag cannot tell which of them it was.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<uint8_t*>(value.data()), &length, nullptr,
                                                   item.sealed.data(), item.sealed.size(), ad.data(), ad.size(),
                                                   item.nonce.data(), key.bytes.data()) != 0) {
        throw KeychainFailure("an item does not open under the device key");
    }
    value.resize(length);
    return value;
}

// No service matches any, while an empty service given explicitly matches just the items stored
// without one.
bool matches(const Keychain::Item& item, const std::string& account, const std::optional<std::string>& service) {
    return item.account == account && (!service || item.service == *service);
}

// Runs one operation under the process-wide lock; any failure is logged (never with a value) and
// answered with `failure`.
template <class Result, class Body>
Result guarded(KeychainOperation operation, const char* what, const std::string& account,
               const std::filesystem::path& itemsFile, const std::filesystem::path& keyFile, Result failure, Body body) {
    // The mutex is not recursive: a body that calls a public method taking this lock would
    // deadlock.
    std::lock_guard lock(keychainMutex);
    try {
        // Tested before the paths and the library, so an injected failure works for a device
        // without a keychain too.
        if (injected(operation, account)) throw KeychainFailure("injected failure");
        if (itemsFile.empty() || keyFile.empty()) throw KeychainFailure("the device has no keychain");
        ensureSodium();
        return body();
    } catch (const KeychainFailure& error) {
        // Other exception types pass through to the caller, which is why the helpers turn
        // FileError and DecodingError into KeychainFailure.
        systemLog(std::string("Keychain: ") + what + " of the item \"" + account + "\" failed: " + error.what());
        return failure;
    }
}
}  // namespace

Keychain::Keychain(std::filesystem::path itemsFile, std::filesystem::path keyFile)
    : itemsFile_(std::move(itemsFile)), keyFile_(std::move(keyFile)) {
    if (itemsFile_.empty()) return;
    try {
        // The folder is opened without creating it, so constructing a keychain leaves no trace on
        // a device that stores nothing.
        fileio::removeLeftoverTemporaryFiles(fileio::OpenFolder::openWithin({}, itemsFile_.parent_path(), false));
    } catch (const FileError&) {
        // No folder yet, or one refused: each operation says so when it runs.
    }
}

std::shared_ptr<Keychain> Keychain::shared() {
    static PerEnvironment<Keychain> instance;
    return instance.get([] { return std::make_shared<Keychain>(environment().keychainFile, environment().keychainKeyFile); });
}

KeychainStatus Keychain::add(const std::string& account, const std::string& value,
                             const std::optional<std::string>& service) {
    return guarded(KeychainOperation::write, "adding", account, itemsFile_, keyFile_, KeychainStatus::failure, [&] {
        const auto folder = openFolder(itemsFile_, true);
        auto items = loadItems(folder, itemsName());
        std::string itemService = service.value_or("");
        // Compares the exact pair, so one account may exist under several services. It comes
        // before the key is loaded, so a refused add does not make a key file.
        for (const auto& item : items)
            if (item.account == account && item.service == itemService) return KeychainStatus::duplicateItem;
        Key key;
        loadKey(folder, keyName(), key, true);
        items.push_back(seal(key, itemService, account, value));
        saveItems(*folder, itemsName(), items);
        return KeychainStatus::success;
    });
}

KeychainStatus Keychain::update(const std::string& account, const std::string& value,
                                const std::optional<std::string>& service) {
    return guarded(KeychainOperation::write, "updating", account, itemsFile_, keyFile_, KeychainStatus::failure, [&] {
        const auto folder = openFolder(itemsFile_, false);
        auto items = loadItems(folder, itemsName());
        Key key;
        bool found = false;
        for (auto& item : items) {
            if (!matches(item, account, service)) continue;
            // Loaded once, at the first match, so updating an unknown item makes no key. A missing
            // key may be made here because the old value is not needed.
            if (!found) loadKey(folder, keyName(), key, true);
            found = true;
            // Without a service this reseals every item of the account, each under its own
            // service, which is part of what the tag covers.
            item = seal(key, item.service, account, value);
        }
        if (!found) return KeychainStatus::itemNotFound;
        // A match proves that the folder is there, since loadItems gives an empty list without
        // one; remove relies on the same.
        saveItems(*folder, itemsName(), items);
        return KeychainStatus::success;
    });
}

KeychainReadResult Keychain::read(const std::string& account, const std::optional<std::string>& service) const {
    return guarded(KeychainOperation::read, "reading", account, itemsFile_, keyFile_,
                   KeychainReadResult{KeychainStatus::failure, std::nullopt}, [&] {
                       const auto folder = openFolder(itemsFile_, false);
                       for (const auto& item : loadItems(folder, itemsName())) {
                           if (!matches(item, account, service)) continue;
                           Key key;
                           // Never makes a key: a new one could not open an item that is already
                           // sealed.
                           loadKey(folder, keyName(), key, false);
                           return KeychainReadResult{KeychainStatus::success, unseal(key, item)};
                       }
                       return KeychainReadResult{KeychainStatus::itemNotFound, std::nullopt};
                   });
}

KeychainStatus Keychain::remove(const std::string& account, const std::optional<std::string>& service) {
    return guarded(KeychainOperation::remove, "deleting", account, itemsFile_, keyFile_, KeychainStatus::failure, [&] {
        const auto folder = openFolder(itemsFile_, false);
        auto items = loadItems(folder, itemsName());
        auto before = items.size();
        // Removes every match and needs no key, so an item that no longer opens can still be
        // deleted.
        std::erase_if(items, [&](const Item& item) { return matches(item, account, service); });
        if (items.size() == before) return KeychainStatus::itemNotFound;
        saveItems(*folder, itemsName(), items);
        return KeychainStatus::success;
    });
}

// Takes the lock itself instead of using guarded, so injected failures do not apply. A failure
// gives an empty list, as an empty keychain does, and an account under two services is listed
// twice.
std::vector<std::string> Keychain::accounts() const {
    std::lock_guard lock(keychainMutex);
    std::vector<std::string> names;
    try {
        if (itemsFile_.empty()) return names;
        for (const auto& item : loadItems(openFolder(itemsFile_, false), itemsName())) names.push_back(item.account);
    } catch (const KeychainFailure& error) {
        systemLog(std::string("Keychain: listing the items failed: ") + error.what());
    }
    return names;
}

void Keychain::injectFailure(KeychainOperation operation, const std::string& account) {
    std::lock_guard lock(keychainMutex);
    injectedFailures.insert({operation, account});
}

void Keychain::clearInjectedFailures() {
    std::lock_guard lock(keychainMutex);
    injectedFailures.clear();
}

std::string Keychain::description() const { return "<Keychain " + itemsFile_.string() + ">"; }

}  // namespace foundation
