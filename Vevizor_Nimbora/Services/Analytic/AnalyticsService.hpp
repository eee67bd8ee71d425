#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/Services/AppsFlyer.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsServiceProtocol.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsViewModelBindable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/OnboardingAnalyticsBindable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SliderEvent.hpp"

namespace vevizor {

class AssetsDeletingProgressViewModel;
class AssetsPreviewViewModel;
class CleanAssetsViewModel;
class DeletedAssetsEvent;
class DeletedAssetsViewModel;
class MainAnalyticsPresentable;

// The card slider's moments, as its view model exposes them.
class SliderAnalyticPresentable {
public:
    virtual ~SliderAnalyticPresentable() = default;
    // The page on screen; nothing while there is no page.
    virtual rx::Observable<SliderEvent::Page> currentItem() const = 0;
    virtual rx::Observable<rx::Unit> skipTaps() const = 0;
    virtual rx::Observable<rx::Unit> continueTaps() const = 0;
    virtual rx::Observable<SlideDirection> slides() const = 0;
};

// The app's analytics facade: launch set-up, user identity and properties, the attribution client's
// delegate, and the bindings that turn screen moments into logged events. Every subscription it makes
// lives in its `disposeBag`, so bindings last exactly as long as the instance.
class AnalyticsService final : public foundation::Object,
                               public AnalyticsServiceProtocol,
                               public AnalyticsViewModelBindable,
                               public ColorFactsAnalyticsViewModelBindable,
                               public DiscountedPriceDueDateAnalyticsViewModelBindable,
                               public DueDateAnalyticsViewModelBindable,
                               public DueDateOldAnalyticsViewModelBindable,
                               public MechanicsStoriesAnalyticsViewModelBindable,
                               public MixScreensAnalyticsViewModelBindable,
                               public OverheatingOnboardingAnalyticsViewModelBindable,
                               public PaywallAdaptationDueDateAnalyticsViewModelBindable,
                               public TierCompareAnalyticsViewModelBindable,
                               public TierCompareScrollAnalyticsViewModelBindable,
                               public sdk::AppsFlyerDelegate {
public:
    static std::shared_ptr<AnalyticsService> make() { return std::shared_ptr<AnalyticsService>(new AnalyticsService()); }

    // Sends the stored ad-click record to the backend user: the shared device service's update unless
    // another is installed (tests, the dependency container).
    using CapiUpdate = std::function<rx::Observable<rx::Unit>()>;
    static void setCapiUpdateResolver(std::function<CapiUpdate()> resolver);

    // AnalyticsServiceProtocol
    void application(const std::shared_ptr<foundation::Object>& application,
                     const foundation::Value::Dictionary& launchOptions) override;
    void setUserIdentity(const AuthorizationUserInfo& user) override;
    void handleAuthorizedUser(const AuthorizationUserInfo& user) override;
    void setUserProperty(UserProperty property, const foundation::Value& value) override;
    void incrementUserProperty(UserProperty property) override;

    // Attribution callbacks, on the attribution client's delegate queue.
    void onConversionDataSuccess(const sdk::Parameters& conversionData) override;
    void onConversionDataFail(const foundation::Error& error) override;
    void onAppOpenAttribution(const sdk::Parameters& attribution) override;
    void onAppOpenAttributionFailure(const foundation::Error& error) override;

    // Logs every event `events` emits, on the emitting thread, for as long as this service lives. The
    // subscription does not keep the service alive.
    template <class Event>
    void bind(const rx::Observable<Event>& events) {
        std::weak_ptr<AnalyticsService> weak = weakAs<AnalyticsService>();
        events
            .subscribe([weak](const Event& event) {
                if (weak.lock()) logAnalyticsEvent(event);
            })
            .disposed(disposeBag);
    }
    // The same, for as long as `bag` holds the binding (and this service lives).
    template <class Event>
    void bind(const rx::Observable<Event>& events, rx::DisposeBag& bag) {
        std::weak_ptr<AnalyticsService> weak = weakAs<AnalyticsService>();
        events
            .subscribe([weak](const Event& event) {
                if (weak.lock()) logAnalyticsEvent(event);
            })
            .disposed(bag);
    }
    // The same for streams that mix events of several enumerations.
    void bindEvents(const rx::Observable<std::shared_ptr<const AnalyticsEvent>>& events);

    // Page views, skips, continues and swipes of the card slider, each reporting the page on screen;
    // the bindings live in `bag`, the view model's own.
    void bindSliderViewModelAnalytics(const SliderAnalyticPresentable& viewModel, rx::DisposeBag& bag);

    // The onboarding flows' binders: page views and continue taps, in this service's bag.
    void bindSliderItemViews(const rx::Observable<SliderEvent::Page>& currentItems) override;
    void bindContinueTaps(const rx::Observable<SliderEvent::Page>& continueTappedItems) override;

    // The screens whose own view model is bound; each is defined beside its screen, in the flows.
    // The cleaning grid; the view model is held weakly (its screen names follow its current state).
    void bindCleanAssetsAnalytics(const std::shared_ptr<CleanAssetsViewModel>& viewModel);
    // The sliced flow's grid: the same fifteen events, named by the sliced screen type.
    void bindNewCleanAssetsAnalytics(const std::shared_ptr<CleanAssetsViewModel>& viewModel);
    void bindDeletingProgressAnalytics(const AssetsDeletingProgressViewModel& viewModel);
    // `shown` is the result screen's view event, with the figures of the deletion it reports.
    void bindDeletedAssetsAnalytics(const DeletedAssetsViewModel& viewModel, const DeletedAssetsEvent& shown);
    void bindMainAnalytics(const MainAnalyticsPresentable& viewModel);
    // The preview pager opened from a grid.
    void bindAssetsPreviewAnalytics(const AssetsPreviewViewModel& viewModel);

    // AnalyticsViewModelBindable
    void bindExtraToolsAnalytics(const ExtraToolAnalyticPresentable& viewModel) override;
    void bindVideoDetailsAnalytics(const VideoDetailsAnalyticsPresentable& viewModel) override;
    void bindSwipeTrashBinAnalytics(const SwipeTrashBinAnalyticPresentable& viewModel) override;
    void bindSwipeMainAnalytics(const SwipeAnalyticPresentable& viewModel) override;
    void bindSwipeCalendarAnalytics(const SwipeCalendarAnalyticPresentable& viewModel) override;
    void bindWidgetsAnalytics(const WidgetsAnalyticPresentable& viewModel) override;
    void bindWidgetPreviewAnalytics(const WidgetPreviewAnalyticPresentable& viewModel) override;
    void bindWidgetTutorialAnalytics(const WidgetTutorialAnalyticPresentable& viewModel) override;
    void bindSecretStorageAnalytics(const SecretStorageAnalyticPresentable& viewModel) override;
    void bindSecretAssetPreviewAnalytics(const SecretAssetPreviewAnalyticPresentable& viewModel) override;
    void bindPinAnalytics(const PinViewModelAnalyticPresentable& viewModel) override;
    void bindAnimationsAnalytics(const AnimationsAnalyticPresentable& viewModel) override;
    void bindAnimationPreviewAnalytics(const AnimationPreviewAnalyticPresentable& viewModel) override;
    void bindAnimationTutorialAnalytics(const AnimationTutorialAnalyticPresentable& viewModel) override;
    void bindCompressVideoAnalytics(const NewCompressVideoAnalyticsPresentable& viewModel) override;
    void bindCompressingAnalytics(const CompressingAnalitycPresentable& viewModel) override;
    void bindCompressingVideoAnalytics(const NewCompressingVideoAnalitycPresentable& viewModel) override;
    void bindCompressionResultAnalytics(const CompressionResultAnalitycPresentable& viewModel) override;
    void bindCompressionResultAnalytics(const NewCompressionResultAnalyticsPresentable& viewModel) override;
    void bindNewOrganizeContactsAnalytics(const NewOrganizeContactsAnalyticsPresentable& viewModel) override;
    void bindDuplicateContactsAnalytics(const DuplicateContactsAnalyticsPresentable& viewModel) override;
    void bindNewMergeContactsAnalytics(const NewMergeContactsAnalyticsPresentable& viewModel) override;
    void bindMergeContactPreviewAnalytics(const MergeContactPreviewAnalyticsPresentable& viewModel) override;
    void bindNewIncompleteContactsAnalytics(const NewIncompleContactsAnalyticsPresentable& viewModel) override;
    void bindAllContactsAnalytics(const AllContactsAnalyticsPresentable& viewModel) override;
    void bindContactsBackupAnalytics(const ContactsBackupAnalyticsPresentable& viewModel) override;
    void bindAllBackupedContactsAnalytics(const AllBackupedContactsAnalyticsPresentable& viewModel) override;
    void bindEmailVevizorAnalytics(const EmailVevizorAnalyticsPresentable& viewModel) override;
    void bindEmailVevizorCellAnalytics(const EmailVevizorCellAnalyticsPresentable& viewModel, rx::DisposeBag& bag) override;
    void bindEmailUnsubscribeConfirmationAnalytics(const EmailUnsubscribeConfirmationAnalyticsPresentable& viewModel) override;
    void bindEmailUnsubscribeSettingsAnalytics(const EmailUnsubscribeSettingsAnalyticsPresentable& viewModel) override;
    void bindSettingsAnalytics(const SettingsAnalyticPresentable& viewModel) override;

    rx::DisposeBag disposeBag;

private:
    AnalyticsService() = default;
    void uploadCapi();
};

// Adds "<test>_<group>" to the stored list "abtest" once, in first-seen order.
void appendABTestEntry(const std::string& entry);

}  // namespace vevizor
