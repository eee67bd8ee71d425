#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"

namespace vevizor {

// The positive-feedback screen: Close, or Write Review, which asks for the store's review page.
class PositiveFeedbackViewModel final : public BaseViewModel {
public:
    struct Input {
        rx::AnyObserver<rx::Unit> close;
        rx::AnyObserver<rx::Unit> writeReview;
    };
    struct Output {
        rx::Observable<rx::Unit> showReviewModal;
        rx::Observable<rx::Unit> close;
    };

    PositiveFeedbackViewModel();

    const rx::PublishSubject<rx::Unit> closeSubject;
    const rx::PublishSubject<rx::Unit> showReviewModalTapSubject;
    const rx::PublishSubject<rx::Unit> showReviewModalSubject;
    const Input input;
    const Output output;
};

}  // namespace vevizor
