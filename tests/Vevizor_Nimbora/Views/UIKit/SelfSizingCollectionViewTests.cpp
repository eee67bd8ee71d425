#include "Vevizor_Nimbora/Views/UIKit/SelfSizingCollectionView.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Platform/UI/ListTestSupport.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace vevizor {
namespace {

// In a stack, the list grows with its content and shows every item without scrolling.
TEST(SelfSizingCollectionView, takesTheHeightOfItsContent) {
    uitest::Stage stage;
    auto layout = ui::FlowLayout::make();
    layout->setItemSize({300, 40});
    layout->setMinimumLineSpacing(10);
    auto list = SelfSizingCollectionView::make(layout);
    list->registerCell<uitest::TextCell>("text");
    auto source = std::make_shared<uitest::TextSource>();
    source->sections = {uitest::numbered(2)};
    list->setDataSource(source);
    auto column = VerticalStack::make({list});
    auto host = ui::View::make({0, 0, 300, 800});
    host->addSubview(column);
    ui::layout(column).make([](ui::ConstraintMaker& make) { (make.top + make.left + make.right).equalToSuperview(); });
    host->layoutIfNeeded();
    host->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(list->frame().size.height, 2 * 40 + 10);

    source->sections = {uitest::numbered(5)};
    list->reloadData();
    host->layoutIfNeeded();
    host->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(list->frame().size.height, 5 * 40 + 4 * 10);
    EXPECT_DOUBLE_EQ(list->intrinsicContentSize().height, 240);
    EXPECT_EQ(list->intrinsicContentSize().width, ui::noIntrinsicMetric);
}

}  // namespace
}  // namespace vevizor
