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

}  // namespace

std::shared_ptr<DefaultStorage> DefaultStorage::shared() {
    static foundation::PerEnvironment<DefaultStorage> instance;
    return instance.get([] { return make(foundation::UserDefaults::standard(), foundation::Keychain::shared()); });
}

std::shared_ptr<DefaultStorage> DefaultStorage::make(std::shared_ptr<foundation::UserDefaults> defaults,
                                                     std::shared_ptr<foundation::Keychain> keychain) {
    std::shared_ptr<DefaultStorage> storage(new DefaultStorage(std::move(defaults), std::move(keychain)));
    storage->bind();
    storage->moveSecretsToKeychain();
    return storage;
}

DefaultStorage::DefaultStorage(std::shared_ptr<foundation::UserDefaults> defaults,
                               std::shared_ptr<foundation::Keychain> keychain)
    : defaults_(std::move(defaults)), keychain_(std::move(keychain)) {}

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
    auto defaults = defaults_;
    return rx::Observable<bool>::deferred([defaults, key, subject] { return subject.startWith(defaults->boolForKey(key)); });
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

std::optional<std::string> DefaultStorage::readSecret(Secret secret) const {
    migrate(secret);
    auto result = keychain_->read(accountOf(static_cast<int>(secret)));
    if (result.status != foundation::KeychainStatus::success) return std::nullopt;
    return result.value;
}

void DefaultStorage::writeSecret(Secret secret, const std::optional<std::string>& value) {
    migrate(secret);
    const std::string account = accountOf(static_cast<int>(secret));
    auto status = foundation::KeychainStatus::success;
    if (value) {
        status = keychain_->update(account, *value);
        if (status == foundation::KeychainStatus::itemNotFound) status = keychain_->add(account, *value);
    } else {
        status = keychain_->remove(account);
        if (status == foundation::KeychainStatus::itemNotFound) status = foundation::KeychainStatus::success;
    }
    if (status != foundation::KeychainStatus::success)
        foundation::systemLog("DefaultStorage: keychain write of " + account + " failed");
}

std::optional<std::string> DefaultStorage::appleIDIdentityToken() const { return readSecret(Secret::appleIDIdentityToken); }
void DefaultStorage::setAppleIDIdentityToken(const std::optional<std::string>& token) {
    writeSecret(Secret::appleIDIdentityToken, token);
}
std::optional<std::string> DefaultStorage::apiJwtToken() const { return readSecret(Secret::apiJwtToken); }
void DefaultStorage::setApiJwtToken(const std::optional<std::string>& token) { writeSecret(Secret::apiJwtToken, token); }
std::optional<std::string> DefaultStorage::apiJwtRefresh() const { return readSecret(Secret::apiJwtRefresh); }
void DefaultStorage::setApiJwtRefresh(const std::optional<std::string>& token) { writeSecret(Secret::apiJwtRefresh, token); }

// ---- account

void DefaultStorage::saveTokens(const std::optional<TokenType>& tokens) {
    if (tokens) {
        setApiJwtToken(tokens->token);
        setApiJwtRefresh(tokens->refresh);
        setIsUserAccount(true);
    } else {
        setApiJwtToken(std::nullopt);
        setApiJwtRefresh(std::nullopt);
        setIsUserAccount(false);
    }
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
