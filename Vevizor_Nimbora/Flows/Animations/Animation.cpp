#include "Vevizor_Nimbora/Flows/Animations/Animation.hpp"

#include <array>

namespace vevizor {

namespace {
const std::array<std::string, 10>& names() {
    static const std::array<std::string, 10> table{"triangles", "dream",   "blup",    "space", "peace",
                                                   "corn",      "hexagon", "spinner", "stars", "lines"};
    return table;
}
}  // namespace

const std::string& rawValue(Animation animation) { return names()[static_cast<size_t>(animation)]; }

std::optional<Animation> animationFromRawValue(const std::string& raw) {
    for (size_t i = 0; i < names().size(); ++i)
        if (names()[i] == raw) return static_cast<Animation>(i);
    return std::nullopt;
}

}  // namespace vevizor
