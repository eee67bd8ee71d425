#pragma once

#include <string>

#include "Platform/Rx/PublishSubject.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsItemModel.hpp"

namespace vevizor {

// The row above one group of similar photos: its count and the group's select button. A rebuilt row is
// marked `needUpdate`, so the next comparison reports it changed once and the grid reloads it.
class CleanAssetsSectionDescriptionModel final : public CleanAssetsItemModel {
public:
    CleanAssetsSectionDescriptionModel(std::string photosCount, std::string id);

    std::string photosCount;
    std::string actionTitle;
    const rx::PublishSubject<std::string> actionTitleSubject;
    const rx::PublishSubject<std::string> photosCountSubject;
    mutable bool needUpdate = false;

    // Assigns the button title and sends it.
    void setActionTitle(std::string title);

protected:
    std::string comparedActionTitle() const override { return actionTitle; }
    bool comparedNeedUpdate() const override { return needUpdate; }
    void clearNeedUpdate() const override { needUpdate = false; }
};

}  // namespace vevizor
