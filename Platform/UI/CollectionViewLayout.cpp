/*
 * Stores an element's geometry as centre, size and transform, and supplies a base layout that
 * places nothing by itself. Frames are converted to and from that form on demand, while copying
 * and comparing work on the stored values. The layout's factory methods obtain blank attributes
 * from newAttributes() and then mark which element they describe, leaving the geometry to the
 * caller.
 */
#include "Platform/UI/CollectionViewLayout.hpp"

#include "Platform/UI/CollectionView.hpp"

namespace ui {

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayoutAttributes::forCell(const IndexPath& indexPath) {
    return forCellOf<CollectionViewLayoutAttributes>(indexPath);
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayoutAttributes::forSupplementaryView(
    const std::string& kind, const IndexPath& indexPath) {
    return forSupplementaryViewOf<CollectionViewLayoutAttributes>(kind, indexPath);
}

void CollectionViewLayoutAttributes::setElement(ElementCategory category, std::string kind, const IndexPath& indexPath) {
    values_.category = category;
    values_.kind = std::move(kind);
    values_.indexPath = indexPath;
}

CGRect CollectionViewLayoutAttributes::frame() const {
    // Built around the origin so that a transform acts about the centre. Size 100 by 40 with
    // centre (60, 30) gives (-50, -20, 100, 40) here and, untransformed, a frame of (10, 10, 100,
    // 40).
    CGRect local(-values_.size.width / 2, -values_.size.height / 2, values_.size.width, values_.size.height);
    // The frame encloses the transformed bounds around the centre.
    if (!values_.transform.isIdentity()) local = values_.transform.apply(local);
    return local.offsetBy(values_.center.x, values_.center.y);
}

void CollectionViewLayoutAttributes::setFrame(const CGRect& frame) {
    // Makes negative sizes positive first: (50, 0, -40, 20) becomes (10, 0, 40, 20), stored as
    // size 40 by 20 and centre (30, 10). The transform is left alone, so frame() may return a
    // different rectangle unless it is the identity.
    CGRect f = frame.standardized();
    values_.size = f.size;
    values_.center = {f.midX(), f.midY()};
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayoutAttributes::copy() const {
    // The result is of this base type, so a subclass with fields of its own needs its own copy.
    auto result = std::make_shared<CollectionViewLayoutAttributes>();
    result->copyValuesFrom(*this);
    return result;
}

bool CollectionViewLayoutAttributes::isEqual(const CollectionViewLayoutAttributes& other) const {
    return values_ == other.values_;
}

std::string CollectionViewLayoutAttributes::description() const {
    std::string what = values_.category == ElementCategory::cell ? "cell" : values_.kind;
    return "<attributes " + what + " " + values_.indexPath.description() + " " + frame().description() + ">";
}

CollectionViewLayout::~CollectionViewLayout() = default;

std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> CollectionViewLayout::layoutAttributesForElements(const CGRect&) {
    return {};
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForItem(const IndexPath&) {
    return nullptr;
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForSupplementaryView(
    const std::string&, const IndexPath&) {
    return nullptr;
}

// A layout whose frames depend on the visible bounds, such as one with pinned headers, has to
// override this.
bool CollectionViewLayout::shouldInvalidateLayout(const CGRect& newBounds) {
    (void)newBounds;
    return false;
}

void CollectionViewLayout::invalidateLayout() {
    // A layout that is not attached to a view has nobody to notify, so the call does nothing.
    if (collectionView_) collectionView_->layoutInvalidated();
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayout::newAttributes() const {
    return std::make_shared<CollectionViewLayoutAttributes>();
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayout::attributesForCell(const IndexPath& indexPath) const {
    auto attributes = newAttributes();
    // Cells carry an empty kind; only supplementary views are told apart by one.
    attributes->setElement(ElementCategory::cell, {}, indexPath);
    return attributes;
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayout::attributesForSupplementaryView(
    const std::string& kind, const IndexPath& indexPath) const {
    auto attributes = newAttributes();
    attributes->setElement(ElementCategory::supplementaryView, kind, indexPath);
    return attributes;
}

}  // namespace ui
