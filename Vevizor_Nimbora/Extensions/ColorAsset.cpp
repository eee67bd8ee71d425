/*
 * Resolves colour names in the main bundle's asset catalogue, which both marker types return;
 * color() keeps no result between calls.
 */
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"

#include "Platform/UI/AssetCatalog.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"

namespace vevizor {

const ui::AssetCatalog& BundleToken::bundle() { return ui::AssetCatalog::main(); }
const ui::AssetCatalog& ResourceBundleClass::bundle() { return ui::AssetCatalog::main(); }

ui::Color ColorResource::color() const { return UIColor::named(name, ResourceBundleClass::bundle()); }

}  // namespace vevizor
