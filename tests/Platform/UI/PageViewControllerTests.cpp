/*
 * Drives a two-page controller through one swipe and checks who is consulted and told. A single
 * fixture object serves as both data source and delegate: the controller asks it for the page
 * beside the current one, and it logs the start and end of the turn as strings. The test then
 * compares that log, the page now showing and the old page's parent.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/PageViewController.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;

class Pages : public PageViewControllerDataSource, public PageViewControllerDelegate {
public:
    std::vector<std::shared_ptr<ViewController>> pages;
    std::vector<std::string> events;
    // Finds the page by pointer identity, then steps along the list. Past either end, or for a
    // controller that is not in the list, the answer is null: with two pages, a step of 1 from
    // index 1 gives 2, which equals the size.
    std::shared_ptr<ViewController> neighbour(ViewController& c, int step) {
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i].get() == &c) {
                // Signed arithmetic lets a step back from index 0 give -1, which the range check
                // catches; size_t would wrap round.
                long j = static_cast<long>(i) + step;
                if (j < 0 || j >= static_cast<long>(pages.size())) return nullptr;
                return pages[static_cast<size_t>(j)];
            }
        return nullptr;
    }
    std::shared_ptr<ViewController> viewControllerBefore(PageViewController&, ViewController& c) override { return neighbour(c, -1); }
    std::shared_ptr<ViewController> viewControllerAfter(PageViewController&, ViewController& c) override { return neighbour(c, 1); }
    void willTransitionTo(PageViewController&, const std::vector<std::shared_ptr<ViewController>>& p) override {
        events.push_back("will " + p.front()->title());
    }
    void didFinishAnimating(PageViewController&, bool finished, const std::vector<std::shared_ptr<ViewController>>& previous,
                            bool completed) override {
        events.push_back("did from " + previous.front()->title() + (finished && completed ? " completed" : ""));
    }
};

TEST(PageViewController, aSwipeAsksTheDataSourceAndTellsTheDelegate) {
    uitest::Stage stage;
    auto pages = std::make_shared<Pages>();
    for (const char* name : {"One", "Two"}) {
        auto page = std::make_shared<ViewController>();
        page->setTitle(name);
        pages->pages.push_back(page);
    }
    auto controller = PageViewController::make();
    controller->dataSource = pages;
    controller->delegate = pages;
    controller->setViewControllers({pages->pages[0]}, PageNavigationDirection::forward, false);
    stage.show(controller);
    EXPECT_TRUE(pages->events.empty());  // set by code: the delegate hears nothing

    ASSERT_TRUE(Interaction::swipe(*controller->view(), -200, 0));
    // The finishing event and the new page are expected once the clock has run through the whole
    // transition.
    stage.advance(PageViewController::transitionDuration);
    EXPECT_EQ(pages->events, (std::vector<std::string>{"will Two", "did from One completed"}));
    EXPECT_EQ(controller->viewControllers().front(), pages->pages[1]);
    EXPECT_EQ(pages->pages[0]->parent(), nullptr);
    // No page after the last one.
    EXPECT_FALSE(controller->swipe(PageNavigationDirection::forward));
}

}  // namespace
