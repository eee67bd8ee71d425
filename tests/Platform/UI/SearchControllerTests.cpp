#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/SearchController.hpp"
#include "Platform/UI/TextField.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;

struct Watcher : SearchResultsUpdating, SearchControllerDelegate {
    std::vector<std::string> log;
    void updateSearchResults(SearchController& c) override {
        log.push_back(std::string(c.isActive() ? "active" : "inactive") + " \"" + c.searchBar()->text() + "\"");
    }
    void willPresentSearchController(SearchController&) override { log.push_back("willPresent"); }
    void didPresentSearchController(SearchController&) override { log.push_back("didPresent"); }
    void willDismissSearchController(SearchController&) override { log.push_back("willDismiss"); }
    void didDismissSearchController(SearchController&) override { log.push_back("didDismiss"); }
};

TEST(SearchController, typingActivatesAndUpdatesAndCancelEndsTheSearch) {
    uitest::Stage stage;
    auto search = SearchController::make();
    auto watcher = std::make_shared<Watcher>();
    search->searchResultsUpdater = watcher;
    search->delegate = watcher;
    auto screen = std::make_shared<ViewController>();
    search->searchBar()->setFrame(CGRect(0, 100, 390, 56));
    screen->view()->addSubview(search->searchBar());
    stage.show(screen);

    ASSERT_TRUE(Interaction::typeText(*search->searchBar()->searchTextField(), "ok"));
    EXPECT_TRUE(search->isActive());
    EXPECT_TRUE(search->searchBar()->showsCancelButton());
    ASSERT_TRUE(Interaction::tap(*search->searchBar()->cancelButton()));
    EXPECT_FALSE(search->isActive());
    EXPECT_EQ(search->searchBar()->text(), "");
    EXPECT_FALSE(search->searchBar()->searchTextField()->isFirstResponder());
    EXPECT_EQ(watcher->log, (std::vector<std::string>{"willPresent", "didPresent", "active \"\"", "active \"o\"",
                                                      "active \"ok\"", "willDismiss", "didDismiss", "inactive \"\""}));
}

}  // namespace
