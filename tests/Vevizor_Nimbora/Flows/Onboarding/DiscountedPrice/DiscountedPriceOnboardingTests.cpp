/*
 * Starts the discounted-price flow on a test stage and checks what sets it apart from the stories
 * template: a footnote that stays until the pages end, and a policy line with its own themed
 * colour. One test taps through the pages while reading the footnote, the dismiss count and the
 * analytics events; the other compares colour roles by name.
 */
#include <gtest/gtest.h>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/DiscountedPrice/DiscountedPriceOnboarding.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesStage.hpp"

namespace vevizor {
namespace {

using testing::StoriesStage;

// The end of the pages hides the footnote; the bar and the taps are the stories screen's.
TEST(DiscountedPriceOnboardingTests, TheLastContinueEndsTheFlowOnceAndHidesTheFootnote) {
    StoriesStage stage;
    auto screen = stage.start<DiscountedPriceOnboardingController>(
        makeDiscountedPriceOnboardingModule(stage.context(), DiscountedPriceOnboardingItemModel::pages()));
    ASSERT_TRUE(screen);
    EXPECT_EQ(StoriesStage::events().front(), "one_onboarding_screen_view");
    // The footnote is read before each tap, so it must be visible on all four pages and hidden
    // only after the fourth Continue.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(screen->rootView().basedOnLabel->isHidden());
        ASSERT_TRUE(ui::Interaction::tap(*screen->rootView().continueButton()));
        stage.advance(0.1);
    }
    EXPECT_TRUE(screen->rootView().basedOnLabel->isHidden());
    EXPECT_EQ(stage.dismisses, 1);
    EXPECT_EQ(StoriesStage::events().back(), "four_onboarding_continue_tap");
}

// Its policy line, text and links, takes a role of its own, where the template's takes the restore
// line's.
TEST(DiscountedPriceOnboardingTests, ThePolicyLineTakesItsOwnThemedRole) {
    StoriesStage stage;
    auto screen = stage.start<DiscountedPriceOnboardingController>(
        makeDiscountedPriceOnboardingModule(stage.context(), DiscountedPriceOnboardingItemModel::pages()));
    ASSERT_TRUE(screen);
    // The tint and the colour of each text run are checked separately, since a run carries its own
    // foreground colour.
    auto& line = *screen->rootView().policyTextView();
    EXPECT_EQ(line.tintColor().name, UIColor::themed("textPolicyLine").name);
    ASSERT_TRUE(line.attributedText());
    for (const auto& run : line.attributedText()->runs()) {
        ASSERT_TRUE(run.attributes.foregroundColor);
        EXPECT_EQ(run.attributes.foregroundColor->name, UIColor::themed("textPolicyLine").name);
    }
    // A bare template container is enough for the comparison; no flow is started for it.
    auto storiesContainer = std::make_shared<StoriesContainerView>();
    EXPECT_EQ(storiesContainer->policyTextView()->tintColor().name, UIColor::themed("textRestorePurchasePrivacy").name);
    // If the two roles shared one name, the checks above could not tell them apart.
    EXPECT_NE(UIColor::themed("textPolicyLine").name, UIColor::themed("textRestorePurchasePrivacy").name);
}

}  // namespace
}  // namespace vevizor
