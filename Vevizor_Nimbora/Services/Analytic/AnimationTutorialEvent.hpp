/*
 * Defines the tutorial's event as a case plus a page string, built through one factory per case
 * and read back as a name and parameters when logged.
 */
#pragma once

#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// Declared outside the class because the class needs it as its base's template argument.
enum class AnimationTutorialEventCase { view, nextTap, closeTap, backTap, gotItTap, skipTap };

// The charging-animation tutorial; every case carries the analytic name of the page on screen.
class AnimationTutorialEvent final : public CaseEvent<AnimationTutorialEventCase> {
public:
    // Must stay non-explicit: the factories return braced lists, which would not compile
    // otherwise.
    AnimationTutorialEvent(Case c, std::string page) : CaseEvent(c), page_(std::move(page)) {}
    static AnimationTutorialEvent view(std::string page) { return {Case::view, std::move(page)}; }
    static AnimationTutorialEvent nextTap(std::string page) { return {Case::nextTap, std::move(page)}; }
    static AnimationTutorialEvent closeTap(std::string page) { return {Case::closeTap, std::move(page)}; }
    static AnimationTutorialEvent backTap(std::string page) { return {Case::backTap, std::move(page)}; }
    static AnimationTutorialEvent gotItTap(std::string page) { return {Case::gotItTap, std::move(page)}; }
    static AnimationTutorialEvent skipTap(std::string page) { return {Case::skipTap, std::move(page)}; }

    std::string name() const override;
    // Tap names don't contain the page, so this is what tells apart the same tap on two pages.
    AnalyticsParameters parameters() const override { return screenNameParameters(page_); }

private:
    std::string page_;
};

}  // namespace vevizor
