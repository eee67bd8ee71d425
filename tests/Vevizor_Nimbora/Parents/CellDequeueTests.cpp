/*
 * Checks typed dequeuing, where the name of a cell class serves as its reuse identifier, and the
 * lookup of the cell in the middle of a paged list. The fixture builds a horizontal collection of
 * four tiles as wide as the view, whose data source dequeues through the helper and ties each tile
 * to the subject of its page. Tests move the content offset and lay out again, so that tiles are
 * reused or centred. The last two tests register a wrong class or none and expect the process to
 * stop.
 */
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace vevizor {
namespace {

class TileCell : public BaseCollectionCell {
public:
    using BaseCollectionCell::BaseCollectionCell;
    // Counting the calls tells one set-up per cell object from one per dequeue.
    void setupView() override { ++setups; }
    int setups = 0;
};
class OtherCell : public BaseCollectionCell {
public:
    using BaseCollectionCell::BaseCollectionCell;
};
class TitleHeader : public ui::CollectionReusableView {
public:
    using ui::CollectionReusableView::CollectionReusableView;
};
class OtherHeader : public ui::CollectionReusableView {
public:
    using ui::CollectionReusableView::CollectionReusableView;
};

// PagesSource of the full width, one tile each; each shown tile subscribes to the page's subject.
class PagesSource : public ui::CollectionViewDataSource {
  public:
    int64_t count = 4;
    // Indexed by path.item without a bounds check, so it has to be at least as long as count.
    std::vector<rx::PublishSubject<int>> subjects = std::vector<rx::PublishSubject<int>>(4);
    // Keyed by cell object and not by page, so a reused cell that still hears its old page shows
    // up under the same key.
    std::map<TileCell*, std::vector<int>> heard;
    int64_t numberOfItems(ui::CollectionView&, int64_t) override { return count; }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& view, const ui::IndexPath& path) override {
        auto cell = dequeueReusableCell<TileCell>(view, path);
        auto* raw = cell.get();
        // The subscription belongs to the cell's own bag, which reuse has to empty; otherwise the
        // cell would record values of both its old and its new page. Capturing the raw pointer
        // keeps the subscription from owning the cell that owns it.
        subjects[path.item].subscribe([this, raw](int value) { heard[raw].push_back(value); }).disposed(cell->disposeBag);
        return cell;
    }
};

class CellDequeueTests : public ::testing::Test {
protected:
    uitest::Stage stage;
    std::shared_ptr<ui::FlowLayout> layout = ui::FlowLayout::make();
    std::shared_ptr<ui::CollectionView> collection;
    std::shared_ptr<PagesSource> pages = std::make_shared<PagesSource>();

    void SetUp() override {
        layout->setScrollDirection(ui::ScrollDirection::horizontal);
        // With the spacing of 20 set below, a page starts every 320 points: 0, 320, 640 and 960.
        layout->setItemSize({300, 200});
        layout->setMinimumLineSpacing(20);
        collection = ui::CollectionView::make(layout, {0, 0, 300, 200});
        collection->isPagingEnabled = true;
        registerCell<TileCell>(*collection);
        collection->setDataSource(pages);
        // The collection is not put on the stage, so layout is run by hand. It asks the data
        // source for cells, which is why the class has to be registered first.
        collection->layoutIfNeeded();
    }
};

TEST_F(CellDequeueTests, CellsAreMadeUnderTheirNameSetUpOnceAndEndTheirBindingsOnReuse) {
    EXPECT_EQ(typeName<TileCell>(), "TileCell");
    auto first = std::dynamic_pointer_cast<TileCell>(collection->cellForItem({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->setups, 1);
    pages->subjects[0].onNext(1);
    // Far enough that the first tile is reused for another page.
    collection->setContentOffset({640, 0});
    collection->layoutIfNeeded();
    EXPECT_EQ(first->setups, 1);
    pages->subjects[0].onNext(2);
    // Shows that the tile was bound to page 0 in the first place, without which the missing 2
    // would prove nothing.
    EXPECT_EQ(pages->heard[first.get()].front(), 1);
    EXPECT_EQ(std::count(pages->heard[first.get()].begin(), pages->heard[first.get()].end(), 2), 0)
        << "a reused cell still heard its previous item";
}

TEST_F(CellDequeueTests, CentredCellIsTheMiddleItemAndNoneInTheGap) {
    collection->setContentOffset({640, 0});
    collection->layoutIfNeeded();
    // The view now covers 640 to 940 with its middle at 790, inside the tile of index 2.
    auto centred = centeredCell<TileCell>(*collection);
    ASSERT_TRUE(centred);
    EXPECT_EQ(collection->indexPath(*centred), ui::IndexPath(2, 0));
    // The middle cell is of another class, so the result is null and not a wrongly cast pointer.
    EXPECT_FALSE(centeredCell<OtherCell>(*collection));
    // Half a page on, the middle falls into the 20-point gap between two pages.
    collection->setContentOffset({790, 0});
    collection->layoutIfNeeded();
    // The middle is now 790 + 150 = 940. The tile of index 2 covers 640 up to but not including
    // 940, and the next one starts at 960.
    EXPECT_FALSE(centeredCell<TileCell>(*collection));
}

TEST_F(CellDequeueTests, AClassOfAnotherNameStopsTheAppNamingTheRequestedType) {
    // This style starts the test program afresh for the child process instead of only forking,
    // which suits a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The identifier is known but its factory makes another class, so the lookup succeeds and the
    // check of the type is what fails.
    collection->registerCell("OtherCell", [](const foundation::CGRect& frame) { return std::make_shared<TileCell>(frame); });
    EXPECT_DEATH(dequeueReusableCell<OtherCell>(*collection, {0, 0}), "Could not dequeue cell with identifier: OtherCell");
    collection->registerSupplementaryView(ui::CollectionView::elementKindSectionHeader, "TitleHeader",
                                          [](const foundation::CGRect& frame) { return std::make_shared<OtherHeader>(frame); });
    EXPECT_DEATH(dequeueSectionHeader<TitleHeader>(*collection, {0, 0}),
                 "Could not dequeue cell with identifier: TitleHeader");
}

// A class never registered stops the app with the same message, not the list's own.
TEST_F(CellDequeueTests, AnUnregisteredClassStopsTheAppNamingTheRequestedType) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(dequeueReusableCell<OtherCell>(*collection, {0, 0}), "Could not dequeue cell with identifier: OtherCell");
    EXPECT_DEATH(dequeueSectionHeader<OtherHeader>(*collection, {0, 0}),
                 "Could not dequeue cell with identifier: OtherHeader");
    auto table = ui::TableView::make();
    // Table cells follow the same rule. The identifier is the bare class name, without its
    // namespace.
    EXPECT_DEATH(dequeueReusableCell<ui::TableViewCell>(*table, {0, 0}),
                 "Could not dequeue cell with identifier: TableViewCell");
}

}  // namespace
}  // namespace vevizor
