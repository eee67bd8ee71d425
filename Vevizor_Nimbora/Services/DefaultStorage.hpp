#pragma once

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"

namespace foundation {
class Keychain;
class UserDefaults;
}  // namespace foundation

namespace vevizor {

// The app's one store of flags, counters, small records and account identity, over the standard user
// defaults; the backend tokens and the Apple identity token are keychain items named after their keys.
// The photo library's lists and the swipe records are their features' own implementations over the
// same defaults.
class DefaultStorage final : public foundation::Object,
                             public Storage,
                             public UserDefaultsCleanPhotosStorage,
                             public UserDefaultsSwipeRecords {
public:
    // Made once per device on first use, thread-safely (a test that installs another device gets a
    // store of its own).
    static std::shared_ptr<DefaultStorage> shared();
    // A store over the given defaults and keychain, with its key observations bound.
    static std::shared_ptr<DefaultStorage> make(std::shared_ptr<foundation::UserDefaults> defaults,
                                                std::shared_ptr<foundation::Keychain> keychain);
    ~DefaultStorage() override;

    // TokenStorage
    bool saveTokens(const std::optional<TokenType>& tokens) override;
    void saveUserInfo(const AuthorizationUserInfo& info) override;
    std::optional<std::string> appleIDIdentityToken() const override;
    bool setAppleIDIdentityToken(const std::optional<std::string>& token) override;
    std::optional<std::string> apiJwtToken() const override;
    bool setApiJwtToken(const std::optional<std::string>& token) override;
    std::optional<std::string> apiJwtRefresh() const override;
    bool setApiJwtRefresh(const std::optional<std::string>& token) override;
    StoredSecret readApiJwtRefresh() const override;
    std::optional<std::string> userId() const override;
    bool isUserAccount() const override;
    void setIsUserAccount(bool value) override;
    rx::Observable<bool> isUserAccountChanges() const override;

    // FlowOrderStorage
    bool onboardingWasShown() const override;
    void setOnboardingWasShown(bool value) override;
    bool isIdfaShown() const override;

    // CapiStorage
    std::optional<Capi> capi() const override;

    // AnalyticStorage
    std::optional<std::string> analyticText(const std::string& key) const override;
    void setAnalyticText(const std::string& key, const std::string& value) override;
    bool analyticFlag(const std::string& key) const override;
    void setAnalyticFlag(const std::string& key, bool value) override;
    void setCapi(const Capi& capi) override;

    // SessionStorage
    bool isFirstLaunch() const override;
    void setIsFirstLaunch(bool value) override;
    bool isUserAddedSiri() const override;
    void setIsUserAddedSiri(bool value) override;
    bool attributedInstallIsSent() const override;
    void setAttributedInstallIsSent(bool value) override;
    std::optional<int64_t> ratedSessionNumber() const override;
    void setRatedSessionNumber(std::optional<int64_t> value) override;

    // SurveyStorage
    bool isLikeDislikeSurveyViewShown() const override;
    void setIsLikeDislikeSurveyViewShown(bool value) override;
    bool isUserEnjoyVezozAdurudir() const override;
    void setIsUserEnjoyVezozAdurudir(bool value) override;

    // DeleteHistoryStorage
    std::vector<DeletedHistory> deletedHistory() const override;
    void setDeletedHistory(const std::vector<DeletedHistory>& history) override;
    int64_t deletionsCount() const override;
    void setDeletionsCount(int64_t count) override;

    // SortingStorage
    AssetsSortType videoSortingType() const override;
    void setVideoSortingType(AssetsSortType type) override;
    AssetsSortType similarPhotosSortingType() const override;
    void setSimilarPhotosSortingType(AssetsSortType type) override;
    AssetsSortType livePhotosSortingType() const override;
    void setLivePhotosSortingType(AssetsSortType type) override;
    AssetsSortType screenshotsSortingType() const override;
    void setScreenshotsSortingType(AssetsSortType type) override;

    // PositiveReviewStorage, OneTimeModalsStorage
    bool isPositiveReviewShown() const override;
    void setIsPositiveReviewShown(bool value) override;
    bool isFakeRateUsModalShown() const override;
    void setIsFakeRateUsModalShown(bool value) override;

    // TestHelpersStorage
    bool isNotificationRemindersModalShown() const override;
    void setIsNotificationRemindersModalShown(bool value) override;

    // MergeContactsModal
    int64_t mergeContactsModalCount() const override;
    void setMergeContactsModalCount(int64_t count) override;

    // EmailVevizorStorage
    EmailUnsubscribeSettings emailUnsubscribeSettings() const override;
    void setEmailUnsubscribeSettings(const EmailUnsubscribeSettings& settings) override;
    bool userWasSignedInWithGoogle() const override;
    void setUserWasSignedInWithGoogle(bool value) override;

    // WidgetStorage
    bool isWidgetTutorialShown() const override;
    void setIsWidgetTutorialShown(bool value) override;
    bool isWidgetTutorialProposed() const override;
    void setIsWidgetTutorialProposed(bool value) override;
    bool isHolidayShown() const override;
    void setIsHolidayShown(bool value) override;
    bool isMotivationShown() const override;
    void setIsMotivationShown(bool value) override;
    rx::Observable<bool> isWidgetTutorialShownChanges() const override;
    // AnimationStorage
    bool isWelcomeToAnimationsViewShown() const override;
    void setIsWelcomeToAnimationsViewShown(bool value) override;

    // CrossSelling
    bool isMoreAppsButtonPressed() const override;
    void setIsMoreAppsButtonPressed(bool value) override;

    // TabBarTabsStorage
    std::map<std::string, bool> wasTabTapped() const override;
    void setWasTabTapped(const std::map<std::string, bool>& tapped) override;

    // VideoStorage
    int64_t compressedCount() const override;

    // The key subjects other features build their observables on (`keyChanges`).
    const rx::PublishSubject<bool>& widgetTutorialShownSubject() const { return widgetTutorialShownSubject_; }
    const rx::PublishSubject<bool>& widgetTutorialProposedSubject() const { return widgetTutorialProposedSubject_; }
    const rx::ReplaySubject<bool>& isPinSetSubject() const { return isPinSetSubject_; }
    const rx::ReplaySubject<bool>& isUserAccountSubject() const { return isUserAccountSubject_; }
    // The Bool stored under `key` at subscription time (false when absent), then everything `subject` emits.
    rx::Observable<bool> keyChanges(const std::string& key, const rx::Observable<bool>& subject) const;

    const std::shared_ptr<foundation::UserDefaults>& defaults() const { return defaults_; }

    // Moves every secret an earlier version left in the clear in the user defaults into the keychain
    // (a copy the keychain already holds is only removed). Runs when the store is made and at launch;
    // each secret moves once per process.
    void moveSecretsToKeychain() const;

private:
    enum class Secret { apiJwtToken, apiJwtRefresh, appleIDIdentityToken };
    // The PIN flag's subject comes in made: the PinStorage part, built first, observes it.
    DefaultStorage(std::shared_ptr<foundation::UserDefaults> defaults, std::shared_ptr<foundation::Keychain> keychain,
                   rx::ReplaySubject<bool> isPinSetSubject);
    void bind();
    StoredSecret readSecret(Secret secret) const;
    // Whether the keychain holds the value (none: holds no item) afterwards.
    bool writeSecret(Secret secret, const std::optional<std::string>& value);
    bool writeSecret(const std::string& account, const std::optional<std::string>& value);
    // Where a sign-in keeps a token until the change is finished.
    static std::string stagedAccountOf(Secret secret);
    void dropStagedTokens();
    // Completes a committed change of account (its tokens into place, or gone; then the flag) and drops
    // tokens staged by an uncommitted one. At the store's opening and after each change; false while a
    // committed change could not be finished (its entry stays for the next opening).
    bool finishAccountChange();
    // Moves a secret an earlier version left in the user defaults into the keychain, once per process.
    void migrate(Secret secret) const;

    std::shared_ptr<foundation::UserDefaults> defaults_;
    std::shared_ptr<foundation::Keychain> keychain_;
    rx::DisposeBag disposeBag_;
    rx::PublishSubject<bool> widgetTutorialShownSubject_;
    rx::PublishSubject<bool> widgetTutorialProposedSubject_;
    rx::ReplaySubject<bool> isPinSetSubject_;
    rx::ReplaySubject<bool> isUserAccountSubject_{1};
    mutable std::array<std::once_flag, 3> migrated_;
};

}  // namespace vevizor
