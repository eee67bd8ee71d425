/*
 * Puts the secured onboarding pages with the fact slider on a simulated phone and checks where
 * their parts land, when the footnote goes and what each card shows. The fixture builds the items,
 * the view model and the controller in that order, shows the controller in a navigation controller
 * and forces a layout, so frames can be read at once. Paging goes through the view model, and the
 * stage's clock has to be advanced before a move is visible. The cell tests skip the controller
 * and configure a cell directly.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleOnboardingController.hpp"

#include <gtest/gtest.h>

#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/OnboardingSliderItem.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Test_236/OnboardingSliderCollectionCell_2_3_6.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/OnboardingStage.hpp"

namespace vevizor {
namespace {

using foundation::CGRect;
using foundation::IndexPath;
using C = OnboardingSliderItem::Case;

// Views with different parents can be compared only in one coordinate space; a null target
// converts to the window's.
CGRect inWindow(const std::shared_ptr<ui::View>& view) { return view->convertTo(view->bounds(), nullptr); }

// A secured page of the fact onboarding over the given pages, on cell 2_3_6, shown.
template <class Page>
struct Shown {
    Shown(testing::OnboardingStage::Phone phone, std::vector<C> cases, bool isScrollEnabled = false) : stage(phone) {
        std::vector<SliderViewModel::Item> items;
        for (auto value : cases) items.push_back(OnboardingSliderItem::make(value));
        // The page count is taken from the items, so the two cannot disagree. Scrolling is off
        // unless a test asks for it.
        viewModel = std::make_shared<SliderViewModel>(items, static_cast<int64_t>(items.size()), isScrollEnabled);
        controller = std::make_shared<Page>(viewModel, OnboardingSliderCellType::of<OnboardingSliderCollectionCell_2_3_6>(
                                                           "OnboardingSliderCollectionCell_2_3_6"));
        stage.show(ui::NavigationController::make(controller));
        // Without this pass the frames read by the tests could still be those from before the
        // constraints were applied.
        controller->view()->layoutIfNeeded();
    }
    CGRect safeArea() const {
        auto root = controller->view();
        return root->convertTo(root->safeAreaLayoutGuide()->layoutFrame(), nullptr);
    }
    // Declared first, so the stage is built before the controller and destroyed after it.
    testing::OnboardingStage stage;
    std::shared_ptr<SliderViewModel> viewModel;
    std::shared_ptr<Page> controller;
};

const std::vector<C> factPages{C::one_2_3_6, C::two_2_3_6, C::three_2_3_6, C::four_2_3_6};

TEST(SecuredWithAppleOnboardingController, ThaiOnScreensWiderThan375GivesThePolicyLineWiderSides) {
    struct Row {
        std::string locale;
        double width, inset;
    };
    // The rows sit on both sides of the limit: Thai at 375 keeps 8 pt, Thai at 376 gets 28, and
    // English at 390 keeps 8. Both the language and the width are therefore needed; at 376 the
    // line is 56 pt narrower than the safe area.
    for (const auto& row : {Row{"th_TH", 375, 8}, Row{"th_TH", 376, 28}, Row{"en_US", 390, 8}}) {
        SCOPED_TRACE(row.locale + " " + std::to_string(row.width));
        Shown<SecuredWithAppleOnboardingController> page({"iPhone13,2", row.width, 812, row.locale}, factPages);
        const auto safe = page.safeArea();
        const auto policy = inWindow(page.controller->policyTextView());
        EXPECT_DOUBLE_EQ(policy.minX(), safe.minX() + row.inset);
        EXPECT_DOUBLE_EQ(policy.maxX(), safe.maxX() - row.inset);
        EXPECT_DOUBLE_EQ(policy.maxY(), safe.maxY() - 8);
        EXPECT_EQ(page.controller->policyTextView()->textAlignment, ui::TextAlignment::center);
        EXPECT_TRUE(page.controller->secureStackView->isHidden());
    }
}

TEST(SecuredWithAppleOnboardingController_236_GroupB, TheFootnoteFollowsTheScreenWidthAndLeavesOnTheLastPage) {
    struct Row {
        double width, fontSize, inset, sliderTop;
    };
    // One point of width switches all three values at once. At 375 the footnote spans 375 - 2 * 4
    // = 367 pt, and at 376 it spans 376 - 2 * 24 = 328 pt.
    for (const auto& row : {Row{375, 12, 4, 0}, Row{376, 14, 24, 10}}) {
        SCOPED_TRACE(row.width);
        Shown<SecuredWithAppleOnboardingController_236_GroupB> page({"iPhone13,2", row.width, 812}, factPages, true);
        auto& c = *page.controller;
        // Measured before any paging, while the footnote is still on show.
        const auto note = inWindow(c.basedOnLabel);
        EXPECT_EQ(c.basedOnLabel->font(), ui::Font::systemFont(row.fontSize));
        EXPECT_DOUBLE_EQ(note.minX(), row.inset);
        EXPECT_DOUBLE_EQ(note.maxX(), row.width - row.inset);
        EXPECT_DOUBLE_EQ(note.maxY(), inWindow(c.continueButton()).minY() - 11);
        EXPECT_DOUBLE_EQ(inWindow(c.sliderCollection).minY(), page.safeArea().minY() + row.sliderTop);
        EXPECT_FALSE(c.basedOnLabel->isHidden());

        page.viewModel->sliderInput.continueTap.onNext({});  // paging by scroll jumps to the last page
        // The jump lands only after the move delay; read earlier, the index would still be 0.
        page.stage.advance(SliderViewModel::moveDelay);
        EXPECT_EQ(c.currentIndex, 3);
        EXPECT_TRUE(c.basedOnLabel->isHidden());
        // Writing the index directly goes back from page 3 to page 1 without the button, which
        // tests the way back from the last page.
        page.viewModel->currentItemIndex.accept(IndexPath(1, 0));
        page.stage.settle();
        EXPECT_EQ(c.currentIndex, 1);
        EXPECT_TRUE(c.basedOnLabel->isHidden()) << "the footnote does not come back";
    }
}

TEST(SecuredWithAppleOnboardingController_236_GroupB, ASinglePageKeepsItsFootnoteFromTheLayoutPass) {
    // With a single page, index 0 is the first and the last page at once, so hiding on the last
    // index alone could take the footnote away before it was ever seen.
    Shown<SecuredWithAppleOnboardingController_236_GroupB> page({}, {C::one_2_3_6});
    EXPECT_EQ(page.controller->sliderCollection->numberOfItems(0), 1);
    EXPECT_FALSE(page.controller->basedOnLabel->isHidden()) << "the index came before the pages did";
}

// The captions between the animation and the figure: by the page's title, one row at a time.
TEST(OnboardingSliderCollectionCell_2_3_6, ShowsTheCaptionRowOfItsPage) {
    struct Row {
        C page;
        std::vector<std::string> captions;
    };
    // One cell runs through all rows, so their order matters: captions are replaced (one to two),
    // removed (two to three), built again (three to one) and removed once more (one to four).
    const std::vector<Row> rows{{C::one_2_3_6, {"Without\nVevizor Nimbora", "With\nVevizor Nimbora"}},
                                {C::two_2_3_6, {"Now", "Goal"}},
                                {C::three_2_3_6, {}},
                                {C::one_2_3_6, {"Without\nVevizor Nimbora", "With\nVevizor Nimbora"}},
                                {C::four_2_3_6, {}}};
    testing::OnboardingStage stage;
    auto cell = std::make_shared<OnboardingSliderCollectionCell_2_3_6>(CGRect(0, 0, 390, 700));
    cell->setupView();
    for (const auto& row : rows) {
        const OnboardingSliderItem page(row.page);
        SCOPED_TRACE(page.rawValue());
        cell->configure(page);
        std::vector<std::string> shown;
        // A page without captions may have no row at all; the list then stays empty and matches
        // the empty expectation.
        if (cell->captionRow())
            for (const auto& view : cell->captionRow()->arrangedSubviews())
                shown.push_back(std::dynamic_pointer_cast<ui::Label>(view)->text().value_or(""));
        EXPECT_EQ(shown, row.captions);
        // Counting the stacks in the card itself also finds a stale row that captionRow() no
        // longer points to.
        size_t rowsInCard = 0;
        for (const auto& view : cell->roundedView->subviews())
            if (std::dynamic_pointer_cast<HorizontalStack>(view)) ++rowsInCard;
        EXPECT_EQ(rowsInCard, row.captions.empty() ? 0u : 1u) << "an earlier page's row is gone";
        EXPECT_EQ(cell->numberLabel()->attributedText(), page.metricsTitle());
    }
    // Checked after the last page, which has no captions: the alignment belongs to the labels and
    // does not depend on a row being shown.
    EXPECT_EQ(cell->nowLabel->textAlignment, ui::TextAlignment::left);
    EXPECT_EQ(cell->goalLabel->textAlignment, ui::TextAlignment::right);
}

// Each fact page finds its animation in the bundle, loaded off the main thread and shown playing.
TEST(OnboardingSliderCollectionCell_2_3_6, PlaysItsPagesAnimationFromTheBundle) {
    testing::OnboardingStage stage;
    for (auto value : factPages) {
        const OnboardingSliderItem page(value);
        SCOPED_TRACE(page.rawValue());
        // A new cell for each page, so an animation left from the previous page cannot satisfy the
        // wait below.
        auto cell = std::make_shared<OnboardingSliderCollectionCell_2_3_6>(CGRect(0, 0, 390, 700));
        cell->setupView();
        cell->configure(page);
        // The load finishes off the main thread, so the main run loop has to turn until the
        // animation arrives. The assertion is fatal because the lines below dereference it.
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return cell->animationView->animation() != nullptr; }));
        EXPECT_EQ(cell->animationView->animation()->name(), *page.animationName());
        // A matching name alone would not show that the file had content; at least one layer does.
        EXPECT_GT(cell->animationView->animation()->layerCount(), 0u);
        EXPECT_FALSE(cell->animationView->isHidden());
        EXPECT_TRUE(cell->animationView->isAnimationPlaying());
    }
}

}  // namespace
}  // namespace vevizor
