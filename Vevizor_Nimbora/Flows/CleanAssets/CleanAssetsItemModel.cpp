/*
 * Decides whether two grid items count as unchanged, by title and pending update for description
 * rows and by identifier otherwise.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsItemModel.hpp"

namespace vevizor {

bool CleanAssetsItemModel::isEqual(const CleanAssetsItemModel& other) const {
    if (sectionType_ == CleanAssetsSectionItem::sectionDescription &&
        other.sectionType_ == CleanAssetsSectionItem::sectionDescription) {
        bool equal = comparedActionTitle() == other.comparedActionTitle() && !comparedNeedUpdate() &&
                     !other.comparedNeedUpdate();
        // Clearing before the comparison would hide a pending update.
        clearNeedUpdate();
        return equal;
    }
    return id_ == other.id_;
}

}  // namespace vevizor
