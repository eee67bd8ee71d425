/*
 * Binds streams of sections to collection views and tables, then checks what the lists show and
 * which updates they recorded. A value goes from the stream through a data source, which either
 * reloads the list or works out the differences as a batch, and the cell closure turns each model
 * into a cell. Selections and scrolling travel the other way, from simulated touches to streams
 * the tests subscribe to. Bindings last as long as the bag that holds them. In an IndexPath the
 * item or row comes first and the section second.
 */
#include <gtest/gtest.h>

#include "ListTestSupport.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;
namespace rxui = ui::reactive;

// Identity and equality answer different questions for the differences: the same id means the same
// item, and an unequal title under that id means its cell must be reloaded. Leaving title out of
// the comparison would make such a change go unnoticed.
struct Tile {
    std::string id, title;
    const std::string& identity() const { return id; }
    bool operator==(const Tile& other) const { return id == other.id && title == other.title; }
};
struct TileSection {
    std::string uniqueId;
    std::vector<Tile> items;
    const std::string& identity() const { return uniqueId; }
};

// Sets up a screen with one full-size grid of text cells. The bag is declared last and so
// destroyed first, which ends the subscriptions while the grid and the stage still exist.
class Bindings : public testing::Test {
protected:
    uitest::Stage stage;
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<FlowLayout> layout = FlowLayout::make();
    std::shared_ptr<CollectionView> grid;
    rx::DisposeBag bag;

    void SetUp() override {
        layout->setItemSize({390, 40});
        layout->setMinimumLineSpacing(0);
        grid = CollectionView::make(layout, CGRect(0, 0, 390, 844));
        // Keeps the screen's safe area out of the scroll insets, so that the content rests at
        // offset 0, where the scrolling test expects it to begin.
        grid->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::never);
        grid->registerCell<uitest::TextCell>("text");
        screen->view()->addSubview(grid);
        stage.show(screen);
    }
    // The section type is left open, but the cell closure takes a Tile, so a section used here
    // must hold tiles. The cast to TextCell relies on SetUp having registered that class under the
    // same identifier.
    template <class Section>
    auto tileSource() {
        return std::make_shared<rxui::CollectionViewSectionedAnimatedDataSource<Section>>(
            [](auto&, CollectionView& view, const IndexPath& path, const Tile& tile) {
                auto cell = std::static_pointer_cast<uitest::TextCell>(view.dequeueReusableCell("text", path));
                cell->configure(tile.title);
                return std::static_pointer_cast<CollectionViewCell>(cell);
            });
    }
};

TEST_F(Bindings, anAnimatedDataSourceReloadsFirstThenAppliesTheDifferencesAsABatch) {
    // A publish subject does not replay values to late subscribers, so the binding has to be made
    // before the first onNext.
    rx::PublishSubject<std::vector<TileSection>> sections;
    auto source = tileSource<TileSection>();
    rxui::items(grid, source)(sections).disposed(bag);
    sections.onNext({{"s", {{"a", "A"}, {"b", "B"}, {"c", "C"}}}});
    stage.settle();
    EXPECT_TRUE(grid->updateHistory().back().reloadData);
    EXPECT_EQ(uitest::visibleTexts(*grid), (std::vector<std::string>{"A", "B", "C"}));
    // Kept to show later that an unchanged item keeps its very cell through a batch, which a
    // reload would not promise.
    auto kept = grid->cellForItem(IndexPath(0, 0));

    sections.onNext({{"s", {{"a", "A"}, {"c", "C2"}, {"d", "D"}}}});
    EXPECT_EQ(uitest::visibleTexts(*grid), (std::vector<std::string>{"A", "C2", "D"}));
    EXPECT_EQ(grid->cellForItem(IndexPath(0, 0)), kept);
    const auto& applied = grid->updateHistory().back();
    EXPECT_FALSE(applied.reloadData);
    // Removals and reloads name positions in the old list, insertions positions in the new one.
    // From a, b, c to a, c, d: b leaves old item 1, d arrives at new item 2, and c is reloaded at
    // its old item 2 although it now stands at 1.
    EXPECT_EQ(applied.items, (std::vector<UpdateItem>{{UpdateAction::remove, false, IndexPath(1, 0), {}},
                                                      {UpdateAction::insert, false, {}, IndexPath(2, 0)},
                                                      {UpdateAction::reload, false, IndexPath(2, 0), {}}}));

    // Duplicate identities cannot be diffed: the list reloads.
    sections.onNext({{"s", {{"a", "A"}, {"a", "A"}}}});
    EXPECT_TRUE(grid->updateHistory().back().reloadData);

    // Once the binding is gone the view keeps what it shows and takes no more updates.
    bag = rx::DisposeBag();
    // Replacing the bag has disposed of the binding. The count is taken before the next value,
    // which would empty the list if it still got through.
    size_t updates = grid->updateHistory().size();
    sections.onNext({{"s", {}}});
    EXPECT_EQ(grid->updateHistory().size(), updates);
}

