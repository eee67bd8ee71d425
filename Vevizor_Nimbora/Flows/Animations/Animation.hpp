#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/URL.hpp"

namespace vevizor {

// The charging animations; the raw value is the case name.
enum class Animation { triangles, dream, blup, space, peace, corn, hexagon, spinner, stars, lines };

const std::string& rawValue(Animation animation);
std::optional<Animation> animationFromRawValue(const std::string& rawValue);
// The stored choice's text: one JSON string holding a raw value (`"space"`); none for anything else.
std::optional<Animation> animationFromStoredText(std::string_view text);

// Every animation in gallery order.
const std::array<Animation, 10>& allAnimations();
// The raw value with its first letter in upper case ("Triangles"): the gallery title, the analytics
// "name", the remote file and the cache file's stem.
std::string capitalizedName(Animation animation);
// The storage base of the build settings, "/animations/" and the capitalised name. A build that names
// no storage, or one that forms no URL, stops the app: a programming error.
foundation::URL remoteURL(Animation animation);

}  // namespace vevizor
