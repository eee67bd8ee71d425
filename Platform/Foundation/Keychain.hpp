#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.hpp"

namespace foundation {

enum class KeychainStatus { success, itemNotFound, duplicateItem, failure };
enum class KeychainOperation { write, remove, read };

struct KeychainReadResult {
    KeychainStatus status = KeychainStatus::itemNotFound;
    std::optional<std::string> value;
};

// Generic-password items, found by account name and an optional service. Synchronous and
// thread-safe. Every value is sealed (XChaCha20-Poly1305, bound to its service and account) under a
// random per-device key; the items file and the key file are 0600, in one folder (format in
// docs/design/foundation.md). A change that would grow the items file past the bound it is read
// back with fails and leaves the file as it was.
// No value is ever logged or shown.
class Keychain : public Object {
public:
    // The device's keychain (environment().keychainFile and keychainKeyFile); made anew when the
    // environment changes.
    static std::shared_ptr<Keychain> shared();
    Keychain(std::filesystem::path itemsFile, std::filesystem::path keyFile);

    // A query without a service matches the account under any service; `add` without one stores the
    // item under the empty service.
    KeychainStatus add(const std::string& account, const std::string& value,
                       const std::optional<std::string>& service = std::nullopt);
    KeychainStatus update(const std::string& account, const std::string& value,
                          const std::optional<std::string>& service = std::nullopt);
    KeychainReadResult read(const std::string& account, const std::optional<std::string>& service = std::nullopt) const;
    KeychainStatus remove(const std::string& account, const std::optional<std::string>& service = std::nullopt);

    // Test hooks: the account names of the stored items (never their values); operations that fail
    // with `failure` for an account ("" for every account), process-wide until cleared.
    std::vector<std::string> accounts() const;
    static void injectFailure(KeychainOperation operation, const std::string& account = "");
    static void clearInjectedFailures();
    // Clears every injected failure when it goes out of scope.
    struct FailureScope {
        FailureScope() = default;
        FailureScope(const FailureScope&) = delete;
        FailureScope& operator=(const FailureScope&) = delete;
        ~FailureScope() { clearInjectedFailures(); }
    };

    std::string description() const override;

    struct Item;

private:
    // Both files are in one folder, opened once for each operation without following a link.
    std::string itemsName() const { return itemsFile_.filename().string(); }
    std::string keyName() const { return keyFile_.filename().string(); }
    std::filesystem::path itemsFile_;
    std::filesystem::path keyFile_;
};

}  // namespace foundation
