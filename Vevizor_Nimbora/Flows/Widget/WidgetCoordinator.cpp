#include "Vevizor_Nimbora/Flows/Widget/WidgetCoordinator.hpp"

#include "Platform/Rx/Deallocated.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Factories/Alert.hpp"
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"
#include "Vevizor_Nimbora/Flows/Widget/Preview/WidgetPreviewController.hpp"
#include "Vevizor_Nimbora/Flows/Widget/Preview/WidgetPreviewViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Widget/Tutorial/WidgetTutorialController.hpp"
#include "Vevizor_Nimbora/Flows/Widget/Tutorial/WidgetTutorialViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Widget/WidgetsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Widget/WigdetsController.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"
#include "Vevizor_Nimbora/Views/Messages/AlertView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Widgets/WidgetProvider.hpp"

namespace vevizor {

WidgetCoordinator::WidgetCoordinator(std::shared_ptr<Router> router, std::shared_ptr<CoordinatorFactory> factory)
    : NewBaseCoordinator(std::move(router)),
      messagePresenter(std::make_shared<ui::MessagePresenter>()),
      provider(WidgetProvider::shared()) {
    coordinatorFactory = std::move(factory);
}

rx::Observable<rx::Unit> WidgetCoordinator::start() {
    auto screen = std::make_shared<WigdetsController>();
    auto viewModel = WidgetsViewModel::make();
    bindWidgetsAnalytics(*viewModel);
    std::weak_ptr<WidgetCoordinator> weak = weakAs<WidgetCoordinator>();
    std::weak_ptr<WidgetsPresentable> presenter = viewModel;
    viewModel->output().detailObservable
        .subscribe([weak, presenter](const WidgetContent& content) {
            if (auto self = weak.lock()) self->showPreview(content, presenter);
        })
        .disposed(disposeBag);
    viewModel->output().howToAddObservable
        .flatMapLatest([weak](const rx::Unit&) {
            auto self = weak.lock();
            return self ? self->showTutorial() : rx::Observable<rx::Unit>::just(rx::Unit{});
        })
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    screen->viewModel = viewModel;
    router->push(screen, true);
    return rx::deallocated(*screen);
}

void WidgetCoordinator::showPreview(const WidgetContent& content, const std::weak_ptr<WidgetsPresentable>& presenter) {
    auto screen = std::make_shared<WidgetPreviewController>();
    auto viewModel = std::make_shared<WidgetPreviewViewModel>(content);
    bindPreviewAnalytics(*viewModel);
    std::weak_ptr<WidgetCoordinator> weak = weakAs<WidgetCoordinator>();
    viewModel->output().addObservable
        .flatMapLatest([weak, content, presenter](const rx::Unit&) {
            auto self = weak.lock();
            return self ? self->addWidget(content, presenter) : rx::Observable<rx::Unit>::empty();
        })
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    viewModel->output().tutorialTapObservable
        .flatMapLatest([weak](const rx::Unit&) {
            auto self = weak.lock();
            return self ? self->showTutorial() : rx::Observable<rx::Unit>::empty();
        })
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    screen->viewModel = viewModel;
    router->push(screen, true);
    switch (content.type.kind()) {
    case WidgetKind::motivation: storage->setIsMotivationShown(true); break;
    case WidgetKind::holiday: storage->setIsHolidayShown(true); break;
    default: break;
    }
}

rx::Observable<rx::Unit> WidgetCoordinator::addWidget(const WidgetContent& content,
                                                      const std::weak_ptr<WidgetsPresentable>& presenter) {
    // The store has logged why; the person is told, and stays on the preview to try again.
    if (provider->save({content})) {
        showMessage(widgetNotAddedAlert());
        return rx::Observable<rx::Unit>::just(rx::Unit{});
    }
    router->popModule(true);
    if (!storage->isWidgetTutorialProposed()) {
        if (auto gallery = presenter.lock()) gallery->onAlert().onNext(tutorialProposal());
        storage->setIsWidgetTutorialProposed(true);
    }
    showMessage(widgetAddedAlert());
    return rx::Observable<rx::Unit>::just(rx::Unit{});
}

rx::Observable<rx::Unit> WidgetCoordinator::showTutorial() {
    storage->setIsWidgetTutorialShown(true);
    auto screen = std::make_shared<WidgetTutorialController>();
    auto viewModel = std::make_shared<WidgetTutorialViewModel>();
    bindTutorialAnalytics(*viewModel);
    screen->viewModel = viewModel;
    router->push(screen, true);
    return viewModel->output().completedObservable.map([](const int64_t&) { return rx::Unit{}; });
}

void WidgetCoordinator::bindWidgetsAnalytics(const WidgetsPresentable& viewModel) { analyticService->bindWidgetsAnalytics(viewModel); }

void WidgetCoordinator::bindPreviewAnalytics(const WidgetPreviewPresentable& viewModel) {
    analyticService->bindWidgetPreviewAnalytics(viewModel);
}

void WidgetCoordinator::bindTutorialAnalytics(const WidgetTutorialPresentable& viewModel) {
    analyticService->bindWidgetTutorialAnalytics(viewModel);
}

Alert WidgetCoordinator::widgetAddedAlert() {
    Alert alert;
    alert.title = ui::AttributedString(L10n::Widgets::widgetAdded());
    alert.imageName = "icon24PxDone";
    alert.backgroundColor = ColorAssets::darkTwo().color();
    alert.type = AlertType::warning;
    return alert;
}

Alert WidgetCoordinator::widgetNotAddedAlert() {
    Alert alert;
    alert.title = ui::AttributedString(L10n::Error::somethingWentWrong());
    alert.message = ui::AttributedString(L10n::Error::SomethingWrong::message());
    alert.backgroundColor = ColorAssets::darkTwo().color();
    alert.type = AlertType::error;
    return alert;
}

Alert WidgetCoordinator::tutorialProposal() {
    Alert alert;
    alert.title = ui::AttributedString(L10n::Alert::Widget::Tutorial::title());
    alert.message = ui::AttributedString(L10n::Alert::Widget::Tutorial::message());
    alert.actions = {Action::cancel(), Action::howToAdd()};
    alert.type = AlertType::bottom;
    return alert;
}

void WidgetCoordinator::showMessage(const Alert& alert) {
    auto view = makeView<AlertView>();
    view->configure(alert);
    if (alert.backgroundColor) view->container->setBackgroundColor(*alert.backgroundColor);
    auto config = MessageViewFactory::config(alert.type);
    // Above the gallery's sheet, which the first add opens at the same moment.
    config.presentationContext = ui::MessageConfig::PresentationContext::window(ui::windowLevel::statusBar);
    messagePresenter->show(config, view);
}

}  // namespace vevizor
