/*
 * Fills a grid's header row with its starting texts and section identity; the constructor sends
 * nothing on the two subjects.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsDescriptionModel.hpp"

namespace vevizor {

CleanAssetsDescriptionModel::CleanAssetsDescriptionModel(std::string title, std::string sizeAndCount,
                                                         std::optional<std::string> selectedDatesRange,
                                                         CleanAssetsSectionItem sectionType)
    : title(std::move(title)), sizeAndCount(std::move(sizeAndCount)), selectedDatesRange(std::move(selectedDatesRange)) {
    // this->title is required: the parameter of the same name has already been moved from.
    setId(this->title);
    setSectionIndex(this->title);
    setSectionType(sectionType);
    setDate(foundation::Date());
}

}  // namespace vevizor
