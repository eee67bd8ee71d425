/*
 * Checks the frames a flow layout computes, first against worked examples and then inside a live
 * collection view. The table test sets up a view, calls prepare() itself and compares item, header
 * and footer frames without creating cells. The other tests lay the view out, because pinned
 * headers depend on the scroll offset and estimated sizes give way to what real cells ask for.
 */
#include <gtest/gtest.h>

#include "ListTestSupport.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;

// Sizes per item from the delegate, when given.
struct Sizes : CollectionViewDelegate {
    std::vector<CGSize> sizes;
    // Looks the size up by item number alone, whatever the section, so a list that is not empty
    // needs an entry for every item asked about. An empty list returns no size and leaves the
    // layout's own item size in force.
    std::optional<CGSize> sizeForItem(CollectionView&, CollectionViewLayout&, const IndexPath& p) override {
        if (sizes.empty()) return {};
        return sizes[static_cast<size_t>(p.item)];
    }
};

struct Example {
    const char* name;
    CGSize bounds;
    std::function<void(FlowLayout&)> configure;
    // Number of items in each section.
    std::vector<int> counts;
    std::vector<CGSize> delegateSizes;
    std::vector<CGRect> items;  // section by section
    // One frame per section. An empty list means the example checks none.
    std::vector<CGRect> headers, footers;
    CGSize contentSize;
};

// The example without a comment of its own, "itemsCentredInTheirLine", works out like this: the
// first line is as high as its tallest item, 80, so the 40-high one starts at 20. The 250-wide
// item stands alone, centred at (300 - 250) / 2 = 25, and starts at 80 + 5 = 85.
TEST(FlowLayout, placesItemsHeadersAndFootersOnWorkedExamples) {
    uitest::Stage stage;
    const Example examples[] = {
        {"justifiedLinesAndACentredLoneItem", {320, 480},
         [](FlowLayout& l) {
             // The insets leave 300 of the 320 points. Three items would fill that with no room
             // for a gap, so two go on a line and the spare 100 lies between them, at x 10 and
             // 210. The fifth is alone and centred: 10 + (300 - 100) / 2 = 110. The height is 230
             // + 100 + 10 = 340.
             l.setItemSize({100, 100});
             l.setSectionInset({10, 10, 10, 10});
         },
         {5}, {},
         {{10, 10, 100, 100}, {210, 10, 100, 100}, {10, 120, 100, 100}, {210, 120, 100, 100}, {110, 230, 100, 100}},
         {}, {}, {320, 340}},
        {"headersAndFootersPerSection", {300, 480},
         [](FlowLayout& l) {
             // Three items fit exactly: 3 × 90 + 2 × 15 = 300. A section is 40 + 50 + 20 = 110
             // high, so the second starts at 110. The reference widths are 0, yet headers and
             // footers span the full 300: only the height counts when scrolling vertically.
             l.setItemSize({90, 50});
             l.setMinimumInteritemSpacing(15);
             l.setHeaderReferenceSize({0, 40});
             l.setFooterReferenceSize({0, 20});
         },
         {3, 3}, {},
         {{0, 40, 90, 50}, {105, 40, 90, 50}, {210, 40, 90, 50}, {0, 150, 90, 50}, {105, 150, 90, 50}, {210, 150, 90, 50}},
         {{0, 0, 300, 40}, {0, 110, 300, 40}}, {{0, 90, 300, 20}, {0, 200, 300, 20}}, {300, 220}},
        {"itemsCentredInTheirLine", {300, 480}, [](FlowLayout& l) { l.setMinimumLineSpacing(5); }, {3},
         {{100, 40}, {100, 80}, {250, 10}},
         {{0, 20, 100, 40}, {200, 0, 100, 80}, {25, 85, 250, 10}}, {}, {}, {300, 95}},
        {"horizontalColumns", {400, 200},
         [](FlowLayout& l) {
             // The roles of the axes swap: items fill a column downwards. Two of 80 fit in 200
             // with the spare 40 between them, at y 0 and 120. Columns start 90 apart, and the
             // lone fifth is centred at (200 - 80) / 2 = 60.
             l.setScrollDirection(ScrollDirection::horizontal);
             l.setItemSize({80, 80});
         },
         {5}, {},
         {{0, 0, 80, 80}, {0, 120, 80, 80}, {90, 0, 80, 80}, {90, 120, 80, 80}, {180, 60, 80, 80}}, {}, {}, {260, 200}},
    };
    for (const auto& e : examples) {
        SCOPED_TRACE(e.name);
        auto layout = FlowLayout::make();
        e.configure(*layout);
        auto view = CollectionView::make(layout, CGRect({0, 0}, e.bounds));
        auto source = std::make_shared<uitest::TextSource>();
        for (int n : e.counts) source->sections.push_back(uitest::numbered(n));
        auto sizes = std::make_shared<Sizes>();
        sizes->sizes = e.delegateSizes;
        view->setDataSource(source);
        view->setDelegate(sizes);
        // Called directly once the data source and delegate are in place, since the layout takes
        // its counts and sizes from them. No cell class is registered, because only geometry is
        // read.
        layout->prepare();
        // Runs on across sections, as the expected item frames form one flat list.
        size_t next = 0;
        for (size_t s = 0; s < e.counts.size(); ++s)
            for (int i = 0; i < e.counts[s]; ++i) {
                auto attributes = layout->layoutAttributesForItem(IndexPath(i, static_cast<int64_t>(s)));
                ASSERT_TRUE(attributes);
                EXPECT_EQ(attributes->frame(), e.items[next++]) << "item " << i << " of section " << s;
            }
        for (size_t s = 0; s < e.headers.size(); ++s)
            EXPECT_EQ(layout->layoutAttributesForSupplementaryView(CollectionView::elementKindSectionHeader,
                                                                   IndexPath(0, static_cast<int64_t>(s)))->frame(),
                      e.headers[s]);
        for (size_t s = 0; s < e.footers.size(); ++s)
            EXPECT_EQ(layout->layoutAttributesForSupplementaryView(CollectionView::elementKindSectionFooter,
                                                                   IndexPath(0, static_cast<int64_t>(s)))->frame(),
                      e.footers[s]);
        EXPECT_EQ(layout->collectionViewContentSize(), e.contentSize);
        // A rectangle query gives exactly the elements it touches.
        CGRect probe(e.items[0].midX(), e.items[0].midY(), 1, 1);
        // The probe is one point square at the centre of the first item, so headers, footers and
        // neighbours must stay out of the result.
        auto inRect = layout->layoutAttributesForElements(probe);
        ASSERT_EQ(inRect.size(), 1u);
        EXPECT_EQ(inRect[0]->indexPath(), IndexPath(0, 0));
    }
}

