#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"

#include "Vevizor_Nimbora/Extensions/Theme.hpp"

namespace vevizor {

const ui::Color& ColorAsset::color() const {
    std::call_once(once_, [this] { color_ = UIColor::named(name_); });
    return color_;
}

ui::Color ColorResource::color() const { return UIColor::named(name); }

}  // namespace vevizor
