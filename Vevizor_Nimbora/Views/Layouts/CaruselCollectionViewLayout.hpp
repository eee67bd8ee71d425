#pragma once

#include <memory>

#include "Platform/UI/FlowLayout.hpp"

namespace vevizor {

// Horizontal pages as large as the collection view. Items shrink towards 90 % as they move a page
// away from the centre, and a drag comes to rest with the visible item nearest the centre centred.
class CaruselCollectionViewLayout : public ui::FlowLayout {
public:
    static std::shared_ptr<CaruselCollectionViewLayout> make() { return std::make_shared<CaruselCollectionViewLayout>(); }

    // Every pass resets spacings, direction, item size and the content inset.
    void prepare() override;
    bool shouldInvalidateLayout(const foundation::CGRect& newBounds) override;
    using ui::FlowLayout::shouldInvalidateLayout;
    std::vector<std::shared_ptr<ui::CollectionViewLayoutAttributes>> layoutAttributesForElements(
        const foundation::CGRect& rect) override;
    foundation::CGPoint targetContentOffset(foundation::CGPoint proposed, foundation::CGPoint velocity) override;
    using ui::FlowLayout::targetContentOffset;

    // The scale of an item whose centre is `distanceLeftOfCentre` left of the visible centre, for a
    // page step (item width plus line spacing). A step that is not positive leaves items full size.
    static foundation::CGFloat scale(foundation::CGFloat distanceLeftOfCentre, foundation::CGFloat step);

    std::string description() const override { return "CaruselCollectionViewLayout"; }
};

}  // namespace vevizor
