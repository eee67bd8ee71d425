#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "Platform/UI/Image.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace vevizor {
namespace {

using AssetNamesTests = testing::ResourcesTest;

TEST_F(AssetNamesTests, EveryNameTheCodeCanAskForIsInTheCatalogue) {
    auto& catalog = ui::AssetCatalog::main();
    for (Theme theme : {Theme::dark, Theme::light}) {
        for (auto name : AssetNames::themedColors())
            EXPECT_TRUE(catalog.color(UIColor::themedName(name, theme))) << name << " " << rawValue(theme);
        std::string word = theme == Theme::dark ? "Dark" : "Light";
        for (auto name : AssetNames::themedImages())
            EXPECT_TRUE(catalog.image(std::string(name) + word) || catalog.image(std::string(name) + "Dark")) << name;
    }
    for (const auto* list : {&AssetNames::colors(), &AssetNames::namedColors(), &AssetNames::colorResources()})
        for (auto name : *list) EXPECT_TRUE(catalog.color(std::string(name))) << name;
    for (const auto* list : {&AssetNames::icons(), &AssetNames::illustrations()})
        for (auto name : *list) EXPECT_TRUE(catalog.image(std::string(name))) << name;

    // Every row of the source tables has its accessor: counted from the file, so that adding a name
    // changes nothing here.
    std::ifstream file(std::string(NIMBORA_SOURCE_RESOURCES_DIR) + "/AssetTables.json");
    const auto tables = nlohmann::json::parse(file);
    EXPECT_EQ(AssetNames::themedColors().size(), tables["themedColors"].size());
    EXPECT_EQ(AssetNames::themedImages().size(), tables["themedImages"].size());
    EXPECT_EQ(AssetNames::icons().size(), tables["icons"].size());
    EXPECT_EQ(AssetNames::illustrations().size(), tables["illustrations"].size());
    EXPECT_EQ(AssetNames::namedColors().size(), tables["namedColors"].size());
}

TEST_F(AssetNamesTests, ThemedConstantsFollowTheThemeLiteralOnesDoNot) {
    auto& theme = ThemeManager::shared();
    theme.setTheme(Theme::dark);
    EXPECT_EQ(UIColor::textPrimary(), UIColor::darkTextPrimary());
    EXPECT_EQ(UIColor::textPrimary().name, "darkTextPrimary");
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
    const ui::Color& first = ColorAssets::white().color();
    ThemeManager::shared().setTheme(Theme::light);
    EXPECT_EQ(&ColorAssets::white().color(), &first);
    EXPECT_EQ(ColorAssets::white().name(), "white");
    EXPECT_EQ(first, *ui::AssetCatalog::main().color("white"));
    EXPECT_EQ(ColorResources::darkTextTertiary().color(), UIColor::darkTextTertiary());
}

TEST_F(AssetNamesTests, AMissingVariantStopsTheAppOnlyInItsTheme) {
    ui::AssetCatalog::setMain(ui::AssetCatalog::fromJSON(
        R"({"colors": {"darkTextPrimary": "#FFFFFF"}, "images": {"onlyDark": {}, "bothDark": {}, "bothLight": {}}})", "/"));
    auto& theme = ThemeManager::shared();
    theme.setTheme(Theme::dark);
    EXPECT_EQ(UIColor::themed("textPrimary").name, "darkTextPrimary");
    EXPECT_EQ(UIColor::themed("TextPrimary").name, "darkTextPrimary");
    theme.setTheme(Theme::light);
    EXPECT_EQ(UIImage::themed("both")->assetName(), "bothLight");
    EXPECT_EQ(UIImage::themed("only")->assetName(), "onlyDark");
    EXPECT_DEATH(UIColor::themed("textPrimary"), "lightTextPrimary");
    EXPECT_DEATH(UIImage::themed("none"), "noneDark");
    EXPECT_DEATH(UIColor::themed(""), "");
}

}  // namespace
}  // namespace vevizor
