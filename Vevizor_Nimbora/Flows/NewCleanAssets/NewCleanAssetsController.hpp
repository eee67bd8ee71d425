#pragma once

#include <string>

#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewController.hpp"

namespace vevizor {

// The sliced grid's screen: the classic grid screen over the sliced engine's items. A type of its own,
// because only the classic grid zooms a tapped photo into the preview.
class NewCleanAssetsController final : public CleanAssetsViewController {
public:
    using CleanAssetsViewController::CleanAssetsViewController;
    std::string className() const override { return "NewCleanAssetsController"; }
};

}  // namespace vevizor
