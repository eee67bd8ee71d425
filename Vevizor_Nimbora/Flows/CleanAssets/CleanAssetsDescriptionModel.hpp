#pragma once

#include <optional>
#include <string>

#include "Platform/Rx/ReplaySubject.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsItemModel.hpp"

namespace vevizor {

// The header row of a cleaning grid: the category title, the size and count of what it lists and the
// chosen date range. The view model assigns a text and sends it on the matching subject.
class CleanAssetsDescriptionModel final : public CleanAssetsItemModel {
public:
    CleanAssetsDescriptionModel(std::string title, std::string sizeAndCount, std::optional<std::string> selectedDatesRange,
                                CleanAssetsSectionItem sectionType);

    const std::string title;
    std::string sizeAndCount;
    std::optional<std::string> selectedDatesRange;
    const rx::ReplaySubject<std::string> sizeAndCountSubject{1};
    const rx::ReplaySubject<std::optional<std::string>> selectedDatesRangeSubject{1};
};

}  // namespace vevizor
