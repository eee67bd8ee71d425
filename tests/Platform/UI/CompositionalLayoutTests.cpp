#include <gtest/gtest.h>

#include "ListTestSupport.hpp"
#include "Platform/UI/CompositionalLayout.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/ViewController.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;
using D = CollectionLayoutDimension;

void expectNear(const CGRect& actual, const CGRect& expected, const std::string& what) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9) << what << " " << actual.description();
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9) << what << " " << actual.description();
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << what << " " << actual.description();
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << what << " " << actual.description();
}

// Sections as a cleaning grid builds them: a header row, a sideways row of square tiles, a grid
// of two columns, and a row of one large tile beside a column of two small ones.
std::shared_ptr<CollectionLayoutSection> section(int64_t index, const CollectionLayoutEnvironment& environment) {
    CGFloat w = environment.containerContentSize.width;
    auto fill = CollectionLayoutItem::make({D::fractionalWidth(1), D::fractionalHeight(1)});
    switch (index) {
    case 0:
        return CollectionLayoutSection::make(
            CollectionLayoutGroup::vertical({D::fractionalWidth(1), D::absolute(44)}, std::vector{fill}));
    case 1: {
        CGFloat tile = 0.442 * w;
        auto s = CollectionLayoutSection::make(CollectionLayoutGroup::vertical({D::absolute(tile), D::absolute(tile)}, std::vector{fill}));
        s->orthogonalScrollingBehavior = OrthogonalScrollingBehavior::continuous;
        s->contentInsets = {8, 16, 6, 16};
        s->interGroupSpacing = 12;
        return s;
    }
    case 2: {
        CGFloat side = 0.5 * w - 24;
        auto item = CollectionLayoutItem::make({D::absolute(side), D::absolute(side)});
        auto group = CollectionLayoutGroup::horizontal({D::fractionalWidth(1), D::absolute(side)}, std::vector{item, item});
        group->interItemSpacing = CollectionLayoutSpacing::fixed(16);
        auto s = CollectionLayoutSection::make(group);
        s->interGroupSpacing = 16;
        s->contentInsets = {29, 16, 0, 16};
        return s;
    }
    default: {
        auto large = CollectionLayoutItem::make({D::absolute(100), D::fractionalHeight(1)});
        auto small = CollectionLayoutItem::make({D::fractionalWidth(1), D::absolute(10)});
        auto column = CollectionLayoutGroup::vertical({D::absolute(50), D::fractionalHeight(1)}, small, 2);
        column->interItemSpacing = CollectionLayoutSpacing::fixed(8);
        auto row = CollectionLayoutGroup::horizontal({D::absolute(158), D::absolute(108)}, std::vector<std::shared_ptr<CollectionLayoutItem>>{large, column});
        row->interItemSpacing = CollectionLayoutSpacing::fixed(8);
        return CollectionLayoutSection::make(row);
    }
    }
}

TEST(CompositionalLayout, placesItemsByGroupsSectionBySection) {
    uitest::Stage stage;
    auto layout = CompositionalLayout::make(section);
    auto view = CollectionView::make(layout, CGRect(0, 0, 390, 844));
    view->registerCell<uitest::TextCell>("text");
    auto source = std::make_shared<uitest::TextSource>();
    source->sections = {uitest::numbered(1), uitest::numbered(5), uitest::numbered(3), uitest::numbered(4)};
    view->setDataSource(source);
    view->layoutIfNeeded();

    const CGFloat tile = 0.442 * 390, side = 171;
    const CGFloat row = 44 + 8, grid = 44 + 8 + tile + 6 + 29, last = grid + side + 16 + side;
    struct Expected {
        IndexPath path;
        CGRect frame;
    };
    const Expected expected[] = {
        {IndexPath(0, 0), {0, 0, 390, 44}},
        {IndexPath(0, 1), {16, row, tile, tile}},
        {IndexPath(1, 1), {16 + tile + 12, row, tile, tile}},
        {IndexPath(4, 1), {16 + 4 * (tile + 12), row, tile, tile}},
        {IndexPath(0, 2), {16, grid, side, side}},
        {IndexPath(1, 2), {16 + side + 16, grid, side, side}},
        {IndexPath(2, 2), {16, grid + side + 16, side, side}},
        {IndexPath(0, 3), {0, last, 100, 108}},
        {IndexPath(1, 3), {108, last, 50, 50}},
        {IndexPath(2, 3), {108, last + 58, 50, 50}},
        {IndexPath(3, 3), {0, last + 108, 100, 108}},
    };
    for (const auto& e : expected) expectNear(layout->layoutAttributesForItem(e.path)->frame(), e.frame, e.path.description());
    EXPECT_NEAR(layout->collectionViewContentSize().height, last + 108 + 108, 1e-9);
    EXPECT_NEAR(layout->orthogonalContentWidth(1), 16 + 5 * tile + 4 * 12 + 16, 1e-9);

    // The sideways row shows what fits across and moves on its own.
    auto visible = view->indexPathsForVisibleItems();
    EXPECT_EQ(std::count_if(visible.begin(), visible.end(), [](const IndexPath& p) { return p.section == 1; }), 3);
    layout->setOrthogonalOffset(1, 400);
    expectNear(layout->layoutAttributesForItem(IndexPath(4, 1))->frame(), {16 + 4 * (tile + 12) - 400, row, tile, tile}, "scrolled");
    ASSERT_TRUE(view->cellForItem(IndexPath(4, 1)));
    EXPECT_FALSE(view->cellForItem(IndexPath(0, 1)));
}

}  // namespace

