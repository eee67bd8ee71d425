/*
 * Drives a collection view with a flow layout through scrolling, updates, selection and custom
 * layout classes, and checks the cells and offsets that result. The fixture sizes items so that
 * three fill the view, which makes the expected texts and offsets simple multiples of 100. Tests
 * put sections into a shared text source and call load, which reloads and lays out, before they
 * look at cells. Update tests change the source first and then report the change to the view,
 * because the view checks the reported changes against the counts of the data. Misuse is expected
 * to end the process, so those cases run as death tests matched against the message.
 */
#include <gtest/gtest.h>

#include <map>

#include "ListTestSupport.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;
using uitest::numbered;
using uitest::TextCell;
using uitest::visibleTexts;

class Collections : public testing::Test {
protected:
    // Declared first and so destroyed last: the stage outlives the view, layout and source. Its
    // advance call moves animations on without real waiting.
    uitest::Stage stage;
    std::shared_ptr<FlowLayout> layout = FlowLayout::make();
    std::shared_ptr<uitest::TextSource> source = std::make_shared<uitest::TextSource>();
    std::shared_ptr<CollectionView> view;

    // Items of 300 by 100 without line spacing in a 300 by 300 view put item n at y = 100 * n and
    // show exactly three at offset 0. The cell class is registered before any data is loaded,
    // since dequeuing an unknown identifier ends the process.
    void SetUp() override {
        layout->setItemSize({300, 100});
        layout->setMinimumLineSpacing(0);
        view = CollectionView::make(layout, CGRect(0, 0, 300, 300));
        view->registerCell<TextCell>("text");
        view->registerSupplementaryView<CollectionReusableView>(CollectionView::elementKindSectionHeader, "header");
        view->setDataSource(source);
    }
    // Replaces the data and starts afresh with a full reload. The layout pass at the end creates
    // the cells, so callers can read visible cells straight away.
    void load(std::vector<std::vector<std::string>> sections) {
        source->sections = std::move(sections);
        view->reloadData();
        view->layoutIfNeeded();
    }
};

TEST_F(Collections, scrollingReusesCellsAndEachReusedCellIsConfiguredAfresh) {
    load({numbered(100)});
    EXPECT_EQ(visibleTexts(*view), (std::vector<std::string>{"0", "1", "2"}));
    int made = TextCell::made();
    view->setContentOffset({0, 5000});
    EXPECT_EQ(visibleTexts(*view), (std::vector<std::string>{"50", "51", "52"}));
    // No new cell was built for items 50 to 52, so all three must be the ones that showed items 0
    // to 2.
    EXPECT_EQ(TextCell::made(), made);
    for (const auto& cell : view->visibleCells()) {
        auto text = std::static_pointer_cast<TextCell>(cell);
        EXPECT_EQ(text->reuses, 1);
        // Each cell was already configured once for its first item, so a count of one here shows
        // that the count starts over when the cell is reused.
        EXPECT_EQ(text->configurations, 1);
        EXPECT_EQ(text->accessibilityLabel, text->text());
        // Cell frames are in content coordinates: item 50 spans y 5000 to 5100, so the lookup uses
        // the point (150, 5050) and not a position on screen.
        EXPECT_EQ(view->indexPath(*cell), view->indexPathForItem({150, cell->frame().midY()}));
    }
    EXPECT_EQ(view->cellForItem(IndexPath(0, 0)), nullptr);  // off screen
}

TEST_F(Collections, displayEventsFollowTheVisibleSet) {
    struct Events : CollectionViewDelegate {
        std::vector<std::string> log;
        void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath& p) override {
            log.push_back("+" + std::to_string(p.item));
        }
        void didEndDisplayingCell(CollectionView&, CollectionViewCell&, const IndexPath& p) override {
            log.push_back("-" + std::to_string(p.item));
        }
    };
    auto events = std::make_shared<Events>();
    // Set before the load so that the first three display events are logged too.
    view->setDelegate(events);
    load({numbered(10)});
    // The view now covers y 150 to 450. Item 0 ended at 100 and leaves, item 1 is still partly
    // visible, and items 3 and 4 come in. The log also fixes the order: the leaving cell is
    // reported before the new ones.
    view->setContentOffset({0, 150});
    EXPECT_EQ(events->log, (std::vector<std::string>{"+0", "+1", "+2", "-0", "+3", "+4"}));
}

