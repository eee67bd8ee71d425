#include <gtest/gtest.h>

#include <cmath>

#include "Platform/UI/Image.hpp"
#include "Tools/Artwork/Icons.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace vevizor {
namespace {

using BundleArtworkTests = testing::ResourcesTest;

bool isIllustration(const std::string& name) { return name.rfind("illustration", 0) == 0; }

// The catalogue the tests and the app load is the bundle the build assembled; its icons are drawn.
TEST_F(BundleArtworkTests, EveryIconHasVisiblePixelsOfItsSizeAtItsScale) {
    auto source = ui::AssetCatalog::load(NIMBORA_SOURCE_RESOURCES_DIR);
    auto& bundle = ui::AssetCatalog::main();
    ASSERT_EQ(bundle.imageNames(), source->imageNames());
    int icons = 0;
    for (const auto& name : bundle.imageNames()) {
        if (isIllustration(name)) continue;
        ++icons;
        auto asset = bundle.image(name);
        auto image = ui::Image::named(name, bundle);
        ASSERT_TRUE(image && image->hasBitmap()) << name;
        const ui::ImagePixels& pixels = *image->pixels();
        EXPECT_EQ(pixels.width, std::lround(source->image(name)->width * asset->scale)) << name;
        EXPECT_EQ(pixels.height, std::lround(source->image(name)->height * asset->scale)) << name;
        bool visible = false;
        for (size_t i = 3; i < pixels.rgba.size() && !visible; i += 4) visible = pixels.rgba[i] != 0;
        EXPECT_TRUE(visible) << name << " is fully transparent";
    }
    EXPECT_GT(icons, 150);
}

TEST_F(BundleArtworkTests, TemplatesOfTheIconTableAreTemplatesAndTheRestKeepTheSourceRendering) {
    auto source = ui::AssetCatalog::load(NIMBORA_SOURCE_RESOURCES_DIR);
    auto table = artwork::IconTable::load(NIMBORA_ICON_TABLE);
    auto& bundle = ui::AssetCatalog::main();
    int templates = 0;
    for (const auto& name : bundle.imageNames()) {
        const artwork::IconEntry* entry = table.find(name);
        ASSERT_TRUE(entry || isIllustration(name)) << name;
        auto expected = source->image(name)->rendering;
        if (entry && entry->isTemplate && expected == ui::ImageRenderingMode::automatic) {
            expected = ui::ImageRenderingMode::alwaysTemplate;
            ++templates;
        }
        EXPECT_EQ(bundle.image(name)->rendering, expected) << name;
    }
    EXPECT_GT(templates, 0);
}

}  // namespace
}  // namespace vevizor
