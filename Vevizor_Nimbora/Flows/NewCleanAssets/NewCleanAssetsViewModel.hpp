#pragma once

#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewModel.hpp"

namespace vevizor {

// The sliced grid's view model is the classic one: the sliced engine hands out the same tiles (live
// photos carry the similar kind, which the grid treats alike), so sections, selection, order, range
// and deletion follow the same rules.
using NewCleanAssetsViewModel = CleanAssetsViewModel;

}  // namespace vevizor
