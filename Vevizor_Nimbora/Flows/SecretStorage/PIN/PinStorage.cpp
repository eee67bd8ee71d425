#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinStorage.hpp"

#include "Platform/Foundation/Keychain.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

namespace {
constexpr const char* pinItem = "pin";
constexpr const char* isPinSetKey = "isPinSet";
constexpr const char* isPinModalShownKey = "isPinModalShown";
// The keychain decides, never the flag in the defaults: a PIN there guards the vault whatever a damaged
// defaults file or a flag of another kind says, and a flag without one is no PIN. A keychain that
// cannot be read now is not taken for one without a PIN.
bool holdsPin(const foundation::Keychain& keychain) {
    return keychain.read(pinItem).status != foundation::KeychainStatus::itemNotFound;
}

}  // namespace

PinStorage PinStorage::standard() { return *DefaultStorage::shared(); }

PinStorage::PinStorage(std::shared_ptr<foundation::UserDefaults> defaults, std::shared_ptr<foundation::Keychain> keychain,
                       rx::Observable<bool> isPinSetChanges)
    : defaults_(std::move(defaults)), keychain_(std::move(keychain)), isPinSetChanges_(std::move(isPinSetChanges)) {}

bool PinStorage::isPinModalShown() const { return defaults_->boolForKey(isPinModalShownKey); }
void PinStorage::setIsPinModalShown(bool value) const { defaults_->set(foundation::Value(value), isPinModalShownKey); }

bool PinStorage::isPinSet() const { return holdsPin(*keychain_); }
void PinStorage::setIsPinSet(bool value) const { defaults_->set(foundation::Value(value), isPinSetKey); }

PinStorage::StoredPin PinStorage::storedPin() const {
    auto read = keychain_->read(pinItem);
    if (read.status == foundation::KeychainStatus::itemNotFound) return {};
    if (read.status != foundation::KeychainStatus::success || !read.value) return {StoredPin::State::unreadable, {}};
    return {StoredPin::State::stored, std::move(*read.value)};
}

std::optional<std::string> PinStorage::pin() const {
    auto stored = storedPin();
    if (stored.state != StoredPin::State::stored) return std::nullopt;
    return std::move(stored.value);
}

bool PinStorage::setPin(const std::optional<std::string>& value) const {
    if (!value) {
        auto status = keychain_->remove(pinItem);
        return status == foundation::KeychainStatus::success || status == foundation::KeychainStatus::itemNotFound;
    }
    auto status = keychain_->add(pinItem, *value);
    if (status == foundation::KeychainStatus::duplicateItem) status = keychain_->update(pinItem, *value);
    return status == foundation::KeychainStatus::success;
}

rx::Observable<bool> PinStorage::pinSetObservable() const {
    auto keychain = keychain_;
    // What holds now, then the flag's writes (the latest first): they are when the PIN changes, and the
    // keychain says what they mean.
    return isPinSetChanges_.map([keychain](const bool&) { return holdsPin(*keychain); }).startWith(holdsPin(*keychain_));
}

}  // namespace vevizor
