/*
 * Turns a positive-feedback event into what analytics receives: a name and a set of parameters,
 * both chosen by switching on the inherited case_. Screen views carry no parameters because their
 * name already says which screen it is, while taps carry the name of the screen they happened on.
 * Only the star and send taps add values from the form.
 */
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackEvent.hpp"

namespace vevizor {

std::string PositiveFeedbackEvent::name() const {
    switch (case_) {
    case Case::writeReviewSendTap: return "write_review_send_tap";
    case Case::writeReviewStarTap: return "write_review_star_tap";
    case Case::positiveFeedbackView: return "positive_feedback_screen_view";
    case Case::customWriteReviewView: return "custom_write_review_screen_view";
    case Case::appStoreWriteReviewView: return "app_store_write_review_screen_view";
    case Case::positiveFeedbackWriteReviewTap: return "positive_feedback_write_review_tap";
    case Case::positiveFeedbackCloseTap: return "positive_feedback_close_tap";
    case Case::writeReviewCancelTap: return "write_review_cancel_tap";
    case Case::writeReviewTitleTap: return "write_review_title_tap";
    case Case::writeReviewReviewTap: return "write_review_review_tap";
    }
    // Reached only when case_ holds a value that has no branch above; the event then has an empty
    // name.
    return {};
}

AnalyticsParameters PositiveFeedbackEvent::parameters() const {
    // Must stay equal to the string name() returns for customWriteReviewView, so that taps on the
    // form can be matched with views of it. The same holds for the positive_feedback_screen_view
    // literal below.
    const std::string formScreen = "custom_write_review_screen_view";
    switch (case_) {
    case Case::writeReviewSendTap: {
        auto parameters = screenNameParameters(formScreen);
        parameters["rating"] = foundation::Value(rating_);
        parameters["title"] = foundation::Value(title_);
        parameters["review"] = foundation::Value(review_);
        return parameters;
    }
    case Case::writeReviewStarTap: {
        auto parameters = screenNameParameters(formScreen);
        parameters["rating"] = foundation::Value(rating_);
        return parameters;
    }
    case Case::positiveFeedbackView:
    case Case::customWriteReviewView:
    case Case::appStoreWriteReviewView: return {};
    case Case::positiveFeedbackWriteReviewTap:
    case Case::positiveFeedbackCloseTap: return screenNameParameters("positive_feedback_screen_view");
    case Case::writeReviewCancelTap:
    case Case::writeReviewTitleTap:
    case Case::writeReviewReviewTap: return screenNameParameters(formScreen);
    }
    return {};
}

}  // namespace vevizor
