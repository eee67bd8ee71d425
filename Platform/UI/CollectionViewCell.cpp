#include "Platform/UI/CollectionViewCell.hpp"

namespace ui {

std::shared_ptr<CollectionViewLayoutAttributes> CollectionReusableView::preferredLayoutAttributesFitting(
    const CollectionViewLayoutAttributes& attributes) {
    auto preferred = attributes.copy();
    CGSize fitted = systemLayoutSizeFitting(attributes.size(), priority::required, priority::fittingSizeLevel);
    preferred->setSize({attributes.size().width, fitted.height});
    return preferred;
}

CollectionViewCell::CollectionViewCell(const CGRect& frame) : CollectionReusableView(frame) {
    contentView_ = View::make(CGRect({0, 0}, frame.size));
    contentView_->autoresizingMask = flexibleWidth | flexibleHeight;
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    placeBackgrounds();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    placeBackgrounds();
}

void CollectionViewCell::placeBackgrounds() {
    // Back to front: background, selected background (while selected or highlighted), content.
    size_t index = 0;
    for (const auto& view : {backgroundView_, selectedBackgroundView_}) {
        if (!view) continue;
        view->setFrame(bounds());
        view->autoresizingMask = flexibleWidth | flexibleHeight;
        insertSubview(view, index++);
    }
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
}

void CollectionViewCell::setSelected(bool selected) {
    selected_ = selected;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
}

void CollectionViewCell::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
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
    if (selected_) states.push_back("selected");
    return states;
}

}  // namespace ui
