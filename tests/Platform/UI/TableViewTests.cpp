/*
 * Checks how a table places its rows and headers, rounds its sections, handles selection and
 * clips. Rows serves as both data source and delegate; a test fills in its fields, makes a table
 * with the fixture, lays it out and compares frames or the log. The table is 390 wide and 400
 * high, and rows outside that height may not have been measured, which several of the expected
 * numbers depend on. The clipping test uses no fixture but changes a rule held by the TableView
 * class, and lifts it again before it ends.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/TableView.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;

// A row whose content says its height by constraints (0: no constraints at all).
class TallRow : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
    // Cells are reused, so the previous box goes first; left in place, its height constraint would
    // conflict with the new one. Pinning the box to the top and bottom makes the content view
    // exactly as high as the box, so 70 gives a row of 70. A height of 0 adds nothing and leaves
    // the row without a height of its own.
    void configure(CGFloat height) {
        if (box_) box_->removeFromSuperview();
        box_.reset();
        if (height <= 0) return;
        box_ = View::make();
        box_->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView()->addSubview(box_);
        LayoutConstraint::activate({box_->topAnchor().equalTo(contentView()->topAnchor()),
                                    box_->bottomAnchor().equalTo(contentView()->bottomAnchor()),
                                    box_->leadingAnchor().equalTo(contentView()->leadingAnchor()),
                                    box_->heightAnchor().equalTo(height)});
    }

private:
    std::shared_ptr<View> box_;
};

// The outer index of heights is the section and the inner one the row. A table does not notice
// changes to these fields by itself, so a test that alters them after layout has to call
// reloadData.
struct Rows : TableViewDataSource, TableViewDelegate {
    std::vector<std::vector<CGFloat>> heights;  // content heights per row
    // May be shorter than the list of sections; a section past its end has no header title.
    std::vector<std::optional<std::string>> titles;
    // When set, it is the height of every row and the content's constraints no longer count. When
    // empty, the table works the height out itself.
    std::optional<CGFloat> fixedHeight;
    std::vector<std::string> log;
    // Left unset, the row asked for is the one selected. An empty result refuses the selection.
    std::function<std::optional<IndexPath>(const IndexPath&)> redirect;

    int64_t numberOfSections(TableView&) override { return static_cast<int64_t>(heights.size()); }
    int64_t numberOfRows(TableView&, int64_t s) override { return static_cast<int64_t>(heights[static_cast<size_t>(s)].size()); }
    // The cast is unchecked, so "row" must be registered with a factory that makes TallRow cells,
    // as the fixture's make does.
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
        auto cell = std::static_pointer_cast<TallRow>(table.dequeueReusableCell("row", p));
        cell->configure(heights[static_cast<size_t>(p.section)][static_cast<size_t>(p.row())]);
        cell->accessibilityLabel = "row " + p.description();
        return cell;
    }
    std::optional<std::string> titleForHeader(TableView&, int64_t s) override {
        return s < static_cast<int64_t>(titles.size()) ? titles[static_cast<size_t>(s)] : std::nullopt;
    }
    std::optional<CGFloat> heightForRow(TableView&, const IndexPath&) override { return fixedHeight; }
    std::optional<IndexPath> willSelectRow(TableView&, const IndexPath& p) override { return redirect ? redirect(p) : p; }
    void didSelectRow(TableView&, const IndexPath& p) override { log.push_back("select " + p.description()); }
    void didDeselectRow(TableView&, const IndexPath& p) override { log.push_back("deselect " + p.description()); }
};

class Tables : public testing::Test {
protected:
    uitest::Stage stage;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    // The cell is registered before the data source is set, so "row" is known by the time the
    // table asks for cells. Tables made in one test share the same rows object.
    std::shared_ptr<TableView> make(TableViewStyle style) {
        auto table = TableView::make(style, CGRect(0, 0, 390, 400));
        table->registerCell("row", [] { return std::make_shared<TallRow>(TableViewCellStyle::defaultStyle, "row"); });
        table->setDataSource(rows);
        table->setDelegate(rows);
        return table;
    }
};

TEST_F(Tables, automaticRowHeightsComeFromTheContentOnceShown) {
    rows->heights = {{70, 0, 30}, std::vector<CGFloat>(20, 50)};
    rows->titles = {std::nullopt, "Later"};
    auto table = make(TableViewStyle::plain);
    table->setEstimatedRowHeight(60);
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForRow(IndexPath(0, 0)), CGRect(0, 0, 390, 70));
    // The row without constraints gets the standard height. The next row starts at 114, which is
    // 70 + 44.
    EXPECT_EQ(table->rectForRow(IndexPath(1, 0)), CGRect(0, 70, 390, TableView::standardRowHeight));
    EXPECT_EQ(table->rectForRow(IndexPath(2, 0)), CGRect(0, 114, 390, 30));
    // Section 1's header title, then rows measured while shown and estimated beyond.
    EXPECT_EQ(table->rectForRow(IndexPath(0, 1)), CGRect(0, 144 + 28, 390, 50));
    // Section 1's rows start at 172 and are 50 high, so about five of them reach into the 400
    // shown. Row 19 is far below and keeps the estimate of 60.
    EXPECT_EQ(table->rectForRow(IndexPath(19, 1)).height(), 60);
    rows->fixedHeight = 80;
    table->reloadData();
    table->layoutIfNeeded();
    // Two rows of 80 come before it, so it starts at 160, and its content height of 30 is ignored.
    EXPECT_EQ(table->rectForRow(IndexPath(2, 0)), CGRect(0, 160, 390, 80));
}

TEST_F(Tables, plainHeadersFloatAndInsetGroupedRowsKeepTheirMargins) {
    rows->heights = {std::vector<CGFloat>(10, 0), std::vector<CGFloat>(10, 0)};
    rows->titles = {"A", "B"};
    rows->fixedHeight = 50;
    auto plain = make(TableViewStyle::plain);
    plain->layoutIfNeeded();
    plain->setContentOffset({0, 200});
    ASSERT_TRUE(plain->headerView(0));
    // The header's own place is 0, but while its section fills the top of the table it stays at
    // the scroll offset.
    EXPECT_EQ(plain->headerView(0)->frame().minY(), 200);
    plain->setContentOffset({0, 510});  // section 0 ends at 528
    // Section 0 is a header of 28 and ten rows of 50, so it ends at 528. Its header may not pass
    // that end and is pushed up to 528 - 28 = 500, above the offset of 510.
    EXPECT_EQ(plain->headerView(0)->frame().minY(), 500);
    EXPECT_EQ(plain->headerView(1)->frame().minY(), 528);

    auto inset = make(TableViewStyle::insetGrouped);
    inset->layoutIfNeeded();
    inset->setContentOffset({0, 200});
    // A margin of 20 on either side leaves 390 - 40 = 350 for the row.
    EXPECT_EQ(inset->rectForRow(IndexPath(0, 0)), CGRect(20, 28, 350, 50));
    EXPECT_FALSE(inset->headerView(0));  // grouped headers scroll away
}

// An inset-grouped section is drawn as one card: only its outer corners are round, a one-row section
// all round; a plain table's rows stay square.
TEST_F(Tables, insetGroupedSectionsRoundTheirOuterCornersOnly) {
    // Four rows of 50 fit well within the 400 shown, so cellForRow has a cell for each path
    // checked below.
    rows->heights = {{0, 0, 0}, {0}};
    rows->fixedHeight = 50;
    auto inset = make(TableViewStyle::insetGrouped);
    inset->layoutIfNeeded();
    const struct {
        IndexPath path;
        unsigned corners;
    } cases[] = {{IndexPath(0, 0), topLeft | topRight},
                 {IndexPath(1, 0), 0},
                 {IndexPath(2, 0), bottomLeft | bottomRight},
                 {IndexPath(0, 1), allCorners}};
    for (const auto& c : cases) {
        auto cell = inset->cellForRow(c.path);
        ASSERT_TRUE(cell) << c.path.description();
        EXPECT_EQ(cell->layer()->maskedCorners, c.corners) << c.path.description();
        // The middle row has the radius as well; its empty corner mask is what keeps it square.
        EXPECT_EQ(cell->layer()->cornerRadius(), 10) << c.path.description();
        EXPECT_TRUE(cell->layer()->masksToBounds) << c.path.description();
    }

    auto plain = make(TableViewStyle::plain);
    plain->layoutIfNeeded();
    EXPECT_EQ(plain->cellForRow(IndexPath(0, 0))->layer()->cornerRadius(), 0);
}

TEST_F(Tables, selectionAsksTheDelegateWhichRowToTake) {
    rows->heights = {std::vector<CGFloat>(5, 0)};
    rows->fixedHeight = 60;
    auto screen = std::make_shared<ViewController>();
    auto table = make(TableViewStyle::plain);
    screen->view()->addSubview(table);
    stage.show(screen);
    rows->redirect = [](const IndexPath& p) -> std::optional<IndexPath> {
        if (p.row() == 1) return std::nullopt;  // refused
        if (p.row() == 2) return IndexPath(3, 0);
        return p;
    };
    // Row 1 is refused and logs nothing, row 2 is redirected to row 3, and row 0 then replaces row
    // 3, so the deselection comes before the new selection. All three calls return true, so the
    // result does not tell whether a row was selected. IndexPath takes the row first, while its
    // description puts the section first.
    for (int row : {1, 2, 0}) EXPECT_TRUE(Interaction::selectRow(*table, IndexPath(row, 0)));
    EXPECT_EQ(rows->log, (std::vector<std::string>{"select [0, 3]", "deselect [0, 3]", "select [0, 0]"}));
    table->deselectRow(IndexPath(0, 0), true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_FALSE(table->cellForRow(IndexPath(0, 0))->isSelected());
}

}  // namespace

namespace {

// Tables clip like any scroll view until an app fixes their clipping; from then on a table made
// starts as the rule says and keeps to it whatever it is told. Other scroll views are not touched.
TEST(TableClipping, AFixedRuleHoldsForEveryTableAndIgnoresSetters) {
    EXPECT_TRUE(TableView::make()->clipsToBounds());
    TableView::setFixedClipsToBounds(false);
    auto table = TableView::make();
    EXPECT_FALSE(table->clipsToBounds());
    table->setClipsToBounds(true);
    EXPECT_FALSE(table->clipsToBounds());
    // Calling through the base class must reach the table's own setter; otherwise the rule could
    // be bypassed by code that holds the table as a plain View.
    std::shared_ptr<View> asView = table;
    asView->setClipsToBounds(true);
    EXPECT_FALSE(table->clipsToBounds());
    EXPECT_TRUE(std::make_shared<ScrollView>()->clipsToBounds());
    // An empty value lifts the rule. It belongs to the class, so leaving it set would affect
    // tables made by later tests.
    TableView::setFixedClipsToBounds(std::nullopt);
    auto later = TableView::make();
    later->setClipsToBounds(false);
    EXPECT_FALSE(later->clipsToBounds());
    later->setClipsToBounds(true);
    EXPECT_TRUE(later->clipsToBounds());
}

}  // namespace
