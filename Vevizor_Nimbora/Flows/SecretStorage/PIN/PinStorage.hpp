#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Rx/Rx.hpp"

namespace foundation {
class Keychain;
class UserDefaults;
}  // namespace foundation

namespace vevizor {

// The vault's PIN state: the flags "isPinSet" and "isPinModalShown" in the defaults, the PIN itself
// only in the keychain, as the item "pin". The keychain alone says whether a PIN is set: a flag without
// the item is no PIN (a lost item never locks the vault), and the item guards the vault whatever the
// defaults hold (a damaged file, a flag of another kind). The flag is still written, after the PIN.
class PinStorage {
public:
    // Over the shared storage's defaults and the device's keychain.
    static PinStorage standard();
    PinStorage(std::shared_ptr<foundation::UserDefaults> defaults, std::shared_ptr<foundation::Keychain> keychain,
               rx::Observable<bool> isPinSetChanges);

    bool isPinModalShown() const;
    void setIsPinModalShown(bool value) const;
    bool isPinSet() const;
    void setIsPinSet(bool value) const;
    // What the keychain gives for the PIN now: none stored, the PIN, or a read that failed.
    struct StoredPin {
        enum class State { none, stored, unreadable };
        State state = State::none;
        std::string value;
    };
    StoredPin storedPin() const;
    // The PIN; none when none is stored or it cannot be read.
    std::optional<std::string> pin() const;
    // False when the keychain refused the write; none deletes the item.
    bool setPin(const std::optional<std::string>& value) const;
    // Whether a PIN guarded the vault when the stream was obtained, then what holds at the latest write
    // of the flag and at every later one.
    rx::Observable<bool> pinSetObservable() const;

private:
    std::shared_ptr<foundation::UserDefaults> defaults_;
    std::shared_ptr<foundation::Keychain> keychain_;
    rx::Observable<bool> isPinSetChanges_;
};

}  // namespace vevizor
