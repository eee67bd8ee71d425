/*
 * Describes what a user does in the animation gallery and in the preview of one animation. Callers
 * build events through the static factories, each of which fixes the case and, where one is
 * needed, the animation's name. The name and parameters are then worked out on request from those
 * stored values.
 */
#pragma once

#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class AnimationsEventCase { animationTap, view };

// The gallery of charging animations.
class AnimationsEvent final : public CaseEvent<AnimationsEventCase> {
public:
    static AnimationsEvent animationTap(std::string name) { return {Case::animationTap, std::move(name)}; }
    static AnimationsEvent view() { return {Case::view}; }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    // Not explicit on purpose of the factories: they return braced lists such as {Case::view},
    // which would not compile against an explicit constructor. Being private, it keeps callers
    // from pairing a name with a case that ignores it.
    AnimationsEvent(Case c, std::string animation = {}) : CaseEvent(c), animation_(std::move(animation)) {}
    std::string animation_;
};

enum class AnimationPreviewEventCase {
    view, animationDownloaded, setAnimationTap, noConnectionView, noConnectionOkTap, downloadErrorView,
    downloadErrorOkTap
};

// The preview of one charging animation, with its download alerts.
class AnimationPreviewEvent final : public CaseEvent<AnimationPreviewEventCase> {
public:
    static AnimationPreviewEvent view() { return {Case::view}; }
    static AnimationPreviewEvent animationDownloaded(std::string name) {
        return {Case::animationDownloaded, std::move(name)};
    }
    static AnimationPreviewEvent setAnimationTap() { return {Case::setAnimationTap}; }
    static AnimationPreviewEvent noConnectionView() { return {Case::noConnectionView}; }
    static AnimationPreviewEvent noConnectionOkTap() { return {Case::noConnectionOkTap}; }
    static AnimationPreviewEvent downloadErrorView() { return {Case::downloadErrorView}; }
    static AnimationPreviewEvent downloadErrorOkTap() { return {Case::downloadErrorOkTap}; }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    // The empty default lets the six factories without a name pass the case alone; parameters()
    // reads animation_ for animationDownloaded only.
    AnimationPreviewEvent(Case c, std::string animation = {})
        : CaseEvent(c), animation_(std::move(animation)) {}
    std::string animation_;
};

}  // namespace vevizor
