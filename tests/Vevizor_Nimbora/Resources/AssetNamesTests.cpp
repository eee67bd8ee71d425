/*
 * Checks that the colour and image names used in code exist in the asset catalogue, and that
 * themed lookups follow the current theme while fixed ones do not. A themed colour puts the theme
 * before the name and must exist for that theme; a themed image puts it after the name and may
 * fall back to its dark variant. The current theme and the main catalogue are shared by the whole
 * process, so a test sets the theme before each themed lookup that depends on it.
 */
#include <gtest/gtest.h>

#include <set>

#include "Platform/UI/Image.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace vevizor {
namespace {

using AssetNamesTests = testing::ResourcesTest;

TEST_F(AssetNamesTests, EveryNameTheCodeCanAskForIsInTheCatalogue) {
    auto& catalog = ui::AssetCatalog::main();
    for (Theme theme : {Theme::dark, Theme::light}) {
        // The theme is passed in here, so this check does not depend on the theme currently set.
        for (auto name : AssetNames::themedColors())
            EXPECT_TRUE(catalog.color(UIColor::themedName(name, theme))) << name << " " << rawValue(theme);
        // Images carry the theme as a capitalised ending, as in "icon24PxCheckboxSelectedDark". An
        // image passes with the ending of this theme or with "Dark", the same fallback that the
        // lookup uses.
        std::string word = theme == Theme::dark ? "Dark" : "Light";
        for (auto name : AssetNames::themedImages())
            EXPECT_TRUE(catalog.image(std::string(name) + word) || catalog.image(std::string(name) + "Dark")) << name;
    }
    // Going through pointers visits the lists in place; naming them directly in the braces would
    // copy each one.
    for (const auto* list : {&AssetNames::colors(), &AssetNames::namedColors(), &AssetNames::colorResources()})
        for (auto name : *list) EXPECT_TRUE(catalog.color(std::string(name))) << name;
    for (const auto* list : {&AssetNames::icons(), &AssetNames::illustrations()})
        for (auto name : *list) EXPECT_TRUE(catalog.image(std::string(name))) << name;
}

// The palette's names: each of the 77 roles in both themes, the themed lookup giving the colour of the
// theme's own name, and the 13 colours of one theme only; 167 colours in all, each with its accessor.
TEST_F(AssetNamesTests, ThePaletteHoldsEveryRoleInBothThemes) {
    // Written without a theme and with a capital first letter, so that putting "dark" or "light"
    // in front gives the full colour name.
    const std::vector<std::string> roles = {
        "TextAccent", "TextBardgeVideoInfo", "TextBestResult", "TextButtonOnboarding", "TextButtonPrimary",
        "TextDestructive", "TextDisableButton", "TextLabelPreview", "TextOnboardingAccent", "TextOnboardingSubtitle",
        "TextOnboardingTitle", "TextOpacity60W", "TextPositiveReview", "TextPrimary", "TextSecondary", "TextSuccess",
        "TextTabbarActive", "TextTabbarDefault", "TextTertiary", "TextTestOnboardingActive",
        "TextTestOnboardingDefault", "TextToolBarAction", "TextWarning",
        "BackgroundActionCircleView", "BackgroundBardgeVideoInfo", "BackgroundBestResultBardge",
        "BackgroundBottomSheet", "BackgroundBottomSheetCard", "BackgroundBottomSheetList",
        "BackgroundBottomSheetListStroke", "BackgroundContactsDuplicate", "BackgroundHomePageBlock", "BackgroundInput",
        "BackgroundList", "BackgroundListMergedContact", "BackgroundListSmartAnalyzing", "BackgroundListStroke",
        "BackgroundLoaderBackground", "BackgroundLoaderForeground", "BackgroundModal", "BackgroundNavDividerScroll",
        "BackgroundOpacity50", "BackgroundPageBackground", "BackgroundPreview60Stroke", "BackgroundProgressBarField",
        "BackgroundReview2", "BackgroundStorageTrackerFull", "BackgroundStrokeGalleryImage", "BackgroundTabbar",
        "BackgroundToggleOff", "BackgroundToggleOn",
        "ButtonAllowAccessBackground", "ButtonBackgroundDestructive", "ButtonBackgroundDisabled",
        "ButtonBackgroundPrimaryActive", "ButtonBackgroundSecondary", "ButtonLearnMore", "ButtonNavigationControl",
        "ButtonNavigationControlSelected", "ButtonOnboarding", "ButtonTextButton",
        "IconIconAccent", "IconIconDefault", "IconIconPrimaryButton", "IconOnboardingStar", "IconOpacityIconW40",
        "IconStepperActive", "IconStepperDefault", "IconTabbarActive", "IconTabbarDefault", "IconToolBarDestructive",
        "OnboardingBackground", "OnboardingListBackgroundDefault", "OnboardingListBackgroundSelected",
        "OnboardingListStrokeDefault", "OnboardingListStrokeSelected", "OnboardingTestBlue",
    };
    // Already full names with their theme in front. They go into the palette as they are and have
    // no themed lookup to compare.
    const std::vector<std::string> singles = {
        "darkBackgroundAnalizeCircle", "darkBackgroundFastClean", "darkBackgroundNavigation",
        "darkBackgroundOpacity16", "darkBackgroundOpacity42", "darkBackgroundQuizDefault",
        "darkButtonGradient1Onboarding", "darkIconOpacity30", "darkOnboardingAfterBlue", "darkOnboardingTileW10",
        "darkSystemAlert", "darkSystemDark", "lightSystemLight",
    };
    // Stops the test at once if a role was added or dropped, before the total further down can
    // fail for a less obvious reason.
    ASSERT_EQ(roles.size(), 77u);
    const auto& accessors = AssetNames::colors();
    // The views point into the list that AssetNames holds, so no names are copied and they stay
    // valid as long as that list does.
    const std::set<std::string_view> accessorNames(accessors.begin(), accessors.end());
    std::set<std::string> palette(singles.begin(), singles.end());
    for (const auto& role : roles) {
        for (Theme theme : {Theme::dark, Theme::light}) {
            const auto name = rawValue(theme) + role;
            palette.insert(name);
            // The themed lookup below takes no theme of its own and reads the current one, so it
            // has to be set on each pass.
            ThemeManager::shared().setTheme(theme);
            std::string lower = role;
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values, which a plain char can hold.
            lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
            // For the dark theme, "textPrimary" must give the same colour as the full name
            // "darkTextPrimary".
            EXPECT_EQ(UIColor::themed(lower), UIColor::named(name)) << name;
        }
    }
    // 77 roles in two themes make 154, and the 13 single ones bring it to 167. The set drops
    // duplicates, so a name written twice would leave the total short.
    EXPECT_EQ(palette.size(), 167u);
    for (const auto& name : palette) {
        EXPECT_TRUE(accessorNames.count(name)) << "no accessor " << name;
        EXPECT_TRUE(ui::AssetCatalog::main().color(name)) << "not in the catalogue " << name;
    }
}

TEST_F(AssetNamesTests, ThemedConstantsFollowTheThemeLiteralOnesDoNot) {
    auto& theme = ThemeManager::shared();
    theme.setTheme(Theme::dark);
    EXPECT_EQ(UIColor::textPrimary(), UIColor::darkTextPrimary());
    EXPECT_EQ(UIColor::textPrimary().name, "darkTextPrimary");
    // The name without an ending is resolved at each call, so the same accessor gives the light
    // asset once the theme changes; the one ending in Dark keeps its asset in both themes.
    EXPECT_EQ(UIImage::icon24PxCheckboxSelected()->assetName(), "icon24PxCheckboxSelectedDark");
    EXPECT_EQ(UIImage::icon24PxCheckboxSelectedDark()->assetName(), "icon24PxCheckboxSelectedDark");
    theme.setTheme(Theme::light);
    EXPECT_EQ(UIColor::textPrimary(), UIColor::lightTextPrimary());
    EXPECT_EQ(UIImage::icon24PxCheckboxSelected()->assetName(), "icon24PxCheckboxSelectedLight");
    EXPECT_EQ(UIImage::icon24PxCheckboxSelectedDark()->assetName(), "icon24PxCheckboxSelectedDark");
    // No light variant: the dark one serves.
    EXPECT_EQ(UIImage::icon24PxPinSet()->assetName(), "icon24PxPinSetDark");
}

TEST_F(AssetNamesTests, NamedColoursResolveOnceAndIgnoreTheTheme) {
    ThemeManager::shared().setTheme(Theme::dark);
    // Held as a reference so that the next check can compare addresses: it must be the very same
    // object after the theme change, not just an equal colour.
    const ui::Color& first = ColorAssets::white().color();
    ThemeManager::shared().setTheme(Theme::light);
    EXPECT_EQ(&ColorAssets::white().color(), &first);
    EXPECT_EQ(ColorAssets::white().name(), "white");
    EXPECT_EQ(first, *ui::AssetCatalog::main().color("white"));
    // The light theme is still set here, yet the dark colour comes back, because the theme is part
    // of the name.
    EXPECT_EQ(ColorResources::darkTextTertiary().color(), UIColor::darkTextTertiary());
}

TEST_F(AssetNamesTests, AMissingVariantStopsTheAppOnlyInItsTheme) {
    // A tiny catalogue replaces the main one, with gaps chosen on purpose: a text colour for dark
    // only, one image for dark only and one for both themes.
    ui::AssetCatalog::setMain(ui::AssetCatalog::fromJSON(
        R"({"colors": {"darkTextPrimary": "#FFFFFF"}, "images": {"onlyDark": {}, "bothDark": {}, "bothLight": {}}})", "/"));
    auto& theme = ThemeManager::shared();
    theme.setTheme(Theme::dark);
    EXPECT_EQ(UIColor::themed("textPrimary").name, "darkTextPrimary");
    // The first letter may be small or capital; both spellings lead to the same colour name.
    EXPECT_EQ(UIColor::themed("TextPrimary").name, "darkTextPrimary");
    theme.setTheme(Theme::light);
    EXPECT_EQ(UIImage::themed("both")->assetName(), "bothLight");
    // In the light theme "onlyLight" is not found, so "onlyDark" is used.
    EXPECT_EQ(UIImage::themed("only")->assetName(), "onlyDark");
    // Colours have no such fallback: the dark variant exists, but the light lookup still stops the
    // app and names the colour it missed.
    EXPECT_DEATH(UIColor::themed("textPrimary"), "lightTextPrimary");
    // With neither variant present, the message names the dark one, which is tried last.
    EXPECT_DEATH(UIImage::themed("none"), "noneDark");
    EXPECT_DEATH(UIColor::themed(""), "");
}

}  // namespace
}  // namespace vevizor
