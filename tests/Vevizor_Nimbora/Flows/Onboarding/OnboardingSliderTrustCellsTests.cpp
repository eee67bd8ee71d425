/*
 * Checks two card cells that carry a trust block. Each is made by name through the coordinator,
 * configured with a page that wants the block and then with one that does not, the way a reused
 * cell would be. The order matters: only after the first page has shown its block can the second
 * prove that it is hidden again.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingSliderTrustCells.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/OnboardingSliderItem.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/OnboardingStage.hpp"

namespace vevizor {
namespace {

using C = OnboardingSliderItem::Case;

// Makes a cell from its type name. An unknown name records a failure and returns nullptr before
// the type is used, and a type that makes some other class returns nullptr through the cast, so
// callers must check the result before using it.
template <class Cell>
std::shared_ptr<Cell> madeCell(const std::string& name) {
    auto type = OnboardingCoordinator::cellType(name);
    EXPECT_TRUE(type) << name;
    if (!type) return nullptr;
    EXPECT_EQ(type->continueButtonCornerRadius, std::optional<double>(16));
    return std::dynamic_pointer_cast<Cell>(type->make({0, 0, 358, 600}));
}

// The trust block shows exactly for the pages that ask for it; a reused cell shows only the new
// page's media.
TEST(OnboardingSliderTrustCells, TheTrustBlockFollowsThePage) {
    {
        testing::OnboardingStage stage;
        auto badge = madeCell<OnboardingSliderCollectionCell214>("OnboardingSliderCollectionCell214");
        ASSERT_TRUE(badge);
        // Checked before the first configure: this picture comes with the cell, not with a page.
        EXPECT_TRUE(badge->trustedLeftImageView->image());
        badge->configure(OnboardingSliderItem(C::welcome_2_2_7_c));
        EXPECT_FALSE(badge->trustedStackView()->isHidden());
        EXPECT_EQ(badge->trustedTitle->text(), std::optional<std::string>("Trusted by"));
        EXPECT_EQ(badge->trustedSubtitle->text(), std::optional<std::string>("10 Million+ Users"));
        EXPECT_FALSE(badge->animationView->isHidden());
        EXPECT_TRUE(badge->imageView->isHidden());
        badge->configure(OnboardingSliderItem(C::four));
        EXPECT_TRUE(badge->trustedStackView()->isHidden());
        EXPECT_TRUE(badge->animationView->isHidden()) << "the earlier page's animation is not kept";
        EXPECT_FALSE(badge->imageView->isHidden());

        // The last letter of this name is the Cyrillic С, in the class and in the string alike.
        // Typed with a Latin C it would be a different name.
        auto notice = madeCell<OnboardingSliderCollectionCell_2_2_0_GroupС>("OnboardingSliderCollectionCell_2_2_0_GroupС");
        ASSERT_TRUE(notice);
        notice->configure(OnboardingSliderItem(C::welcome_2_2_7_b));
        EXPECT_FALSE(notice->commentsView()->isHidden());
        EXPECT_EQ(notice->accessLabel()->text(),
                  std::optional<std::string>("Vevizor Nimbora needs access to your Photos to free up storage. We intend to "
                                             "provide transparency and protect your privacy."));
        notice->configure(OnboardingSliderItem(C::one_2_3_9));
        EXPECT_TRUE(notice->commentsView()->isHidden());
        EXPECT_FALSE(notice->imageView->isHidden());
    }
}

}  // namespace
}  // namespace vevizor