TEST_F(Collections, anUnregisteredIdentifierStopsTheApp) {
    // The threadsafe style starts the test program again for each death test and runs this test
    // from its beginning in the child, instead of only forking a process that may have other
    // threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(view->dequeueReusableCell("photo", IndexPath(0, 0)), "could not dequeue a cell with identifier photo");
}

// One consistent update: the data before and after it, one inner vector per section, and the calls
// that describe the difference. IndexPath takes the item first and the section second. Deletions
// and the start of a move count in the old data; insertions and the end of a move count in the new
// data.
struct UpdateCase {
    const char* name;
    std::vector<std::vector<std::string>> before, after;
    std::function<void(CollectionView&)> changes;
};

TEST_F(Collections, batchUpdatesMoveKeptCellsAndReplaceTheRest) {
    // At 20 points high, 15 rows fit into the view, so every item of these small cases has a cell
    // and can be compared.
    layout->setItemSize({300, 20});
    const UpdateCase cases[] = {
        {"insert", {{"a", "b", "c"}}, {{"a", "x", "b", "c"}}, [](CollectionView& v) { v.insertItems({IndexPath(1, 0)}); }},
        {"delete", {{"a", "b", "c"}}, {{"b"}}, [](CollectionView& v) { v.deleteItems({IndexPath(0, 0), IndexPath(2, 0)}); }},
        {"reload", {{"a", "b", "c"}}, {{"a", "B", "c"}}, [](CollectionView& v) { v.reloadItems({IndexPath(1, 0)}); }},
        {"move", {{"a", "b", "c"}}, {{"b", "c", "a"}}, [](CollectionView& v) { v.moveItem(IndexPath(0, 0), IndexPath(2, 0)); }},
        {"moveAcrossSections", {{"a", "b"}, {"c"}}, {{"b"}, {"c", "a"}},
         [](CollectionView& v) { v.moveItem(IndexPath(0, 0), IndexPath(1, 1)); }},
        {"insertSection", {{"a", "b"}}, {{"x"}, {"a", "b"}}, [](CollectionView& v) { v.insertSections({0}); }},
        {"deleteSectionAndInsertItem", {{"a"}, {"b", "c"}}, {{"b", "y", "c"}},
         [](CollectionView& v) {
             // Section 0 is gone in the new data, so the old section 1 becomes section 0. The
             // inserted path (1, 0) therefore means "y" between "b" and "c".
             v.deleteSections({0});
             v.insertItems({IndexPath(1, 0)});
         }},
        {"deleteThenInsertAtTheSamePlace", {{"a", "b", "c"}}, {{"a", "z", "c"}},
         [](CollectionView& v) {
             // Both calls name place 1, but the deletion means the old "b" and the insertion the
             // new "z", so they do not cancel out.
             v.deleteItems({IndexPath(1, 0)});
             v.insertItems({IndexPath(1, 0)});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.before);
        std::map<std::string, CollectionViewCell*> cells;
        // Remembers which cell object shows which text. Texts are unique within a case, so a text
        // found again after the update identifies a kept item.
        for (const auto& cell : view->visibleCells()) cells[std::static_pointer_cast<TextCell>(cell)->text()] = cell.get();
        // The source must hold the new data before the batch runs, because the view compares its
        // counts with the reported changes.
        source->sections = c.after;
        bool completed = false;
        view->performBatchUpdates([&] { c.changes(*view); }, [&](bool finished) { completed = finished; });
        std::vector<std::string> expected;
        for (const auto& section : c.after) expected.insert(expected.end(), section.begin(), section.end());
        EXPECT_EQ(visibleTexts(*view), expected);
        for (const auto& cell : view->visibleCells()) {
            auto text = std::static_pointer_cast<TextCell>(cell)->text();
            // Texts that are new, such as "x" or the reloaded "B", have no earlier cell and are
            // skipped.
            if (cells.count(text)) {
                EXPECT_EQ(cells[text], cell.get()) << text << " got a new cell";
            }
        }
        // The texts are already final here, but completion is reported only once the animation
        // time has passed.
        EXPECT_FALSE(completed);
        stage.advance(ListView::updateAnimationDuration);
        EXPECT_TRUE(completed);
        // Shows that the view applied the changes one by one and did not fall back to a full
        // reload, which could also have given the right texts.
        EXPECT_FALSE(view->updateHistory().back().reloadData);
    }
}

TEST_F(Collections, selectionFollowsItemsThroughUpdates) {
    view->setAllowsMultipleSelection(true);
    load({{"a", "b", "c", "d"}});
    view->selectItem(IndexPath(1, 0), false);
    view->selectItem(IndexPath(3, 0), false);
    source->sections = {{"b", "c", "d"}};
    // A single change outside a batch takes effect at once. With "a" gone, the selected "b" moves
    // from 1 to 0 and "d" from 3 to 2, while "c" moves into the formerly selected place 1 and must
    // not inherit the selection.
    view->deleteItems({IndexPath(0, 0)});
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{IndexPath(0, 0), IndexPath(2, 0)}));
    EXPECT_TRUE(view->cellForItem(IndexPath(0, 0))->isSelected());
    EXPECT_FALSE(view->cellForItem(IndexPath(1, 0))->isSelected());
}

