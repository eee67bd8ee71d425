/*
 * Reads colours from the main catalogue and judges them by their numbers. Names are gathered from
 * the asset lists, with roles expanded to one name per theme, and looked up in the catalogue. The
 * first test checks opacity, the second converts colours to hue, saturation and value and matches
 * them to colour families, and the third flattens translucent layers and measures text contrast. A
 * colour that cannot be found is reported as a failure, so gaps in the catalogue show up under
 * their own name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Platform/UI/AssetCatalog.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

// The palette as a person sees it: every name the code can ask for shows something, the named
// colours look like their names, and text reads on what it sits on.
namespace vevizor {
namespace {

using PaletteTests = testing::ResourcesTest;

constexpr Theme paletteThemes[] = {Theme::dark, Theme::light};

// Every role, from the themed table, from the literal "dark…"/"light…" names and the few the screens
// look up by a string of their own: the catalogue holds each in both themes.
std::set<std::string> paletteRoles() {
    std::set<std::string> roles{"textMutedGrey", "iconPlaceholderGrey", "textPolicyLine", "backgroundListStrokeActive"};
    for (auto name : AssetNames::themedColors()) roles.emplace(name);
    for (auto name : AssetNames::colors()) {
        // Cuts off four characters for "dark" and otherwise five for "light", so each name in this
        // list has to start with one of the two. "darkTextPrimary" would become "textPrimary" once
        // its first letter is lowered; the set then merges it with its light twin.
        std::string_view rest = name.substr(name.starts_with("dark") ? 4 : 5);
        std::string role(rest);
        // The cast to unsigned char matters because std::tolower is undefined for negative values.
        role[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(role[0])));
        roles.insert(role);
    }
    return roles;
}

// A missing colour fails the test and comes back as transparent black, so a loop over many names
// can carry on.
ui::RGBA paletteColour(const std::string& name) {
    auto color = ui::AssetCatalog::main().color(name);
    if (!color) ADD_FAILURE() << "no colour " << name;
    return color ? color->components : ui::RGBA{0, 0, 0, 0};
}

// The alpha a name states: "white10", "black12", "darkBrown50", "…Opacity50…", "…W40", "…60W".
std::optional<double> statedAlpha(const std::string& name, bool& statesWhite) {
    static const std::regex plain("^(white|black|darkBrown)([0-9]+)$");
    static const std::regex opacity("Opacity([0-9]+)");
    static const std::regex white("W([0-9]+)$|([0-9]+)W$");
    std::smatch match;
    statesWhite = false;
    if (std::regex_search(name, match, plain)) {
        statesWhite = match[1] == "white";
        return std::stod(match[2]) / 100;
    }
    // Tried before the opacity pattern because a name such as "textOpacity60W" matches both, and
    // only this branch reports that the colour must be white.
    if (std::regex_search(name, match, white)) {
        statesWhite = true;
        // The digits sit in group 1 for "W40" and in group 2 for "60W". The other group is then
        // empty, and std::stod would throw on it.
        return std::stod(match[1].matched ? match[1].str() : match[2].str()) / 100;
    }
    if (std::regex_search(name, match, opacity)) return std::stod(match[1]) / 100;
    // No alpha in the name means nothing to compare; the caller still requires the colour to be
    // visible.
    return std::nullopt;
}

TEST_F(PaletteTests, EveryNameShowsPixelsAndTheAlphaItsNameStates) {
    std::vector<std::string> names;
    for (const auto& role : paletteRoles())
        for (Theme theme : paletteThemes) names.push_back(UIColor::themedName(role, theme));
    for (const auto* list : {&AssetNames::namedColors(), &AssetNames::colorResources()})
        for (auto name : *list) names.emplace_back(name);

    auto& catalog = ui::AssetCatalog::main();
    for (const auto& name : names) {
        auto color = catalog.color(name);
        // Has to stop the test, since the next line dereferences the colour.
        ASSERT_TRUE(color) << name;
        const ui::RGBA& rgba = color->components;
        EXPECT_GT(rgba.alpha, 0) << name << " is fully transparent";
        // The theme picks the value; the system appearance does not change it again.
        EXPECT_EQ(color->resolved(ui::UserInterfaceStyle::dark), rgba) << name;
        bool white = false;
        if (auto alpha = statedAlpha(name, white)) {
            // The tolerance is half a step of an 8-bit channel, about 0.00196. For "black12", 0.12
            // × 255 is 30.6, which rounds to 31; 31 / 255 is 0.1216 and passes.
            EXPECT_NEAR(rgba.alpha, *alpha, 0.5 / 255) << name;
            if (white) {
                EXPECT_TRUE(rgba.red == 1 && rgba.green == 1 && rgba.blue == 1) << name << " is not white";
            }
        }
    }
    // Roles are held in a set, so one that appears in several lists counts once. Adding or
    // removing a role means changing this figure.
    EXPECT_EQ(paletteRoles().size(), 103u);
}

struct PaletteHSV {
    double hue, saturation, value;
};

// Hue comes out in degrees from 0 up to 360, saturation and value from 0 to 1. Alpha plays no
// part, so a translucent colour is judged by its own tint.
PaletteHSV paletteHSV(const ui::RGBA& c) {
    double high = std::max({c.red, c.green, c.blue}), low = std::min({c.red, c.green, c.blue});
    double range = high - low, hue = 0;
    // Greys have no range between channels; they keep hue 0 and avoid a division by zero.
    if (range > 0) {
        // Adding 6 before the remainder keeps the hue from going negative when blue exceeds green:
        // red 1, green 0, blue 0.5 gives 5.5, hence 330 degrees.
        if (high == c.red) hue = 60 * std::fmod((c.green - c.blue) / range + 6, 6);
        else if (high == c.green) hue = 60 * ((c.blue - c.red) / range + 2);
        else hue = 60 * ((c.red - c.green) / range + 4);
    }
    return {hue, high > 0 ? range / high : 0, high};
}

enum class Family { red, orange, yellow, green, teal, blue, purple, pink, brown, grey, black, white };

// When from is larger than to, the range runs through 0: 335 to 15 accepts 350 and 10 but rejects
// 180. Both ends are included.
bool hueBetween(double hue, double from, double to) { return from <= to ? hue >= from && hue <= to : hue >= from || hue <= to; }

// Families overlap on purpose of the ranges: a saturated colour of hue 42 is both orange and
// yellow. The answer is therefore whether a colour may carry a name, not which single family it
// belongs to.
bool inFamily(const PaletteHSV& c, Family family) {
    switch (family) {
        case Family::red: return c.saturation >= 0.5 && hueBetween(c.hue, 335, 15);
        case Family::orange: return c.saturation >= 0.5 && hueBetween(c.hue, 15, 45);
        case Family::yellow: return c.saturation >= 0.5 && hueBetween(c.hue, 40, 65);
        case Family::green: return c.saturation >= 0.4 && hueBetween(c.hue, 80, 160);
        case Family::teal: return c.saturation >= 0.2 && hueBetween(c.hue, 150, 200);
        case Family::blue: return c.saturation >= 0.2 && hueBetween(c.hue, 190, 255);
        case Family::purple: return c.saturation >= 0.2 && hueBetween(c.hue, 250, 300);
        case Family::pink: return c.saturation >= 0.4 && hueBetween(c.hue, 300, 350);
        // Brown shares its hues with orange and yellow, so it must also be dim, and either muted
        // or quite dark. Saturation 0.9 with value 0.7 is too vivid, while the same saturation
        // with value 0.4 passes.
        case Family::brown: return hueBetween(c.hue, 15, 60) && c.value <= 0.8 && (c.saturation <= 0.6 || c.value <= 0.5);
        // Grey, black and white are told apart by value and saturation alone, because the hue of a
        // nearly neutral colour says little.
        case Family::grey: return c.saturation <= 0.2 && c.value > 0.1 && c.value < 0.95;
        case Family::black: return c.value <= 0.25;
        case Family::white: return c.value >= 0.95 && c.saturation <= 0.15;
    }
    return false;
}

// A colour passes if it fits at least one of the families. The initializer_list does not own its
// elements: they live as long as the tables below because the rows are braced in place, so a row
// copied out of its table must not outlive it.
struct NamedFamily {
    const char* name;
    std::initializer_list<Family> families;
};

TEST_F(PaletteTests, NamedColoursLookLikeTheirNames) {
    using F = Family;
    const NamedFamily table[] = {
        {"algaeGreen", {F::green}},        {"amber", {F::orange, F::yellow}},  {"azure", {F::blue}},
        {"azureThree", {F::blue}},         {"azureTwo", {F::blue}},            {"barbiePink", {F::pink}},
        {"black", {F::black}},             {"black12", {F::black}},            {"black20", {F::black}},
        {"black50", {F::black}},           {"brown", {F::brown}},              {"burgundy", {F::red}},
        {"cerulean", {F::blue}},           {"charcoalGrey", {F::grey}},        {"claret", {F::red}},
        {"dark", {F::black}},              {"darkBrown50", {F::brown}},        {"darkPink", {F::pink}},
        {"darkSkyBlue", {F::blue}},        {"darkTwo", {F::black}},            {"dirtyBlue", {F::blue}},
        {"dusk", {F::blue, F::purple}},    {"greyishTeal", {F::teal}},         {"lightBlueGrey", {F::blue, F::grey}},
        {"lightishBlue", {F::blue}},       {"lightishBlueThree", {F::blue}},   {"lightishBlueTwo", {F::blue}},
        {"maize", {F::yellow}},            {"offWhite", {F::white}},           {"orangered", {F::red, F::orange}},
        {"paleBrown", {F::brown}},         {"pink", {F::pink}},                {"pinkyRed", {F::red, F::pink}},
        {"purpleishBlue", {F::blue, F::purple}}, {"purpleyGrey", {F::grey, F::purple}}, {"putty", {F::brown}},
        {"red", {F::red}},                 {"stone", {F::brown, F::grey}},     {"sunflowerYellow", {F::yellow}},
        {"tangerine", {F::orange}},        {"white", {F::white}},              {"white10", {F::white}},
        {"white20", {F::white}},           {"white50", {F::white}},            {"wintergreen", {F::green}},
    };
    // Collects the names in the table so that a named colour added to the code without a row here
    // is reported after the loop.
    std::set<std::string> covered;
    for (const auto& row : table) {
        covered.insert(row.name);
        PaletteHSV hsv = paletteHSV(paletteColour(row.name));
        bool matches = std::any_of(row.families.begin(), row.families.end(), [&](Family f) { return inFamily(hsv, f); });
        EXPECT_TRUE(matches) << row.name << ": hue " << hsv.hue << ", saturation " << hsv.saturation << ", value " << hsv.value;
    }
    for (auto name : AssetNames::namedColors()) EXPECT_TRUE(covered.contains(std::string(name))) << name << " has no family";

    // Roles that say what they are, in both themes.
    const NamedFamily roles[] = {
        {"textDestructive", {F::red}},        {"buttonBackgroundDestructive", {F::red}}, {"iconToolBarDestructive", {F::red}},
        {"systemAlert", {F::red}},            {"textSuccess", {F::green}},               {"textWarning", {F::orange, F::yellow}},
        {"textTabbarActive", {F::teal}},      {"iconTabbarActive", {F::teal}},
    };
    // A role is checked under its dark and its light name, so a theme cannot lose the meaning of a
    // warning or an alert.
    for (const auto& row : roles)
        for (Theme theme : paletteThemes) {
            std::string name = UIColor::themedName(row.name, theme);
            PaletteHSV hsv = paletteHSV(paletteColour(name));
            bool matches = std::any_of(row.families.begin(), row.families.end(), [&](Family f) { return inFamily(hsv, f); });
            EXPECT_TRUE(matches) << name << ": hue " << hsv.hue << ", saturation " << hsv.saturation;
        }
}

// Lays a translucent colour over an opaque one. The alpha of the bottom is ignored and the result
// is opaque, so layers must be flattened from the lowest up. White at alpha 0.6 over black gives
// 0.6 in each channel.
ui::RGBA paletteOver(const ui::RGBA& top, const ui::RGBA& bottom) {
    double a = top.alpha;
    return {top.red * a + bottom.red * (1 - a), top.green * a + bottom.green * (1 - a), top.blue * a + bottom.blue * (1 - a), 1};
}

// Relative luminance as WCAG defines it: the sRGB curve is undone per channel before weighting,
// giving 0 for black and 1 for white. Alpha is ignored, so colours have to be flattened first.
double paletteLuminance(const ui::RGBA& c) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// The WCAG contrast ratio, the same whichever colour comes first. It runs from 1 for equal
// luminance to 21 for white on black, which is 1.05 / 0.05; the added 0.05 also prevents a
// division by zero.
double paletteContrast(const ui::RGBA& a, const ui::RGBA& b) {
    // std::minmax of two temporaries would hand back references to them.
    const double first = paletteLuminance(a), second = paletteLuminance(b);
    const double low = std::min(first, second), high = std::max(first, second);
    return (high + 0.05) / (low + 0.05);
}

// Texts and the backgrounds the screens put them on, every text with every background of its row.
struct TextsOn {
    std::vector<const char*> texts, backgrounds;
    bool darkOnly = false;  // white by name, or a pair the screens name literally in the dark theme
};

// The limit of 4.5 is the WCAG AA minimum for text of normal size.
TEST_F(PaletteTests, TextReadsAtFourAndAHalfToOneOnWhatItSitsOn) {
    // Some entries in the background lists are text roles by name, such as "textAccent"; here they
    // are the fill underneath another text.
    const TextsOn table[] = {
        {{"textPrimary", "textSecondary", "textTertiary", "textTabbarDefault", "textTabbarActive", "textDestructive",
          "textSuccess", "textWarning", "textPositiveReview", "textToolBarAction", "textRestorePurchase",
          "textRestorePurchasePrivacy"},
         {"backgroundPageBackground", "backgroundNavigation", "backgroundTabbar", "backgroundList", "backgroundHomePageBlock",
          "backgroundBottomSheet", "backgroundBottomSheetCard", "backgroundBottomSheetList", "backgroundModal",
          "backgroundInput", "backgroundListSmartAnalyzing"}},
        {{"textPrimary"},
         {"backgroundQuizDefault", "backgroundReview2", "backgroundListMergedContact", "buttonNavigationControl",
          "buttonNavigationControlSelected", "buttonBackgroundDisabled", "textAccent", "textDisableButton",
          "textOnboardingAccent"}},
        {{"textOnboardingTitle", "textOnboardingSubtitle", "textOnboardingDiscountSelected", "textOnboardingNoPayment",
          "textTestOnboardingActive", "textTestOnboardingDefault", "textPolicyLine"},
         {"onboardingBackground", "onboardingListBackgroundDefault", "onboardingListBackgroundSelected"}},
        {{"textButtonPrimary"},
         {"buttonBackgroundPrimaryActive", "buttonBackgroundSecondary", "buttonBackgroundDestructive",
          "buttonAllowAccessBackground", "buttonGradient1Onboarding"}},
        {{"textButtonOnboarding"}, {"buttonOnboarding"}},
        {{"textBardgeVideoInfo"}, {"backgroundBardgeVideoInfo"}},
        {{"textBestResult"}, {"backgroundBestResultBardge"}},
        {{"iconPlaceholderGrey"}, {"buttonBackgroundSecondary"}},
        {{"textOpacity60W"}, {"textOnboardingAccent"}, true},
        {{"textPrimary"}, {"backgroundListStrokeActive", "buttonBackgroundSecondary"}, true},
        {{"textPrimary"}, {"buttonPremiumBackground"}, true},
        // The swipe calendar's month titles name this role literally, on the month cards.
        {{"backgroundStrokeGalleryImage"}, {"backgroundBottomSheet"}, true},
    };
    for (const auto& row : table)
        for (Theme theme : paletteThemes) {
            if (row.darkOnly && theme != Theme::dark) continue;
            // The page is the lowest layer, and paletteOver treats it as opaque.
            ui::RGBA page = paletteColour(UIColor::themedName("backgroundPageBackground", theme));
            for (const char* background : row.backgrounds) {
                std::string backgroundName = UIColor::themedName(background, theme);
                // A background may be translucent, so it is flattened onto the page before any
                // text is laid on it.
                ui::RGBA under = paletteOver(paletteColour(backgroundName), page);
                for (const char* text : row.texts) {
                    std::string textName = UIColor::themedName(text, theme);
                    // The text is blended too, because its alpha lowers the contrast a reader
                    // gets: white at alpha 0.6 on black measures about 7.4 instead of 21.
                    double ratio = paletteContrast(paletteOver(paletteColour(textName), under), under);
                    EXPECT_GE(ratio, 4.5) << textName << " on " << backgroundName;
                }
            }
        }
}

}  // namespace
}  // namespace vevizor
