/*
 * Runs the home flow. start builds the view model and the controller, binds analytics, makes the
 * controller the router's root and then subscribes to the model's navigation streams. Child flows
 * start through flatMapLatest, so a newer event on a stream drops the subscription to the flow
 * that the same stream started before. The four cleaning tiles share one helper that picks the
 * sliced or the classic flow by a cached flag; the other streams lead to other apps, contacts, the
 * system's settings and, after onboarding, the reminders modal.
 */
#include "Vevizor_Nimbora/Flows/Main/MainCoordinator.hpp"

#include "Platform/Services/Amplitude.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Factories/ModuleFactoryImp.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainController.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainViewModel.hpp"
#include "Vevizor_Nimbora/Flows/NewCleanAssets/NewCleanAssetsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Settings/OtherApps/OtherAppsPromotion.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SetCleaningRemindersView.hpp"
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraToolsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/NewOrganizeContactsCoordinator.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAssetsFacade.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Analytic/InstallTimeTracker.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewMainEvent.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"

namespace vevizor {

namespace {

using MainTap = MainViewModel::Input::Tap;

}  // namespace

// Does nothing when the settings address can't be parsed or the system can't open it. It needs no
// coordinator, so the settings subscription can call it directly.
void openAppSettings() {
    auto& application = ui::Application::shared();
    auto url = foundation::URL::string(ui::Application::openSettingsURLString);
    if (url && application.canOpenURL(*url)) application.open(*url);
}

MainCoordinator::MainCoordinator(LaunchMode launchMode, std::shared_ptr<Router> router,
                                 std::shared_ptr<ModuleFactoryImp> factory,
                                 std::shared_ptr<CoordinatorFactory> coordinatorFactory)
    : NewBaseCoordinator(std::move(router)), launchMode(launchMode) {
    // The parameters share their names with the members, so this-> is needed to assign the members
    // rather than the parameters.
    this->factory = std::move(factory);
    this->coordinatorFactory = std::move(coordinatorFactory);
}

rx::Observable<rx::Unit> MainCoordinator::start() {
    // The cached flag given to the view model here is the one selectCleaningFlow reads again at a
    // tap.
    auto model = MainViewModel::make(DependencyContainer::shared().remoteConfigService(), ContactsManagerImp::shared(),
                                     algorithm_upgrade_2_4_9::cachedValue());
    viewModel = model;
    auto controller = std::make_shared<MainController>(model);
    analyticService->bindMainAnalytics(*model);
    InstallTimeTracker::shared().trackLoadingTime();
    router->setRootModule(controller);
    bindNavigation(model);
    // The home flow has no end of its own: whoever subscribes gets neither an event nor a
    // completion.
    return rx::Observable<rx::Unit>::never();
}

// Takes functions, not ready observables, so only the chosen flow's coordinator is ever built.
rx::Observable<rx::Unit> MainCoordinator::selectCleaningFlow(const FlowStarter& sliced, const FlowStarter& classic) {
    return algorithm_upgrade_2_4_9::cachedValue() ? sliced() : classic();
}

// Shows the modal at once, when called, and not when the result is subscribed to. The result emits
// when either button is tapped; hiding the modal is left to the subscriber in bindNavigation.
rx::Observable<rx::Unit> MainCoordinator::showCleaningRemindersModal(const std::shared_ptr<MainViewModel>& model) {
    auto modal = SetCleaningRemindersView::make();
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::center;
    // With no time limit and no hiding by gesture, the modal stays until one of its buttons is
    // answered.
    config.duration = ui::MessageConfig::Duration::forever();
    config.interactiveHide = false;
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.7), false);
    ui::MessagePresenter::shared().show(config, modal);
    const AnalyticsParameters screen{{"screen_name", foundation::Value("set_cleaning_reminders_screen")}};
    logAnalyticsEvent("set_cleaning_reminders_screen_view", screen);
    // Recorded as soon as the modal is up, so it counts as shown even if the app is closed before
    // an answer.
    storage->setIsNotificationRemindersModalShown(true);
    auto tap = model->input.tap;
    // The side effects hang on the stream, so they run only while the merged result is subscribed
    // to. They come before the event goes on, so the answer is reported before the modal is
    // hidden.
    auto noThanks = ui::reactive::tap(modal->noThanksButton).doOn({.onNext = [tap, screen](const rx::Unit&) {
        tap.onNext(MainViewModel::Input::Tap::noReminders);
        logAnalyticsEvent("set_cleaning_reminders_no_tap", screen);
        sdk::Amplitude::instance()->identify(sdk::Identify().set("push_status", foundation::Value("denied")));
    }});
    auto set = ui::reactive::tap(modal->setButton).doOn({.onNext = [tap, screen](const rx::Unit&) {
        tap.onNext(MainViewModel::Input::Tap::setReminders);
        logAnalyticsEvent("set_cleaning_reminders_set_tap", screen);
    }});
    return rx::merge(noThanks, set);
}

rx::Observable<rx::Unit> MainCoordinator::startClassicFlow(const CleanAssetsScreenType& screenType) {
    auto flow = std::make_shared<CleanAssetsCoordinator>(router, std::make_shared<CoordinatorFactory>(), screenType,
                                                         CleanAssetsCoordinator::Referrer::photos);
    return coordinate(flow);
}