// One tap is reported twice, as a path and as the model found there, so both lists must grow in
// the same order.
TEST_F(Bindings, selectionsReachTheStreamsWithTheirModels) {
    auto source = tileSource<TileSection>();
    std::vector<IndexPath> paths;
    std::vector<std::string> models;
    rxui::items(grid, source)(rx::Observable<std::vector<TileSection>>::just({{"s", {{"a", "A"}, {"b", "B"}}}})).disposed(bag);
    rxui::itemSelected(grid).subscribe([&](const IndexPath& p) { paths.push_back(p); }).disposed(bag);
    rxui::modelSelected<Tile>(grid).subscribe([&](const Tile& t) { models.push_back(t.id); }).disposed(bag);
    stage.settle();
    ASSERT_TRUE(Interaction::selectItem(*grid, IndexPath(1, 0)));
    // Finds the cell by the text it shows, the title "A", whereas the model stream is checked by
    // its id "a".
    ASSERT_TRUE(Interaction::selectItem(*grid, "A"));
    grid->selectItem(IndexPath(1, 0), false);  // by code: not a person's selection
    EXPECT_EQ(paths, (std::vector<IndexPath>{IndexPath(1, 0), IndexPath(0, 0)}));
    EXPECT_EQ(models, (std::vector<std::string>{"b", "a"}));
}

TEST_F(Bindings, scrollStreamsFollowTheDelegateEvents) {
    auto source = tileSource<TileSection>();
    std::vector<Tile> tiles;
    // 100 rows of 40 points make 4000, far more than the 844 visible, so the swipe comes to rest
    // without meeting the end of the content.
    for (int i = 0; i < 100; ++i) tiles.push_back({std::to_string(i), std::to_string(i)});
    rxui::items(grid, source)(rx::Observable<std::vector<TileSection>>::just({{"s", tiles}})).disposed(bag);
    std::vector<std::string> events;
    std::vector<CGFloat> offsets;
    // Three streams write into one list, so the test checks their order among each other and not
    // just that each one fired. The plus sign marks a drag that ends with the list still moving.
    rxui::willBeginDragging(grid).subscribe([&](const rx::Unit&) { events.push_back("begin"); }).disposed(bag);
    rxui::didEndDragging(grid).subscribe([&](bool d) { events.push_back(d ? "end+" : "end"); }).disposed(bag);
    rxui::didEndDecelerating(grid).subscribe([&](const rx::Unit&) { events.push_back("rest"); }).disposed(bag);
    rxui::contentOffset(grid).subscribe([&](CGPoint p) { offsets.push_back(p.y); }).disposed(bag);
    stage.settle();
    ASSERT_TRUE(Interaction::swipe(*grid, 0, -200));
    // The list slows down over time, so its coming to rest is reported only once the stage's clock
    // has moved on.
    stage.advance(5);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end+", "rest"}));
    // The first offset is from before the swipe and the last is where the list rests; the minimum
    // of three demands at least one more in between.
    ASSERT_GE(offsets.size(), 3u);
    EXPECT_EQ(offsets.front(), 0);
    EXPECT_EQ(offsets.back(), grid->contentOffset().y);
}