namespace {

using namespace ui;

// A sideways row scrolls under a finger moving across it, as far as its last item and no further;
// a drag up or down, and one over a row that does not scroll sideways, moves the list instead.
TEST(CompositionalLayout, aSidewaysRowScrollsUnderTheFingerToItsLastItem) {
    uitest::Stage stage;
    auto screen = std::make_shared<ViewController>();
    auto layout = CompositionalLayout::make(section);
    auto view = CollectionView::make(layout, CGRect(0, 0, 390, 844));
    view->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::never);
    view->registerCell<uitest::TextCell>("text");
    auto source = std::make_shared<uitest::TextSource>();
    source->sections = {uitest::numbered(1), uitest::numbered(6), uitest::numbered(12), uitest::numbered(4)};
    view->setDataSource(source);
    screen->view()->addSubview(view);
    stage.show(screen);
    const CGFloat most = layout->maximumOrthogonalOffset(1);
    ASSERT_GT(most, 0);
    ASSERT_FALSE(view->cellForItem(IndexPath(5, 1)));

    auto first = view->cellForItem(IndexPath(0, 1));
    ASSERT_TRUE(first);
    ASSERT_TRUE(Interaction::drag(*first, -200, 0));
    EXPECT_NEAR(layout->orthogonalOffset(1), 200, 1e-6);
    EXPECT_EQ(view->contentOffset(), (CGPoint{0, 0})) << "the list stays";

    // A swipe flings the row on, to its end at most.
    auto shown = view->cellForItem(IndexPath(3, 1));
    ASSERT_TRUE(shown);
    ASSERT_TRUE(Interaction::swipe(*shown, -300, 0));
    EXPECT_NEAR(layout->orthogonalOffset(1), most, 1e-6);
    auto last = view->cellForItem(IndexPath(5, 1));
    ASSERT_TRUE(last);
    EXPECT_TRUE(Interaction::reachability(*last)) << Interaction::reachability(*last).reason;
    EXPECT_LE(last->convertTo(last->bounds(), nullptr).maxX(), 390 + 1e-6);

    // Up and down, and across a row that does not scroll sideways, the list moves.
    ASSERT_TRUE(Interaction::drag(*last, 0, -100));
    EXPECT_NEAR(view->contentOffset().y, 100, 1e-6);
    EXPECT_NEAR(layout->orthogonalOffset(1), most, 1e-6);
    auto gridCell = view->cellForItem(IndexPath(2, 2));
    ASSERT_TRUE(gridCell);
    Interaction::drag(*gridCell, -100, 0);
    EXPECT_NEAR(layout->orthogonalOffset(2), 0, 1e-6);
}

// A row rebuilt by a data change (items deleted or inserted, the section reloaded, the whole list
// reloaded) starts at its first item again, as the similar photos' rows do after a deletion; a row
// whose items stayed, or were only reloaded, keeps its offset and follows its section. A row that
// became shorter than its offset never shows past its end.
TEST(CompositionalLayout, aRebuiltSidewaysRowStartsAtItsFirstItem) {
    uitest::Stage stage;
    auto screen = std::make_shared<ViewController>();
    auto layout = CompositionalLayout::make([](int64_t, const CollectionLayoutEnvironment& environment) { return section(1, environment); });
    auto view = CollectionView::make(layout, CGRect(0, 0, 390, 844));
    view->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::never);
    view->registerCell<uitest::TextCell>("text");
    auto source = std::make_shared<uitest::TextSource>();
    source->sections = {uitest::numbered(10, "a"), uitest::numbered(10, "b"), uitest::numbered(10, "c")};
    view->setDataSource(source);
    screen->view()->addSubview(view);
    stage.show(screen);
    for (int64_t row = 0; row < 3; ++row) layout->setOrthogonalOffset(row, 300 + 10 * static_cast<CGFloat>(row));
    stage.settle();

    source->sections[0].erase(source->sections[0].begin() + 1, source->sections[0].end());
    std::vector<IndexPath> gone;
    for (int64_t item = 1; item < 10; ++item) gone.emplace_back(item, 0);
    view->performBatchUpdates([&] {
        view->deleteItems(gone);
        view->reloadItems({IndexPath(4, 2)});
    });
    stage.settle();
    EXPECT_NEAR(layout->orthogonalOffset(0), 0, 1e-9);
    auto first = view->cellForItem(IndexPath(0, 0));
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->convertTo(first->bounds(), nullptr).minX(), 16, 1e-9) << "the best shot in view, whole";
    EXPECT_NEAR(layout->orthogonalOffset(1), 310, 1e-9);
    EXPECT_NEAR(layout->orthogonalOffset(2), 320, 1e-9) << "a reloaded item rebuilds no row";

    source->sections.erase(source->sections.begin());
    view->deleteSections({0});
    stage.settle();
    EXPECT_NEAR(layout->orthogonalOffset(0), 310, 1e-9) << "the offset follows its row";
    EXPECT_NEAR(layout->orthogonalOffset(1), 320, 1e-9);

    layout->setOrthogonalOffset(0, 10000);
    stage.settle();
    EXPECT_NEAR(layout->orthogonalOffset(0), layout->maximumOrthogonalOffset(0), 1e-9);

    view->reloadData();
    stage.settle();
    EXPECT_NEAR(layout->orthogonalOffset(0), 0, 1e-9);
    EXPECT_NEAR(layout->orthogonalOffset(1), 0, 1e-9);
}

}  // namespace
