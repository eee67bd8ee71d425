#include "Vevizor_Nimbora/Flows/Onboarding/WelcomeOnboarding/WelcomeOnboardingController.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingSliderCollectionCellB.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/OnboardingSliderItem.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/OnboardingStage.hpp"

namespace vevizor {
namespace {

// The welcome screen over pages four to six, inside the root navigation.
struct WelcomeScreen {
    explicit WelcomeScreen(WelcomeOnboardingProps props) {
        using C = OnboardingSliderItem::Case;
        viewModel = OnboardingSliderPurchaseViewModel::make(
            {OnboardingSliderItem::make(C::four), OnboardingSliderItem::make(C::five), OnboardingSliderItem::make(C::six)},
            false);
        controller = std::make_shared<WelcomeOnboardingController>(
            std::move(props), viewModel,
            OnboardingSliderCellType::of<OnboardingSliderCollectionCellB>("OnboardingSliderCollectionCellB"));
        navigation = ui::NavigationController::make(controller);
        stage.show(navigation);
        controller->view()->layoutIfNeeded();
    }
    double contentAlpha(int64_t row) const {
        auto cell = controller->sliderCollection->cellForItem(foundation::IndexPath(row, 0));
        return cell ? cell->contentView()->alpha() : -1;
    }

    testing::OnboardingStage stage;
    std::shared_ptr<OnboardingSliderPurchaseViewModel> viewModel;
    std::shared_ptr<WelcomeOnboardingController> controller;
    std::shared_ptr<ui::NavigationController> navigation;
};

// Row 0: the picture fades in at once and goes, with the first page's content, when the next page
// comes; back on the first page its content returns but not the picture. The bar stays hidden and
// the pages end 16 pt behind the button.
TEST(WelcomeOnboardingController, TheWelcomePictureFadesWithTheFirstPage) {
    WelcomeScreen screen({0, nullptr, false});
    screen.stage.advance(WelcomeOnboardingController::fadeDuration);
    EXPECT_TRUE(screen.navigation->isNavigationBarHidden());
    EXPECT_EQ(screen.controller->mainImageView()->alpha(), 1);
    EXPECT_NEAR(screen.controller->sliderCollection->frame().maxY() - screen.controller->continueButton()->frame().minY(),
                16, 0.5);

    ASSERT_TRUE(ui::Interaction::tap(*screen.controller->continueButton()));
    screen.stage.advance(1);
    EXPECT_EQ(screen.viewModel->currentItemIndex.value().row(), 1);
    EXPECT_EQ(screen.controller->mainImageView()->alpha(), 0);
    EXPECT_EQ(screen.contentAlpha(1), 1);

    screen.viewModel->currentItemIndex.accept(foundation::IndexPath(0, 0));
    screen.controller->scrollToItem(foundation::IndexPath(0, 0));
    screen.stage.advance(1);
    EXPECT_EQ(screen.contentAlpha(0), 1);
    EXPECT_EQ(screen.controller->mainImageView()->alpha(), 0);
}

// Any other row leaves the picture unshown; row 3 waits for its page (this list has none).
TEST(WelcomeOnboardingController, OtherRowsKeepThePictureHidden) {
    for (int64_t row : {1, 3}) {
        SCOPED_TRACE(row);
        WelcomeScreen screen({row, nullptr, true});
        ASSERT_TRUE(ui::Interaction::tap(*screen.controller->continueButton()));
        screen.stage.advance(1);
        EXPECT_EQ(screen.controller->mainImageView()->alpha(), 0);
    }
}

}  // namespace
}  // namespace vevizor