// One update that contradicts the data, which always starts as three items in one section. The
// message is a regular expression, hence the escaped brackets, and it prints paths as [section,
// item], the reverse of the IndexPath arguments.
struct BadUpdate {
    const char* name;
    std::vector<std::vector<std::string>> after;
    std::function<void(CollectionView&)> changes;
    const char* message;
};

TEST_F(Collections, inconsistentUpdatesStopTheApp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Where a case tests a bad path or a conflict of items, the counts still add up, as in 3 - 1 =
    // 2 for the deletions, so only the intended check can fire. The sectionCount case breaks the
    // count as well, so its message shows that the range is checked first.
    const BadUpdate cases[] = {
        {"itemCountWithoutChange", {{"a", "b", "c", "d"}}, [](CollectionView&) {},
         "number of items in section 0 after the update \\(4\\) must equal the number before it \\(3\\) plus 0 inserted"},
        {"deleteBeyondTheEnd", {{"a", "b"}}, [](CollectionView& v) { v.deleteItems({IndexPath(5, 0)}); },
         "delete item \\[0, 5\\], which is not there before the update"},
        {"insertBeyondTheEnd", {{"a", "b", "c", "d"}}, [](CollectionView& v) { v.insertItems({IndexPath(9, 0)}); },
         "insert item \\[0, 9\\], which is not there after the update"},
        {"sectionCount", {{"a", "b", "c"}}, [](CollectionView& v) { v.insertSections({1}); },
         "insert section 1, but there are only 1 sections after the update"},
        {"sectionCountWithoutChange", {{"a", "b", "c"}, {}}, [](CollectionView&) {},
         "number of sections after the update \\(2\\) must equal the number before it \\(1\\)"},
        {"deleteAndReload", {{"a", "b"}},
         [](CollectionView& v) {
             v.deleteItems({IndexPath(0, 0)});
             v.reloadItems({IndexPath(0, 0)});
         },
         "delete and reload the same item"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The load belongs to the statement, so it happens in the child process and the view and
        // source of the parent stay untouched between cases.
        EXPECT_DEATH(
            {
                load({{"a", "b", "c"}});
                source->sections = c.after;
                view->performBatchUpdates([&] { c.changes(*view); });
            },
            c.message);
    }
}

TEST_F(Collections, scrollToItemPlacesItAndRefusesPathsOutsideTheData) {
    load({numbered(20)});
    view->scrollToItem(IndexPath(10, 0), CollectionView::top, false);
    EXPECT_EQ(view->contentOffset().y, 1000);
    // Item 10 has its middle at 1050; less half the view height of 150 that gives 900.
    view->scrollToItem(IndexPath(10, 0), CollectionView::centeredVertically, false);
    EXPECT_EQ(view->contentOffset().y, 900);
    // Item 19 starts at 1900, but 20 items of 100 less the view height of 300 leave 1700 as the
    // largest offset.
    view->scrollToItem(IndexPath(19, 0), CollectionView::top, false);  // kept inside the content
    EXPECT_EQ(view->contentOffset().y, 1700);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(view->scrollToItem(IndexPath(20, 0), CollectionView::top, false), "invalid index path \\[0, 20\\]");
}

// A layout that shows where each element came from through its own attributes class.
class TaggedAttributes : public CollectionViewLayoutAttributes {
public:
    int tag = 0;
    // Builds the derived class and adds the tag to the values the base copies; a plain attributes
    // object would have no place for it.
    std::shared_ptr<CollectionViewLayoutAttributes> copy() const override {
        auto result = std::make_shared<TaggedAttributes>();
        result->copyValuesFrom(*this);
        result->tag = tag;
        return result;
    }
    // The cast gives null for attributes of another class, which makes them unequal before any
    // value is compared.
    bool isEqual(const CollectionViewLayoutAttributes& other) const override {
        auto* tagged = dynamic_cast<const TaggedAttributes*>(&other);
        return tagged && tagged->tag == tag && CollectionViewLayoutAttributes::isEqual(other);
    }
};

class TaggingLayout : public FlowLayout {
public:
    int prepares = 0;
    // The layout gets its attributes objects from here, so overriding it is enough to make the tag
    // reach the cells.
    std::shared_ptr<CollectionViewLayoutAttributes> newAttributes() const override {
        auto attributes = std::make_shared<TaggedAttributes>();
        attributes->tag = 7;
        return attributes;
    }
    // Counts layout passes; the call to the base still has to follow, as it computes the frames.
    void prepare() override {
        ++prepares;
        FlowLayout::prepare();
    }
};

class TagReadingCell : public TextCell {
public:
    using TextCell::TextCell;
    // Stays -1 until tagged attributes arrive, so a cell that never got them cannot pass for one
    // with a real tag.
    int appliedTag = -1;
    void apply(const CollectionViewLayoutAttributes& attributes) override {
        if (auto* tagged = dynamic_cast<const TaggedAttributes*>(&attributes)) appliedTag = tagged->tag;
    }
};

TEST_F(Collections, customAttributesAreCopiedComparedAndApplied) {
    TaggedAttributes a;
    a.tag = 1;
    a.setFrame(CGRect(0, 0, 10, 10));
    auto b = a.copy();
    EXPECT_TRUE(b->isEqual(a));
    // The frames are still equal, so the tag alone decides the next comparison. It also shows that
    // the copy does not share its tag with the original.
    std::static_pointer_cast<TaggedAttributes>(b)->tag = 2;
    EXPECT_FALSE(b->isEqual(a));
    // Here the plain object is asked, so the base comparison decides and not the override above.
    EXPECT_FALSE(CollectionViewLayoutAttributes::forCell(IndexPath(0, 0))->isEqual(a));

    auto tagging = std::make_shared<TaggingLayout>();
    tagging->setItemSize({300, 100});
    view->setCollectionViewLayout(tagging);
    // Replaces the class registered under the same identifier in SetUp. It comes before the first
    // load, so no plain TextCell exists that could be reused and break the casts below.
    view->registerCell<TagReadingCell>("text");
    load({numbered(5)});
    // Without this the loop after it would pass on an empty list.
    ASSERT_FALSE(view->visibleCells().empty());
    for (const auto& cell : view->visibleCells()) EXPECT_EQ(std::static_pointer_cast<TagReadingCell>(cell)->appliedTag, 7);

    // Scrolling keeps the layout; a new size lays out again.
    int prepares = tagging->prepares;
    view->setContentOffset({0, 120});
    EXPECT_EQ(tagging->prepares, prepares);
    view->setFrame(CGRect(0, 0, 320, 300));
    view->layoutIfNeeded();
    EXPECT_EQ(tagging->prepares, prepares + 1);
    EXPECT_EQ(view->collectionViewLayout()->collectionViewContentSize().width, 320);
}

}  // namespace
