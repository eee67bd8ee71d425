/*
 * Checks the review carousel of the two welcome cells: its timer, page dots, label colours, font
 * sizes and mirrored pictures. WelcomeCellStage puts a cell on a shown screen and drives a manual
 * clock, so time passes when a test advances it. The typed tests run once for each variation, the
 * plain ones take a single variation. Progress is read in two ways that should agree:
 * currentIndex() is the cell's own count, and shownItem() works the page out from the scroll
 * offset.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/WelcomeOnboarding/WelcomeOnboardingSliderCollectionCells.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "Platform/Foundation/Timer.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/PageControl.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/OnboardingStage.hpp"

namespace vevizor {
namespace {

// A welcome cell laid out on a shown screen, so its carousel has a width to page by.
template <class Cell>
struct WelcomeCellStage {
    // The cell joins a screen that is already shown and gets its layout at once, since shownItem()
    // needs the carousel's width to divide by. The last settle() lets pending work finish before a
    // test starts to count.
    WelcomeCellStage() {
        root = std::make_shared<ui::ViewController>();
        stage.show(root);
        cell = std::make_shared<Cell>(foundation::CGRect{0, 0, 390, 600});
        root->view()->addSubview(cell);
        cell->layoutIfNeeded();
        stage.settle();
    }
    // Rounds to the nearest page, so an offset of 400 with a width of 390 gives lround(1.03) = 1.
    // Without a width the answer is -1, which matches no item.
    int64_t shownItem() const {
        const double width = cell->collectionView->bounds().size.width;
        return width > 0 ? static_cast<int64_t>(std::lround(cell->collectionView->contentOffset().x / width)) : -1;
    }
    // Two seconds of the manual clock, then the review the carousel came to rest on.
    int64_t step() {
        // One step is the interval plus a second, three seconds in all. From a timer that has just
        // started this covers the tick at 2 s and not the one at 4 s; a second call straight after
        // would run from 3 to 6 s and take in two ticks.
        stage.advance(WelcomeOnboardingSliderCollectionCell::reviewInterval);
        stage.advance(1);  // the animated scroll ends
        return cell->currentIndex();
    }

    testing::OnboardingStage stage;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<Cell> cell;
};

template <class Cell>
class WelcomeCellTest : public ::testing::Test {};
using WelcomeCellKinds =
    ::testing::Types<WelcomeFirstVariationOnboardingSliderCollectionCell, WelcomeSecondVariationOnboardingSliderCollectionCell>;
TYPED_TEST_SUITE(WelcomeCellTest, WelcomeCellKinds);

TYPED_TEST(WelcomeCellTest, AdvancesEveryTwoSecondsAndWrapsAfterTheLastReview) {
    WelcomeCellStage<TypeParam> s;
    EXPECT_EQ(s.cell->pageControl->numberOfPages(), 3);
    ASSERT_EQ(s.cell->collectionView->numberOfItems(0), 3);
    // One second short of the interval, nothing moves.
    s.stage.advance(1);
    EXPECT_EQ(s.cell->currentIndex(), 0);
    s.stage.advance(1.5);
    EXPECT_EQ(s.cell->currentIndex(), 1);
    EXPECT_EQ(s.shownItem(), 1);
    EXPECT_EQ(s.cell->pageControl->currentPage(), 1);
    // Moves the clock to 3 s, halfway between two ticks. The loop then reads at 5, 7, 9 and 11 s,
    // each a second after a tick, which gives 2, 0, 1, 2 with the wrap at the 6 s tick.
    s.stage.advance(0.5);
    std::vector<int64_t> seen;
    for (int i = 0; i < 4; ++i) {
        s.stage.advance(WelcomeOnboardingSliderCollectionCell::reviewInterval);
        seen.push_back(s.cell->currentIndex());
    }
    EXPECT_EQ(seen, (std::vector<int64_t>{2, 0, 1, 2}));
}

TYPED_TEST(WelcomeCellTest, TheTimerEndsWithTheCell) {
    const auto before = foundation::Timer::validTimerCount();
    {
        WelcomeCellStage<TypeParam> s;
        EXPECT_EQ(foundation::Timer::validTimerCount(), before + 1);
        std::weak_ptr<TypeParam> weak = s.cell;
        // The parent view owns the cell too, so both this reference and the stage's own must go
        // before the weak pointer can expire.
        s.cell->removeFromSuperview();
        s.cell.reset();
        // The run loop's timer does not keep the cell alive.
        EXPECT_TRUE(weak.expired());
        EXPECT_EQ(foundation::Timer::validTimerCount(), before);
        s.stage.advance(10);
    }
    EXPECT_EQ(foundation::Timer::validTimerCount(), before);
}

TYPED_TEST(WelcomeCellTest, AReusedCellStartsAgainFromTheFirstReviewWithOneTimer) {
    WelcomeCellStage<TypeParam> s;
    s.step();
    ASSERT_EQ(s.cell->currentIndex(), 1);
    const auto running = foundation::Timer::validTimerCount();
    s.cell->prepareForReuse();
    s.stage.settle();
    // The same count as before means the old timer ended when the new one began; leaving it
    // running would give one more and make the carousel advance twice per interval.
    EXPECT_EQ(foundation::Timer::validTimerCount(), running);
    EXPECT_EQ(s.cell->currentIndex(), 0);
    EXPECT_EQ(s.shownItem(), 0);
    // The carousel still has its items and moves on after a new dispose bag.
    EXPECT_EQ(s.cell->collectionView->numberOfItems(0), 3);
    EXPECT_EQ(s.step(), 1);
    EXPECT_EQ(s.shownItem(), 1);
}

// Small round dots, 8 apart, without an outline; the current one moves with the carousel as it
// scrolls, standing between two reviews halfway.
TYPED_TEST(WelcomeCellTest, TheDotsFollowTheCarouselAsItMoves) {
    WelcomeCellStage<TypeParam> s;
    const auto& dots = *s.cell->pageControl;
    EXPECT_EQ(dots.indicatorSize, (foundation::CGSize{4, 4}));
    EXPECT_EQ(dots.indicatorSpacing, 8);
    EXPECT_EQ(dots.indicatorCornerRadius, std::optional<double>(8));
    EXPECT_EQ(dots.indicatorBorderWidth, 0);
    auto& carousel = *s.cell->collectionView;
    const double width = carousel.bounds().size.width;
    ASSERT_GT(width, 0);
    // progress() keeps the fraction while currentPage() is the rounded page: 0.25 gives page 0,
    // and 1.5 gives page 2 because lround takes halves away from zero.
    for (double position : {0.25, 1.5, 2.0}) {
        SCOPED_TRACE(position);
        carousel.setContentOffset({position * width, 0});
        EXPECT_DOUBLE_EQ(dots.progress(), position);
        EXPECT_EQ(dots.currentPage(), static_cast<int>(std::lround(position)));
    }
}

TEST(WelcomeCellDragTest, DraggingStopsTheAdvanceAndTheNextStepFollowsTheLastAutomaticOne) {
    WelcomeCellStage<WelcomeFirstVariationOnboardingSliderCollectionCell> s;
    auto& carousel = *s.cell->collectionView;
    auto delegate = carousel.delegate();
    ASSERT_TRUE(delegate);
    // The delegate is called by hand in place of a finger: begin, move the offset, end. The false
    // passed at the end says the carousel does not glide on, so the timer is expected back at
    // once.
    delegate->scrollViewWillBeginDragging(carousel);
    EXPECT_EQ(s.cell->timer(), nullptr);
    const double width = carousel.bounds().size.width;
    carousel.setContentOffset({2 * width, 0});
    delegate->scrollViewDidEndDragging(carousel, false);
    EXPECT_EQ(s.cell->pageControl->currentPage(), 2);
    ASSERT_NE(s.cell->timer(), nullptr);
    // The drag moved the dots to page 2 but not the index the timer counts from, which is still 0,
    // so the next tick goes to 1 and does not wrap to 0.
    EXPECT_EQ(s.step(), 1);
    EXPECT_EQ(s.shownItem(), 1);
}

// The first review card's name and text in the label classes' own colour.
TYPED_TEST(WelcomeCellTest, AReviewCardsNameAndTextKeepTheLabelColour) {
    WelcomeCellStage<TypeParam> s;
    const auto& review = s.cell->reviews.front();
    std::vector<std::optional<ui::Color>> colours;
    std::function<void(const ui::View&)> walk = [&](const ui::View& view) {
        if (auto* label = dynamic_cast<const ui::Label*>(&view); label && (label->text() == review.name || label->text() == review.text))
            colours.push_back(label->textColor());
        for (const auto& child : view.subviews()) walk(*child);
    };
    walk(*s.cell->collectionView);
    // Checked before the loop, which would pass without comparing anything if no label had been
    // found.
    ASSERT_EQ(colours.size(), 2u) << "the first card's name and text are on screen";
    for (const auto& colour : colours) EXPECT_EQ(colour, std::optional(ui::Color::label()));
}

TEST(WelcomeCellLookTest, SmallScreensAndRightToLeftLanguages) {
    struct Case {
        double height;
        const char* locale;
        double trustedTitle, trustedSubtitle, secureLabel;
        bool swapped;
    };
    // 667 and 668 stand on either side of the limit: a height of 667 still gets the small fonts,
    // 668 the large ones.
    for (const Case& c : {Case{667, "en_US", 14, 20, 12, false}, Case{668, "en_US", 20, 32, 16, false},
                          Case{844, "ar_SA", 20, 32, 16, true}, Case{844, "he_IL", 20, 32, 16, true}}) {
        SCOPED_TRACE(std::to_string(c.height) + " " + c.locale);
        testing::OnboardingStage stage(testing::OnboardingStage::Phone{.height = c.height, .locale = c.locale});
        WelcomeSecondVariationOnboardingSliderCollectionCell cell(foundation::CGRect{0, 0, 390, 600});
        EXPECT_EQ(cell.trustedTitle->font().pointSize, c.trustedTitle);
        EXPECT_EQ(cell.trustedSubtitle->font().pointSize, c.trustedSubtitle);
        EXPECT_EQ(cell.secureLabel->font().pointSize, c.secureLabel);
        const auto left = UIImage::themed("illustrationLtrust");
        const auto right = UIImage::themed("illustrationRtrust");
        ASSERT_TRUE(left->pngData());
        ASSERT_NE(left->pngData(), right->pngData());
        EXPECT_EQ(cell.trustedLeftImageView->image()->pngData(), (c.swapped ? right : left)->pngData());
        EXPECT_EQ(cell.trustedRightImageView->image()->pngData(), (c.swapped ? left : right)->pngData());
        EXPECT_EQ(cell.collectionView->semanticContentAttribute, ui::SemanticContentAttribute::forceLeftToRight);
        EXPECT_TRUE(cell.secureStackView->isHidden());
        EXPECT_EQ(cell.secureImageView->image()->renderingMode(), ui::ImageRenderingMode::alwaysOriginal)
            << "the no-payment icon in its own colours";
    }
}

}  // namespace
}  // namespace vevizor
