#include "Vevizor_Nimbora/Views/UIKit/SelfSizingCollectionView.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Platform/UI/ListTestSupport.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace vevizor {
namespace {

// Rows of 40 points with 10 between them, in a stack 300 points wide.
struct SelfSizingFixture {
    uitest::Stage stage;
    std::shared_ptr<SelfSizingCollectionView> list;
    std::shared_ptr<uitest::TextSource> source = std::make_shared<uitest::TextSource>();
    std::shared_ptr<ui::View> host = ui::View::make({0, 0, 300, 800});

    explicit SelfSizingFixture(int rows) {
        auto layout = ui::FlowLayout::make();
        layout->setItemSize({300, 40});
        layout->setMinimumLineSpacing(10);
        list = SelfSizingCollectionView::make(layout);
        list->registerCell<uitest::TextCell>("text");
        source->sections = {uitest::numbered(rows)};
        list->setDataSource(source);
        auto column = VerticalStack::make({list});
        host->addSubview(column);
        ui::layout(column).make([](ui::ConstraintMaker& make) { (make.top + make.left + make.right).equalToSuperview(); });
    }
};

// Asked before anything laid the list out, the size lays it out first: it is already its content's.
TEST(SelfSizingCollectionView, theIntrinsicHeightIsTheContentsBeforeAnyLayout) {
    SelfSizingFixture fixture(5);
    EXPECT_DOUBLE_EQ(fixture.list->intrinsicContentSize().height, 5 * 40 + 4 * 10);
    EXPECT_DOUBLE_EQ(fixture.list->frame().size.height, 5 * 40 + 4 * 10);
}

// A new width alone leaves the intrinsic size as it is; a new height makes the layout ask again.
TEST(SelfSizingCollectionView, onlyANewHeightInvalidatesTheIntrinsicSize) {
    SelfSizingFixture fixture(2);
    fixture.host->layoutIfNeeded();
    auto column = fixture.list->superview();
    ASSERT_FALSE(column->needsLayout());
    fixture.list->setContentSize({500, fixture.list->contentSize().height});
    EXPECT_FALSE(column->needsLayout());
    fixture.list->setContentSize({500, 100});
    EXPECT_TRUE(column->needsLayout());
}

// In a stack, the list grows with its content and shows every item without scrolling.
TEST(SelfSizingCollectionView, takesTheHeightOfItsContent) {
    SelfSizingFixture fixture(2);
    auto& [stage, list, source, host] = fixture;
    host->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(list->frame().size.height, 2 * 40 + 10);

    source->sections = {uitest::numbered(5)};
    list->reloadData();
    host->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(list->frame().size.height, 5 * 40 + 4 * 10);
    EXPECT_DOUBLE_EQ(list->intrinsicContentSize().height, 240);
    EXPECT_EQ(list->intrinsicContentSize().width, ui::noIntrinsicMetric);
}

}  // namespace
}  // namespace vevizor
