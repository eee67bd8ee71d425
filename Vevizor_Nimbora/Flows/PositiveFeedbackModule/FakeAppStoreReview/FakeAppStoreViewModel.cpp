/*
 * Holds the state of the review form in subjects and exposes them as an input and an output.
 * Rating, title and review are combined into the flag that enables Send, while Send, Cancel and a
 * swipe merge into one dismiss stream. Sending logs the current values and then dismisses.
 */
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/FakeAppStoreViewModel.hpp"

#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackEvent.hpp"

namespace vevizor {

using ReviewItemSection = rx::SectionModel<std::string, FakeAppStoreReviewItem>;

// With 4 stars, a title alone gives false == true and blocks sending; both texts or neither allow
// it. Rating 0 means no star was chosen and blocks it in any case.
bool FakeAppStoreViewModel::canSend(int rating, const std::string& title, const std::string& review) {
    return rating != 0 && title.empty() == review.empty();
}

// The header declares the subjects before input and output, so they exist when these two are built
// from them; that order must stay.
FakeAppStoreViewModel::FakeAppStoreViewModel()
    : input{sendFeedbackSubject.asObserver(),  starTapSubject.asObserver(),   titleTextSubject.asObserver(),
            feedbackTextSubject.asObserver(),  cancelTapSubject.asObserver(), swipeToCloseSubject.asObserver()},
      output{rx::Observable<std::vector<ReviewItemSection>>::just(
                 {ReviewItemSection(std::string(), std::vector<FakeAppStoreReviewItem>(allFakeAppStoreReviewItems.begin(),
                                                                                    allFakeAppStoreReviewItems.end()))}),
             canSendFeedbackSubject.asObservable(),
             rx::merge(dismissSubject.asObservable(), cancelTapSubject.asObservable(),
                       swipeToCloseSubject.asObservable())} {
    // All three sources start with a value, so the flag is computed at once, without waiting for
    // the user to touch each field.
    rx::combineLatest(starTapSubject.asObservable(), titleTextSubject.asObservable(), feedbackTextSubject.asObservable(),
                      [](int rating, const std::string& title, const std::string& review) {
                          return canSend(rating, title, review);
                      })
        .bind(canSendFeedbackSubject)
        .disposed(disposeBag);
    // Made in the constructor, so no weak reference exists yet: the handler holds the subjects it
    // reads, never the view model.
    sendFeedbackSubject
        .subscribe([stars = starTapSubject, title = titleTextSubject, feedback = feedbackTextSubject,
                    dismiss = dismissSubject](const rx::Unit&) {
            // Values are read at the moment of the tap, and logged before dismiss starts closing
            // the form.
            logAnalyticsEvent(
                PositiveFeedbackEvent::writeReviewSendTap(stars.value(), title.value(), feedback.value()));
            dismiss.onNext({});
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
