#pragma once

#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewController.hpp"

namespace vevizor {

// The sliced grid's screen is the classic grid screen over the sliced engine's items.
using NewCleanAssetsController = CleanAssetsViewController;

}  // namespace vevizor
