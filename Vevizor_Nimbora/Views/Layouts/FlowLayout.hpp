#pragma once

#include <memory>

#include "Platform/UI/FlowLayout.hpp"

namespace vevizor {

// A flow layout whose item size follows one rule of the subclass, computed on every read from the
// attached collection view's bounds. Assigning an item size changes nothing. Subclasses set scroll
// direction and spacings once in configureLayout(), which make() runs right after construction.
class FlowLayout : public ui::FlowLayout {
public:
    template <class Layout, class... Args>
    static std::shared_ptr<Layout> make(Args&&... args) {
        auto layout = std::make_shared<Layout>(std::forward<Args>(args)...);
        layout->configureLayout();
        return layout;
    }
    static std::shared_ptr<FlowLayout> make() { return make<FlowLayout>(); }

    virtual foundation::CGFloat itemHeight() const { return 0; }
    virtual foundation::CGFloat itemWidth() const { return 0; }
    virtual void configureLayout() {}

    foundation::CGSize itemSize() const override { return {itemWidth(), itemHeight()}; }
    void setItemSize(foundation::CGSize) override {}
    // The visible position stays where it is when the layout changes or the data is reloaded.
    foundation::CGPoint targetContentOffset(foundation::CGPoint proposed) override;
    using ui::FlowLayout::targetContentOffset;

    std::string description() const override { return "FlowLayout"; }

protected:
    // The attached collection view's bounds (zero while detached).
    foundation::CGRect collectionBounds() const;
};

// A list row: the width less 16 points on each side, a fixed height.
class ListFlowLayout : public FlowLayout {
public:
    explicit ListFlowLayout(foundation::CGFloat height) : height(height) {}
    static std::shared_ptr<ListFlowLayout> make(foundation::CGFloat height) { return FlowLayout::make<ListFlowLayout>(height); }
    foundation::CGFloat itemWidth() const override { return collectionBounds().size.width - 32; }
    foundation::CGFloat itemHeight() const override { return height; }
    void configureLayout() override { setScrollDirection(ui::ScrollDirection::vertical); }

    const foundation::CGFloat height;
};

// Equal cells with 16-point gaps, `horizontalItemsCount` to a row and as many rows to the height.
class GridFlowLayout : public FlowLayout {
public:
    explicit GridFlowLayout(foundation::CGFloat horizontalItemsCount) : horizontalItemsCount(horizontalItemsCount) {}
    static std::shared_ptr<GridFlowLayout> make(foundation::CGFloat count) { return FlowLayout::make<GridFlowLayout>(count); }
    foundation::CGFloat itemWidth() const override;
    foundation::CGFloat itemHeight() const override;
    void configureLayout() override { setScrollDirection(ui::ScrollDirection::vertical); }

    const foundation::CGFloat horizontalItemsCount;
};

// One page per item: the collection view's whole bounds, side by side without gaps.
class HorizontalSlider : public FlowLayout {
public:
    static std::shared_ptr<HorizontalSlider> make() { return FlowLayout::make<HorizontalSlider>(); }
    foundation::CGFloat itemWidth() const override { return collectionBounds().size.width; }
    foundation::CGFloat itemHeight() const override { return collectionBounds().size.height; }
    void configureLayout() override;
};

// Square photo tiles. The whole gap sum comes off one column's share (not (width − gaps) / count).
class GridPhotoLayout : public FlowLayout {
public:
    GridPhotoLayout(foundation::CGFloat horizontalItemsCount, foundation::CGFloat innerSpace)
        : horizontalItemsCount(horizontalItemsCount), innerSpace(innerSpace) {}
    static std::shared_ptr<GridPhotoLayout> make(foundation::CGFloat count, foundation::CGFloat innerSpace) {
        return FlowLayout::make<GridPhotoLayout>(count, innerSpace);
    }
    foundation::CGFloat itemWidth() const override;
    foundation::CGFloat itemHeight() const override { return itemWidth(); }
    void configureLayout() override;

    const foundation::CGFloat horizontalItemsCount;
    const foundation::CGFloat innerSpace;
};

class HorizontalLayout : public FlowLayout {
public:
    static std::shared_ptr<HorizontalLayout> make() { return FlowLayout::make<HorizontalLayout>(); }
    foundation::CGFloat itemWidth() const override { return 70; }
    foundation::CGFloat itemHeight() const override { return 100; }
    void configureLayout() override;
};

class CardLayout : public FlowLayout {
public:
    static std::shared_ptr<CardLayout> make() { return FlowLayout::make<CardLayout>(); }
    foundation::CGFloat itemWidth() const override { return 260; }
    foundation::CGFloat itemHeight() const override { return 120; }
    void configureLayout() override { setScrollDirection(ui::ScrollDirection::horizontal); }
};

}  // namespace vevizor
