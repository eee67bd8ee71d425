#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsPreviewViewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressViewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/DeletedAssetsViewModel.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AllContactsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AssetsPreviewEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CompressingAnalitycPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CompressingEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ContactsBackupAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/EmailVevizorAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/MergeContactPreviewEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewCompressVideoAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewMergeContactsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewOrganizeContactsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnimationTutorialEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnimationsAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnimationsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AssetsDeletingProgressEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CleanAssetsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/DeletedAssetsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ExtraToolAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ExtraToolMainEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewMainEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SecretStorageAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeMainEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeTrashBinAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeTrashEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/VideoDetailsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/VideoDetailsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/WidgetsAnalyticPresentable.hpp"

namespace vevizor {

namespace {

// Every value of `stream` becomes `event`.
template <class T, class Event>
rx::Observable<Event> always(const rx::Observable<T>& stream, Event event) {
    return stream.map([event](const T&) { return event; });
}

// The values of `stream` equal to `value`.
template <class T>
rx::Observable<T> only(const rx::Observable<T>& stream, T value) {
    return stream.filter([value](const T& v) { return v == value; });
}

// A Boolean state becomes one of two events.
template <class Event>
rx::Observable<Event> either(const rx::Observable<bool>& states, Event ifTrue, Event ifFalse) {
    return states.map([ifTrue, ifFalse](bool state) { return state ? ifTrue : ifFalse; });
}

// The answers of a screen's alerts of one kind, whatever count they carry.
rx::Observable<Action> answers(const AlertPresentable& viewModel, const Action& kind) {
    return viewModel.alertActionObservable().filter([kind](const Action& action) { return action.rawValue() == kind.rawValue(); });
}

using Carried = std::shared_ptr<const AnalyticsEvent>;

template <class Event>
Carried carried(Event event) {
    return std::make_shared<Event>(std::move(event));
}

// Events carried as values of the protocol: logging them needs nothing of the service, so the
// closure holds nothing; the subscription still ends with the service's bag.
void logCarried(const rx::Observable<Carried>& events, rx::DisposeBag& bag) {
    events.subscribe([](const Carried& event) {
              if (event) logAnalyticsEvent(*event);
          })
        .disposed(bag);
}

}  // namespace

void AnalyticsService::bindCleanAssetsAnalytics(const std::shared_ptr<CleanAssetsViewModel>& viewModel) {
    std::weak_ptr<CleanAssetsViewModel> weak = viewModel;
    auto screenName = [weak] {
        auto model = weak.lock();
        return model ? model->currentScreenName() : std::string();
    };
    using Event = CleanAssetsEvent;
    using Range = std::optional<CleanAssetsViewModel::DateRange>;

    bind(viewModel->viewWillAppearEvents().compactMap([weak](const rx::Unit&) -> std::optional<Event> {
        auto model = weak.lock();
        if (!model) return Event::view("", "");
        auto [kind, name] = model->viewEventNames();
        return Event::view(kind, name);
    }));
    bind(viewModel->output().backTap.map([screenName](const rx::Unit&) { return Event::backTap(screenName()); }));
    bind(viewModel->photoTapEvents().map([](const auto& e) { return Event::photoTap(std::get<0>(e).byte(), std::get<1>(e)); }));
    bind(viewModel->toggleAllSelectionEvents().map([](const auto& e) {
        return Event::toggleAllSelection(std::get<0>(e), std::get<1>(e), std::get<2>(e));
    }));
    bind(viewModel->toggleSectionSelectionEvents().map([](const auto& e) {
        return Event::toggleSectionSelection(std::get<0>(e), std::get<1>(e));
    }));
    bind(viewModel->toggleCellSelectionEvents().map([](const auto& e) {
        return Event::toggleCellSelection(std::get<0>(e).byte(), std::get<1>(e), std::get<2>(e));
    }));
    bind(viewModel->sortTapEvents().map([screenName](const rx::Unit&) { return Event::sortTap(screenName()); }));
    bind(viewModel->selectedRangeEvents().compactMap([weak](const Range& range) -> std::optional<Event> {
        if (!range) return std::nullopt;
        auto model = weak.lock();
        if (!model) return Event::selectedDateRange("", "", "");
        auto [name, from, to] = model->selectedDateRangeParameters(*range);
        return Event::selectedDateRange(name, from, to);
    }));
    bind(viewModel->cancelDateRangeSelectionEvents().map(
        [screenName](const rx::Unit&) { return Event::cancelDateRange(screenName()); }));
    bind(viewModel->filteredDataSourceEvents().compactMap(
        [screenName](const CleanAssetsViewModel::List& list) -> std::optional<Event> {
            if (list.size() >= 2) return std::nullopt;
            return Event::dateRangeEmptyView(screenName());
        }));
    bind(viewModel->output().showDatesPicker.map([screenName](const auto&) { return Event::dateRangeScreenView(screenName()); }));
    bind(viewModel->selectDatesTapEvents().map([weak](const rx::Unit&) {
        auto model = weak.lock();
        if (!model) return Event::toggleDateRange("", false);
        auto [name, isReset] = model->toggleDateRangeParameters();
        return Event::toggleDateRange(name, isReset);
    }));
    bind(viewModel->deletePhotosTapEvents().map([](const auto& e) {
        return Event::deletePhotosTap(std::get<0>(e), std::get<1>(e), std::get<2>(e));
    }));
    bind(viewModel->deleteAssetsEvents().map([screenName](const rx::Unit&) { return Event::deletePhotosAlert(screenName()); }));
    bind(viewModel->photosDeletedEvents().map([weak](bool deleted) {
        auto model = weak.lock();
        if (!model) return Event::deletePhotoAlertAction("", deleted);
        auto [name, flag] = model->screenNameAndFlag(deleted);
        return Event::deletePhotoAlertAction(name, flag);
    }));
}

void AnalyticsService::bindDeletingProgressAnalytics(const AssetsDeletingProgressViewModel& viewModel) {
    using Tap = AssetsDeletingProgressViewModel::Input::Tap;
    const rx::Observable<Tap> taps = viewModel.tapSubject;
    auto only = [taps](Tap tap) { return taps.filter([tap](Tap t) { return t == tap; }); };
    bind(always(viewModel.viewSubject.asObservable(), AssetsDeletingProgressEvent::view()));
    bind(always(only(Tap::back), AssetsDeletingProgressEvent::cancel()));
    bind(always(viewModel.terminateProcessViewSubject.asObservable(), TerminateProcessEvent::view()));
    bind(always(only(Tap::terminate), TerminateProcessEvent::terminate()));
    bind(always(only(Tap::keepDeleting), TerminateProcessEvent::keepDeleting()));
}

void AnalyticsService::bindDeletedAssetsAnalytics(const DeletedAssetsViewModel& viewModel, const DeletedAssetsEvent& shown) {
    bind(always(viewModel.viewObservable(), shown));
    bind(always(viewModel.gotItSubject.asObservable(), DeletedAssetsEvent::gotit()));
    bind(always(viewModel.howToEmptySubject.asObservable(), DeletedAssetsEvent::howToEmpty()));
    bind(always(viewModel.howToEmptyScreenViewSubject.asObservable(), HowToEmptyEvent(HowToEmptyEvent::Case::view)));
    bind(always(viewModel.closeSubject.asObservable(), HowToEmptyEvent(HowToEmptyEvent::Case::close)));
}

void AnalyticsService::bindMainAnalytics(const MainViewModel& viewModel) {
    using Tap = MainViewModel::Input::Tap;
    bind(always(viewModel.viewObservable(), NewMainEvent::view()));
    bind(viewModel.tapObservable().compactMap([](const Tap& tap) -> std::optional<NewMainEvent> {
        switch (tap) {
        case Tap::similarPhotos: return NewMainEvent::similarTap();
        case Tap::organizeVideos: return NewMainEvent::organizeVideosTap();
        case Tap::livePhotos: return NewMainEvent::livePhotosTap();
        case Tap::screenshots: return NewMainEvent::screenshotsTap();
        case Tap::manageContacts: return NewMainEvent::contactsTap();
        case Tap::openSettings: return NewMainEvent::gallerySettingsTap();
        default: return std::nullopt;
        }
    }));
}

void AnalyticsService::bindExtraToolsAnalytics(const ExtraToolAnalyticPresentable& viewModel) {
    bind(always(viewModel.viewObservable(), ExtraToolMainEvent::view()));
    logCarried(viewModel.openToolEvents(), disposeBag);
}

void AnalyticsService::bindVideoDetailsAnalytics(const VideoDetailsAnalyticsPresentable& viewModel) {
    using Tap = VideoDetailsAnalyticsPresentable::Tap;
    bind(always(viewModel.viewObservable(), VideoDetailsEvent(VideoDetailsEvent::Case::view)));
    bind(viewModel.tapObservable().map([](Tap tap) {
        return VideoDetailsEvent(tap == Tap::delete_ ? VideoDetailsEvent::Case::delete_ : VideoDetailsEvent::Case::compress);
    }));
}

void AnalyticsService::bindSwipeTrashBinAnalytics(const SwipeTrashBinAnalyticPresentable& viewModel) {
    const auto count = viewModel.itemCount();
    // The screen's first layout settles its grid before the count is read.
    bind(viewModel.viewObservable()
             .delay(0.05, rx::MainScheduler::instance())
             .withLatestFrom(count)
             .map([](const int64_t& quantity) { return SwipeTrashEvent::view(quantity); }));
    bind(always(viewModel.closeTaps(), SwipeTrashEvent::swipeTrashClose()));
    bind(always(viewModel.cellTaps(), SwipeTrashEvent::swipeTrashRestorePhoto()));
    bind(viewModel.emptyTrashTaps().withLatestFrom(count).map([](const int64_t& n) { return SwipeTrashEvent::swipeTrashEmpty(n); }));
    bind(viewModel.restoreAllTaps().withLatestFrom(count).map(
        [](const int64_t& n) { return SwipeTrashEvent::swipeTrashRestoreAll(n); }));
    bind(always(viewModel.deleteAssetsRequests(), SwipeTrashEvent::deletePhotosAlert()));
    bind(viewModel.photosDeleted().map([](bool deleted) { return SwipeTrashEvent::deletePhotoAlertAction(deleted); }));
}

void AnalyticsService::bindWidgetsAnalytics(const WidgetsAnalyticPresentable& viewModel) {
    bind(always(viewModel.viewObservable(), WidgetsEvent::view()));
    bind(viewModel.detailSelections().map([](const WidgetDetailSelection& selection) {
        return WidgetsEvent::contentSelected(selection.kind, selection.styleNumber, selection.detail);
    }));
    bind(always(answers(viewModel, Action::howToAdd()), WidgetsEvent::howToAddGo()));
    bind(always(answers(viewModel, Action::cancel()), WidgetsEvent::howToAddCancel()));
}

void AnalyticsService::bindWidgetPreviewAnalytics(const WidgetPreviewAnalyticPresentable& viewModel) {
    bind(always(viewModel.viewObservable(), WidgetPreviewEvent::view()));
    bind(viewModel.addTaps().map([](WidgetSize size) { return WidgetPreviewEvent::addTap(size); }));
    bind(always(viewModel.tutorialTaps(), WidgetPreviewEvent::helpTap()));
}

void AnalyticsService::bindWidgetTutorialAnalytics(const WidgetTutorialAnalyticPresentable& viewModel) {
    bind(always(viewModel.viewObservable(), WidgetTutorialEvent::view()));
    bind(viewModel.completedSeconds().map([](const int64_t& seconds) { return WidgetTutorialEvent::completed(seconds); }));
    bind(viewModel.playTaps().map([](PlayerState state) { return WidgetTutorialEvent::playTap(state); }));
}

void AnalyticsService::bindSecretStorageAnalytics(const SecretStorageAnalyticPresentable& viewModel) {
    using Event = SecretStorageEvent;
    using Tap = SecretStorageAnalyticPresentable::Tap;
    using AlertTap = SecretStorageAnalyticPresentable::GalleryAlertTap;
    const auto taps = viewModel.taps();
    auto tapped = [taps](Tap tap) { return taps.filter([tap](Tap t) { return t == tap; }); };

    bind(always(viewModel.viewObservable(), Event(Event::Case::view)));
    // The stored flag as it stands at the tap; an absent flag is no PIN.
    bind(tapped(Tap::lock).map([](Tap) { return Event::lock(!DefaultStorage::shared()->defaults()->boolForKey("isPinSet")); }));
    bind(always(tapped(Tap::addMedia), Event(Event::Case::addMedia)));
    bind(always(tapped(Tap::select), Event(Event::Case::select)));
    bind(viewModel.selectedIndexPaths()
             .distinctUntilChanged()
             .withLatestFrom(viewModel.isSelecting())
             .filter([](bool selecting) { return selecting; })
             .map([](bool) { return Event(Event::Case::selectItem); }));
    bind(always(viewModel.galleryViews(), Event(Event::Case::galleryView)));
    bind(viewModel.galleryAlertTaps().map([](AlertTap tap) {
        return Event(tap == AlertTap::remove ? Event::Case::galleryRemove : Event::Case::galleryCancel);
    }));
    bind(viewModel.toolbarTaps().map([](SecretToolbarTap tap) {
        return Event(tap == SecretToolbarTap::export_ ? Event::Case::export_ : Event::Case::delete_);
    }));
    bind(viewModel.addedItemCounts().map([](const int64_t& count) { return Event::galleryAddMedia(count); }));
    bind(always(viewModel.deleteConfirmations(), Event(Event::Case::confirmDelete)));
    bind(viewModel.viewWillAppear().withLatestFrom(viewModel.noPhotoAccess()).map([](const rx::Unit&) {
        return Event(Event::Case::noPhotoAccess);
    }));
    bind(always(viewModel.permissionsSettingsTaps(), Event(Event::Case::settings)));
}

void AnalyticsService::bindSecretAssetPreviewAnalytics(const SecretAssetPreviewAnalyticPresentable& viewModel) {
    using Event = SecretAssetPreviewEvent;
    bind(always(viewModel.viewObservable(), Event(Event::Case::view)));
    bind(viewModel.toolbarTaps().map([](SecretToolbarTap tap) {
        return Event(tap == SecretToolbarTap::export_ ? Event::Case::export_ : Event::Case::delete_);
    }));
    bind(always(viewModel.deleteConfirmations(), Event(Event::Case::confirmDelete)));
}

void AnalyticsService::bindPinAnalytics(const PinViewModelAnalyticPresentable& viewModel) {
    bind(always(viewModel.viewObservable(), SetPinEvent::view(viewModel.pinMode())));
    bind(always(viewModel.pinSavedObservable(), SetPinEvent::success()));
}

void AnalyticsService::bindAnimationsAnalytics(const AnimationsAnalyticPresentable& viewModel) {
    bind(always(viewModel.viewObservable(), AnimationsEvent::view()));
    bind(viewModel.animationTaps().map([](const std::string& name) { return AnimationsEvent::animationTap(name); }));
}

void AnalyticsService::bindAnimationPreviewAnalytics(const AnimationPreviewAnalyticPresentable& viewModel) {
    bind(always(viewModel.viewObservable(), AnimationPreviewEvent::view()));
    bind(always(viewModel.setAnimationTaps(), AnimationPreviewEvent::setAnimationTap()));
}

void AnalyticsService::bindAnimationTutorialAnalytics(const AnimationTutorialAnalyticPresentable& viewModel) {
    using Event = AnimationTutorialEvent;
    bind(viewModel.pageViews().map([](const std::string& page) { return Event::view(page); }));
    bind(viewModel.nextTaps().map([](const std::string& page) { return Event::nextTap(page); }));
    // The close button reports itself as going back.
    bind(viewModel.closeTaps().map([](const std::string& page) { return Event::backTap(page); }));
    bind(viewModel.skipTaps().map([](const std::string& page) { return Event::skipTap(page); }));
}

void AnalyticsService::bindSwipeMainAnalytics(const SwipeAnalyticPresentable& viewModel) {
    using Event = SwipeMainEvent;
    logCarried(always(viewModel.viewObservable(), carried(Event(Event::Case::view))), disposeBag);
    logCarried(always(viewModel.backRequests(), carried(Event(Event::Case::swipeMainHome))), disposeBag);
    logCarried(always(viewModel.trashBinTaps(), carried(Event(Event::Case::swipeMainTrash))), disposeBag);
    logCarried(viewModel.decisions().map([](const SwipeDecision& decision) {
        return carried(Event::swipeMainAction(decision.keep ? "keep" : "delete", decision.swiped ? "swipe" : "tap"));
    }),
               disposeBag);
}

void AnalyticsService::bindSwipeCalendarAnalytics(const SwipeCalendarAnalyticPresentable& viewModel) {
    using Event = SwipeCalendarMainEvent;
    using State = SwipeCalendarEmptyState;
    logCarried(viewModel.viewWillAppear().withLatestFrom(viewModel.currentSortOption()).map([](const std::string& sort) {
        return carried(Event::view(sort));
    }),
               disposeBag);
    logCarried(viewModel.appliedSorts().map([](const std::string& sort) { return carried(Event::sortApply(sort)); }),
               disposeBag);
    logCarried(viewModel.monthTaps().map([](const std::string& month) { return carried(Event::monthTap(month)); }),
               disposeBag);
    // A hidden state in between does not end a repeat.
    logCarried(viewModel.emptyStates()
                   .filter([](State state) { return state != State::hidden; })
                   .distinctUntilChanged()
                   .map([](State state) { return carried(Event::emptyView(state)); }),
               disposeBag);
    logCarried(always(viewModel.settingsTaps(), carried(Event(Event::Case::openSettings))), disposeBag);
}

void AnalyticsService::bindAssetsPreviewAnalytics(const AssetsPreviewViewModel& viewModel) {
    bind(always(viewModel.viewObservable(), AssetsPreviewEvent::view()));
    bind(always(viewModel.backObservable(), AssetsPreviewEvent::backTap()));
    bind(viewModel.cellTapPhotoType().map([](const std::string& type) { return AssetsPreviewEvent::cellTap(type); }));
}

void AnalyticsService::bindCompressVideoAnalytics(const NewCompressVideoAnalyticsPresentable& viewModel) {
    bind(always(viewModel.viewObservable(), CompressVideoEvent::view(viewModel.videoSize())));
    bind(viewModel.selectedCompressionMode().map([](CompressionMode mode) { return CompressVideoEvent::ratio(mode); }));
    bind(always(viewModel.compressTaps(), CompressVideoEvent::compress()));
}

void AnalyticsService::bindCompressingAnalytics(const CompressingAnalitycPresentable& viewModel) {
    using Event = CompressingEvent;
    bind(always(viewModel.viewObservable(), Event::view()));
    bind(always(viewModel.back(), Event::backTap()));
    bind(always(viewModel.alertObservable(), Event::alertView()));
    bind(always(answers(viewModel, Action::cancel()), Event::abortCancelTap()));
    bind(answers(viewModel, Action::stopCompressing()).withLatestFrom(viewModel.execution()).map([](const double& seconds) {
        return Event::abortTap(seconds);
    }));
}

void AnalyticsService::bindCompressingVideoAnalytics(const NewCompressingVideoAnalitycPresentable& viewModel) {
    using Event = NewCompressingVideoEvent;
    bind(always(viewModel.viewObservable(), Event::view()));
    bind(always(viewModel.back(), Event::back()));
    bind(always(viewModel.showAbortCompression(), Event::modalView()));
    bind(viewModel.abortTaps().map([](const double& seconds) { return Event::modalAbortTap(seconds); }));
    bind(always(viewModel.abortCancelTaps(), Event::modalCancelTap()));
}

void AnalyticsService::bindCompressionResultAnalytics(const CompressionResultAnalitycPresentable& viewModel) {
    using Event = CompressionResultEvent;
    bind(always(viewModel.viewObservable(), Event::view()));
    bind(always(viewModel.back(), Event::backTap()));
    bind(always(viewModel.originalPlayTaps(), Event::originalPlayTap()));
    bind(always(viewModel.compressedPlayTaps(), Event::compressedPlayTap()));
    bind(always(viewModel.saveTaps(), Event::saveTap()));
    bind(always(answers(viewModel, Action::replace()), Event::replaceAlertTap()));
    bind(always(answers(viewModel, Action::keepBoth()), Event::keepBothAlertTap()));
    bind(always(answers(viewModel, Action::save()), Event::saveAlertTap()));
    bind(viewModel.videoSaved().map([](const CompressionVideoAnalyticResult& result) { return Event::videoSaved(result); }));
}

void AnalyticsService::bindCompressionResultAnalytics(const NewCompressionResultAnalyticsPresentable& viewModel) {
    using Event = NewCompressionResultEvent;
    using Tap = NewCompressionResultAnalyticsPresentable::Tap;
    bind(always(viewModel.viewObservable(), Event::view()));
    bind(viewModel.taps().map([](Tap tap) {
        switch (tap) {
        case Tap::back: return Event::back();
        case Tap::play: return Event::play();
        case Tap::replace: return Event::replace();
        case Tap::keepBoth: return Event::keepBoth();
        case Tap::discard: return Event::discard();
        case Tap::cancelDiscard: return Event::cancelDiscard();
        case Tap::deleteConfirmed: return Event::deleteConfirmed();
        case Tap::deleteCancel: return Event::deleteCancel();
        }
        return Event::back();
    }));
    bind(always(viewModel.deleteModalViews(), Event::deleteModalView()));
    bind(viewModel.videoSaved().map([](const CompressionVideoAnalyticResult& result) { return Event::videoSaved(result); }));
}

void AnalyticsService::bindNewOrganizeContactsAnalytics(const NewOrganizeContactsAnalyticsPresentable& viewModel) {
    using Event = NewOrganizeContactsEvent;
    bind(always(viewModel.viewObservable(), Event::view()));
    bind(viewModel.selectedOption().map([](const NewOrganizeContactsOption& option) { return Event::option(option); }));
    bind(always(viewModel.back(), Event::back()));
}

void AnalyticsService::bindDuplicateContactsAnalytics(const DuplicateContactsAnalyticsPresentable& viewModel) {
    using Event = DuplicateContactsEvent;
    bind(always(viewModel.viewObservable(), Event::view()));
    bind(viewModel.selectedOption().map([](const DuplicateContactsOption& option) { return Event::option(option); }));
    bind(always(viewModel.back(), Event::back()));
}

void AnalyticsService::bindNewMergeContactsAnalytics(const NewMergeContactsAnalyticsPresentable& viewModel) {
    using Event = MergeContactsEvent;
    const auto type = viewModel.mergeType();
    bind(always(viewModel.viewObservable(), Event::view(type)));
    bind(always(viewModel.back(), Event::back(type)));
    bind(either(viewModel.selectAll(), Event::grandSelect(type), Event::grandDeselect(type)));
    bind(either(viewModel.sectionSelected(), Event::sectionSelect(type), Event::sectionDeselect(type)));
    bind(either(viewModel.someItemSelected(), Event::contactSelect(type), Event::contactDeselect(type)));
    bind(always(viewModel.showSystemContactPreview(), Event::contactTap(type)));
    bind(viewModel.showMergePreview().withLatestFrom(viewModel.mergeSelectionGroupCount()).map([type](const int64_t& groups) {
        return Event::merge(groups, type);
    }));
}

void AnalyticsService::bindMergeContactPreviewAnalytics(const MergeContactPreviewAnalyticsPresentable& viewModel) {
    using Event = MergeContactPreviewEvent;
    const auto type = viewModel.mergeType();
    bind(always(viewModel.viewObservable(), Event::view(type)));
    bind(always(only(viewModel.backWithPerformedMerge(), false), Event::back(type)));
    bind(always(viewModel.removePreviewContact(), Event::contactClose(type)));
    bind(always(viewModel.showSystemContactPreview(), Event::contactTap(type)));
    bind(viewModel.mergeTap().withLatestFrom(viewModel.contactsCountAfterMerge()).map([type](const int64_t& count) {
        return Event::merge(count, type);
    }));
    bind(always(viewModel.alertObservable(), Event::mergeModal(type)));
    bind(viewModel.mergeSelected().map([type](const int64_t& count) { return Event::mergeSelectedContacts(count, type); }));
    bind(always(answers(viewModel, Action::cancel()), Event::mergeCancel(type)));
    bind(always(viewModel.mergeSystemModalShown(), Event::mergeSystemModal(type)));
    bind(always(viewModel.mergeDeniedOnSystemModal(), Event::mergeSystemModalDenied(type)));
    bind(always(viewModel.mergeConfirmationOnSystemModal(), Event::mergeSystemModalAllowed(type)));
    bind(always(viewModel.showBackupProposalModal(), Event::backupProposalModal(type)));
    bind(either(viewModel.resultBackupProposalModal(), Event::backupProposalModalCreate(type),
                Event::backupProposalModalDiscard(type)));
}

namespace {

// The selection and deletion events both contact lists report, in one order.
template <class Event>
void bindContactsList(AnalyticsService& service, const ContactsListAnalyticsPresentable& viewModel) {
    service.bind(always(viewModel.viewObservable(), Event::view()));
    service.bind(always(viewModel.back(), Event::back()));
    service.bind(viewModel.deleteTap().withLatestFrom(viewModel.selectedCount()).map([](const int64_t& count) {
        return Event::delete_(count);
    }));
    service.bind(viewModel.selectAll().map([](bool selected) { return Event::selectAll(selected); }));
    service.bind(viewModel.someItemSelected().map([](bool selected) { return Event::someItemSelected(selected); }));
    service.bind(always(answers(viewModel, Action::cancel()), Event::cancelDelete()));
}

}  // namespace

void AnalyticsService::bindNewIncompleteContactsAnalytics(const NewIncompleContactsAnalyticsPresentable& viewModel) {
    using Event = NewIncompletedContactsEvent;
    bindContactsList<Event>(*this, viewModel);
    bind(answers(viewModel, Action::deleteCount(0)).map([](const Action& action) { return Event::deleteCount(action.count()); }));
}

void AnalyticsService::bindAllContactsAnalytics(const AllContactsAnalyticsPresentable& viewModel) {
    using Event = AllContactsEvent;
    bindContactsList<Event>(*this, viewModel);
    bind(viewModel.deleteContactsModalTap().map([](const int64_t& count) { return Event::deleteCount(count); }));
    bind(always(viewModel.showBackupProposalModal(), Event::backupProposalModal()));
    bind(either(viewModel.resultBackupProposalModal(), Event::backupProposalModalCreate(), Event::backupProposalModalDiscard()));
}

void AnalyticsService::bindContactsBackupAnalytics(const ContactsBackupAnalyticsPresentable& viewModel) {
    using Event = ContactsBackupEvent;
    bind(viewModel.viewObservable().withLatestFrom(viewModel.backupCount()).map([](const int64_t& count) {
        return Event::view(count);
    }));
    bind(always(viewModel.back(), Event::back()));
    bind(always(viewModel.createBackup(), Event::backCreation()));
    bind(always(viewModel.selectedBackup(), Event::backupSelected()));
    bind(always(viewModel.backupCompletionModalWasShown(), Event::backupCompletionModal()));
    bind(always(viewModel.backDeletionActionWasRevealed(), Event::backupDeletionWasRevealed()));
    // One appearance of the question is both the row's delete tap and the question's showing.
    bind(always(viewModel.backDeletionModalAppeared(), Event::backupDeletion()));
    bind(always(viewModel.backDeletionModalAppeared(), BackupDeleteModalEvent::backupDeletionModal()));
    bind(always(viewModel.backupDeletionConfirmationOnSystemModal(), BackupDeleteModalEvent::backupDeletionAllowed()));
    bind(always(viewModel.backupDeletionDenialOnSystemModal(), BackupDeleteModalEvent::backupDeletionDenied()));
}

void AnalyticsService::bindAllBackupedContactsAnalytics(const AllBackupedContactsAnalyticsPresentable& viewModel) {
    using Event = BackupContactsPreviewEvent;
    using Modal = BackupRestoreModalEvent;
    bind(always(viewModel.viewObservable(), Event::view()));
    bind(always(only(viewModel.backWithPerformedRestoration(), false), Event::back()));
    bind(always(viewModel.backupRestoreTapped(), Event::backupRestore()));
    bind(always(viewModel.showSystemRestoreBackupConfirmingModal(), Modal::backupRestoreModal()));
    bind(always(viewModel.restoreBackupConfirmationOnSystemModal(), Modal::backupRestoreAllowed()));
    bind(always(viewModel.restoreBackupDenialOnSystemModal(), Modal::backupRestoreDenied()));
    bind(always(viewModel.backupRestorationCompletionModalWasShown(), Event::backupSuccessfulRestorationModal()));
    bind(viewModel.backupRestorationFailed().map([](const std::string& details) { return Event::backupRestorationFailed(details); }));
}

void AnalyticsService::bindEmailVevizorAnalytics(const EmailVevizorAnalyticsPresentable& viewModel) {
    using Event = EmailVevizorEvent;
    using Tap = EmailVevizorAnalyticsPresentable::Tap;
    const auto taps = viewModel.taps();
    // Until the flag is known the user counts as not signed in.
    bind(viewModel.viewObservable().withLatestFrom(viewModel.isUserAuthorized().startWith(false)).map([](bool signedIn) {
        return Event::email_vevizor_screen_view(signedIn ? "logged" : "not_logged");
    }));
    bind(always(only(taps, Tap::fakeSenders), Event(Event::Case::fake_emails_tap)));
    bind(always(viewModel.cellUnsubscribeTaps(), Event(Event::Case::email_unsubscribe_tap)));
    bind(always(only(viewModel.signInResults(), false), Event(Event::Case::google_sign_in_access_denied)));
    bind(always(only(viewModel.signInResults(), true), Event(Event::Case::google_sign_in_access_granted)));
    bind(always(viewModel.signInModalViews(), Event(Event::Case::google_sign_in_modal_view)));
    bind(always(only(taps, Tap::googleSignIn), Event(Event::Case::sign_in_with_google_tap)));
    bind(always(only(taps, Tap::settings), Event(Event::Case::email_vevizor_settings_tap)));
}

void AnalyticsService::bindEmailVevizorCellAnalytics(const EmailVevizorCellAnalyticsPresentable& viewModel) {
    using Event = EmailVevizorEvent;
    using Tap = EmailVevizorCellAnalyticsPresentable::Tap;
    using State = EmailVevizorCellAnalyticsPresentable::UnsubscribeState;
    bind(viewModel.taps().map([](Tap tap) {
        switch (tap) {
        case Tap::keep: return Event(Event::Case::email_keep_tap);
        case Tap::undo: return Event(Event::Case::email_unsubscribe_undo_tap);
        case Tap::tryAgain: return Event(Event::Case::email_unsubscribe_retry_tap);
        }
        return Event(Event::Case::email_unsubscribe_retry_tap);
    }));
    bind(viewModel.unsubscribeStates().compactMap([](State state) -> std::optional<Event> {
        if (state == State::unsubscribed) return Event(Event::Case::email_unsubscribe_success);
        if (state == State::failed) return Event(Event::Case::email_unsubscribe_fail);
        return std::nullopt;
    }));
}

namespace {

void bindEmailChoices(AnalyticsService& service, const EmailUnsubscribeChoicesAnalyticsPresentable& viewModel) {
    using Event = EmailVevizorEvent;
    service.bind(always(viewModel.isMoveEmailsToTrashSelected(), Event(Event::Case::email_move_to_trash_tap)));
    service.bind(always(viewModel.isDoNotAskForConfirmationAgainSelected(), Event(Event::Case::email_do_not_ask_tap)));
}

}  // namespace

void AnalyticsService::bindEmailUnsubscribeConfirmationAnalytics(const EmailUnsubscribeConfirmationAnalyticsPresentable& viewModel) {
    using Event = EmailVevizorEvent;
    bindEmailChoices(*this, viewModel);
    bind(always(viewModel.cancelTaps(), Event(Event::Case::email_unsubscribe_cancel_tap)));
    bind(viewModel.confirmedSettings().map([](const EmailUnsubscribeChoices& choices) {
        return Event::email_unsubscribe_continue_tap(choices.moveMessagesToTrash, choices.dontAskConfirmationAgain);
    }));
}

void AnalyticsService::bindEmailUnsubscribeSettingsAnalytics(const EmailUnsubscribeSettingsAnalyticsPresentable& viewModel) {
    bindEmailChoices(*this, viewModel);
    bind(viewModel.appliedSettings().map([](const EmailUnsubscribeChoices& choices) {
        return EmailVevizorEvent::email_settings_apply_tap(choices.moveMessagesToTrash, choices.dontAskConfirmationAgain);
    }));
}

void AnalyticsService::bindSettingsAnalytics(const SettingsAnalyticPresentable& viewModel) {
    using Event = SettingsEvent;
    using Field = SettingsField::Case;
    const auto fields = viewModel.showFieldDetail();
    bind(always(viewModel.viewObservable(), Event(Event::Case::view)));
    bind(fields.compactMap([](const SettingsField& field) -> std::optional<Event> {
        switch (field.fieldCase) {
        case Field::app: return Event::appTap(rawValue(field.app));
        case Field::siri: return Event(Event::Case::siri);
        case Field::about: return Event(Event::Case::aboutTap);
        case Field::share: return Event(Event::Case::shareAppTap);
        case Field::feedback: return Event(Event::Case::leaveFeedbackTap);
        case Field::rate: return Event(Event::Case::rateAppTap);
        case Field::terms: return Event::policyTap(HyperLink::terms);
        case Field::billing: return Event::policyTap(HyperLink::billing);
        case Field::privacy: return Event::policyTap(HyperLink::privacy);
        case Field::deleteAccount: return Event(Event::Case::deleteAccountTap);
        default: return std::nullopt;
        }
    }));
    // The e-mail rows report as the e-mail vevizor's events.
    bind(fields.compactMap([](const SettingsField& field) -> std::optional<EmailVevizorEvent> {
        if (field.fieldCase == Field::logIn) return EmailVevizorEvent(EmailVevizorEvent::Case::email_log_in_tap);
        if (field.fieldCase == Field::logOut) return EmailVevizorEvent(EmailVevizorEvent::Case::email_log_out_tap);
        return std::nullopt;
    }));
}

}  // namespace vevizor
