#include <gtest/gtest.h>

#include <optional>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/SearchBar.hpp"
#include "Platform/UI/SearchController.hpp"
#include "UITestSupport.hpp"

namespace largetitles {

using namespace ui;

constexpr double row = NavigationBar::largeTitleHeight;

// A screen whose view holds a long list, as the contact lists are; like them it may turn the bar's
// large titles on or off as it appears.
class ListScreen : public ViewController {
public:
    explicit ListScreen(const std::string& title, std::optional<bool> prefersLargeTitlesOnAppear = std::nullopt)
        : prefers_(prefersLargeTitlesOnAppear) {
        setTitle(title);
    }
    // The list in a clipping content area pinned to the safe area, as the screens with an ad slot
    // lay theirs out, instead of filling the view under the bar.
    std::shared_ptr<View> contentArea;
    void viewDidLoad() override {
        list = ScrollView::make(view()->bounds());
        list->setContentSize({390, 3000});
        if (contentArea) {
            contentArea->setClipsToBounds(true);
            view()->addSubview(contentArea);
            layout(contentArea).make([this](ConstraintMaker& make) { make.edges.equalTo(view()->safeAreaLayoutGuide()); });
            contentArea->addSubview(list);
            layout(list).make([](ConstraintMaker& make) { make.edges.equalToSuperview(); });
        } else {
            list->autoresizingMask = flexibleWidth | flexibleHeight;
            view()->addSubview(list);
        }
    }
    // Lays the screen out again from its layout hook, as the contact lists do to measure their button.
    bool laysOutInHook = false;
    void viewWillLayoutSubviews() override {
        if (laysOutInHook) view()->layoutIfNeeded();
    }
    void viewWillAppear(bool) override {
        if (auto* navigation = navigationController(); navigation && prefers_)
            navigation->navigationBar()->settings.prefersLargeTitles = *prefers_;
    }
    // Where the list's content begins on screen.
    double contentTop() const { return list->convertTo(CGPoint{0, 0}, nullptr).y; }
    std::shared_ptr<ScrollView> list;

private:
    std::optional<bool> prefers_;
};

class LargeTitles : public testing::Test {
protected:
    uitest::Stage stage;
    const double statusBar = Screen::main().safeAreaInsets().top;

    std::shared_ptr<NavigationController> show(const std::shared_ptr<ViewController>& root, bool prefersLargeTitles = true) {
        return show(NavigationController::make(root), prefersLargeTitles);
    }
    std::shared_ptr<NavigationController> show(std::shared_ptr<NavigationController> nav, bool prefersLargeTitles = true) {
        nav->navigationBar()->settings.prefersLargeTitles = prefersLargeTitles;
        stage.show(nav);
        layOut();
        return nav;
    }
    // The screen laid out, as drawing it would.
    void layOut() {
        for (const auto& window : stage.windows) window->layoutIfNeeded();
    }
    // The list put `fromRest` points past where it rests.
    void scrollTo(ListScreen& screen, double fromRest) {
        screen.list->setContentOffset({0, screen.list->minimumContentOffset().y + fromRest});
        layOut();
    }
    bool showsLargeTitle(NavigationBar& bar) {
        return onScreen(bar.largeTitleLabel().get());
    }
    bool showsInlineTitle(NavigationBar& bar) { return onScreen(bar.titleLabel().get()); }
    static bool onScreen(const View* view) {
        return Interaction::find(ViewQuery{{}, {}, {}, {}, [view](View& v) { return &v == view; }}) != nullptr;
    }
};

// The large title stands in a row under the bar's items, at the leading margin, in the scroll-edge
// appearance's large-title attributes; the screen's list starts below it. Scrolling, the list carries
// the title up under the bar, whose bottom follows the content, until the bar is back at its inline
// height with the title centred in the standard appearance's attributes; back at the top it comes out.
TEST_F(LargeTitles, theLargeTitleShrinksIntoTheBarAsTheListScrollsAndComesOutAtTheTop) {
    const Color edgeTitle = Color(0.9, 0.8, 0.1), pageTitle = Color(0.2, 0.9, 0.3);
    auto screen = std::make_shared<ListScreen>("Incomplete Contacts");
    auto selectAll = Button::make(ButtonType::system);
    selectAll->setTitle("Select All");
    screen->navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(selectAll));
    auto nav = NavigationController::make(screen);
    const auto& bar = nav->navigationBar();
    BarAppearance standard, scrollEdge;
    standard.backgroundColor = Color(0.1, 0.1, 0.2);
    standard.titleTextAttributes.foregroundColor = pageTitle;
    scrollEdge.largeTitleTextAttributes = {.font = Font::boldSystemFont(26), .foregroundColor = edgeTitle};
    bar->settings.standardAppearance = standard;
    bar->settings.scrollEdgeAppearance = scrollEdge;
    bar->settings.prefersLargeTitles = true;
    stage.show(nav);
    layOut();
    const auto& large = bar->largeTitleLabel();
    const double width = bar->bounds().width();

