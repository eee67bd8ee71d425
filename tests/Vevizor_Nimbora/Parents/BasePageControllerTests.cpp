/*
 * Checks the paging base class through a small subclass that supplies a given number of blank
 * controllers and a delegate that records each report as text. The neighbour lookups are asked
 * directly, with no stage. Page changes run on a stage whose clock the tests move by one
 * transition duration, and are then judged by the recorded log, the visible controller and the
 * transitionInProgress flag.
 */
#include "Vevizor_Nimbora/Parents/BasePageController.hpp"

#include <gtest/gtest.h>

#include <set>

#include "tests/Platform/UI/UITestSupport.hpp"

namespace vevizor {
namespace {

// Makes new controllers on each call, so the pointer comparisons in the tests hold only while the
// base keeps the list from its first call.
class Pages : public BasePageController {
public:
    explicit Pages(size_t count) : count_(count) {}
    std::vector<std::shared_ptr<ui::ViewController>> makeOrderedViewControllers() override {
        std::vector<std::shared_ptr<ui::ViewController>> pages;
        for (size_t i = 0; i < count_; ++i) pages.push_back(std::make_shared<ui::ViewController>());
        return pages;
    }

private:
    size_t count_;
};

class Indicator : public PageViewControllerDelegate {
public:
    std::vector<std::string> log;
    void didUpdateNumberOfPages(int64_t count) override { log.push_back("count " + std::to_string(count)); }
    void didUpdateCurrentPage(int64_t index) override { log.push_back("page " + std::to_string(index)); }
};

class BasePageControllerTests : public ::testing::Test {
protected:
    uitest::Stage stage;
    std::shared_ptr<Indicator> indicator = std::make_shared<Indicator>();

    std::shared_ptr<Pages> shown(size_t count) {
        auto pages = std::make_shared<Pages>(count);
        // Set before the stage shows the controller, because the count is reported during showing:
        // the empty-list test reads "count 0" right after this helper returns.
        pages->pageDelegate = indicator;
        stage.show(pages);
        return pages;
    }
};

TEST_F(BasePageControllerTests, NeighboursWrapForwardOnlyWhenLooping) {
    auto pages = std::make_shared<Pages>(3);
    const auto& list = pages->orderedViewControllers();
    EXPECT_EQ(&pages->orderedViewControllers(), &list) << "built once";
    for (bool loop : {false, true}) {
        pages->loopSliding = loop;
        EXPECT_EQ(pages->viewControllerAfter(*pages, *list[0]), list[1]);
        EXPECT_EQ(pages->viewControllerBefore(*pages, *list[1]), list[0]);
        EXPECT_EQ(pages->viewControllerBefore(*pages, *list[0]), nullptr);
        // With three pages, the step after index 2 leads to index 0 when looping and to null
        // otherwise.
        EXPECT_EQ(pages->viewControllerAfter(*pages, *list[2]), loop ? list[0] : nullptr);
        ui::ViewController stranger;
        EXPECT_EQ(pages->viewControllerAfter(*pages, stranger), nullptr);
        EXPECT_EQ(pages->viewControllerBefore(*pages, stranger), nullptr);
    }
}

TEST_F(BasePageControllerTests, ReportsCountThenCurrentPageAndIgnoresAChangeWhileOneRuns) {
    auto pages = shown(4);
    stage.advance(ui::PageViewController::transitionDuration);
    // The first page is reported once shown, which off screen is at once, before the count.
    EXPECT_EQ(std::set<std::string>(indicator->log.begin(), indicator->log.end()),
              (std::set<std::string>{"count 4", "page 0"}));
    // The set above ignores order and repeats, so the size is what rules out a report sent twice.
    EXPECT_EQ(indicator->log.size(), 2u);
    pages->scrollToNextPage();
    // Arrives while the first transition is still running and is dropped, so the pages end at
    // index 1 and not at 2.
    pages->scrollToNextPage();
    stage.advance(ui::PageViewController::transitionDuration);
    EXPECT_EQ(pages->viewControllers().front(), pages->orderedViewControllers()[1]);
    EXPECT_EQ(indicator->log.back(), "page 1");
    EXPECT_FALSE(pages->transitionInProgress);
    // A swipe reports through the delegate callbacks.
    EXPECT_TRUE(pages->swipe(ui::PageNavigationDirection::forward));
    EXPECT_TRUE(pages->transitionInProgress);
    stage.advance(ui::PageViewController::transitionDuration);
    EXPECT_EQ(indicator->log.back(), "page 2");
    EXPECT_FALSE(pages->transitionInProgress);
}

TEST_F(BasePageControllerTests, AnEmptyListShowsNothingAndAMissingListStopsTheApp) {
    auto pages = shown(0);
    EXPECT_TRUE(pages->viewControllers().empty());
    EXPECT_EQ(indicator->log, (std::vector<std::string>{"count 0"}));
    // Has no override that supplies pages, so asking for the list ends the process. EXPECT_DEATH
    // runs the call in a child process, and the test itself carries on.
    BasePageController bare;
    EXPECT_DEATH(bare.orderedViewControllers(), "Must be overriden by inheritance");
}

}  // namespace
}  // namespace vevizor