rx::Observable<rx::Unit> MainCoordinator::startSlicedFlow(const NewCleanAssetsScreenType& screenType) {
    return coordinate(std::make_shared<NewCleanAssetsCoordinator>(router, std::make_shared<CoordinatorFactory>(), screenType,
                                                                  CleanAssetsCoordinator::Referrer::photos));
}

// Subscribes once to the model's navigation streams. The subscriptions with empty handlers are
// still needed, since a flow starts only while its stream is subscribed to.
void MainCoordinator::bindNavigation(const std::shared_ptr<MainViewModel>& model) {
    // The bag is the base class's: it still delivers while this class's members are being destroyed.
    std::weak_ptr<MainCoordinator> weak = weakAs<MainCoordinator>();
    const auto& navigation = model->output.navigation;
    auto facade = AssetsFacade::shared();
    using Photo = CleanAssetsScreenType::PhotoScreenType;
    using Case = CleanAssetsScreenType::Case;
    // Builds the tap handler for a cleaning tile. The sliced flow needs only the kind, the classic
    // one the screen type, so both are passed in and one is used. For similar photos,
    // Case::similar serves the first and the function that wraps the fetcher's sections serves the
    // second.
    auto cleaning = [weak](Case kind, std::function<CleanAssetsScreenType()> screenType) {
        // The flag is read at each tap, not when the handler is made. If the coordinator is gone
        // by then, either branch gives an empty observable and nothing opens.
        return [weak, kind, screenType](const rx::Unit&) {
            return selectCleaningFlow(
                [weak, kind] {
                    auto self = weak.lock();
                    return self ? self->startSlicedFlow(mainScreenScreenType(kind, *MediaAssetsFacade::shared()))
                                : rx::Observable<rx::Unit>::empty();
                },
                [weak, screenType] {
                    auto self = weak.lock();
                    // screenType runs only now, so the sections it starts with are those the
                    // fetcher holds at the tap, not at binding.
                    return self ? self->startClassicFlow(screenType()) : rx::Observable<rx::Unit>::empty();
                });
        };
    };
    navigation.similarPhotos
        .flatMapLatest(cleaning(Case::similar, [facade] {
            // startWith gives the screen the fetcher's present sections at once; later changes
            // follow from the subject.
            return CleanAssetsScreenType::similar(
                facade->photosFetcher()->sectionsSubject().asObservable().startWith(facade->photosFetcher()->externalSections()),
                Photo::mainScreen);
        }))
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    navigation.organizeVideos
        .flatMapLatest(cleaning(Case::videos, [facade] {
            // Unlike the similar and live photos, this stream starts with an empty list, and the
            // tiles come with what the subject emits. Screenshots do the same.
            return CleanAssetsScreenType::videos(
                facade->videosFetcher()->dataSourceSubject().asObservable().startWith(CleanAssetsTiles{}),
                CleanAssetsScreenType::VideoScreenType::mainScreen);
        }))
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    navigation.livePhotos
        .flatMapLatest(cleaning(Case::livePhotos, [facade] {
            return CleanAssetsScreenType::livePhotos(facade->livePhotosFetcher()->sectionsSubject().asObservable().startWith(
                                                         facade->livePhotosFetcher()->externalSections()),
                                                     Photo::mainScreen);
        }))
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    navigation.screenshots
        .flatMapLatest(cleaning(Case::screenshots, [facade] {
            return CleanAssetsScreenType::screenshots(
                facade->screenshotsFetcher()->dataSourceSubject().asObservable().startWith(CleanAssetsTiles{}),
                Photo::mainScreen);
        }))
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    navigation.crossSelling
        .flatMapLatest([weak](const rx::Unit&) {
            auto self = weak.lock();
            return self ? showOtherApps(*self, Constants::TabName::main) : rx::Observable<rx::Unit>::empty();
        })
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    navigation.manageContacts
        .flatMapLatest([weak](const rx::Unit&) {
            auto self = weak.lock();
            // The contacts coordinator is made anew for each tap and runs on this flow's own
            // router.
            return self ? self->coordinate(makeNewOrganizeContactsCoordinator(self->router)) : rx::Observable<rx::Unit>::empty();
        })
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    navigation.settings.subscribe([](const rx::Unit&) { openAppSettings(); }).disposed(disposeBag);
    // Offered only in the launch that has just completed the onboarding.
    if (launchMode == LaunchMode::onboarding) {
        // The handler below is held by a subscription to the model's own output, so it takes the
        // model weakly to avoid keeping it alive.
        std::weak_ptr<MainViewModel> weakModel = model;
        navigation.notificationReminders
            .flatMapLatest([weak, weakModel](const rx::Unit&) {
                auto self = weak.lock();
                auto current = weakModel.lock();
                return self && current ? self->showCleaningRemindersModal(current)
                                       : rx::Observable<rx::Unit>::empty();
            })
            .subscribe([](const rx::Unit&) { ui::MessagePresenter::shared().hideAll(); })
            .disposed(disposeBag);
    }
}

}  // namespace vevizor
