#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SignInWithAppleOnboardingController.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Switch.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingSliderCollectionCellB.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/OnboardingSliderItem.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/SliderViewModel.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/OnboardingStage.hpp"

namespace vevizor {
namespace {

using foundation::CGRect;

// The page as the card-slider builder makes it for the personalised test's group b: pages four to
// six on cell B, inside the root navigation controller.
struct SignInPage {
    SignInPage() {
        using C = OnboardingSliderItem::Case;
        viewModel = OnboardingSliderPurchaseViewModel::make(
            {OnboardingSliderItem::make(C::four), OnboardingSliderItem::make(C::five), OnboardingSliderItem::make(C::six)},
            false);
        controller = std::make_shared<SignInWithAppleOnboardingController>(
            viewModel, OnboardingSliderCellType::of<OnboardingSliderCollectionCellB>("OnboardingSliderCollectionCellB"));
        stage.show(ui::NavigationController::make(controller));
        controller->view()->layoutIfNeeded();
    }
    static CGRect inWindow(const std::shared_ptr<ui::View>& view) { return view->convertTo(view->bounds(), nullptr); }
    std::vector<device::PromptRecord> signInSheets() const {
        std::vector<device::PromptRecord> sheets;
        for (const auto& prompt : stage.device.device().pendingPrompts())
            if (prompt.kind == device::PromptKind::appleSignIn) sheets.push_back(prompt);
        return sheets;
    }

    testing::OnboardingStage stage;
    std::shared_ptr<OnboardingSliderPurchaseViewModel> viewModel;
    std::shared_ptr<SignInWithAppleOnboardingController> controller;
};

// From the bottom up: the policy line, Continue, Sign in with Apple 12 pt above it at the same
// insets, and the pages ending 16 pt above that, so neither button is under a page.
TEST(SignInWithAppleOnboardingController, PutsTheSignInAboveContinueAndThePagesAboveBoth) {
    SignInPage page;
    auto& c = *page.controller;
    const auto signIn = SignInPage::inWindow(c.signInButton);
    const auto button = SignInPage::inWindow(c.continueButton());
    const auto slider = SignInPage::inWindow(c.sliderCollection);
    EXPECT_EQ(c.signInButton->title(ui::stateNormal), "Sign in with Apple");
    EXPECT_DOUBLE_EQ(signIn.minX(), button.minX());
    EXPECT_DOUBLE_EQ(signIn.maxX(), button.maxX());
    EXPECT_DOUBLE_EQ(signIn.height(), button.height());
    EXPECT_DOUBLE_EQ(signIn.maxY(), button.minY() - 12);
    EXPECT_DOUBLE_EQ(slider.maxY(), signIn.minY() - 16);
    EXPECT_LT(button.maxY(), SignInPage::inWindow(c.policyTextView()).maxY());
    EXPECT_TRUE(ui::Interaction::reachability(*c.signInButton));
    EXPECT_TRUE(ui::Interaction::reachability(*c.continueButton()));
}

// The button asks the system for a sign-in, with the loader up until the sheet is answered; it shows
// only while the device has no account on the backend.
TEST(SignInWithAppleOnboardingController, SignsInThroughTheSystemSheetWhileThereIsNoAccount) {
    SignInPage page;
    auto storage = DefaultStorage::shared();
    auto& c = *page.controller;
    EXPECT_FALSE(c.signInButton->isHidden());

    auto tapped = ui::Interaction::tap("signInWithApple");
    ASSERT_TRUE(tapped) << tapped.reason;
    page.stage.settle();
    auto sheets = page.signInSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_TRUE(c.loaderView()->isAnimating());
    page.stage.device.device().answer(sheets[0].identifier, device::PromptAnswer("cancel"));
    page.stage.advance(0.2);
    EXPECT_FALSE(c.loaderView()->isAnimating());
    EXPECT_EQ(page.viewModel->currentItemIndex.value().row(), 0) << "a cancelled sign-in keeps the page";

    storage->setIsUserAccount(true);
    page.stage.settle();
    EXPECT_TRUE(c.signInButton->isHidden());
    EXPECT_FALSE(ui::Interaction::tap("signInWithApple"));
    storage->setIsUserAccount(false);
    page.stage.settle();
    EXPECT_FALSE(c.signInButton->isHidden());
}

}  // namespace
}  // namespace vevizor
