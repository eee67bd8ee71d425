/*
 * Checks a layout that places one large tile and small ones around it under a header in each
 * section, and caches the result. The fixture prepares the layout once, and the tests then read
 * frames for single items, headers and rectangles. Later tests cover how sections stack, when the
 * cache is rebuilt, and how the layout's own attributes class copies and compares.
 */
#include <gtest/gtest.h>

#include "Vevizor_Nimbora/Views/Layouts/MagicFlowLayout.hpp"
#include "tests/Vevizor_Nimbora/Views/Layouts/LayoutStage.hpp"

namespace {

using namespace vevizor;
using foundation::CGRect;
using foundation::IndexPath;

struct MagicFlowFixture : vevizor::testing::LayoutStage<MagicFlowLayout> {
    // The base constructor has attached the data source by the time prepare runs, so the cache is
    // filled from the given counts.
    explicit MagicFlowFixture(const std::vector<int>& counts) : LayoutStage(counts, {390, 800}) { layout->prepare(); }
    CGRect item(int64_t i, int64_t s = 0) { return layout->layoutAttributesForItem(IndexPath(i, s))->frame(); }
    CGRect header(int64_t s) {
        return layout->layoutAttributesForSupplementaryView(ui::CollectionView::elementKindSectionHeader, IndexPath(0, s))->frame();
    }
};

TEST(MagicFlowLayout, placesOneSectionOfTenTilesAsTheWorkedExample) {
    MagicFlowFixture f({10});
    // The numbers follow from a width of 390 with gaps of 1: a small tile is (390 − 3) / 4 =
    // 96.75, and the large one is two small ones and a gap, 2 × 96.75 + 1 = 194.5. The tiles start
    // at 51, one point below the header of 50. Items 1 to 4 stand in two rows beside the large
    // tile, and from item 5 on there are plain rows of four.
    const CGRect expected[] = {
        {1, 51, 194.5, 194.5},           {196.5, 51, 96.75, 96.75},   {294.25, 51, 96.75, 96.75},
        {195.5, 148.75, 96.75, 96.75},   {293.25, 148.75, 96.75, 96.75},
        {0, 246.5, 96.75, 96.75},        {97.75, 246.5, 96.75, 96.75}, {195.5, 246.5, 96.75, 96.75},
        {293.25, 246.5, 96.75, 96.75},   {0, 344.25, 96.75, 96.75},
    };
    EXPECT_EQ(f.header(0), CGRect(0, 0, 390, 50));
    for (int64_t i = 0; i < 10; ++i) EXPECT_EQ(f.item(i), expected[i]) << "item " << i;
    // The last row starts at 344.25 and is 96.75 high, which ends at 441 with no gap below.
    EXPECT_EQ(f.layout->collectionViewContentSize(), foundation::CGSize(390, 441));
    auto header = std::dynamic_pointer_cast<CustomLayoutAttributes>(
        f.layout->layoutAttributesForSupplementaryView(ui::CollectionView::elementKindSectionHeader, IndexPath(0, 0)));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->initialOrigin, foundation::CGPoint(0, 0));
    EXPECT_FALSE(f.layout->layoutAttributesForSupplementaryView(ui::CollectionView::elementKindSectionFooter, IndexPath(0, 0)));
    // A rectangle query answers exactly the elements it touches.
    EXPECT_EQ(f.layout->layoutAttributesForElements(CGRect(0, 0, 390, 40)).size(), 1u);
    // The header and the ten tiles.
    EXPECT_EQ(f.layout->layoutAttributesForElements(CGRect(0, 0, 390, 441)).size(), 11u);
}

TEST(MagicFlowLayout, laterSectionsAndEmptyOnesRestartTheRule) {
    MagicFlowFixture f({4, 0, 4});
    // Section 0 ends at 148.75 + 96.75; the empty section holds its header only.
    EXPECT_EQ(f.header(1), CGRect(0, 245.5, 390, 50));
    // The empty section adds its header's 50 to 245.5 and nothing else.
    EXPECT_EQ(f.header(2), CGRect(0, 295.5, 390, 50));
    auto second = std::dynamic_pointer_cast<CustomLayoutAttributes>(
        f.layout->layoutAttributesForSupplementaryView(ui::CollectionView::elementKindSectionHeader, IndexPath(0, 2)));
    EXPECT_EQ(second->initialOrigin, foundation::CGPoint(0, 295.5));
    // The large tile comes first again in the new section, at 295.5 + 51 = 346.5.
    EXPECT_EQ(f.item(0, 2), CGRect(1, 346.5, 194.5, 194.5));
    EXPECT_EQ(f.item(3, 2).minX(), 195.5);
    // Four cells from each of the two filled sections; the empty one adds no entry.
    EXPECT_EQ(f.layout->cache().at(MagicFlowLayout::Element::cell).size(), 8u);
}

TEST(MagicFlowLayout, keepsItsCacheUntilInvalidatedAndOnlySizeChangesInvalidate) {
    MagicFlowFixture empty({});
    // Both kinds of element have their entry in the cache even when there are no sections.
    EXPECT_EQ(empty.layout->cache().size(), 2u);
    EXPECT_TRUE(empty.layout->cache().at(MagicFlowLayout::Element::cell).empty());
    EXPECT_EQ(empty.layout->contentHeight(), 0);
    empty.source->sections = {uitest::numbered(3)};
    // Prepare leaves an existing cache alone, so the three new items do not show up without an
    // invalidation.
    empty.layout->prepare();
    EXPECT_TRUE(empty.layout->cache().at(MagicFlowLayout::Element::cell).empty());

    MagicFlowFixture f({3});
    // Scrolling moves the origin of the bounds and keeps their size, so the cached frames still
    // hold.
    EXPECT_FALSE(f.layout->shouldInvalidateLayout(CGRect(0, 300, 390, 800)));
    EXPECT_TRUE(f.layout->shouldInvalidateLayout(CGRect(0, 0, 800, 390)));
    f.view->setFrame(CGRect(0, 0, 800, 390));
    // Needed between the new frame and prepare, which would otherwise keep the frames made for the
    // width of 390.
    f.layout->invalidateLayout();
    f.layout->prepare();
    // At a width of 800 a small tile is (800 − 3) / 4 = 199.25, so the large one is 2 × 199.25 + 1
    // = 399.5.
    EXPECT_EQ(f.item(0), CGRect(1, 51, 399.5, 399.5));
    EXPECT_EQ(f.layout->oldBounds().size, foundation::CGSize(800, 390));
}

TEST(MagicFlowLayout, attributesDifferingOnlyInInitialOriginAreNotEqual) {
    auto a = std::make_shared<CustomLayoutAttributes>();
    a->setFrame(CGRect(0, 10, 100, 50));
    a->initialOrigin = {0, 10};
    // The copy must keep the derived type and its initialOrigin; the cast below gives null if the
    // type is lost.
    auto copy = a->copy();
    EXPECT_TRUE(copy->isEqual(*a));
    EXPECT_EQ(std::dynamic_pointer_cast<CustomLayoutAttributes>(copy)->initialOrigin, a->initialOrigin);
    auto b = std::static_pointer_cast<CustomLayoutAttributes>(a->copy());
    b->initialOrigin = {0, 11};
    EXPECT_FALSE(b->isEqual(*a));
    // Attributes of the base class have no initialOrigin and never count as equal to these.
    EXPECT_FALSE(a->isEqual(*ui::CollectionViewLayoutAttributes::forCell(IndexPath(0, 0))));
}

}  // namespace
