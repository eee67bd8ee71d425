#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/URL.hpp"
#include "Platform/UI/AttributedString.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsEvent.hpp"

namespace vevizor {

// The three legal pages, by the link's raw value ("terms", "privacy", "billing"); titles and
// addresses are defined here once for every screen that shows or opens them.
std::string rawValue(HyperLink link);
std::optional<HyperLink> hyperLink(std::string_view rawValue);
// The localised title of the link.
std::string title(HyperLink link);
// The page's path on the maker's web site.
std::string pagePath(HyperLink link);
// "https://" + the "legalPagesWebHost" build setting + the path; none without a host.
std::optional<foundation::URL> url(HyperLink link);

// Builds the small centred line that names the three legal pages as links.
class PolicyConfigurator {
public:
    // Extra attributes laid over the link titles with the value 1 (a single underline).
    enum class LinkAttribute { underlineStyle, strikethroughStyle };

    // "Privacy Policy, Terms of Use and Subscription Terms"; with `addsLineBreak` a line break and a
    // space follow the text (a spacer line under the links).
    static ui::AttributedString shortPolicyText(const ui::Color& color, const ui::Font& font, bool addsLineBreak,
                                                const std::vector<LinkAttribute>& linkAttributes);
    // "By continuing you accept our\n..." with the same three links.
    static ui::AttributedString acceptingPolicyText(const ui::Color& color, const ui::Font& font);
};

}  // namespace vevizor
