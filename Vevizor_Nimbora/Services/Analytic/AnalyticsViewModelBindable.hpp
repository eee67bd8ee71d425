#pragma once

#include <memory>

namespace vevizor {

class AnimationPreviewAnalyticPresentable;
class AnimationTutorialAnalyticPresentable;
class AnimationsAnalyticPresentable;
class AssetsDeletingProgressViewModel;
class CleanAssetsViewModel;
class DeletedAssetsEvent;
class DeletedAssetsViewModel;
class ExtraToolAnalyticPresentable;
class MainViewModel;
class PinViewModelAnalyticPresentable;
class SecretAssetPreviewAnalyticPresentable;
class SecretStorageAnalyticPresentable;
class SwipeAnalyticPresentable;
class SwipeCalendarAnalyticPresentable;
class SwipeTrashBinAnalyticPresentable;
class VideoDetailsAnalyticsPresentable;
class WidgetPreviewAnalyticPresentable;
class WidgetTutorialAnalyticPresentable;
class WidgetsAnalyticPresentable;

// One binding per screen that reports analytics: the coordinator that builds the screen hands over
// its view model, and every moment the screen exposes becomes one logged event for as long as the
// service that made the binding lives. Bindings never keep the service alive, add nothing to an
// event's parameters and never delay, merge or drop repeats. Logging happens on the emitting thread.
class AnalyticsViewModelBindable {
public:
    virtual ~AnalyticsViewModelBindable() = default;

    // The cleaning grid; the view model is held weakly (its screen names follow its current state).
    virtual void bindCleanAssetsAnalytics(const std::shared_ptr<CleanAssetsViewModel>& viewModel) = 0;
    virtual void bindDeletingProgressAnalytics(const AssetsDeletingProgressViewModel& viewModel) = 0;
    // `shown` is the result screen's view event, with the figures of the deletion it reports.
    virtual void bindDeletedAssetsAnalytics(const DeletedAssetsViewModel& viewModel, const DeletedAssetsEvent& shown) = 0;
    virtual void bindMainAnalytics(const MainViewModel& viewModel) = 0;
    virtual void bindExtraToolsAnalytics(const ExtraToolAnalyticPresentable& viewModel) = 0;
    virtual void bindVideoDetailsAnalytics(const VideoDetailsAnalyticsPresentable& viewModel) = 0;
    virtual void bindSwipeTrashBinAnalytics(const SwipeTrashBinAnalyticPresentable& viewModel) = 0;
    virtual void bindSwipeMainAnalytics(const SwipeAnalyticPresentable& viewModel) = 0;
    // An empty state is reported once until another one replaces it.
    virtual void bindSwipeCalendarAnalytics(const SwipeCalendarAnalyticPresentable& viewModel) = 0;
    virtual void bindWidgetsAnalytics(const WidgetsAnalyticPresentable& viewModel) = 0;
    virtual void bindWidgetPreviewAnalytics(const WidgetPreviewAnalyticPresentable& viewModel) = 0;
    virtual void bindWidgetTutorialAnalytics(const WidgetTutorialAnalyticPresentable& viewModel) = 0;
    // The lock tap reports whether a PIN is set at that moment (the stored flag).
    virtual void bindSecretStorageAnalytics(const SecretStorageAnalyticPresentable& viewModel) = 0;
    virtual void bindSecretAssetPreviewAnalytics(const SecretAssetPreviewAnalyticPresentable& viewModel) = 0;
    virtual void bindPinAnalytics(const PinViewModelAnalyticPresentable& viewModel) = 0;
    virtual void bindAnimationsAnalytics(const AnimationsAnalyticPresentable& viewModel) = 0;
    virtual void bindAnimationPreviewAnalytics(const AnimationPreviewAnalyticPresentable& viewModel) = 0;
    virtual void bindAnimationTutorialAnalytics(const AnimationTutorialAnalyticPresentable& viewModel) = 0;
};

}  // namespace vevizor
