#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Rx/DelegateProxy.hpp"
#include "Platform/UI/ViewController.hpp"

namespace vevizor {

// Turns a presented sheet's will-dismiss and did-dismiss callbacks into streams of its presentation
// controller, so a screen learns when the user swiped its sheet away. Made only through the
// registry (proxyFor); calls it does not handle go on to the delegate that was there before.
class RxPresentationControllerDelegateProxy
    : public ui::reactive::DelegateProxy<ui::PresentationController, ui::AdaptivePresentationControllerDelegate,
                                         RxPresentationControllerDelegateProxy> {
public:
    ~RxPresentationControllerDelegateProxy() override;

    rx::PublishSubject<std::shared_ptr<ui::PresentationController>> presentationControllerDidDismissSubject;
    rx::PublishSubject<std::shared_ptr<ui::PresentationController>> presentationControllerWillDismissSubject;

    bool presentationControllerShouldDismiss(ui::PresentationController& controller) override;
    void presentationControllerWillDismiss(ui::PresentationController& controller) override;
    void presentationControllerDidDismiss(ui::PresentationController& controller) override;
    void presentationControllerDidAttemptToDismiss(ui::PresentationController& controller) override;
};

// The reactive extension of a presentation controller (its proxy is made on first use).
rx::Observable<std::shared_ptr<ui::PresentationController>> presentationControllerDidDismiss(
    const std::shared_ptr<ui::PresentationController>& controller);
rx::Observable<std::shared_ptr<ui::PresentationController>> presentationControllerWillDismiss(
    const std::shared_ptr<ui::PresentationController>& controller);

}  // namespace vevizor
