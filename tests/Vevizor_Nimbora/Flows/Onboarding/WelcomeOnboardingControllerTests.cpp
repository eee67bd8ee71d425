#include "Vevizor_Nimbora/Flows/Onboarding/WelcomeOnboarding/WelcomeOnboardingController.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingSliderCollectionCellB.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/OnboardingSliderItem.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Factories/ModuleFactoryImp.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyConfigurator.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesStage.hpp"

namespace vevizor {
namespace {

using C = OnboardingSliderItem::Case;

// The welcome screen as the card-slider builder makes it, the root of the app's navigation, over
// pages four to six (or the pages given).
struct WelcomeScreen {
    explicit WelcomeScreen(WelcomeOnboardingProps props, std::vector<C> pages = {C::four, C::five, C::six},
                           testing::OnboardingStage::Phone phone = {})
        : stage(phone) {
        coordinator = std::make_shared<OnboardingCoordinator>(stage.router, std::make_shared<CoordinatorFactory>(),
                                                              std::make_shared<ModuleFactoryImp>());
        std::vector<std::shared_ptr<OnboardingSliderItem>> items;
        for (auto page : pages) items.push_back(OnboardingSliderItem::make(page));
        controller = stage.start<WelcomeOnboardingController>(coordinator->makeCardSliderOnboardingModule(
            std::move(items), OnboardingSliderCellType::of<OnboardingSliderCollectionCellB>("OnboardingSliderCollectionCellB"),
            false, CardSliderPageStyle::welcomeWith(std::move(props))));
        EXPECT_TRUE(controller) << "the builder makes the welcome screen the root";
        viewModel = controller ? controller->viewModel : nullptr;
        navigation = stage.navigation;
    }
    double contentAlpha(int64_t row) const {
        auto cell = controller->sliderCollection->cellForItem(foundation::IndexPath(row, 0));
        return cell ? cell->contentView()->alpha() : -1;
    }

    testing::StoriesStage stage;
    std::shared_ptr<OnboardingCoordinator> coordinator;
    std::shared_ptr<WelcomeOnboardingController> controller;
    std::shared_ptr<SliderViewModel> viewModel;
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

// The builder's binding reads the slider's own inputs: a swipe on the pages and a skip report the page
// on screen, the swipe with its direction.
TEST(WelcomeOnboardingController, SwipesAndSkipsAreReportedWithThePageOnScreen) {
    WelcomeScreen screen({0, nullptr, false});
    screen.stage.advance(WelcomeOnboardingController::fadeDuration);
    ASSERT_TRUE(ui::Interaction::tap(*screen.controller->continueButton()));
    screen.stage.advance(1);
    testing::StoriesStage::clearEvents();
    ASSERT_TRUE(ui::Interaction::swipe(*screen.controller->sliderCollection, 200, 0));
    screen.viewModel->sliderInput.skipTap.onNext(rx::Unit{});
    EXPECT_EQ(testing::StoriesStage::events(), (std::vector<std::string>{"swipe_onboarding", "skip_onboarding_tap"}));
    EXPECT_EQ(testing::StoriesStage::properties("swipe_onboarding"),
              (nlohmann::json{{"direction", "right"}, {"onboarding_item", "two_onboarding"}, {"screen_name", "screen_onboarding"}}));
    EXPECT_EQ(testing::StoriesStage::properties("skip_onboarding_tap"),
              (nlohmann::json{{"screen_name", "two_onboarding_screen"}}));
}

// Row 3: the picture stays hidden until row 3 first sits under the slider's centre, then stays;
// any other row leaves it hidden.
TEST(WelcomeOnboardingController, RowThreeShowsThePictureOnceItsPageIsUnderTheCentre) {
    struct Row {
        int64_t welcomeRow;
        std::vector<double> alphas;  // the picture's, on rows 0 to 4
    };
    for (const auto& row : {Row{3, {0, 0, 0, 1, 1}}, Row{1, {0, 0, 0, 0, 0}}}) {
        SCOPED_TRACE(row.welcomeRow);
        WelcomeScreen screen({row.welcomeRow, nullptr, false}, {C::four, C::five, C::six, C::one, C::two});
        ASSERT_TRUE(screen.controller);
        std::vector<double> alphas;
        for (int i = 0; i < 5; ++i) {
            if (i > 0) {
                ASSERT_TRUE(ui::Interaction::tap(*screen.controller->continueButton()));
                screen.stage.advance(1);
            }
            EXPECT_EQ(screen.viewModel->currentItemIndex.value().row(), i);
            alphas.push_back(screen.controller->mainImageView()->alpha());
        }
        EXPECT_EQ(alphas, row.alphas);
    }
}

// The accepting policy wording on request: its text in the title colour, 10 pt on the first
// iPhone SE and 12 pt otherwise, links in the selected colour; without the request the inherited
// line stays.
TEST(WelcomeOnboardingController, TheAcceptingPolicyWordingByTheDeviceModel) {
    struct Row {
        std::string model;
        bool accepting;
        double size;
    };
    for (const auto& row : {Row{"iPhone8,4", true, 10}, Row{"iPhone13,2", true, 12}, Row{"iPhone13,2", false, 12}}) {
        SCOPED_TRACE(row.model + (row.accepting ? " accepting" : " inherited"));
        WelcomeScreen screen({0, nullptr, row.accepting}, {C::four, C::five, C::six}, {row.model, 375, 667});
        ASSERT_TRUE(screen.controller);
        const auto& line = *screen.controller->policyTextView();
        ASSERT_TRUE(line.attributedText());
        const auto colour = UIColor::themed("textOnboardingTitle");
        const auto accepting = PolicyConfigurator::acceptingPolicyText(colour, ui::Font::systemFont(row.size));
        EXPECT_EQ(line.attributedText()->string() == accepting.string(), row.accepting);
        if (!row.accepting) continue;
        for (const auto& run : line.attributedText()->runs()) {
            EXPECT_EQ(run.attributes.font, ui::Font::systemFont(row.size));
            if (!run.attributes.link) {
                EXPECT_EQ(run.attributes.foregroundColor, std::optional(colour));
            }
        }
        EXPECT_EQ(line.tintColor(), UIColor::themed("textOnboardingDiscountSelected"));
    }
}

}  // namespace
}  // namespace vevizor
