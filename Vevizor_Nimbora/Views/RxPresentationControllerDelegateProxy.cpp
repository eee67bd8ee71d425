/*
 * Stands in as a presentation controller's delegate, passing each callback to the earlier delegate
 * and publishing the two dismissal events as streams. The earlier delegate is held weakly, so it
 * may be gone at any call and is locked anew each time. The free functions at the end fetch the
 * controller's proxy and hand out its subjects.
 */
#include "Vevizor_Nimbora/Views/RxPresentationControllerDelegateProxy.hpp"

namespace vevizor {

// Subscribers of the did-dismiss stream see it end with the proxy.
RxPresentationControllerDelegateProxy::~RxPresentationControllerDelegateProxy() {
    presentationControllerDidDismissSubject.onCompleted();
}

bool RxPresentationControllerDelegateProxy::presentationControllerShouldDismiss(ui::PresentationController& controller) {
    auto forward = forward_.lock();
    // With no delegate to ask, dismissal is allowed; otherwise its answer decides.
    return !forward || forward->presentationControllerShouldDismiss(controller);
}

void RxPresentationControllerDelegateProxy::presentationControllerWillDismiss(ui::PresentationController& controller) {
    // The delegate is told before the stream, so subscribers run after it has done its own work.
    if (auto forward = forward_.lock()) forward->presentationControllerWillDismiss(controller);
    presentationControllerWillDismissSubject.onNext(controller.sharedAs<ui::PresentationController>());
}

void RxPresentationControllerDelegateProxy::presentationControllerDidDismiss(ui::PresentationController& controller) {
    if (auto forward = forward_.lock()) forward->presentationControllerDidDismiss(controller);
    presentationControllerDidDismissSubject.onNext(controller.sharedAs<ui::PresentationController>());
}

void RxPresentationControllerDelegateProxy::presentationControllerDidAttemptToDismiss(ui::PresentationController& controller) {
    // An attempt is only forwarded; it has no stream.
    if (auto forward = forward_.lock()) forward->presentationControllerDidAttemptToDismiss(controller);
}

rx::Observable<std::shared_ptr<ui::PresentationController>> presentationControllerDidDismiss(
    const std::shared_ptr<ui::PresentationController>& controller) {
    // A publish subject doesn't replay, so subscribe before the dismissal to see it.
    return RxPresentationControllerDelegateProxy::proxyFor(controller)->presentationControllerDidDismissSubject;
}

rx::Observable<std::shared_ptr<ui::PresentationController>> presentationControllerWillDismiss(
    const std::shared_ptr<ui::PresentationController>& controller) {
    return RxPresentationControllerDelegateProxy::proxyFor(controller)->presentationControllerWillDismissSubject;
}

}  // namespace vevizor