TEST(FlowLayout, pinnedHeadersStayInViewUntilTheirSectionEnds) {
    uitest::Stage stage;
    auto layout = FlowLayout::make();
    layout->setItemSize({300, 100});
    layout->setMinimumLineSpacing(0);
    layout->setHeaderReferenceSize({0, 50});
    layout->setSectionHeadersPinToVisibleBounds(true);
    auto view = CollectionView::make(layout, CGRect(0, 0, 300, 300));
    view->registerCell<uitest::TextCell>("text");
    view->registerSupplementaryView<CollectionReusableView>(CollectionView::elementKindSectionHeader, "header");
    auto source = std::make_shared<uitest::TextSource>();
    source->sections = {uitest::numbered(4), uitest::numbered(4)};  // sections 450 high each
    view->setDataSource(source);
    view->layoutIfNeeded();
    // Gives the header view now in use for a section, or null when that header is not on screen.
    auto header = [&](int64_t s) { return view->supplementaryView(CollectionView::elementKindSectionHeader, IndexPath(0, s)); };
    struct Step {
        CGFloat offset, firstHeaderY;
    };
    // At 120 the header sticks to the top edge. At 420 it would reach 470, past the section's end
    // at 450, so it is held at 450 - 50 = 400 and slides out with its section. The return to 0
    // checks that it goes back to its natural place.
    for (Step step : {Step{120, 120}, Step{420, 400}, Step{0, 0}}) {
        view->setContentOffset({0, step.offset});
        ASSERT_TRUE(header(0)) << step.offset;
        EXPECT_EQ(header(0)->frame().minY(), step.firstHeaderY) << step.offset;
    }
    // Section 0 ended at 450, so its header is gone, and the second header, naturally at 450, is
    // pinned at 500.
    view->setContentOffset({0, 500});
    EXPECT_FALSE(header(0));
    EXPECT_EQ(header(1)->frame().minY(), 500);
}

TEST(FlowLayout, estimatedSizesGiveWayToWhatCellsPrefer) {
    uitest::Stage stage;
    // Cells whose content asks for a height by constraints.
    class TallCell : public uitest::TextCell {
    public:
        explicit TallCell(const CGRect& frame) : TextCell(frame) {
            auto box = View::make();
            box->setTranslatesAutoresizingMaskIntoConstraints(false);
            contentView()->addSubview(box);
            // Pinning the box to all four edges passes its 64-point height on to the content view,
            // which is how the cell comes to prefer that height over the estimate.
            LayoutConstraint::activate({box->topAnchor().equalTo(contentView()->topAnchor()),
                                        box->bottomAnchor().equalTo(contentView()->bottomAnchor()),
                                        box->leadingAnchor().equalTo(contentView()->leadingAnchor()),
                                        box->trailingAnchor().equalTo(contentView()->trailingAnchor()),
                                        box->heightAnchor().equalTo(64)});
        }
    };
    auto layout = FlowLayout::make();
    layout->setEstimatedItemSize({300, 20});
    layout->setMinimumLineSpacing(0);
    auto view = CollectionView::make(layout, CGRect(0, 0, 300, 400));
    // Uses the identifier under which the test above registers its plain text cells, so the same
    // kind of data source gets these taller ones.
    view->registerCell<TallCell>("text");
    auto source = std::make_shared<uitest::TextSource>();
    source->sections = {uitest::numbered(10)};
    view->setDataSource(source);
    view->layoutIfNeeded();
    EXPECT_EQ(layout->layoutAttributesForItem(IndexPath(0, 0))->frame(), CGRect(0, 0, 300, 64));
    // The second item starts at 64 and not at the estimated 20, so items after a measured cell are
    // moved as well.
    EXPECT_EQ(layout->layoutAttributesForItem(IndexPath(1, 0))->frame(), CGRect(0, 64, 300, 64));
    // 400 / 64 is 6.25, so seven cells reach into view. The estimate of 20 would have let all ten
    // in.
    EXPECT_EQ(uitest::visibleTexts(*view), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
}

}  // namespace