TEST(TableBindings, aReloadDataSourceShowsSectionsWithTheirTitles) {
    uitest::Stage stage;
    auto table = TableView::make(TableViewStyle::plain, CGRect(0, 0, 390, 600));
    table->setRowHeight(50);
    table->registerCell<TableViewCell>("row");
    using Section = rx::SectionModel<std::string, std::string>;
    auto source = std::make_shared<rxui::TableViewSectionedReloadDataSource<Section>>(
        [](auto&, TableView& view, const IndexPath& path, const std::string& name) {
            auto cell = view.dequeueReusableCell("row", path);
            cell->textLabel()->setText(name);
            return cell;
        });
    // Reads the title from the source's current sections at the time of asking, so it stays right
    // after the stream replaces them.
    source->titleForHeaderInSection = [](auto& ds, int64_t s) { return std::optional(ds.sectionModels()[s].header); };
    rx::DisposeBag bag;
    // A behaviour subject hands over its current value on subscription, so the table has its
    // sections without a call to onNext.
    rx::BehaviorSubject<std::vector<Section>> sections({{"A", {"Ann", "Abe"}}, {"B", {"Bob"}}});
    rxui::items(table, source)(sections).disposed(bag);
    table->layoutIfNeeded();
    // Above the second section's first row lie a header of 28, two rows of 50 and its own header
    // of 28, which puts it at 156.
    EXPECT_EQ(table->rectForRow(IndexPath(0, 1)), CGRect(0, 28 + 100 + 28, 390, 50));
    ASSERT_TRUE(table->headerView(1));
    EXPECT_EQ(table->cellForRow(IndexPath(1, 0))->textLabel()->text(), "Abe");
    // Section A is gone, so B moves up to section 0 and the path that led to "Abe" now leads to
    // "Bea".
    sections.onNext({{"B", {"Bob", "Bea"}}});
    table->layoutIfNeeded();
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->cellForRow(IndexPath(1, 0))->textLabel()->text(), "Bea");
    EXPECT_TRUE(table->updateHistory().back().reloadData);
}

// The same snapshot is edited and applied again, and the source compares it with what it applied
// before. Duplicates are accepted while editing and stop the process on apply.
TEST(DiffableDataSource, appliesSnapshotsAsDifferencesAndRefusesDuplicates) {
    uitest::Stage stage;
    auto layout = FlowLayout::make();
    layout->setItemSize({300, 50});
    auto grid = CollectionView::make(layout, CGRect(0, 0, 300, 600));
    grid->registerCell<uitest::TextCell>("text");
    auto source = rxui::CollectionViewDiffableDataSource<int, std::string>::make(
        grid, [](CollectionView& view, const IndexPath& path, const std::string& id) {
            auto cell = std::static_pointer_cast<uitest::TextCell>(view.dequeueReusableCell("text", path));
            cell->configure(id);
            return std::static_pointer_cast<CollectionViewCell>(cell);
        });
    rxui::DiffableDataSourceSnapshot<int, std::string> snapshot;
    snapshot.appendSections({0});
    snapshot.appendItems({"x", "y"});
    source->apply(snapshot);
    grid->layoutIfNeeded();
    snapshot.appendItems({"z"}, 0);
    snapshot.deleteItems({"x"});
    bool done = false;
    // The cells are already the new ones when apply returns, but the completion waits for the
    // animation, so done is checked only after the clock has moved by its duration.
    source->apply(snapshot, true, [&] { done = true; });
    EXPECT_EQ(uitest::visibleTexts(*grid), (std::vector<std::string>{"y", "z"}));
    // From x, y to y, z: x leaves old item 0 and z arrives at new item 1. y gets no entry, since
    // its shift follows from the other two.
    EXPECT_EQ(grid->updateHistory().back().items,
              (std::vector<UpdateItem>{{UpdateAction::remove, false, IndexPath(0, 0), {}},
                                       {UpdateAction::insert, false, {}, IndexPath(1, 0)}}));
    stage.advance(ListView::updateAnimationDuration);
    EXPECT_TRUE(done);
    EXPECT_EQ(source->itemIdentifier(IndexPath(1, 0)), "z");
    snapshot.appendItems({"y"});
    // In this style the death test runs in a freshly started copy of the test program, not in a
    // bare fork, which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(source->apply(snapshot), "item identifiers are not unique");
}

}  // namespace
