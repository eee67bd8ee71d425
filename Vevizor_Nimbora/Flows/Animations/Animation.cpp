/*
 * Converts a charging animation between its enum value, its raw name, its display name and its
 * download address. Both directions of the name conversion index one table by the enum's
 * underlying value, so the table must keep the enum's order; stored text is parsed as JSON and
 * then goes through the same lookup.
 */
#include "Vevizor_Nimbora/Flows/Animations/Animation.hpp"

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"

namespace vevizor {

namespace {
// A new case needs its name at the matching position: hexagon has the value 6 and reads entry 6.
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

std::optional<Animation> animationFromStoredText(std::string_view text) {
    auto json = foundation::json::parseIfValid<nlohmann::json>(text);
    // The type is checked first because get<std::string> throws on a JSON number or object.
    if (!json || !json->is_string()) return std::nullopt;
    return animationFromRawValue(json->get<std::string>());
}

const std::array<Animation, 10>& allAnimations() {
    static const std::array<Animation, 10> all{Animation::triangles, Animation::dream,   Animation::blup,
                                               Animation::space,     Animation::peace,   Animation::corn,
                                               Animation::hexagon,   Animation::spinner, Animation::stars,
                                               Animation::lines};
    return all;
}

std::string capitalizedName(Animation animation) {
    std::string name = rawValue(animation);
    // This ASCII arithmetic relies on a lower-case first letter: 't' - 'a' + 'A' is 'T'.
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

foundation::URL remoteURL(Animation animation) {
    auto base = net::BuildSettings::shared()->value(SettingKey::animationStorageBaseURL);
    // A missing setting counts as empty and, like a base of slashes only, ends in the fatal error
    // below.
    std::string text = base.value_or("");
    while (!text.empty() && text.back() == '/') text.pop_back();
    auto url = text.empty() ? std::nullopt : foundation::URL::string(text + "/animations/" + capitalizedName(animation));
    if (!url) foundation::fatalError("No remote URL for the animation " + capitalizedName(animation));
    return *url;
}

}  // namespace vevizor
