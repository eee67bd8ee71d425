#pragma once

#include <memory>
#include <vector>

#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/Section.hpp"

namespace vevizor {

class MediaAssetsFacade;

// A screen of the sliced flow has the classic screen's shape: the kind, its source and the stream of
// the kind's items; only the engine behind the stream differs.
using NewCleanAssetsScreenType = CleanAssetsScreenType;

using SlicedGroups = std::vector<MediaAssetSection<std::shared_ptr<CleanAssetsPreviewModel>>>;

// The sliced engine's groups as the grid takes them: the same ids, dates and tile objects.
CleanAssetsGroups cleanAssetsGroups(const SlicedGroups& groups);

// The home screen's screen type of `kind` (source `mainScreen`) over the sliced facade: the kind's
// stream, started with an empty list.
NewCleanAssetsScreenType mainScreenScreenType(CleanAssetsScreenType::Case kind, const MediaAssetsFacade& facade);

}  // namespace vevizor
