#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"

namespace vevizor {

// A page of the paged onboarding: a title, a paragraph and the vector animation above them.
class SliderItem {
public:
    enum class Case { one, two, three, four, five, six };
    explicit SliderItem(Case value) : value(value) {}
    static const std::vector<SliderItem>& allCases();

    std::string title() const;
    std::string detail() const;
    std::string animationName() const;

    Case value;
    bool operator==(const SliderItem&) const = default;
};

// What the paged onboarding's screen sends and reads.
struct OnboardingInput {
    // The page continue was tapped on.
    ViewModelInput<int64_t> onContinue;
    // The page that has just come on screen.
    ViewModelInput<int64_t> onOnboardingView;
    ViewModelInput<rx::Unit> onFinish;
};
struct OnboardingOutput {
    // The page continue was accepted on.
    rx::Observable<SliderItem> continueObservable;
    // The page list, once to each subscriber.
    rx::Observable<std::vector<SliderItem>> textsObservable;
    // The page whose animation is to show.
    rx::Observable<SliderItem> onboardingViewObservable;
    // The flow is over: once.
    rx::Observable<rx::Unit> finishObservable;
};

class OnboardingPresentable {
public:
    virtual ~OnboardingPresentable() = default;
    virtual const OnboardingInput& input() const = 0;
    virtual const OnboardingOutput& output() const = 0;
};

// The paged onboarding's pages, four to six, and its page indices turned into pages. No analytics.
class OnboardingViewModel final : public BaseViewModel, public OnboardingPresentable {
public:
    OnboardingViewModel();

    const std::vector<SliderItem> pages;
    const OnboardingInput& input() const override { return input_; }
    const OnboardingOutput& output() const override { return output_; }

private:
    OnboardingInput input_;
    OnboardingOutput output_;
};

}  // namespace vevizor
