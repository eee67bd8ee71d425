#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"

#include "Vevizor_Nimbora/Extensions/Theme.hpp"

namespace vevizor {

ui::Color ColorResource::color() const { return UIColor::named(name); }

}  // namespace vevizor
