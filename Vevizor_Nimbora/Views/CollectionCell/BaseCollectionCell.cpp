/*
 * Gives a recycled cell a fresh dispose bag, ending its old subscriptions before the platform's
 * own reuse step.
 */
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace vevizor {

BaseCollectionCell::BaseCollectionCell(const foundation::CGRect& frame) : ui::CollectionViewCell(frame) {}

void BaseCollectionCell::prepareForReuse() {
    disposeBag = rx::DisposeBag();
    ui::CollectionViewCell::prepareForReuse();
}

}  // namespace vevizor
