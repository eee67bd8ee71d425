#pragma once

#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The gallery of charging animations.
class AnimationsEvent final : public AnalyticsEvent {
public:
    enum class Case { animationTap, view };

    static AnimationsEvent animationTap(std::string name) { return {Case::animationTap, std::move(name)}; }
    static AnimationsEvent view() { return {Case::view}; }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    AnimationsEvent(Case c, std::string animation = {}) : case_(c), animation_(std::move(animation)) {}
    Case case_;
    std::string animation_;
};

// The preview of one charging animation, with its download alerts.
class AnimationPreviewEvent final : public AnalyticsEvent {
public:
    enum class Case {
        view, animationDownloaded, setAnimationTap, noConnectionView, noConnectionOkTap, downloadErrorView,
        downloadErrorOkTap
    };

    static AnimationPreviewEvent view() { return {Case::view}; }
    static AnimationPreviewEvent animationDownloaded(std::string name) {
        return {Case::animationDownloaded, std::move(name)};
    }
    static AnimationPreviewEvent setAnimationTap() { return {Case::setAnimationTap}; }
    static AnimationPreviewEvent noConnectionView() { return {Case::noConnectionView}; }
    static AnimationPreviewEvent noConnectionOkTap() { return {Case::noConnectionOkTap}; }
    static AnimationPreviewEvent downloadErrorView() { return {Case::downloadErrorView}; }
    static AnimationPreviewEvent downloadErrorOkTap() { return {Case::downloadErrorOkTap}; }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    AnimationPreviewEvent(Case c, std::string animation = {}) : case_(c), animation_(std::move(animation)) {}
    Case case_;
    std::string animation_;
};

}  // namespace vevizor
