/*
 * Maps each legal link to its title, path and address, and builds centred text in which the titles
 * are links. Both text builders put the titles into a localised sentence and pass it to
 * policyLine, which searches for the same titles to attach the addresses. The titles must
 * therefore come from the same function in both places.
 */
#include "Vevizor_Nimbora/Views/Policy/PolicyConfigurator.hpp"

#include "Platform/Net/BuildSettings.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

namespace {

// Both the lookup by raw value and the linking of titles walk this list, so a new link has to be
// added here as well.
constexpr HyperLink linkOrder[] = {HyperLink::terms, HyperLink::privacy, HyperLink::billing};

ui::AttributedString policyLine(std::string text, const ui::Color& color, const ui::Font& font,
                                const std::vector<PolicyConfigurator::LinkAttribute>& linkAttributes) {
    ui::TextAttributes base;
    base.font = font;
    base.foregroundColor = color;
    ui::ParagraphStyle paragraph;
    paragraph.alignment = ui::TextAlignment::center;
    base.paragraphStyle = paragraph;
    ui::AttributedString line(std::move(text), base);
    for (auto link : linkOrder) {
        ui::TextAttributes extra;
        // Without an address the title stays plain text, though the extra styles below still apply
        // to it.
        if (auto address = url(link)) extra.link = address->absoluteString();
        for (auto attribute : linkAttributes) {
            if (attribute == PolicyConfigurator::LinkAttribute::underlineStyle) extra.underlineStyle = 1;
            else extra.strikethroughStyle = 1;
        }
        // A translation that drops a title leaves that one without a link.
        line.addAttributesToFirstOccurrence(extra, title(link));
    }
    return line;
}

}  // namespace

// The settings events name a link by its raw value.
std::string rawValue(HyperLink link) { return hyperLinkEventText(link); }

// Returns nothing when the text matches no link's raw value.
std::optional<HyperLink> hyperLink(std::string_view rawValue) {
    for (auto link : linkOrder)
        if (vevizor::rawValue(link) == rawValue) return link;
    return std::nullopt;
}

std::string title(HyperLink link) {
    switch (link) {
    case HyperLink::terms: return L10n::Link::Title::terms();
    case HyperLink::privacy: return L10n::Link::Title::privacy();
    case HyperLink::billing: return L10n::Link::Title::billing();
    }
    // Reached only by a value outside the three named ones.
    return {};
}

// The terms page is the one whose file name differs from its raw value: terms gives
// "/vevizor/tos.html", while privacy gives "/vevizor/privacy.html".
std::string pagePath(HyperLink link) { return "/vevizor/" + std::string(link == HyperLink::terms ? "tos" : rawValue(link)) + ".html"; }

std::optional<foundation::URL> url(HyperLink link) {
    const auto host = net::BuildSettings::shared()->value("legalPagesWebHost");
    if (!host || host->empty()) return std::nullopt;
    return foundation::URL::string("https://" + *host + pagePath(link));
}

ui::AttributedString PolicyConfigurator::shortPolicyText(const ui::Color& color, const ui::Font& font, bool addsLineBreak,
                                                         const std::vector<LinkAttribute>& linkAttributes) {
    auto text = L10n::Policy::Text::short_(title(HyperLink::privacy), title(HyperLink::terms), title(HyperLink::billing));
    // Added before the attributes are applied, so the extra line gets the same font and paragraph
    // style.
    if (addsLineBreak) text += "\n ";
    return policyLine(std::move(text), color, font, linkAttributes);
}

ui::AttributedString PolicyConfigurator::acceptingPolicyText(const ui::Color& color, const ui::Font& font) {
    // The empty list means the titles get their address and no underline or strikethrough.
    return policyLine(
        L10n::Policy::Text::accepting(title(HyperLink::privacy), title(HyperLink::terms), title(HyperLink::billing)), color,
        font, {});
}

}  // namespace vevizor
