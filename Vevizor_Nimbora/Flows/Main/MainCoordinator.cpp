#include "Vevizor_Nimbora/Flows/Main/MainCoordinator.hpp"

#include "Platform/UI/Application.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Factories/ModuleFactoryImp.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainController.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Unavailable/FeatureUnavailableController.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Analytic/InstallTimeTracker.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewMainEvent.hpp"

namespace vevizor {

namespace {

using Tap = MainViewModel::Input::Tap;

// The app's page in the system Settings app, when the system can open it.
void openAppSettings() {
    auto& application = ui::Application::shared();
    auto url = foundation::URL::string(ui::Application::openSettingsURLString);
    if (url && application.canOpenURL(*url)) application.open(*url);
}

}  // namespace

MainCoordinator::MainCoordinator(LaunchMode launchMode, std::shared_ptr<Router> router,
                                 std::shared_ptr<ModuleFactoryImp> factory,
                                 std::shared_ptr<CoordinatorFactory> coordinatorFactory)
    : NewBaseCoordinator(std::move(router)), launchMode(launchMode) {
    this->factory = std::move(factory);
    this->coordinatorFactory = std::move(coordinatorFactory);
}

rx::Observable<rx::Unit> MainCoordinator::start() {
    // The address book is not part of this build: no contacts manager.
    auto model = MainViewModel::make(DependencyContainer::shared().remoteConfigService(), nullptr);
    viewModel = model;
    auto controller = std::make_shared<MainController>(model);
    bindAnalytics(*model);
    InstallTimeTracker::shared().trackLoadingTime();
    router->setRootModule(controller);
    bindNavigation(model);
    return rx::Observable<rx::Unit>::never();
}

void MainCoordinator::bindAnalytics(const MainViewModel& model) {
    analyticService->bind(model.viewObservable().map([](const rx::Unit&) { return NewMainEvent::view(); }));
    analyticService->bind(model.tapObservable().compactMap([](const Tap& tap) -> std::optional<NewMainEvent> {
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

rx::Observable<rx::Unit> MainCoordinator::selectCleaningFlow(const FlowStarter& sliced, const FlowStarter& classic) {
    // The sliced-analysis flow is not part of this build, whatever the algorithm test says.
    (void)sliced;
    return classic();
}

rx::Observable<rx::Unit> MainCoordinator::startClassicFlow(const CleanAssetsScreenType& screenType) {
    return coordinate(std::make_shared<CleanAssetsCoordinator>(router, std::make_shared<CoordinatorFactory>(), screenType,
                                                               CleanAssetsCoordinator::Referrer::photos));
}

void MainCoordinator::bindNavigation(const std::shared_ptr<MainViewModel>& model) {
    auto* self = this;  // every subscription lives in this coordinator's bag
    const auto& navigation = model->output.navigation;
    auto facade = AssetsFacade::shared();
    using Photo = CleanAssetsScreenType::PhotoScreenType;
    auto cleaning = [self](std::function<CleanAssetsScreenType()> screenType) {
        return [self, screenType](const rx::Unit&) {
            return selectCleaningFlow([] { return rx::Observable<rx::Unit>::never(); },
                                      [self, screenType] { return self->startClassicFlow(screenType()); });
        };
    };
    navigation.similarPhotos
        .flatMapLatest(cleaning([facade] {
            return CleanAssetsScreenType::similar(
                facade->photosFetcher()->sectionsSubject().asObservable().startWith(facade->photosFetcher()->externalSections()),
                Photo::mainScreen);
        }))
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    navigation.organizeVideos
        .flatMapLatest(cleaning([facade] {
            return CleanAssetsScreenType::videos(
                facade->videosFetcher()->dataSourceSubject().asObservable().startWith(CleanAssetsTiles{}),
                CleanAssetsScreenType::VideoScreenType::mainScreen);
        }))
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    navigation.livePhotos
        .flatMapLatest(cleaning([facade] {
            return CleanAssetsScreenType::livePhotos(facade->livePhotosFetcher()->sectionsSubject().asObservable().startWith(
                                                         facade->livePhotosFetcher()->externalSections()),
                                                     Photo::mainScreen);
        }))
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    navigation.screenshots
        .flatMapLatest(cleaning([facade] {
            return CleanAssetsScreenType::screenshots(
                facade->screenshotsFetcher()->dataSourceSubject().asObservable().startWith(CleanAssetsTiles{}),
                Photo::mainScreen);
        }))
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    navigation.manageContacts
        .subscribe([self](const rx::Unit&) {
            self->router->push(std::make_shared<FeatureUnavailableController>("Contacts organiser"));
        })
        .disposed(disposeBag);
    navigation.crossSelling
        .subscribe([self](const rx::Unit&) {
            self->router->push(std::make_shared<FeatureUnavailableController>("Other apps"));
        })
        .disposed(disposeBag);
    navigation.settings.subscribe([](const rx::Unit&) { openAppSettings(); }).disposed(disposeBag);
}

}  // namespace vevizor
