#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/CardSliderItemPresentable.hpp"

namespace vevizor {

// Every card-slider page, by its case name. Texts come from the string table (some from the title
// test's value), fonts and colours from the page's family, and two pages' analytic names from the
// shorter fact list of its test.
class OnboardingSliderItem final : public CardSliderItemPresentable {
public:
    enum class Case {
        one, two, three, four, five, six, interactiveBubble, interactiveTwo, interactiveThree,
        interactiveMemoryCategories, welcomeFirstVariation, welcomeSecondVariation, three_compress_2_2_5,
        four_contacts_2_2_5, welcome_2_2_7_b, welcome_2_2_7_c, one_2_3_6, two_2_3_6, three_2_3_6, four_2_3_6,
        one_2_3_9, two_2_3_9, three_2_3_9
    };

    explicit OnboardingSliderItem(Case value) : value(value) {}
    static std::shared_ptr<OnboardingSliderItem> make(Case value) { return std::make_shared<OnboardingSliderItem>(value); }
    // The page of that case name exactly; none for anything else.
    static std::optional<Case> fromRawValue(std::string_view rawValue);
    static const std::vector<Case>& allCases();
    static std::string rawValue(Case value);

    const Case value;
    std::string rawValue() const { return rawValue(value); }
    bool operator==(const OnboardingSliderItem& other) const { return value == other.value; }

    std::string analyticTitle() const override;
    std::string screenName() const override { return "screen_onboarding"; }
    std::optional<ui::AttributedString> title() const override;
    std::optional<ui::AttributedString> subtitle() const override;
    std::shared_ptr<ui::Image> image() const override;
    std::optional<std::string> animationName() const override;
    std::optional<std::string> videoName() const override { return std::nullopt; }
    bool showsTrustBlock() const override;
    std::optional<ui::AttributedString> metricsTitle() const override;

    // Whether the four fact titles fit one line each at bold 34 in the screen width less 8; worked out
    // once per phone and screen width, at first need.
    static bool factTitlesFitOneLine();
    // The bold title size of the new-title pages for the title test's group: 38 for b to g, else 34.
    static double newTitleSize();
    // From `start` down, one point at a time while above 20, until the title test's four titles each
    // take at most 0.8 of the screen width on one line.
    static double fittedNewTitleSize(double start);

private:
    std::string titleText() const;
    std::string subtitleText() const;
};

}  // namespace vevizor
