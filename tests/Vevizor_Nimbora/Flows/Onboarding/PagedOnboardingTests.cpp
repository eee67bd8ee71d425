/*
 * Runs the paged onboarding on the manual clock and checks what is on screen after each continue,
 * then checks the pages' texts on their own. Taps and swipes go in through the interaction helper,
 * and the animations move on when the stage advances the clock. The view model reports the pages
 * to show and the end of the flow through two streams, which the fixture turns into a list and a
 * counter.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingPageSligerController.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/OnboardingTextCollectionCell.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/OnboardingStage.hpp"

namespace vevizor {
namespace {

using PagedCase = SliderItem::Case;

// The paged onboarding on screen, with the pages it asked to show and its ends counted.
struct PagedOnboarding {
    // The order matters: the controller gets its view model before its view comes up, and both
    // subscriptions exist before show, so a page reported while the screen appears is recorded
    // too.
    PagedOnboarding() {
        controller->viewModel = viewModel;
        viewModel->output().onboardingViewObservable
            .subscribe([this](const SliderItem& page) { viewed.push_back(page.value); })
            .disposed(bag);
        viewModel->output().finishObservable.subscribe([this](const rx::Unit&) { ++finishes; }).disposed(bag);
        stage.show(controller);
    }
    // The strip shows one page at a time.
    std::string shownTitle() const {
        // Gives an empty text when no cell or more than one is visible, as in the middle of a
        // slide. A match with a title therefore also shows that the strip rests on a single page.
        const auto cells = controller->textCollection->visibleCells();
        auto text = cells.size() == 1 ? std::dynamic_pointer_cast<OnboardingTextCollectionCell>(cells[0]) : nullptr;
        return text ? text->titleLabel->text().value_or("") : "";
    }

    // Declared first, so the phone, its settings and the clock are in place before the view model
    // and the controller are made.
    testing::OnboardingStage stage;
    std::shared_ptr<OnboardingViewModel> viewModel = std::make_shared<OnboardingViewModel>();
    std::shared_ptr<OnboardingPageSligerController> controller = std::make_shared<OnboardingPageSligerController>();
    std::vector<PagedCase> viewed;
    int finishes = 0;
    // Declared last and so destroyed first, which ends the subscriptions before the members they
    // write to are gone.
    rx::DisposeBag bag;
};

// Continue fades the animation and the policy line out and slides the strip on; when the slide has
// ended the next page's animation is asked for and fades in. The last page's continue ends the flow,
// once, without a slide.
TEST(PagedOnboarding, ContinueSlidesPageByPageAndTheLastOneEndsTheFlow) {
    PagedOnboarding screen;
    // Page four is asked for as soon as the screen is up, before the clock has moved.
    EXPECT_EQ(screen.viewed, std::vector<PagedCase>{PagedCase::four});
    EXPECT_EQ(screen.shownTitle(), "Add stylish widgets");
    screen.stage.advance(0.25);
    EXPECT_EQ(screen.controller->animationView->alpha(), 1);
    // The second that follows leaves time for a late scroll to show, so an offset of 0 means that
    // the swipe had no effect.
    ui::Interaction::swipe(*screen.controller->textCollection, -200, 0);
    screen.stage.advance(1);
    EXPECT_EQ(screen.controller->textCollection->contentOffset().x, 0) << "the strip takes no touches";

    ASSERT_TRUE(ui::Interaction::tap(*screen.controller->continueButton));
    EXPECT_EQ(screen.controller->acceptPolicyTextView()->alpha(), 0) << "the policy line goes at once, for good";
    screen.stage.advance(1);
    EXPECT_EQ(screen.controller->currentIndex, 1);
    EXPECT_EQ(screen.shownTitle(), "Compress large videos");
    EXPECT_EQ(screen.viewed, (std::vector<PagedCase>{PagedCase::four, PagedCase::five}));
    EXPECT_EQ(screen.controller->animationView->alpha(), 1);

    ASSERT_TRUE(ui::Interaction::tap(*screen.controller->continueButton));
    screen.stage.advance(1);
    EXPECT_EQ(screen.shownTitle(), "Remove duplicates");
    EXPECT_EQ(screen.finishes, 0);
    // Two taps with no time between them: both have to land on the button, yet the end is counted
    // once.
    ASSERT_TRUE(ui::Interaction::tap(*screen.controller->continueButton));
    ASSERT_TRUE(ui::Interaction::tap(*screen.controller->continueButton));
    screen.stage.advance(1);
    EXPECT_EQ(screen.finishes, 1);
    // Index 2 is the last of the three pages, counted from 0; the index does not run past the end,
    // and no further page is asked for.
    EXPECT_EQ(screen.controller->currentIndex, 2);
    EXPECT_EQ(screen.viewed, (std::vector<PagedCase>{PagedCase::four, PagedCase::five, PagedCase::six}));
}

// The six pages' texts and animations; the view model shows four to six.
TEST(PagedOnboarding, PagesTheirTextsAndAnimations) {
    testing::OnboardingStage stage;
    const std::vector<std::tuple<PagedCase, std::string, std::string, std::string>> rows = {
        {PagedCase::one, "Welcome to Vevizor Nimbora!", "Free up your device memory\n", "onboarding_part_1"},
        {PagedCase::two, "How to optimize storage?", "Compress large video\n", "onboarding_part_2"},
        {PagedCase::three, "How to organize storage?", "Remove duplicated photos\nand unnecessary screenshots", "onboarding_part_3"},
        {PagedCase::four, "Add stylish widgets", "Place amazing sets of widgets on\nHome Screen", "onboarding_part_1_widgets"},
        {PagedCase::five, "Compress large videos", "Place amazing sets of widgets on\nHome Screen\n", "onboarding_part_2"},
        {PagedCase::six, "Remove duplicates", "Get rid of duplicates and useless\nscreenshots", "onboarding_part_3"},
    };
    // Texts are compared exactly, line breaks included, and some of the details end with one.
    for (const auto& [page, title, detail, animation] : rows) {
        const SliderItem item(page);
        EXPECT_EQ(item.title(), title);
        EXPECT_EQ(item.detail(), detail);
        EXPECT_EQ(item.animationName(), animation);
    }
    OnboardingViewModel viewModel;
    std::vector<SliderItem> texts;
    // Disposing at once works because the list arrives during subscribe itself. If it came later,
    // texts would stay empty and the comparison would fail.
    viewModel.output().textsObservable.subscribe([&](const std::vector<SliderItem>& list) { texts = list; }).dispose();
    EXPECT_EQ(texts, (std::vector<SliderItem>{SliderItem(PagedCase::four), SliderItem(PagedCase::five), SliderItem(PagedCase::six)}));
}

}  // namespace
}  // namespace vevizor
