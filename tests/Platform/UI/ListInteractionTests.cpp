/*
 * Drives a 300-item grid and a 100-row table through Interaction's touches and checks the offsets,
 * selections and delegate calls that follow. The Grid fixture puts a collection view on a stage,
 * fed by a TextSource and watched by a DelegateLog, which turns callbacks into strings in the
 * order they arrive. Gliding and animated scrolling move on with the stage's clock, so the tests
 * advance it before they check where a list rests. Taking the log also empties it, so a later
 * check sees just the newer events.
 */
#include <gtest/gtest.h>

#include "ListTestSupport.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/TableView.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;

// Records the delegate calls a person's touches cause.
struct DelegateLog : CollectionViewDelegate {
    std::vector<std::string> events;
    // Empty by default, which leaves the proposed target alone; a test sets it to move the resting
    // point.
    std::function<void(CGPoint&)> retarget;
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("willBeginDragging"); }
    // The target comes by reference, so what retarget writes there goes back to the scroll view.
    void scrollViewWillEndDragging(ScrollView&, CGPoint, CGPoint& target) override {
        events.push_back("willEndDragging");
        if (retarget) retarget(target);
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        events.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { events.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { events.push_back("didEndScrollingAnimation"); }
    void didSelectItem(CollectionView&, const IndexPath& p) override { events.push_back("select " + p.description()); }
    void didDeselectItem(CollectionView&, const IndexPath& p) override { events.push_back("deselect " + p.description()); }
    // Drops the per-step scroll lines, which depend on the number of moves.
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

class Grid : public testing::Test {
protected:
    uitest::Stage stage;
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<FlowLayout> layout = FlowLayout::make();
    std::shared_ptr<CollectionView> grid;
    std::shared_ptr<uitest::TextSource> source = std::make_shared<uitest::TextSource>();
    std::shared_ptr<DelegateLog> log = std::make_shared<DelegateLog>();

    void SetUp() override {
        // Three 130-point items fill the 390-point width, so item i sits at y = 130 * (i / 3), and
        // 300 items make 100 rows, 13000 points tall.
        layout->setItemSize({130, 130});
        layout->setMinimumInteritemSpacing(0);
        layout->setMinimumLineSpacing(0);
        grid = CollectionView::make(layout, CGRect(0, 0, 390, 844));
        grid->accessibilityIdentifier = "grid";
        // Keeps safe-area insets out of the offsets, so the top is exactly 0.
        grid->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::never);
        // Must match the identifier TextSource dequeues with.
        grid->registerCell<uitest::TextCell>("text");
        source->sections = {uitest::numbered(300, "Photo ")};
        grid->setDataSource(source);
        grid->setDelegate(log);
        screen->view()->addSubview(grid);
        stage.show(screen);
    }
};

TEST_F(Grid, selectsItemsByPositionOrLabelScrollingToThem) {
    ASSERT_TRUE(Interaction::selectItem(*grid, IndexPath(4, 0)));
    EXPECT_EQ(grid->contentOffset().y, 0);  // already on screen
    // Item 250 is in row 83, from y 10790 to 10920, far below the 844 points showing, so the list
    // has to scroll.
    ASSERT_TRUE(Interaction::selectItem(*grid, IndexPath(250, 0)));
    CGRect frame = grid->layoutAttributesForItem(IndexPath(250, 0))->frame();
    EXPECT_TRUE(grid->bounds().contains(frame)) << grid->bounds().description();
    ASSERT_TRUE(Interaction::selectItem(*grid, "Photo 17"));
    EXPECT_EQ(grid->indexPathsForSelectedItems(), (std::vector<IndexPath>{IndexPath(17, 0)}));
    auto events = log->take();
    std::vector<std::string> selections;
    // Scrolling leaves its own events in the log. Matching at position 0 keeps "select" from also
    // matching "deselect", which therefore needs its own test.
    for (const auto& e : events)
        if (e.rfind("select", 0) == 0 || e.rfind("deselect", 0) == 0) selections.push_back(e);
    // One item is selected at a time, and the old one is deselected before the new one is
    // reported. The text gives the section first, while the IndexPath constructor takes the item
    // first.
    EXPECT_EQ(selections, (std::vector<std::string>{"select [0, 4]", "deselect [0, 4]", "select [0, 250]",
                                                    "deselect [0, 250]", "select [0, 17]"}));
    EXPECT_NE(Interaction::outline().find("TextCell label=\"Photo 17\" [selected]"), std::string::npos)
        << Interaction::outline();
    // Labels and positions both end at 299, so 300 is one past the end either way.
    EXPECT_FALSE(Interaction::selectItem(*grid, "Photo 300"));
    EXPECT_FALSE(Interaction::selectItem(*grid, IndexPath(300, 0)));
}

TEST_F(Grid, aSlowDragStopsWhereTheFingerStopsAndAFlickDecelerates) {
    ASSERT_TRUE(Interaction::scroll(*grid, 0, 400));
    EXPECT_EQ(grid->contentOffset().y, 400);
    auto events = log->take();
    EXPECT_EQ(events, (std::vector<std::string>{"willBeginDragging", "willEndDragging", "didEndDragging"}));

    // Here the distance is the finger's, so a negative one raises the offset, whereas scroll above
    // took the offset's own change.
    ASSERT_TRUE(Interaction::swipe(*grid, 0, -200));
    // The finger's 200 points alone would take the offset from 400 to 600; more than that comes
    // from the glide.
    EXPECT_GT(grid->contentOffset().y, 600);
    EXPECT_TRUE(grid->isDecelerating());
    stage.advance(5);
    EXPECT_FALSE(grid->isDecelerating());
    EXPECT_EQ(log->take(), (std::vector<std::string>{"willBeginDragging", "willEndDragging", "didEndDragging(decelerate)",
                                                     "willBeginDecelerating", "didEndDecelerating"}));

    // The delegate may move the resting place; a drag past the end springs back inside.
    log->retarget = [](CGPoint& target) { target.y = 1300; };
    ASSERT_TRUE(Interaction::swipe(*grid, 0, -200));
    stage.advance(5);
    EXPECT_EQ(grid->contentOffset().y, 1300);
    log->retarget = nullptr;
    grid->setContentOffset(grid->maximumContentOffset(), true);
    // The clock has not moved since the animated call, so the last event is still the swipe's.
    // Taking the log here also clears it for the next check.
    EXPECT_EQ(log->take().back(), "didEndDecelerating");
    stage.advance(ScrollView::scrollAnimationDuration);
    // A scroll started from code reports its end alone, with no dragging or decelerating events.
    EXPECT_EQ(log->take(), (std::vector<std::string>{"didEndScrollingAnimation"}));
    // At the end of the content, 13000 - 844 = 12156, there is nowhere left to go, so the scroll
    // fails and the offset stays.
    EXPECT_FALSE(Interaction::scroll(*grid, 0, 500));
    EXPECT_EQ(grid->contentOffset(), grid->maximumContentOffset());
}

TEST_F(Grid, pagingSnapsToTheNextPageAndLayoutsChooseTheRestingOffset) {
    grid->isPagingEnabled = true;
    ASSERT_TRUE(Interaction::swipe(*grid, 0, -100));
    stage.advance(1);
    // The finger moved just 100 points, under half a page, yet the flick carries the list one full
    // 844-point page.
    EXPECT_EQ(grid->contentOffset().y, 844);

    grid->isPagingEnabled = false;
    class Snapping : public FlowLayout {
    public:
        // Rounds the proposed rest to the nearest row edge: 1000 / 130 is 7.69, which rounds to 8
        // and gives 1040.
        CGPoint targetContentOffset(CGPoint proposed, CGPoint) override {
            return {proposed.x, std::round(proposed.y / 130) * 130};
        }
    };
    // A new layout starts with its own settings, so the sizes are set again to keep rows 130
    // points apart.
    auto snapping = std::make_shared<Snapping>();
    snapping->setItemSize({130, 130});
    snapping->setMinimumLineSpacing(0);
    snapping->setMinimumInteritemSpacing(0);
    grid->setCollectionViewLayout(snapping);
    ASSERT_TRUE(Interaction::swipe(*grid, 0, -150));
    stage.advance(5);
    // Paging left the list at 844, which is no multiple of 130, so a zero remainder shows the
    // layout's choice was used.
    EXPECT_EQ(std::fmod(grid->contentOffset().y, 130), 0) << grid->contentOffset().y;
}

TEST(TableInteraction, rowsAreSelectedByPositionAndLabelAndTheListScrolls) {
    uitest::Stage stage;
    struct Rows : TableViewDataSource, TableViewDelegate {
        std::vector<std::string> selected;
        int64_t numberOfRows(TableView&, int64_t) override { return 100; }
        std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
            auto cell = table.dequeueReusableCell("row", p);
            cell->textLabel()->setText("Contact " + std::to_string(p.row()));
            // The label is what selectRow looks for when it is given a text.
            cell->accessibilityLabel = "Contact " + std::to_string(p.row());
            return cell;
        }
        void didSelectRow(TableView&, const IndexPath& p) override { selected.push_back(std::to_string(p.row())); }
    };
    auto rows = std::make_shared<Rows>();
    auto screen = std::make_shared<ViewController>();
    auto table = TableView::make(TableViewStyle::plain, CGRect(0, 0, 390, 844));
    table->setRowHeight(60);
    table->registerCell<TableViewCell>("row");
    table->setDataSource(rows);
    table->setDelegate(rows);
    screen->view()->addSubview(table);
    stage.show(screen);
    // Row 80 starts at 80 * 60 = 4800, so it is off screen until the table scrolls; row 3, at 180,
    // then needs a scroll back.
    EXPECT_TRUE(Interaction::selectRow(*table, IndexPath(80, 0)));
    EXPECT_TRUE(Interaction::selectRow(*table, "Contact 3"));
    EXPECT_EQ(rows->selected, (std::vector<std::string>{"80", "3"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(3, 0));
    EXPECT_TRUE(table->cellForRow(IndexPath(3, 0))->isSelected());
}

}  // namespace
