/*
 * Connects the screen's taps to its outputs: close leaves through the subject it came in by, a
 * review tap is relayed to a second one.
 */
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackViewModel.hpp"

namespace vevizor {

// Input and output are made from the subjects, which must therefore stay declared before them in
// the class.
PositiveFeedbackViewModel::PositiveFeedbackViewModel()
    : input{closeSubject.asObserver(), showReviewModalTapSubject.asObserver()},
      output{showReviewModalSubject.asObservable(), closeSubject.asObservable()} {
    showReviewModalTapSubject.bind(showReviewModalSubject).disposed(disposeBag);
}

}  // namespace vevizor
