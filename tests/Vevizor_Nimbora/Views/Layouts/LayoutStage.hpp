/*
 * Builds a ready collection view around a given layout type, so that layout tests need to state
 * just the item counts per section and the view's size. Layout must offer a static make that
 * returns a shared pointer.
 */
#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/CollectionView.hpp"
#include "tests/Platform/UI/ListTestSupport.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace vevizor::testing {

// A collection view of numbered text cells (and plain headers) laid out by `Layout`.
template <class Layout>
struct LayoutStage {
    // Declared first, so it exists before the layout and the view and is destroyed after them.
    uitest::Stage stage;
    std::shared_ptr<Layout> layout = Layout::make();
    std::shared_ptr<uitest::TextSource> source = std::make_shared<uitest::TextSource>();
    std::shared_ptr<ui::CollectionView> view;

    LayoutStage(const std::vector<int>& counts, foundation::CGSize size) {
        view = ui::CollectionView::make(layout, foundation::CGRect({0, 0}, size));
        view->registerCell<uitest::TextCell>("text");
        view->registerSupplementaryView<ui::CollectionReusableView>(ui::CollectionView::elementKindSectionHeader, "header");
        // Each count becomes one section, so {4, 0, 4} gives three sections with the middle one
        // empty. The source is filled before the view sees it.
        for (int n : counts) source->sections.push_back(uitest::numbered(n));
        view->setDataSource(source);
    }
};

}  // namespace vevizor::testing
