/*
 * Drives a search controller through simulated typing and taps, first with its bar placed in a
 * plain screen and then with the controller attached to a navigation item. The first test checks
 * the order in which the delegate and the results updater are called; the second checks where the
 * bar sits and how the safe area follows it across a push and a pop. A stage shows the screens,
 * and its clock is advanced after each navigation step before anything is measured.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/SearchBar.hpp"
#include "Platform/UI/SearchController.hpp"
#include "Platform/UI/TextField.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;

// Plays both roles and writes to one log, so the order of calls between the delegate and the
// updater can be checked as well as their content.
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
    // Activation sends an update of its own before the first letter arrives, then each letter
    // sends one: "", "o", "ok". On cancel the update comes last, after didDismiss, and by then the
    // controller is inactive and the text cleared.
    EXPECT_EQ(watcher->log, (std::vector<std::string>{"willPresent", "didPresent", "active \"\"", "active \"o\"",
                                                      "active \"ok\"", "willDismiss", "didDismiss", "inactive \"\""}));
}

}  // namespace

namespace {

using namespace ui;

// A navigation item's search controller: its bar stands under the navigation bar while the item is
// on top, the screen's safe area starts under it, and it goes with the screen.
TEST(SearchController, aNavigationItemsSearchBarStandsUnderTheBarWhileItsScreenIsOnTop) {
    uitest::Stage stage;
    auto searching = std::make_shared<ViewController>();
    auto search = SearchController::make();
    searching->navigationItem()->searchController = search;
    auto plain = std::make_shared<ViewController>();
    auto navigation = NavigationController::make(searching);
    stage.show(navigation);

    const auto& bar = search->searchBar();
    ASSERT_EQ(bar->superview(), navigation->view());
    // Held by value: the check after the push compares against the bar's frame as it was before
    // it.
    const auto navigationBar = navigation->navigationBar()->frame();
    EXPECT_DOUBLE_EQ(bar->frame().minY(), navigationBar.maxY());
    EXPECT_DOUBLE_EQ(bar->frame().height(), 56);
    EXPECT_DOUBLE_EQ(bar->frame().width(), navigation->view()->bounds().width());
    // Converts the inset's lower edge out of the view's own coordinates, so screens whose views
    // start at different heights can be compared.
    const auto safeTop = [](ViewController& c) { return c.view()->convertTo(CGPoint{0, c.view()->safeAreaInsets().top}, nullptr).y; };
    EXPECT_DOUBLE_EQ(safeTop(*searching), bar->convertTo(bar->bounds(), nullptr).maxY());
    ASSERT_TRUE(Interaction::typeText(*bar->searchTextField(), "a"));
    EXPECT_TRUE(search->isActive());

    navigation->push(plain, false);
    stage.advance(1);
    // The search was still active when the push began, so the bar has to leave even in the middle
    // of a search.
    EXPECT_FALSE(bar->superview()) << "the next screen has no search bar";
    EXPECT_DOUBLE_EQ(safeTop(*plain), navigationBar.maxY());
    navigation->popViewController(false);
    stage.advance(1);
    EXPECT_EQ(bar->superview(), navigation->view());
}

}  // namespace
