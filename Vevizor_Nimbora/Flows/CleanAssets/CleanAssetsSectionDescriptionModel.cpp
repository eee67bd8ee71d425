/*
 * Fills in the shared row fields for the row above a group and passes a new button title on to its
 * subscribers.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionDescriptionModel.hpp"

namespace vevizor {

CleanAssetsSectionDescriptionModel::CleanAssetsSectionDescriptionModel(std::string photosCount, std::string id)
    : photosCount(std::move(photosCount)) {
    // Copies the id, since the next line moves it away; the two must stay in this order.
    setId(id);
    setSectionIndex(std::move(id));
    setSectionType(CleanAssetsSectionItem::sectionDescription);
    setDate(foundation::Date());
}

void CleanAssetsSectionDescriptionModel::setActionTitle(std::string title) {
    actionTitle = std::move(title);
    actionTitleSubject.onNext(actionTitle);
}

}  // namespace vevizor
