/*
 * Checks the parts that the story-like onboarding flows are built from: the page texts each flow
 * lists, the text helpers and the inset label, and then one whole flow, the old due-date cards.
 * The page lists are compared as plain text records, so flows with different page types can be
 * held against the same standard. The due-date test starts its module on a stage, taps Continue
 * through every card, and reads the page control, the dismissal count and the logged events.
 */
#include <gtest/gtest.h>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/DueDateOldOnboarding/DueDateOldOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/MechanicsStoriesOnboarding/MechanicsStoriesOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OverheatingOnboarding/OverheatingOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OverheatingOnboarding/TextFunctions.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/PaywallAdaptationOnboarding/PaywallAdaptationOnboarding.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/LineDotPageControl.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesStage.hpp"

namespace vevizor {
namespace {

// Each flow has a page type of its own, so this is a template; it needs only a feature whose
// texts() gives the common record, and it keeps the order of the pages.
template <class Page>
std::vector<StoriesPageTexts> textsOf(const std::vector<Page>& pages) {
    std::vector<StoriesPageTexts> texts;
    for (const auto& page : pages) texts.push_back(page.feature->texts());
    return texts;
}

TEST(StoriesFlowPages, TheFlowsListTheirOwnPagesOfTheStandardTexts) {
    testing::OnboardingStage stage;
    const auto standard = storiesStandardTexts();
    EXPECT_EQ(textsOf(MechanicsStoriesOnboardingItemModel::standardPages()), standard);
    EXPECT_EQ(textsOf(PaywallAdaptationOnboardingItemModel::standardPages()), standard);

    const auto b = textsOf(OverheatingOnboardingItemModel::groupBPages());
    const auto c = textsOf(OverheatingOnboardingItemModel::groupCPages());
    // Asserted because the checks below index pages 2 and 3.
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[2].title, "Boost Performance");
    EXPECT_EQ(b[2].animationName, "Fact4");
    EXPECT_EQ(b[2].analyticTitle, "three_onboarding") << "Save Hours is not part of this flow";
    EXPECT_EQ(b[3], (StoriesPageTexts{"Prevent Overheating", "30%", "less overheating with regular storage clean-ups",
                                       "overheating_B", "screen_onboarding", "four_onboarding"}));
    // With the one differing field overwritten in a copy, comparing the whole lists proves that
    // every other text on all the pages is equal.
    auto onlyAnimation = c;
    onlyAnimation[3].animationName = "overheating_B";
    EXPECT_EQ(onlyAnimation, b) << "the groups differ in the last animation only";
    EXPECT_EQ(c[3].animationName, "overheating_C");
}

TEST(StoriesFlowPages, TextFunctionsForFileNamesAndRequiredFields) {
    struct Row {
        std::string text, separator, expected;
    };
    // Outer spaces are dropped, and each punctuation mark is replaced on its own, so the two
    // slashes of x//y give two underscores. The dash and the ellipsis outside ASCII count as
    // punctuation too, while + and $ are symbols and stay.
    for (const auto& row : {Row{" AB12 ", "", "AB12"}, Row{"AB12/CD34/EF56", "", "AB12CD34EF56"},
                            Row{"a.b", "-", "a-b"}, Row{"", "", ""}, Row{"x//y", "_", "x__y"},
                            Row{"A1\u2013B2\u2026 ", "", "A1B2"}, Row{"a+b$c", "", "a+b$c"}})
        EXPECT_EQ(strippingPunctuation(row.text, row.separator), row.expected) << row.text;

    const auto font = ui::Font::systemFont(14);
    const auto placeholder = makeRequiredFieldPlaceholder(font, ui::Color::whiteColor(), "name@example.com");
    EXPECT_EQ(placeholder.string(), "name@example.com*");
    EXPECT_EQ(placeholder.attributes(0).font, std::optional(font));
    // The star is the last character, with a red of its own and no font, so the font given applies
    // only to the text before it.
    const auto star = placeholder.attributes(placeholder.length() - 1);
    EXPECT_FALSE(star.font.has_value());
    EXPECT_EQ(star.foregroundColor, std::optional(ui::Color(1, 59.0 / 255, 48.0 / 255)));
    // An empty text still gets its star, so the result is never empty.
    EXPECT_EQ(makeRequiredFieldPlaceholder(font, ui::Color::whiteColor(), "").string(), "*");
}

TEST(StoriesFlowPages, AnInsetLabelGrowsByItsInsetsAndDrawsInsideThem) {
    testing::OnboardingStage stage;
    auto label = InsetLabel::make();
    label->setText("12");
    // A plain label with the same text gives the natural size, so the check does not depend on the
    // font's measurements.
    const auto plain = ui::Label::make();
    plain->setText("12");
    // The insets add 8 + 8 = 16 to the width and 4 + 4 = 8 to the height. Drawing takes them off
    // again: a 56 by 25 box leaves 40 by 17, starting at (8, 4).
    label->textInsets = {4, 8, 4, 8};
    const auto natural = plain->intrinsicContentSize();
    EXPECT_EQ(label->intrinsicContentSize(), foundation::CGSize(natural.width + 16, natural.height + 8));
    EXPECT_EQ(label->textRect({0, 0, 56, 25}), foundation::CGRect(8, 4, 40, 17));
}

// Continue is the only way on; the page control hides on the first card and follows the rest.
TEST(DueDateOldOnboarding, ContinueStepsTheCardsAndThePageControlFollows) {
    testing::StoriesStage stage;
    auto image = UIImage::named("illustrationFactsPhone1");
    std::vector<DueDateOldOnboardingItemModel> pages;
    // The last field is the name that begins each card's events, which is how the list at the end
    // tells the cards apart; the title and line are the same on all three.
    for (const char* name : {"one_onboarding", "two_onboarding", "three_onboarding"})
        pages.push_back({std::make_shared<DueDateOldOnboardingItemModel::FeatureModel>("Title", "Line", image,
                                                                                      "screen_onboarding", name)});
    auto screen = stage.start<DueDateOldOnboardingController>(makeDueDateOldOnboardingModule(stage.context(), pages));
    ASSERT_TRUE(screen);
    auto& dots = *screen->rootView().pageControl;
    EXPECT_EQ(dots.numberOfPages(), 3);
    EXPECT_TRUE(dots.isHidden());
    // Two taps move through the cards, and the third, on the last card, ends the flow.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ui::Interaction::tap(*screen->rootView().continueButton()));
        stage.advance(0.1);
        // The control is hidden on card 0, so the first step is where it has to appear, already at
        // page 1.
        if (i == 0) {
            EXPECT_FALSE(dots.isHidden());
            EXPECT_EQ(dots.currentPage(), 1);
        }
    }
    EXPECT_EQ(stage.dismisses, 1);
    // Each card logs its view before its tap, and the last tap is followed by no further view
    // because the flow is dismissed instead.
    EXPECT_EQ(testing::StoriesStage::events(),
              (std::vector<std::string>{"one_onboarding_screen_view", "one_onboarding_continue_tap",
                                        "two_onboarding_screen_view", "two_onboarding_continue_tap",
                                        "three_onboarding_screen_view", "three_onboarding_continue_tap"}));
}

}  // namespace
}  // namespace vevizor
