#pragma once

#include <memory>

namespace vevizor {

class AllBackupedContactsAnalyticsPresentable;
class AllContactsAnalyticsPresentable;
class AnimationPreviewAnalyticPresentable;
class AnimationTutorialAnalyticPresentable;
class AnimationsAnalyticPresentable;
class CompressingAnalitycPresentable;
class CompressionResultAnalitycPresentable;
class ContactsBackupAnalyticsPresentable;
class DuplicateContactsAnalyticsPresentable;
class EmailUnsubscribeConfirmationAnalyticsPresentable;
class EmailUnsubscribeSettingsAnalyticsPresentable;
class EmailVevizorAnalyticsPresentable;
class EmailVevizorCellAnalyticsPresentable;
class ExtraToolAnalyticPresentable;
class MergeContactPreviewAnalyticsPresentable;
class NewCompressVideoAnalyticsPresentable;
class NewCompressingVideoAnalitycPresentable;
class NewCompressionResultAnalyticsPresentable;
class NewIncompleContactsAnalyticsPresentable;
class NewMergeContactsAnalyticsPresentable;
class NewOrganizeContactsAnalyticsPresentable;
class PinViewModelAnalyticPresentable;
class SecretAssetPreviewAnalyticPresentable;
class SecretStorageAnalyticPresentable;
class SettingsAnalyticPresentable;
class SwipeAnalyticPresentable;
class SwipeCalendarAnalyticPresentable;
class SwipeTrashBinAnalyticPresentable;
class VideoDetailsAnalyticsPresentable;
class WidgetPreviewAnalyticPresentable;
class WidgetTutorialAnalyticPresentable;
class WidgetsAnalyticPresentable;

// One binding per screen that reports analytics through a presentable of this folder (screens bound
// through their own view model have theirs beside them): the coordinator that builds the screen hands
// over its view model, and every moment the screen exposes becomes one logged event for as long as the
// service that made the binding lives. Bindings never keep the service alive, add nothing to an
// event's parameters and merge nothing; only the trash bin's showing waits (for its grid), and only
// the vault grid's item taps and the calendar's empty states drop repeats. Logging happens on the
// emitting thread.
class AnalyticsViewModelBindable {
public:
    virtual ~AnalyticsViewModelBindable() = default;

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
    // The video's size is read once: it is the screen's for its whole life.
    virtual void bindCompressVideoAnalytics(const NewCompressVideoAnalyticsPresentable& viewModel) = 0;
    // An abort reports the seconds the compression had run.
    virtual void bindCompressingAnalytics(const CompressingAnalitycPresentable& viewModel) = 0;
    virtual void bindCompressingVideoAnalytics(const NewCompressingVideoAnalitycPresentable& viewModel) = 0;
    // Both generations of the result screen, each through its own presentable.
    virtual void bindCompressionResultAnalytics(const CompressionResultAnalitycPresentable& viewModel) = 0;
    virtual void bindCompressionResultAnalytics(const NewCompressionResultAnalyticsPresentable& viewModel) = 0;
    virtual void bindNewOrganizeContactsAnalytics(const NewOrganizeContactsAnalyticsPresentable& viewModel) = 0;
    virtual void bindDuplicateContactsAnalytics(const DuplicateContactsAnalyticsPresentable& viewModel) = 0;
    // A merge reports the number of groups selected, not of contacts.
    virtual void bindNewMergeContactsAnalytics(const NewMergeContactsAnalyticsPresentable& viewModel) = 0;
    virtual void bindMergeContactPreviewAnalytics(const MergeContactPreviewAnalyticsPresentable& viewModel) = 0;
    // A delete tap before anything was ever selected reports nothing.
    virtual void bindNewIncompleteContactsAnalytics(const NewIncompleContactsAnalyticsPresentable& viewModel) = 0;
    virtual void bindAllContactsAnalytics(const AllContactsAnalyticsPresentable& viewModel) = 0;
    // The showing reports the number of backups listed at that moment.
    virtual void bindContactsBackupAnalytics(const ContactsBackupAnalyticsPresentable& viewModel) = 0;
    virtual void bindAllBackupedContactsAnalytics(const AllBackupedContactsAnalyticsPresentable& viewModel) = 0;
    // The showing reports whether a Google account is signed in at that moment.
    virtual void bindEmailVevizorAnalytics(const EmailVevizorAnalyticsPresentable& viewModel) = 0;
    // A sender row's events, bound in the row's own bag: they end with the row.
    virtual void bindEmailVevizorCellAnalytics(const EmailVevizorCellAnalyticsPresentable& viewModel, rx::DisposeBag& bag) = 0;
    virtual void bindEmailUnsubscribeConfirmationAnalytics(const EmailUnsubscribeConfirmationAnalyticsPresentable& viewModel) = 0;
    virtual void bindEmailUnsubscribeSettingsAnalytics(const EmailUnsubscribeSettingsAnalyticsPresentable& viewModel) = 0;
    // Rows without an event of their own (the PIN switch, changing the PIN) report nothing.
    virtual void bindSettingsAnalytics(const SettingsAnalyticPresentable& viewModel) = 0;
};

}  // namespace vevizor
