/*
 * Describes the analytics events of the review flow as one class that holds a case and the values
 * typed into the form. The static factories build the two cases that send values, and the
 * constructor serves the rest with zero and empty defaults. Building a value-carrying case
 * directly with the defaults would report a rating of 0.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// A new value needs a branch in both name() and parameters(), otherwise it is reported with an
// empty name and no parameters.
enum class PositiveFeedbackEventCase {
    writeReviewSendTap,
    writeReviewStarTap,
    positiveFeedbackView,
    customWriteReviewView,
    appStoreWriteReviewView,
    positiveFeedbackWriteReviewTap,
    positiveFeedbackCloseTap,
    writeReviewCancelTap,
    writeReviewTitleTap,
    writeReviewReviewTap,
};

// The positive-feedback screen, the in-app review form and the store's write-review page.
class PositiveFeedbackEvent final : public CaseEvent<PositiveFeedbackEventCase> {
public:
    static PositiveFeedbackEvent writeReviewSendTap(int64_t rating, std::string title, std::string review) {
        return PositiveFeedbackEvent(Case::writeReviewSendTap, rating, std::move(title), std::move(review));
    }
    static PositiveFeedbackEvent writeReviewStarTap(int64_t rating) {
        return PositiveFeedbackEvent(Case::writeReviewStarTap, rating);
    }
    // Any case without values.
    explicit PositiveFeedbackEvent(Case c, int64_t rating = 0, std::string title = {}, std::string review = {})
        : CaseEvent(c), rating_(rating), title_(std::move(title)), review_(std::move(review)) {}

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    int64_t rating_;
    std::string title_;
    std::string review_;
};

}  // namespace vevizor
