/*
 * Checks the rendering mode of the images in the built bundle against the source catalogue, with
 * the icon table deciding which of them should have become templates.
 */
#include <gtest/gtest.h>

#include "Tools/Artwork/Icons.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace vevizor {
namespace {

using BundleArtworkTests = testing::ResourcesTest;

bool isIllustration(const std::string& name) { return name.rfind("illustration", 0) == 0; }

TEST_F(BundleArtworkTests, TemplatesOfTheIconTableAreTemplatesAndTheRestKeepTheSourceRendering) {
    auto source = ui::AssetCatalog::load(NIMBORA_SOURCE_RESOURCES_DIR);
    auto table = artwork::IconTable::load(NIMBORA_ICON_TABLE);
    auto& bundle = ui::AssetCatalog::main();
    int templates = 0;
    for (const auto& name : bundle.imageNames()) {
        const artwork::IconEntry* entry = table.find(name);
        ASSERT_TRUE(entry || isIllustration(name)) << name;
        auto expected = source->image(name)->rendering;
        // The table fills in only a mode the source leaves automatic; an explicit source mode has
        // to survive.
        if (entry && entry->isTemplate && expected == ui::ImageRenderingMode::automatic) {
            expected = ui::ImageRenderingMode::alwaysTemplate;
            ++templates;
        }
        EXPECT_EQ(bundle.image(name)->rendering, expected) << name;
    }
    // Without this the test would pass even if no icon took the template branch.
    EXPECT_GT(templates, 0);
}

}  // namespace
}  // namespace vevizor
