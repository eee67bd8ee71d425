/*
 * Presents the review form inside a navigation controller and turns the view model's dismiss
 * stream into the flow's result. The view model is shared with the controller, while the returned
 * stream refers to the sheet weakly. Dismissing the sheet is a side effect of that stream, so it
 * takes a subscriber to make Send or Cancel close anything.
 */
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/FakeAppStoreReviewCoordinator.hpp"

#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/FakeAppStoreReviewViewController.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/FakeAppStoreViewModel.hpp"

namespace vevizor {

FakeAppStoreReviewCoordinator::FakeAppStoreReviewCoordinator(std::shared_ptr<Router> router,
                                                             std::shared_ptr<CoordinatorFactory> coordinatorFactory)
    : NewBaseCoordinator(std::move(router)) {
    // A null factory leaves the inherited member as the base class set it.
    if (coordinatorFactory) this->coordinatorFactory = std::move(coordinatorFactory);
}

rx::Observable<rx::Unit> FakeAppStoreReviewCoordinator::start() {
    auto viewModel = std::make_shared<FakeAppStoreViewModel>();
    auto controller = std::make_shared<FakeAppStoreReviewViewController>(viewModel);
    auto navigation = ui::NavigationController::make(controller);
    navigation->modalPresentationStyle = ui::ModalPresentationStyle::automatic;
    router->present(navigation, true);
    // The stream can outlive the sheet; a strong reference here would keep the closed form in
    // memory for as long as the stream lives.
    std::weak_ptr<ui::NavigationController> weakNavigation = navigation;
    return viewModel->output.dismiss.map([weakNavigation](const rx::Unit& value) {
        // After a swipe the sheet is already gone and there is nothing to dismiss.
        if (auto shown = weakNavigation.lock(); shown && shown->presentingViewController()) shown->dismiss(true);
        return value;
    });
}

}  // namespace vevizor
