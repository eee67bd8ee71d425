/*
 * Checks that the widget extension's texts, colours and images resolve from its own bundle. The
 * fixture starts a test device in the extension's role, and the generated accessors are then
 * compared with the string table and the asset catalogue. Lookups by name report a missing asset
 * as an empty result, while the asset types end the process, which the last test confirms in a
 * child process.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Glintwell/Assets.hpp"
#include "Glintwell/Resources/L10n.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/Image.hpp"

namespace {

// The extension's process: its own bundle is the main one.
struct ExtensionResources : testing::Test {
    device::TestDevice device{{.role = device::ProcessRole::widgetExtension, .resourcesDirectory = NIMBORA_GLINTWELL_BUNDLE}};
};

TEST_F(ExtensionResources, theTextsComeFromTheExtensionsOwnTableAndKeepTheirBlanks) {
    namespace L10n = glintwell::L10n;
    EXPECT_EQ(L10n::Target::Widget::title(), "Stylish Widget");
    EXPECT_EQ(L10n::Target::Widget::description(), "Add useful and trendy widgets to your home screen");
    EXPECT_EQ(L10n::Duration::days(), "Days ");
    EXPECT_EQ(L10n::Widget::Weekend::Weekend::title(), "Weekend ");
    EXPECT_EQ(L10n::Widget::Holiday::Happy::Valentine::title(), "Happy Valentine's Day!");
    // Pins the number of texts, so adding or removing one means changing this count too.
    EXPECT_EQ(L10n::entries().size(), 17u);
    // A key the table lacks shows the English text it is given.
    EXPECT_EQ(L10n::tr("Localizable", "target.widget.missing", {}, "Fallback"), "Fallback");
}

TEST_F(ExtensionResources, everyColourAndImageResolvesInTheExtensionsCatalogueAlone) {
    std::set<std::string> names;
    for (const auto* asset : glintwell::allColorAssets()) {
        names.insert(asset->name());
        EXPECT_TRUE(ui::Color::named(asset->name())) << asset->name();
    }
    // One constant for each colour of the catalogue, and no other.
    auto catalogue = ui::AssetCatalog::main().colorNames();
    EXPECT_EQ(names, std::set<std::string>(catalogue.begin(), catalogue.end()));
    // The comparison above would still hold if a constant and its colour were added together; this
    // count would not.
    EXPECT_EQ(names.size(), 36u);
    EXPECT_EQ(glintwell::Asset::sunflowerYellow().name(), "sunflowerYellow");
    EXPECT_EQ(glintwell::Asset::sunflowerYellow().color().name, "sunflowerYellow");
    for (const auto* image : glintwell::allImageAssets()) {
        auto loaded = image->image();
        // ASSERT leaves the test here, because the next check dereferences the image.
        ASSERT_TRUE(loaded) << image->name;
        EXPECT_GT(loaded->size().width, 0) << image->name;
    }
    // Names only the app's catalogue holds are not the extension's.
    EXPECT_FALSE(ui::Color::named("lightishBlue"));
    EXPECT_FALSE(ui::Image::named("arrowBack"));
}

TEST_F(ExtensionResources, aMissingAssetStopsTheExtension) {
    // The threadsafe style runs the test binary afresh for each death check instead of continuing
    // from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Building the asset with an unknown name must succeed; the process is expected to end at
    // color().
    glintwell::ColorAsset colour("lightishBlue");
    EXPECT_DEATH(colour.color(), "");
    // The expected message is a regular expression, hence the escaped full stop.
    EXPECT_DEATH(glintwell::ImageAsset{"arrowBack"}.image(), "Unable to load image asset named arrowBack\\.");
}

}  // namespace
