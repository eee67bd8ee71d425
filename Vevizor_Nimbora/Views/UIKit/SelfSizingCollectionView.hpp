#pragma once

#include "Platform/UI/CollectionView.hpp"

namespace vevizor {

// A collection view as tall as its content: inside a stack or a cell it grows to show every item
// without scrolling.
class SelfSizingCollectionView : public ui::CollectionView {
public:
    using ui::CollectionView::CollectionView;
    static std::shared_ptr<SelfSizingCollectionView> make(std::shared_ptr<ui::CollectionViewLayout> layout,
                                                          const foundation::CGRect& frame = foundation::CGRect()) {
        return std::make_shared<SelfSizingCollectionView>(frame, std::move(layout));
    }

    // A new height invalidates the intrinsic size; a new width alone does not.
    void setContentSize(foundation::CGSize size) override;
    // No intrinsic width; the content's height.
    foundation::CGSize intrinsicContentSize() const override;

    std::string className() const override { return "SelfSizingCollectionView"; }
};

}  // namespace vevizor
