/*
 * Presents the positive-feedback screen, logs that it was shown and waits for the user to leave
 * it. Write Review and Close each become a stream that dismisses the screen as a side effect, and
 * the first of them to fire ends the flow.
 */
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackCoordinator.hpp"

#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackEvent.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackViewController.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Settings/StoreReview.hpp"

namespace vevizor {

PositiveFeedbackCoordinator::PositiveFeedbackCoordinator(std::shared_ptr<Router> router,
                                                         std::shared_ptr<CoordinatorFactory> coordinatorFactory)
    : NewBaseCoordinator(std::move(router)) {
    if (coordinatorFactory) this->coordinatorFactory = std::move(coordinatorFactory);
}

// The namespace qualifier selects the free function; without it the method would call itself.
void PositiveFeedbackCoordinator::openAppStoreWriteReview() { vevizor::openAppStoreWriteReview(); }

rx::Observable<rx::Unit> PositiveFeedbackCoordinator::start() {
    auto viewModel = std::make_shared<PositiveFeedbackViewModel>();
    auto controller = PositiveFeedbackViewController::make(viewModel);
    router->present(controller, true);
    logAnalyticsEvent(PositiveFeedbackEvent(PositiveFeedbackEvent::Case::positiveFeedbackView));
    // Held weakly so that the returned stream does not keep the screen alive; once it is gone,
    // dismissing does nothing.
    std::weak_ptr<ui::ViewController> weakController = controller;
    auto dismiss = [weakController] {
        if (auto shown = weakController.lock()) shown->dismiss(true);
    };
    auto writeReview = viewModel->output.showReviewModal.map([dismiss](const rx::Unit&) {
        openAppStoreWriteReview();
        dismiss();
        return rx::Unit{};
    });
    auto close = viewModel->output.close.map([dismiss](const rx::Unit& value) {
        dismiss();
        return value;
    });
    // Completes after one value, so a second tap while the screen is closing cannot open the store
    // page or dismiss again.
    return rx::merge(writeReview, close).take(1);
}

}  // namespace vevizor
