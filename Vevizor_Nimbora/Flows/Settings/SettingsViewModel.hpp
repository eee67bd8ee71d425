#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinStorage.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsSections.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsAnalyticPresentable.hpp"

namespace vevizor {

class APIService;
class GoogleAuthorizer;
class Storage;

// The Google account as the settings list sees it: whether someone is signed in, and the log-out.
class SettingsGoogleAccount {
public:
    virtual ~SettingsGoogleAccount() = default;
    // The current state first, then every change.
    virtual rx::Observable<bool> isSignedIn() const = 0;
    // Ends the Google session and publishes that nobody is signed in.
    virtual void signOut() = 0;
};

// The app's authorizer behind that interface.
std::shared_ptr<SettingsGoogleAccount> settingsGoogleAccount(std::shared_ptr<GoogleAuthorizer> authorizer);

// What the settings screen sends: the row selected, the back tap, the PIN switch, and the
// coordinator's answers (the switch's correction, the delete-account alert).
struct SettingsInputPresentable : public BackInputPresentable {
    ViewModelInput<SettingsField> onSelectField;
    ViewModelInput<rx::Unit> onBackTap;
    // The position the user flipped the PIN switch to.
    ViewModelInput<bool> isUsePinOn;
    // The position the switch is to show (the coordinator's correction).
    ViewModelInput<bool> switchPin;
    // The delete-account alert's answer: true to delete.
    ViewModelInput<bool> deleteAccount;
    ViewModelInput<Constants::TabName> crossSellingTap;

    rx::AnyObserver<rx::Unit> backTap() const override { return onBackTap.asObserver(); }
};

struct SettingsOutputPresentable {
    rx::Observable<SettingsField> showFieldDetail;
    // On main; an empty list should the source ever fail.
    rx::Driver<SettingsSections> dataSource;
    rx::Observable<rx::Unit> backObservable;
    rx::Observable<bool> isUsePinOn;
    rx::Observable<bool> switchPin;
    rx::Observable<bool> isAccountDeleteTap;
    // True once the backend deleted the account; false when the deletion was not made (no stored
    // token, a refused or failed request).
    rx::Observable<bool> accountDeletionDone;
    rx::Observable<Constants::TabName> crossSellingTap;
    rx::Observable<rx::Unit> showYouAreLoggedOut;
};

// The settings screen's view of its model.
class SettingsPresentable : public virtual AlertPresentable,
                            public virtual LoadingPresentable,
                            public virtual SettingsAnalyticPresentable,
                            public virtual TitlePresentable {
public:
    virtual const SettingsInputPresentable& input() const = 0;
    virtual const SettingsOutputPresentable& output() const = 0;
};

// The settings list and what its rows ask for. It keeps the list in step with the Google sign-in,
// the PIN and the backend account, signs out of Google itself and asks the backend to delete the
// account; everything else goes to the coordinator through `output()`.
class SettingsViewModel final : public BaseViewModel, public SettingsPresentable {
public:
    using Input = SettingsInputPresentable;
    using Output = SettingsOutputPresentable;

    struct Dependencies {
        std::shared_ptr<const APIService> api;
        std::shared_ptr<Storage> storage;
        std::shared_ptr<SettingsGoogleAccount> google;
        PinStorage pins;
        // Whether the e-mail tab is offered (the e-mail test's value).
        bool showsEmail = false;
    };
    // The app's: the Google account of `googleAuthorizer`, the keychain's PIN and the e-mail test's
    // value.
    static std::shared_ptr<SettingsViewModel> make(std::shared_ptr<const APIService> api, std::shared_ptr<Storage> storage,
                                                   std::shared_ptr<GoogleAuthorizer> googleAuthorizer);
    static std::shared_ptr<SettingsViewModel> make(Dependencies dependencies);
    explicit SettingsViewModel(Dependencies dependencies);  // use make

    const Input& input() const override { return input_; }
    const Output& output() const override { return output_; }

    rx::Observable<SettingsField> showFieldDetail() const override { return output_.showFieldDetail; }

private:
    void bind();
    void logOutFromGoogle();
    void requestAccountDeletion();

    Input input_;
    Output output_;
    Dependencies dependencies_;
    rx::BehaviorSubject<SettingsSections> sections_;
    rx::PublishSubject<bool> accountDeletionDone_;
    rx::PublishSubject<rx::Unit> showYouAreLoggedOut_;
};

}  // namespace vevizor
