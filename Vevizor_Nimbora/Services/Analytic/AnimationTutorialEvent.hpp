#pragma once

#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The charging-animation tutorial; every case carries the analytic name of the page on screen.
class AnimationTutorialEvent final : public AnalyticsEvent {
public:
    enum class Case { view, nextTap, closeTap, backTap, gotItTap, skipTap };

    AnimationTutorialEvent(Case c, std::string page) : case_(c), page_(std::move(page)) {}
    static AnimationTutorialEvent view(std::string page) { return {Case::view, std::move(page)}; }
    static AnimationTutorialEvent nextTap(std::string page) { return {Case::nextTap, std::move(page)}; }
    static AnimationTutorialEvent closeTap(std::string page) { return {Case::closeTap, std::move(page)}; }
    static AnimationTutorialEvent backTap(std::string page) { return {Case::backTap, std::move(page)}; }
    static AnimationTutorialEvent gotItTap(std::string page) { return {Case::gotItTap, std::move(page)}; }
    static AnimationTutorialEvent skipTap(std::string page) { return {Case::skipTap, std::move(page)}; }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override { return screenNameParameters(page_); }

private:
    Case case_;
    std::string page_;
};

}  // namespace vevizor
