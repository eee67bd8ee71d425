/*
 * Keeps a cell's two optional backgrounds stacked behind its content and works out the height a
 * view would like. Replacing a background restacks both, while a change of selection or highlight
 * only decides again whether the selected background is hidden. The fitting methods change a copy,
 * so the attributes passed in stay as they were.
 */
#include "Platform/UI/CollectionViewCell.hpp"

namespace ui {

void CellBackgrounds::setBackground(View& cell, std::shared_ptr<View> view) {
    // Without this the old view would stay in the cell with nothing here pointing to it. Passing
    // null simply clears the background.
    if (background_) background_->removeFromSuperview();
    background_ = std::move(view);
    place(cell);
}

void CellBackgrounds::setSelectedBackground(View& cell, std::shared_ptr<View> view) {
    if (selectedBackground_) selectedBackground_->removeFromSuperview();
    selectedBackground_ = std::move(view);
    place(cell);
}

void CellBackgrounds::place(View& cell) {
    // Back to front: background, selected background (while selected or highlighted), content.
    size_t index = 0;
    for (const auto& view : {background_, selectedBackground_}) {
        if (!view) continue;
        view->setFrame(cell.bounds());
        view->autoresizingMask = flexibleWidth | flexibleHeight;
        // The index advances only for views that exist: the selected background goes in at 1 above
        // a background, or at 0 without one.
        cell.insertSubview(view, index++);
    }
    update();
}

void CellBackgrounds::setSelected(bool selected) {
    selected_ = selected;
    update();
}

void CellBackgrounds::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    update();
}

void CellBackgrounds::update() {
    // Either state is enough, so ending the highlight on a selected cell leaves the view showing.
    if (selectedBackground_) selectedBackground_->setHidden(!(selected_ || highlighted_));
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionReusableView::preferredLayoutAttributesFitting(
    const CollectionViewLayoutAttributes& attributes) {
    auto preferred = attributes.copy();
    CGSize fitted = systemLayoutSizeFitting(attributes.size(), priority::required, priority::fittingSizeLevel);
    // The width stays the layout's: 320 by 44 with constraints that fit a height of 60 becomes 320
    // by 60.
    preferred->setSize({attributes.size().width, fitted.height});
    return preferred;
}

CollectionViewCell::CollectionViewCell(const CGRect& frame) : CollectionReusableView(frame) {
    contentView_ = View::make(CGRect({0, 0}, frame.size));
    contentView_->autoresizingMask = flexibleWidth | flexibleHeight;
    addSubview(contentView_);
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewCell::preferredLayoutAttributesFitting(
    const CollectionViewLayoutAttributes& attributes) {
    // The content decides: its constraints at the given width, the height free.
    auto preferred = attributes.copy();
    CGSize fitted =
        contentView_->systemLayoutSizeFitting(attributes.size(), priority::required, priority::fittingSizeLevel);
    preferred->setSize({attributes.size().width, fitted.height});
    return preferred;
}

std::vector<std::string> CollectionViewCell::outlineStates() const {
    std::vector<std::string> states;
    if (isSelected()) states.push_back("selected");
    return states;
}

}  // namespace ui
