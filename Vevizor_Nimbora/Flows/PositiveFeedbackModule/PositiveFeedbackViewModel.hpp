#pragma once

#include <memory>

#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"

namespace vevizor {

// The positive-feedback screen: Close, or Write Review, which asks for the store's review page.
class PositiveFeedbackViewModel final : public BaseViewModel {
public:
    struct Input {
        ViewModelInput<rx::Unit> close;
        ViewModelInput<rx::Unit> writeReview;
    };
    struct Output {
        rx::Observable<rx::Unit> showReviewModal;
        rx::Observable<rx::Unit> close;
    };

    PositiveFeedbackViewModel();

    const rx::PublishSubject<rx::Unit> showReviewModalSubject;
    const Input input;
    const Output output;
};

}  // namespace vevizor