    auto expectExpandedBy = [&](double shrunk) {
        SCOPED_TRACE(shrunk);
        EXPECT_DOUBLE_EQ(bar->frame().height(), NavigationBar::height + row - shrunk);
        EXPECT_TRUE(showsLargeTitle(*bar));
        EXPECT_FALSE(showsInlineTitle(*bar)) << "the title stands once, below the items";
        EXPECT_DOUBLE_EQ(screen->contentTop(), bar->frame().maxY()) << "the list meets the bar's bottom";
        EXPECT_TRUE(bar->isContentAtScrollEdge());
        const CGRect title = large->convertTo(large->bounds(), bar.get());
        EXPECT_DOUBLE_EQ(title.minX(), NavigationBar::largeTitleMargin);
        EXPECT_DOUBLE_EQ(title.maxY(), NavigationBar::height + row - shrunk - 8);
        EXPECT_FALSE(title.intersects(selectAll->frame())) << "clear of the bar's items";
    };
    EXPECT_DOUBLE_EQ(screen->view()->safeAreaInsets().top, statusBar + NavigationBar::height + row);
    EXPECT_EQ(large->text().value_or(""), "Incomplete Contacts");
    EXPECT_EQ(large->font(), Font::boldSystemFont(26));
    EXPECT_EQ(large->textColor(), edgeTitle);
    expectExpandedBy(0);

    scrollTo(*screen, 20);
    expectExpandedBy(20);

    scrollTo(*screen, 300);
    EXPECT_DOUBLE_EQ(bar->frame().height(), NavigationBar::height);
    EXPECT_FALSE(showsLargeTitle(*bar));
    ASSERT_TRUE(showsInlineTitle(*bar));
    EXPECT_DOUBLE_EQ(bar->titleLabel()->frame().midX(), width / 2);
    EXPECT_EQ(bar->titleLabel()->textColor(), pageTitle) << "the inline title wears the standard appearance";
    EXPECT_FALSE(bar->isContentAtScrollEdge());
    EXPECT_DOUBLE_EQ(screen->view()->safeAreaInsets().top, statusBar + NavigationBar::height + row)
        << "the list's resting offset stays where it was";

    ASSERT_TRUE(Interaction::scroll(*screen->list, 0, -3000));
    layOut();
    expectExpandedBy(0);
}

// A list laid out below the bar, in a clipping content area pinned to the safe area, has the area
// follow the bar's bottom as the large title shrinks, so no band is left between the bar and the rows;
// its content goes under the bar's edge at once, in the standard appearance. The screen lays itself
// out again inside the pass, and the title coming out part way settles.
TEST_F(LargeTitles, contentBelowTheBarFollowsTheShrinkingTitle) {
    auto screen = std::make_shared<ListScreen>("Incomplete Contacts");
    screen->contentArea = View::make(CGRect());
    screen->laysOutInHook = true;
    BarAppearance scrollEdge;
    scrollEdge.backgroundColor = Color(0.3, 0.2, 0.1);
    auto nav = NavigationController::make(screen);
    nav->navigationBar()->settings.scrollEdgeAppearance = scrollEdge;
    show(nav);
    const auto& bar = nav->navigationBar();
    const auto& area = screen->contentArea;
    for (const double scrolled : {0.0, 20.0, 300.0, 30.0, 10.0, 0.0}) {
        SCOPED_TRACE(scrolled);
        scrollTo(*screen, scrolled);
        const double shrunk = std::min(scrolled, row);
        EXPECT_DOUBLE_EQ(bar->frame().height(), NavigationBar::height + row - shrunk);
        EXPECT_DOUBLE_EQ(area->convertTo(CGPoint{0, 0}, nullptr).y, bar->frame().maxY());
        EXPECT_EQ(showsLargeTitle(*bar), scrolled < row);
        EXPECT_EQ(showsInlineTitle(*bar), scrolled >= row);
        EXPECT_EQ(bar->isContentAtScrollEdge(), scrolled == 0);
    }
    // With the bar hidden, nothing of it is left to shrink.
    scrollTo(*screen, 30);
    nav->setNavigationBarHidden(true);
    layOut();
    EXPECT_DOUBLE_EQ(screen->view()->safeAreaInsets().top, statusBar);
}

