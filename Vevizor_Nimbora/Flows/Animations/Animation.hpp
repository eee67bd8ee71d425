#pragma once

#include <optional>
#include <string>

namespace vevizor {

// The charging animations; the raw value is the case name.
enum class Animation { triangles, dream, blup, space, peace, corn, hexagon, spinner, stars, lines };

const std::string& rawValue(Animation animation);
std::optional<Animation> animationFromRawValue(const std::string& rawValue);

}  // namespace vevizor
