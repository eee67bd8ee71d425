#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Keychain.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/EncodedUserDefaults.hpp"

namespace vevizor {

namespace {

constexpr const char* isUserAccountKey = "isUserAccount";
constexpr const char* userIdKey = "userId";
constexpr const char* onboardingWasShownKey = "onboardingWasShown";
constexpr const char* isIdfaShownKey = "is_idfa_shown";
constexpr const char* capiKey = "capi";

const char* accountOf(int secret) {
    static constexpr const char* names[] = {"apiJwtToken", "apiJwtRefresh", "appleIDIdentityToken"};
    return names[secret];
}

// The change of account under way, until its tokens are in place: "signIn" or "signOut".
constexpr const char* accountChangeKey = "accountChange";
constexpr const char* signInChange = "signIn";
constexpr const char* signOutChange = "signOut";

rx::Observable<bool> changesOf(std::shared_ptr<foundation::UserDefaults> defaults, const std::string& key,
                               const rx::Observable<bool>& subject) {
    return rx::Observable<bool>::deferred([defaults, key, subject] { return subject.startWith(defaults->boolForKey(key)); });
}

}  // namespace

std::shared_ptr<DefaultStorage> DefaultStorage::shared() {
    static foundation::PerEnvironment<DefaultStorage> instance;
    return instance.get([] { return make(foundation::UserDefaults::standard(), foundation::Keychain::shared()); });
}

std::shared_ptr<DefaultStorage> DefaultStorage::make(std::shared_ptr<foundation::UserDefaults> defaults,
                                                     std::shared_ptr<foundation::Keychain> keychain) {
    std::shared_ptr<DefaultStorage> storage(
        new DefaultStorage(std::move(defaults), std::move(keychain), rx::ReplaySubject<bool>(1)));
    storage->bind();
    storage->moveSecretsToKeychain();
    storage->finishAccountChange();
    return storage;
}

DefaultStorage::DefaultStorage(std::shared_ptr<foundation::UserDefaults> defaults,
                               std::shared_ptr<foundation::Keychain> keychain, rx::ReplaySubject<bool> isPinSetSubject)
    : PinStorage(defaults, keychain, changesOf(defaults, "isPinSet", isPinSetSubject)),
      UserDefaultsCleanPhotosStorage(defaults),
      UserDefaultsSwipeRecords(defaults),
      defaults_(std::move(defaults)),
      keychain_(std::move(keychain)),
      isPinSetSubject_(std::move(isPinSetSubject)) {}

DefaultStorage::~DefaultStorage() = default;

void DefaultStorage::bind() {
    using Options = foundation::KeyValueObservingOptions;
    auto forward = [this](const std::string& key, Options options, rx::AnyObserver<bool> subject) {
        // A removed key or a value that is not a Bool arrives empty and is dropped.
        auto observation = defaults_->observe<bool>(key, options, [subject](const std::optional<bool>& value) {
            if (value) subject.onNext(*value);
        });
        rx::Disposables::create([observation] { observation->invalidate(); }).disposed(disposeBag_);
    };
    forward("isWidgetTutorialShown", Options::new_, widgetTutorialShownSubject_.asObserver());
    forward("isWidgetTutorialProposed", Options::new_, widgetTutorialProposedSubject_.asObserver());
    forward("isPinSet", Options::new_ | Options::initial, isPinSetSubject_.asObserver());
    forward(isUserAccountKey, Options::new_, isUserAccountSubject_.asObserver());
}

rx::Observable<bool> DefaultStorage::keyChanges(const std::string& key, const rx::Observable<bool>& subject) const {
    return changesOf(defaults_, key, subject);
}

// ---- secrets

void DefaultStorage::migrate(Secret secret) const {
    auto index = static_cast<int>(secret);
    std::call_once(migrated_[index], [&] {
        const std::string account = accountOf(index);
        if (!defaults_->objectForKey(account)) return;
        auto inKeychain = keychain_->read(account);
        // The keychain's copy is the newer one: the clear copy only goes.
        if (inKeychain.status == foundation::KeychainStatus::success) return defaults_->removeObject(account);
        auto left = defaults_->stringForKey(account);
        if (!left) return;  // not text: nothing this version wrote
        // The old copy goes only once the keychain holds the secret.
        if (inKeychain.status == foundation::KeychainStatus::itemNotFound &&
            keychain_->add(account, *left) == foundation::KeychainStatus::success)
            defaults_->removeObject(account);
        else
            foundation::systemLog("DefaultStorage: could not move a secret into the keychain");
    });
}

void DefaultStorage::moveSecretsToKeychain() const {
    for (auto secret : {Secret::apiJwtToken, Secret::apiJwtRefresh, Secret::appleIDIdentityToken}) migrate(secret);
}

StoredSecret DefaultStorage::readSecret(Secret secret) const {
    migrate(secret);
    auto result = keychain_->read(accountOf(static_cast<int>(secret)));
    if (result.status == foundation::KeychainStatus::success) return {result.value, false};
    // A failed read is no answer: the item may well be there.
    return {std::nullopt, result.status != foundation::KeychainStatus::itemNotFound};
}

std::string DefaultStorage::stagedAccountOf(Secret secret) { return std::string(accountOf(static_cast<int>(secret))) + ".staged"; }

bool DefaultStorage::writeSecret(Secret secret, const std::optional<std::string>& value) {
    migrate(secret);
    return writeSecret(accountOf(static_cast<int>(secret)), value);
}

bool DefaultStorage::writeSecret(const std::string& account, const std::optional<std::string>& value) {
    auto status = foundation::KeychainStatus::success;
    if (value) {
        status = keychain_->update(account, *value);
        if (status == foundation::KeychainStatus::itemNotFound) status = keychain_->add(account, *value);
    } else {
        status = keychain_->remove(account);
        if (status == foundation::KeychainStatus::itemNotFound) status = foundation::KeychainStatus::success;
    }
    if (status == foundation::KeychainStatus::success) return true;
    foundation::systemLog("DefaultStorage: keychain write of " + account + " failed");
    return false;
}

std::optional<std::string> DefaultStorage::appleIDIdentityToken() const { return readSecret(Secret::appleIDIdentityToken).value; }
bool DefaultStorage::setAppleIDIdentityToken(const std::optional<std::string>& token) {
    return writeSecret(Secret::appleIDIdentityToken, token);
}
std::optional<std::string> DefaultStorage::apiJwtToken() const { return readSecret(Secret::apiJwtToken).value; }
bool DefaultStorage::setApiJwtToken(const std::optional<std::string>& token) { return writeSecret(Secret::apiJwtToken, token); }
std::optional<std::string> DefaultStorage::apiJwtRefresh() const { return readSecret(Secret::apiJwtRefresh).value; }
bool DefaultStorage::setApiJwtRefresh(const std::optional<std::string>& token) { return writeSecret(Secret::apiJwtRefresh, token); }
StoredSecret DefaultStorage::readApiJwtRefresh() const { return readSecret(Secret::apiJwtRefresh); }

// ---- account

// The account flag lives in the defaults and its tokens in the keychain: two files, so a change of
// account is journalled. A sign-in stages the new tokens under names of their own; only once both are
// staged is the change ("accountChange") committed, in one synchronous write of the defaults. Then the
// tokens take their places (a sign-out: go), the staged copies go, and the flag follows, so an observer
// of the flag finds the tokens it names. A change that fails before its commit changes nothing; one
// that fails after it (a kill, a keychain write refused) keeps its journal entry and its staged tokens,
// and the next opening of the store finishes it: the account is there with its tokens, or gone with
// them.
bool DefaultStorage::saveTokens(const std::optional<TokenType>& tokens) {
    if (tokens && !(writeSecret(stagedAccountOf(Secret::apiJwtToken), tokens->token) &&
                    writeSecret(stagedAccountOf(Secret::apiJwtRefresh), tokens->refresh))) {
        dropStagedTokens();
        return false;
    }
    defaults_->set(foundation::Value(std::string(tokens ? signInChange : signOutChange)), accountChangeKey);
    if (!defaults_->synchronize()) {
        foundation::systemLog("DefaultStorage: the account change could not be committed");
        defaults_->removeObject(accountChangeKey);
        // The staged tokens go only once no committed entry on disk can name them.
        if (defaults_->synchronize()) dropStagedTokens();
        return false;
    }
    return finishAccountChange();
}

void DefaultStorage::dropStagedTokens() {
    for (auto secret : {Secret::apiJwtToken, Secret::apiJwtRefresh}) writeSecret(stagedAccountOf(secret), std::nullopt);
}

bool DefaultStorage::finishAccountChange() {
    const auto change = defaults_->stringForKey(accountChangeKey);
    const bool signIn = change == signInChange, signOut = change == signOutChange;
    if (signIn || signOut) {
        // In order, stopping at the first that fails, so a fault leaves as little as it can half done.
        for (auto secret : {Secret::apiJwtToken, Secret::apiJwtRefresh}) {
            bool placed = true;
            if (signOut) {
                placed = writeSecret(secret, std::nullopt);
            } else if (auto staged = keychain_->read(stagedAccountOf(secret));
                       staged.status == foundation::KeychainStatus::success) {
                placed = writeSecret(secret, staged.value);
            } else {
                // Not there: placed by an earlier opening before a kill. Unreadable: not yet.
                placed = staged.status == foundation::KeychainStatus::itemNotFound;
            }
            if (!placed) {
                foundation::systemLog("DefaultStorage: the account change is finished at the next opening of the store");
                return false;
            }
        }
    }
    // Moved into place, or staged by a change never committed.
    dropStagedTokens();
    if (signIn || signOut) setIsUserAccount(signIn);
    if (!change) return true;
    defaults_->removeObject(accountChangeKey);
    defaults_->synchronize();
    return true;
}

void DefaultStorage::saveUserInfo(const AuthorizationUserInfo& info) {
    if (defaults_->stringForKey(userIdKey)) return;
    defaults_->set(foundation::Value(info.id), userIdKey);
}

std::optional<std::string> DefaultStorage::userId() const { return defaults_->stringForKey(userIdKey); }
bool DefaultStorage::isUserAccount() const { return defaults_->boolForKey(isUserAccountKey); }
void DefaultStorage::setIsUserAccount(bool value) { defaults_->set(foundation::Value(value), isUserAccountKey); }
rx::Observable<bool> DefaultStorage::isUserAccountChanges() const {
    return keyChanges(isUserAccountKey, isUserAccountSubject_);
}

// ---- first-run flow

bool DefaultStorage::onboardingWasShown() const { return defaults_->boolForKey(onboardingWasShownKey); }
void DefaultStorage::setOnboardingWasShown(bool value) { defaults_->set(foundation::Value(value), onboardingWasShownKey); }
bool DefaultStorage::isIdfaShown() const {
    auto stored = defaults_->objectForKey(isIdfaShownKey);
    if (!stored) return true;
    return stored->boolValue().value_or(true);
}

std::optional<Capi> DefaultStorage::capi() const { return decodedValue<Capi>(*defaults_, capiKey); }

}  // namespace vevizor
