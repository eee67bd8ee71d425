/*
 * Tests the stories view model and its page list without a screen. A record subscribes to the
 * model's outputs first, then the test pushes taps or indices into the inputs, advances the
 * simulated clock where a delay is involved and compares what was recorded. Together the tests fix
 * two rules: a row outside the list is never scrolled to, and the flow finishes once however often
 * its end is asked for.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingViewModel.hpp"

#include <gtest/gtest.h>

#include "tests/Vevizor_Nimbora/Flows/Onboarding/OnboardingStage.hpp"

namespace vevizor {
namespace {

using foundation::IndexPath;

// What the view model tells its screen and builder, recorded as it happens.
struct StoriesViewModelRecord {
    // The subscriptions capture this, so a record must stay where it was constructed. It has to
    // exist before the first input, or early signals would be missing from its lists.
    explicit StoriesViewModelRecord(const StoriesOnboardingViewModel& model) {
        auto& nav = model.output.feature.navigation;
        nav.scrollTo.subscribe([this](const IndexPath& path) { scrolls.push_back(path.row()); }).disposed(bag);
        nav.finish.subscribe([this](const rx::Unit&) { ++finishes; }).disposed(bag);
        nav.continueTap.subscribe([this](const rx::Unit&) { ++continues; }).disposed(bag);
        // Delivers the current page on subscribing, so the list starts with page 0 before anything
        // has been tapped.
        model.currentFeatureItem()
            .subscribe([this](const SliderEvent::Page& page) { shown.push_back(page->analyticTitle()); })
            .disposed(bag);
        // Reports the page on which Continue was tapped, not the one the tap leads to.
        model.continueTappedFeatureItem()
            .subscribe([this](const SliderEvent::Page& page) { continued.push_back(page->analyticTitle()); })
            .disposed(bag);
    }
    std::vector<int64_t> scrolls;
    std::vector<std::string> shown, continued;
    int finishes = 0, continues = 0;
    // Declared last and so destroyed first: the subscriptions end before the lists and counters
    // they write to.
    rx::DisposeBag bag;
};

TEST(StoriesOnboardingPages, TheStandardListIsBuiltOnceWithItsFallbackTexts) {
    testing::OnboardingStage stage;
    const auto& pages = StoriesOnboardingItemModel::standardPages();
    ASSERT_EQ(pages.size(), 4u);
    const std::vector<std::vector<std::string>> expected = {
        {"More Storage Space", "+72%", "Fact1", "one_onboarding"},
        {"Eliminate Duplicates", "150", "Fact2", "two_onboarding"},
        {"Save Hours", "8h", "Fact3", "three_onboarding"},
        {"Boost Performance", "40%", "Fact4", "four_onboarding"},
    };
    for (size_t i = 0; i < pages.size(); ++i) {
        const auto& page = *pages[i].feature;
        EXPECT_EQ((std::vector<std::string>{page.title(), page.metricsTitle(), page.animationName(), page.analyticTitle()}),
                  expected[i]);
        EXPECT_EQ(page.screenName(), "screen_onboarding");
    }
    // Compares addresses, not contents: a list rebuilt with equal pages would fail here.
    EXPECT_EQ(&StoriesOnboardingItemModel::standardPages(), &pages) << "the same list on a second read";
}

// Continue moves one page 100 ms after the tap; a second tap while that move waits is dropped, so
// the bar (one step per reported tap) and the page stay together.
TEST(StoriesOnboardingViewModel, ContinueMovesAPageAfterTheDelayAndIgnoresTapsWhileOneIsPending) {
    testing::OnboardingStage stage;
    auto model = std::make_shared<StoriesOnboardingViewModel>(StoriesOnboardingItemModel::standardPages(), nullptr);
    StoriesViewModelRecord record(*model);
    EXPECT_EQ(record.shown, std::vector<std::string>{"one_onboarding"}) << "page 0 at once";

    model->input.feature.continueTap.onNext({});
    model->input.feature.continueTap.onNext({});
    // One millisecond short of the delay nothing may have moved; the next advance completes the
    // 100 ms.
    stage.advance(0.099);
    EXPECT_TRUE(record.scrolls.empty());
    stage.advance(0.001);
    EXPECT_EQ(record.scrolls, std::vector<int64_t>{1});
    // The dropped tap is not reported either, which is what keeps a bar that steps on this signal
    // level with the page.
    EXPECT_EQ(record.continues, 1);
    EXPECT_EQ(record.continued, std::vector<std::string>{"one_onboarding"});

    // The model stands at page 1, so the taps lead to 2, to 3 and then past the end, where the
    // flow finishes instead of scrolling.
    for (int i = 0; i < 3; ++i) {
        model->input.feature.continueTap.onNext({});
        stage.advance(0.1);
    }
    EXPECT_EQ(record.scrolls, (std::vector<int64_t>{1, 2, 3})) << "the row past the list is never scrolled to";
    EXPECT_EQ(record.finishes, 1);
    EXPECT_EQ(record.continued,
              (std::vector<std::string>{"one_onboarding", "two_onboarding", "three_onboarding", "four_onboarding"}));
    // Once finished, the model ignores Continue as well as the controller's end signal: the count
    // stays at 4, one tap from the start and three from the loop.
    model->input.feature.continueTap.onNext({});
    model->input.feature.endTap.onNext({});
    stage.advance(0.1);
    EXPECT_EQ(record.finishes, 1) << "the flow ends once";
    EXPECT_EQ(record.continues, 4);
}

// Here the index is written directly, as a screen does when the user taps to the side, and no
// delay applies.
TEST(StoriesOnboardingViewModel, WrittenIndicesScrollOnlyToPagesAndTheControllersEndFinishesOnce) {
    testing::OnboardingStage stage;
    auto model = std::make_shared<StoriesOnboardingViewModel>(StoriesOnboardingItemModel::standardPages(), nullptr);
    StoriesViewModelRecord record(*model);
    int64_t pageCount = -1;
    model->output.feature.pageCount.subscribe([&](const int64_t& count) { pageCount = count; }).disposed(record.bag);
    EXPECT_EQ(pageCount, 4);

    model->currentItemIndex.accept(IndexPath(2, 0));
    model->currentItemIndex.accept(IndexPath(2, 0));
    // The list has 4 pages, so row 7 is accepted as a value but causes neither a scroll nor a
    // shown page.
    model->currentItemIndex.accept(IndexPath(7, 0));
    EXPECT_EQ(record.scrolls, (std::vector<int64_t>{2, 2})) << "a repeated index scrolls again";
    EXPECT_EQ(record.shown, (std::vector<std::string>{"one_onboarding", "three_onboarding", "three_onboarding"}));
    EXPECT_EQ(record.finishes, 0) << "a row past the end is not the end";

    // This is how the controller reports the end; the second signal changes nothing, and
    // isFinished keeps the outcome.
    model->input.feature.endTap.onNext({});
    model->input.feature.endTap.onNext({});
    EXPECT_EQ(record.finishes, 1);
    EXPECT_TRUE(model->isFinished());
}

}  // namespace
}  // namespace vevizor
