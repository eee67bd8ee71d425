#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackViewModel.hpp"

namespace vevizor {

PositiveFeedbackViewModel::PositiveFeedbackViewModel()
    : output{showReviewModalSubject.asObservable(), input.close.asObservable()} {
    input.writeReview.bind(showReviewModalSubject).disposed(disposeBag);
}

}  // namespace vevizor
