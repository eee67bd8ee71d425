/*
 * Keeps the settings list current and carries out the Google log-out and the account deletion. The
 * stored sections hold only the fixed part; the leading sections are added on the way out,
 * whenever the stored sections or the Google sign-in state change. Changes to the PIN and to the
 * account flag edit the stored sections, which sends a new list through the same path. A model has
 * to come from `make`, because the constructor only prepares the outputs and `bind` starts the
 * subscriptions.
 */
#include "Vevizor_Nimbora/Flows/Settings/SettingsViewModel.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Vevizor_Nimbora/API/APIService.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/GoogleAuthorizer.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"

namespace vevizor {

namespace {

class AuthorizerAccount final : public SettingsGoogleAccount {
public:
    explicit AuthorizerAccount(std::shared_ptr<GoogleAuthorizer> authorizer) : authorizer_(std::move(authorizer)) {}
    rx::Observable<bool> isSignedIn() const override {
        // Signed in means that the authorizer's current user is not null; the user object itself
        // goes no further.
        return authorizer_->userSubject.asObservable().map(
            [](const std::shared_ptr<sdk::GoogleUser>& user) { return user != nullptr; });
    }
    void signOut() override { authorizer_->signOut(); }

private:
    std::shared_ptr<GoogleAuthorizer> authorizer_;
};

}  // namespace

std::shared_ptr<SettingsGoogleAccount> settingsGoogleAccount(std::shared_ptr<GoogleAuthorizer> authorizer) {
    return std::make_shared<AuthorizerAccount>(std::move(authorizer));
}

// `sections_` is built from `dependencies_`, which works because `dependencies_` is declared
// before it in the class; members are initialised in declaration order.
SettingsViewModel::SettingsViewModel(Dependencies dependencies)
    : dependencies_(std::move(dependencies)),
      sections_(makeSettingsSections(dependencies_.pins.isPinSet(), dependencies_.storage->isUserAccount())) {
    // The mapping captures the storage and a plain bool, not the model, so the output stream holds
    // no reference back to its owner.
    auto storage = dependencies_.storage;
    const bool showsEmail = dependencies_.showsEmail;
    auto list = rx::combineLatest(sections_.asObservable(), dependencies_.google->isSignedIn())
                    .map([storage, showsEmail](const std::tuple<SettingsSections, bool>& state) {
                        // The earlier Google sign-in is read afresh for each new list but is not
                        // observed, so a change to it alone does not redraw the log-in row.
                        return withLeadingSections(std::get<0>(state), showsEmail, std::get<1>(state),
                                                   storage->userWasSignedInWithGoogle());
                    });
    // Filled in the body because two of the subjects used here are declared after `output_` and do
    // not exist when it is initialised. The values are matched by position, and several share the
    // type `Observable<bool>`, so a swapped pair would still compile.
    output_ = {input_.onSelectField,
               list.asDriver(SettingsSections{}),
               input_.onBackTap,
               input_.isUsePinOn,
               input_.switchPin,
               input_.deleteAccount,
               accountDeletionDone_,
               input_.crossSellingTap,
               showYouAreLoggedOut_};
    setViewTitle(L10n::Settings::Screen::title());
}

std::shared_ptr<SettingsViewModel> SettingsViewModel::make(std::shared_ptr<const APIService> api,
                                                           std::shared_ptr<Storage> storage,
                                                           std::shared_ptr<GoogleAuthorizer> googleAuthorizer) {
    return make({std::move(api), std::move(storage), settingsGoogleAccount(std::move(googleAuthorizer)),
                 PinStorage::standard(), email_cleanup_2_4_7::cachedValue()});
}

std::shared_ptr<SettingsViewModel> SettingsViewModel::make(Dependencies dependencies) {
    auto model = std::make_shared<SettingsViewModel>(std::move(dependencies));
    // Runs after construction because `bind` needs a weak reference to the model, and no shared
    // pointer owns it while the constructor runs.
    model->bind();
    return model;
}

void SettingsViewModel::bind() {
    // The subscriptions live in the model's own `disposeBag`, so a strong reference in them would
    // keep the model alive for ever.
    std::weak_ptr<SettingsViewModel> weak = weakAs<SettingsViewModel>();
    auto sections = sections_;

    // `showFieldDetail` passes on the same selections unfiltered, so a log-out tap reaches its
    // subscribers too.
    input_.onSelectField.asObservable()
        .filter([](const SettingsField& field) { return field.fieldCase == SettingsField::Case::logOut; })
        .subscribe([weak](const SettingsField&) {
            if (auto self = weak.lock()) self->logOutFromGoogle();
        })
        .disposed(disposeBag);

    // The PIN rows follow the stored PIN, so the switch always shows whether one is set.
    dependencies_.pins.pinSetObservable()
        .subscribe([sections](const bool& isPinSet) { sections.onNext(updatePinRows(sections.value(), isPinSet)); })
        .disposed(disposeBag);

    dependencies_.storage->isUserAccountChanges()
        .subscribe([weak, sections](const bool& isUserAccount) {
            if (isUserAccount) return;
            // No result means the row is already gone. A repeated false, or one that arrives when
            // the list never had the row, therefore reports no deletion.
            auto shorter = removeDeleteAccountRow(sections.value());
            if (!shorter) return;
            // The shorter list is published before the success, so whoever hears of the success
            // already finds the row removed.
            sections.onNext(*shorter);
            if (auto self = weak.lock()) self->accountDeletionDone_.onNext(true);
        })
        .disposed(disposeBag);

    input_.deleteAccount.asObservable()
        .filter([](const bool& confirmed) { return confirmed; })
        .subscribe([weak](const bool&) {
            if (auto self = weak.lock()) self->requestAccountDeletion();
        })
        .disposed(disposeBag);
}

void SettingsViewModel::logOutFromGoogle() {
    // The list shows the log-in row again before the message says so.
    dependencies_.google->signOut();
    showYouAreLoggedOut_.onNext(rx::Unit{});
}

void SettingsViewModel::requestAccountDeletion() {
    auto storage = dependencies_.storage;
    auto identity = storage->appleIDIdentityToken();
    auto refresh = storage->apiJwtRefresh();
    auto done = accountDeletionDone_;
    // Both tokens are needed for the request. With either one missing, the failure is reported at
    // once and the backend is not called.
    if (!identity || !refresh) {
        foundation::debugPrint("Account deletion not requested: no stored Apple identity or refresh token");
        done.onNext(false);
        return;
    }
    // The API layer clears the tokens and the account flag only on the backend's 2xx; the flag's
    // change removes the row and reports success. A flag still set afterwards is a failure.
    dependencies_.api->signOutApple(*identity, *refresh)
        .observeOn(rx::MainScheduler::instance())
        .take(1)
        .subscribe(
            [storage, done](const rx::Unit&) {
                // Silent when the flag is cleared, because the subscription in `bind` reports that
                // success; sending true here as well would announce it twice.
                if (storage->isUserAccount()) done.onNext(false);
            },
            [done](std::exception_ptr error) {
                foundation::debugPrint("Account deletion failed: " + foundation::localizedDescription(error));
                done.onNext(false);
            })
        .disposed(disposeBag);
}

}  // namespace vevizor
