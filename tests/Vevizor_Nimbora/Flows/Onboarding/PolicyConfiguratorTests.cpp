/*
 * Checks the policy texts, the link lookup behind them and the two views that show them. The
 * configurator turns a colour, a font, a spacer flag and a list of link attributes into attributed
 * text, and the helper here flattens that text into title, address and underline so that it can be
 * compared whole. The addresses depend on the shared build settings, so the tests that need them
 * put up an onboarding stage first, and the one that empties the settings has to clear them again
 * before it ends.
 */
#include "Vevizor_Nimbora/Views/Policy/PolicyConfigurator.hpp"

#include <gtest/gtest.h>

#include "Vevizor_Nimbora/Views/Policy/PolicyButton.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/OnboardingStage.hpp"

namespace vevizor {
namespace {

using Attribute = PolicyConfigurator::LinkAttribute;

const std::string shortLine = "Privacy Policy, Terms of Use and Subscription Terms";

// The text of every run that carries a link, with its address and whether it is underlined.
std::vector<std::tuple<std::string, std::string, bool>> links(const ui::AttributedString& line) {
    std::vector<std::tuple<std::string, std::string, bool>> found;
    // Runs without a link, such as the separators, are left out, which makes the optional's
    // dereference valid. An absent underline style and any style other than 1 both come out as
    // false.
    for (const auto& run : line.runs())
        if (run.attributes.link)
            found.emplace_back(line.substring(run.range).string(), *run.attributes.link,
                               run.attributes.underlineStyle == std::optional(1));
    return found;
}

TEST(PolicyConfigurator, TheShortLineNamesTheThreePagesAsLinks) {
    testing::OnboardingStage stage;
    const auto color = ui::Color(0.5, 0.5, 0.5);
    const auto font = ui::Font::systemFont(12);
    const auto plain = PolicyConfigurator::shortPolicyText(color, font, false, {});
    // Both flags differ from the plain call, so this one result covers the spacer and the
    // underline together.
    const auto spaced = PolicyConfigurator::shortPolicyText(color, font, true, {Attribute::underlineStyle});
    EXPECT_EQ(plain.string(), shortLine);
    EXPECT_EQ(spaced.string(), shortLine + "\n ") << "the spacer line follows the text";

    // The host part comes from the shared build settings; with those emptied, the test below gets
    // no address at all.
    const std::string site = "https://halvren.example/vevizor/";
    using Link = std::tuple<std::string, std::string, bool>;
    EXPECT_EQ(links(plain), (std::vector<Link>{{"Privacy Policy", site + "privacy.html", false},
                                               {"Terms of Use", site + "tos.html", false},
                                               {"Subscription Terms", site + "billing.html", false}}));
    EXPECT_EQ(links(spaced), (std::vector<Link>{{"Privacy Policy", site + "privacy.html", true},
                                                {"Terms of Use", site + "tos.html", true},
                                                {"Subscription Terms", site + "billing.html", true}}));
    // Every run is walked, linked or not, so the separators and the trailing spacer must carry the
    // same font, colour and centring as the titles.
    for (const auto& run : spaced.runs()) {
        const auto text = spaced.substring(run.range).string();
        EXPECT_EQ(run.attributes.font, std::optional(font)) << text;
        EXPECT_EQ(run.attributes.foregroundColor, std::optional(color)) << text;
        // Fatal on purpose, because the next check dereferences the style.
        ASSERT_TRUE(run.attributes.paragraphStyle) << text;
        EXPECT_EQ(run.attributes.paragraphStyle->alignment, ui::TextAlignment::center) << text;
        // The attribute list applies to links alone: \", \", \" and \" and the spacer stay without
        // an underline even though underlineStyle was passed.
        if (!run.attributes.link) {
            EXPECT_FALSE(run.attributes.underlineStyle) << "separator \"" << text << "\" underlined";
        }
    }

    // The accepting text wraps the same short line in a lead and a full stop, so counting three
    // linked runs is enough here.
    const auto accepting = PolicyConfigurator::acceptingPolicyText(color, font);
    EXPECT_EQ(accepting.string(), "By continuing you accept our\nPrivacy Policy, Terms of Use and Subscription Terms.");
    EXPECT_EQ(links(accepting).size(), 3u);
}

TEST(PolicyConfigurator, LinksByRawValueAndWithoutAHost) {
    testing::OnboardingStage stage;
    // Each link goes to its raw value and back, so the two mappings must stay inverse to one
    // another.
    for (auto link : {HyperLink::terms, HyperLink::privacy, HyperLink::billing})
        EXPECT_EQ(hyperLink(rawValue(link)), std::optional(link));
    // The lookup is exact. A capital letter or a trailing space misses, and so does \"tos\", which
    // is the page's file name in the address and not the link's raw value.
    for (const char* other : {"Terms", "", "tos", "privacy "}) EXPECT_EQ(hyperLink(other), std::nullopt) << other;

    // Without the web host the line still reads the same, with nothing to open.
    net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(std::map<std::string, std::string>{}));
    EXPECT_EQ(url(HyperLink::terms), std::nullopt);
    const auto line = PolicyConfigurator::shortPolicyText(ui::Color(0, 0, 0), ui::Font::systemFont(10), false,
                                                          {Attribute::underlineStyle});
    EXPECT_EQ(line.string(), shortLine);
    // The underline attribute was requested, yet with no address no run becomes a link.
    EXPECT_TRUE(links(line).empty());
    // The settings are shared by the whole process, so the empty set must not outlive this test.
    // The checks above are non-fatal, which lets the test reach this line even after one of them
    // fails.
    net::BuildSettings::setShared(nullptr);
}

// The view is made without a stage and without any text, so these values are its own defaults and
// not something a controller sets later.
TEST(PolicyTextView, IsAReadOnlyCentredLineOfLinks) {
    auto view = PolicyTextView::make();
    EXPECT_FALSE(view->isEditable);
    EXPECT_FALSE(view->isScrollEnabled);
    EXPECT_TRUE(view->detectsLinks);
    EXPECT_EQ(view->textAlignment, ui::TextAlignment::center);
    EXPECT_EQ(view->textContainerInset, ui::EdgeInsets());
    EXPECT_EQ(view->contentCompressionResistancePriority(ui::LayoutAxis::vertical), 752);
}

// A button for one legal page carries its link and is titled by it.
TEST(PolicyButton, CarriesItsLinkUnderTheLinksTitle) {
    testing::OnboardingStage stage;
    for (auto [link, shown] : {std::pair{HyperLink::terms, "Terms of Use"}, std::pair{HyperLink::privacy, "Privacy Policy"},
                               std::pair{HyperLink::billing, "Subscription Terms"}}) {
        // The button receives only the link and a colour; the expected title therefore has to be
        // derived from the link.
        auto button = makeView<PolicyButton>(link, ui::Color::whiteColor());
        EXPECT_EQ(button->hyperLink, link);
        EXPECT_EQ(button->title(ui::stateNormal), std::optional<std::string>(shown));
    }
}

}  // namespace
}  // namespace vevizor
