/*
 * Stops the app over a missing cell, and finds the cell in the middle of a collection view.
 */
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"

namespace vevizor {

void failDequeue(const std::string& name) { foundation::fatalError("Could not dequeue cell with identifier: " + name); }

std::shared_ptr<ui::CollectionViewCell> centeredCellAnyClass(ui::CollectionView& collectionView) {
    // In content coordinates: offset (0, 300) with size 400 by 600 gives the point (200, 600).
    const foundation::CGRect visible{collectionView.contentOffset(), collectionView.bounds().size};
    const auto path = collectionView.indexPathForItem({visible.midX(), visible.midY()});
    if (!path) return nullptr;
    return collectionView.cellForItem(*path);
}

}  // namespace vevizor