// Whether a screen shows its large title: never without the bar's preference, its item's `always` or
// `never`, and `automatic` as the item below it says (the root's shows one).
TEST_F(LargeTitles, theItemsDisplayModeSaysWhetherItsScreenShowsTheLargeTitle) {
    using Mode = LargeTitleDisplayMode;
    struct Case {
        const char* name;
        bool prefers;
        Mode root, pushed;
        bool pushedShowsLarge;
    } cases[] = {
        {"automatic under automatic", true, Mode::automatic, Mode::automatic, true},
        {"never", true, Mode::automatic, Mode::never, false},
        {"automatic under never", true, Mode::never, Mode::automatic, false},
        {"always under never", true, Mode::never, Mode::always, true},
        {"always, the bar not preferring them", false, Mode::automatic, Mode::always, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = std::make_shared<ListScreen>("Root");
        root->navigationItem()->largeTitleDisplayMode = c.root;
        auto nav = show(root, c.prefers);
        auto pushed = std::make_shared<ListScreen>("Pushed");
        pushed->navigationItem()->largeTitleDisplayMode = c.pushed;
        nav->push(pushed, false);
        layOut();
        const auto& bar = nav->navigationBar();
        const double expected = NavigationBar::height + (c.pushedShowsLarge ? row : 0);
        EXPECT_DOUBLE_EQ(bar->frame().height(), expected);
        EXPECT_DOUBLE_EQ(pushed->view()->safeAreaInsets().top, statusBar + expected);
        EXPECT_DOUBLE_EQ(pushed->contentTop(), bar->frame().maxY());
        EXPECT_EQ(showsLargeTitle(*bar), c.pushedShowsLarge);
        EXPECT_EQ(showsInlineTitle(*bar), !c.pushedShowsLarge);
        stage.windows.back()->setRootViewController(nullptr);
    }
}

// Pushed over a screen with a large title, a screen without one (by its item's mode, or by turning
// the bar's preference off as it appears, as the merge screens do) gets the inline bar and the safe
// area under it; popped, the screen below gets its large title, its row and its safe area back.
TEST_F(LargeTitles, pushAndPopBetweenAScreenWithALargeTitleAndOneWithout) {
    for (const bool byMode : {true, false}) {
        SCOPED_TRACE(byMode ? "the item's mode never" : "the bar's preference turned off");
        auto menu = std::make_shared<ListScreen>("Menu", true);
        auto nav = show(menu, false);
        const auto& bar = nav->navigationBar();
        const double expanded = NavigationBar::height + row;
        ASSERT_DOUBLE_EQ(bar->frame().height(), expanded) << "the menu turned them on as it appeared";
        scrollTo(*menu, 10);

        auto plain = std::make_shared<ListScreen>("Merge", byMode ? std::nullopt : std::optional(false));
        if (byMode) plain->navigationItem()->largeTitleDisplayMode = LargeTitleDisplayMode::never;
        nav->push(plain, true);
        stage.advance(NavigationController::transitionDuration);
        layOut();
        EXPECT_DOUBLE_EQ(bar->frame().height(), NavigationBar::height);
        EXPECT_DOUBLE_EQ(plain->view()->safeAreaInsets().top, statusBar + NavigationBar::height);
        EXPECT_DOUBLE_EQ(plain->contentTop(), bar->frame().maxY());
        EXPECT_FALSE(showsLargeTitle(*bar));
        EXPECT_EQ(bar->titleLabel()->text().value_or(""), "Merge");
        EXPECT_TRUE(showsInlineTitle(*bar));

        nav->popViewController(true);
        stage.advance(NavigationController::transitionDuration);
        layOut();
        EXPECT_DOUBLE_EQ(bar->frame().height(), expanded - 10) << "the menu's list is where it was left";
        EXPECT_DOUBLE_EQ(menu->view()->safeAreaInsets().top, statusBar + expanded);
        EXPECT_DOUBLE_EQ(menu->contentTop(), bar->frame().maxY());
        EXPECT_EQ(bar->largeTitleLabel()->text().value_or(""), "Menu");
        EXPECT_TRUE(showsLargeTitle(*bar));
        stage.windows.back()->setRootViewController(nullptr);
    }
}

// A search bar stands under the large title and rises with it; the list starts below the search bar.
TEST_F(LargeTitles, aSearchBarStandsUnderTheLargeTitleAndRisesWithIt) {
    auto screen = std::make_shared<ListScreen>("All Contacts");
    screen->navigationItem()->searchController = SearchController::make();
    auto nav = show(screen);
    const auto& bar = nav->navigationBar();
    const auto& search = screen->navigationItem()->searchController->searchBar();
    const double searchHeight = search->intrinsicContentSize().height;
    for (const double scrolled : {0.0, 30.0, 0.0}) {
        SCOPED_TRACE(scrolled);
        scrollTo(*screen, scrolled);
        EXPECT_DOUBLE_EQ(bar->frame().height(), NavigationBar::height + row - scrolled);
        EXPECT_DOUBLE_EQ(search->frame().minY(), bar->frame().maxY());
        EXPECT_DOUBLE_EQ(screen->contentTop(), search->frame().maxY());
    }
    EXPECT_DOUBLE_EQ(screen->view()->safeAreaInsets().top, statusBar + NavigationBar::height + row + searchHeight);
}

}  // namespace largetitles
