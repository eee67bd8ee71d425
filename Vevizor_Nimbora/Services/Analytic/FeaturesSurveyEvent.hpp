#pragma once

#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class FeaturesSurveyEventCase { view, likeDislikeTap, skipTap, submitTap, closeTap };

// The features survey shown after a cleaning, logged by the cleaning coordinators themselves.
// `screenType` names the flow that showed it ("clean_photos", "videos", "swipe", "smart_analyzing").
class FeaturesSurveyEvent final : public CaseEvent<FeaturesSurveyEventCase> {
public:
    static FeaturesSurveyEvent view(std::string screenType) { return {Case::view, std::move(screenType)}; }
    static FeaturesSurveyEvent likeDislikeTap(std::string type, std::string screenType) {
        return {Case::likeDislikeTap, std::move(screenType), std::move(type)};
    }
    static FeaturesSurveyEvent skipTap(std::string screenType) { return {Case::skipTap, std::move(screenType)}; }
    static FeaturesSurveyEvent submitTap(std::string answer, std::string screenType) {
        return {Case::submitTap, std::move(screenType), std::move(answer)};
    }
    static FeaturesSurveyEvent closeTap(std::string screenType) { return {Case::closeTap, std::move(screenType)}; }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    FeaturesSurveyEvent(Case c, std::string screenType, std::string answer = {})
        : CaseEvent(c), screenType_(std::move(screenType)), answer_(std::move(answer)) {}
    std::string screenType_;
    std::string answer_;  // the like-or-dislike choice, or the chosen answer option
};

}  // namespace vevizor
