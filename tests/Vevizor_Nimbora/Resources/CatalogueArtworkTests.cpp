#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Render/Canvas.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/UI/Image.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace vevizor {
namespace {

using CatalogueArtworkTests = testing::ResourcesTest;

// What is wrong with the pixels a catalogue image decodes to, if anything: none at all, another size
// than the manifest's points × scale, or not one pixel that shows.
std::optional<std::string> artworkFault(const ui::AssetCatalog& catalog, const std::string& name) {
    auto asset = catalog.image(name);
    if (!asset) return "not in the catalogue";
    auto image = ui::Image::named(name, catalog);
    if (!image || !image->hasBitmap()) return "decodes to no pixels";
    const ui::ImagePixels& pixels = *image->pixels();
    int width = static_cast<int>(std::lround(asset->width * asset->scale));
    int height = static_cast<int>(std::lround(asset->height * asset->scale));
    if (pixels.width != width || pixels.height != height)
        return std::to_string(pixels.width) + "×" + std::to_string(pixels.height) + " pixels, the manifest says " +
               std::to_string(width) + "×" + std::to_string(height);
    for (size_t i = 3; i < pixels.rgba.size(); i += 4)
        if (pixels.rgba[i] != 0) return std::nullopt;
    return "fully transparent";
}

// The catalogue the tests and the app load is the bundle the build assembled: every image of the
// source manifest is there, at the source's size, drawn.
TEST_F(CatalogueArtworkTests, EveryImageOfTheBundleIsRealPixelsOfItsManifestSize) {
    auto source = ui::AssetCatalog::load(NIMBORA_SOURCE_RESOURCES_DIR);
    auto& catalog = ui::AssetCatalog::main();
    auto names = catalog.imageNames();
    ASSERT_EQ(names, source->imageNames());
    for (const auto& name : names) {
        if (auto fault = artworkFault(catalog, name)) ADD_FAILURE() << name << ": " << *fault;
        EXPECT_EQ(catalog.image(name)->width, source->image(name)->width) << name;
        EXPECT_EQ(catalog.image(name)->height, source->image(name)->height) << name;
    }
    // Both kinds are there to be checked, every name the code can ask for among them.
    for (const auto* list : {&AssetNames::icons(), &AssetNames::illustrations()})
        for (auto name : *list) EXPECT_TRUE(std::find(names.begin(), names.end(), std::string(name)) != names.end()) << name;
}

TEST_F(CatalogueArtworkTests, EmptyMissingOrMisSizedPicturesAreCaught) {
    nimbora::testing::TemporaryDirectory folder;
    auto writePicture = [&](const std::string& file, int width, int height, double alpha) {
        render::Canvas canvas(width, height, 1);
        if (alpha > 0) canvas.fillRect({0, 0, 1, 1}, ui::RGBA{1, 0, 0, alpha});
        render::writePNG(canvas.image(), folder / file);
    };
    writePicture("shown.png", 4, 2, 1);
    writePicture("clear.png", 4, 2, 0);
    writePicture("small.png", 3, 2, 1);
    auto catalog = ui::AssetCatalog::fromJSON(R"({"images": {
        "shown": {"file": "shown.png", "scale": 2, "width": 2, "height": 1},
        "clear": {"file": "clear.png", "scale": 2, "width": 2, "height": 1},
        "small": {"file": "small.png", "scale": 2, "width": 2, "height": 1},
        "placeholder": {"width": 2, "height": 1},
        "broken": {"file": "missing.png", "scale": 2, "width": 2, "height": 1}}})",
                                              folder.path());
    struct Case {
        const char* name;
        std::optional<std::string> fault;
    };
    for (const Case& c : {Case{"shown", std::nullopt}, Case{"clear", "fully transparent"},
                          Case{"small", "3×2 pixels, the manifest says 4×2"}, Case{"placeholder", "decodes to no pixels"},
                          Case{"broken", "decodes to no pixels"}, Case{"unknown", "not in the catalogue"}})
        EXPECT_EQ(artworkFault(*catalog, c.name), c.fault) << c.name;
}

}  // namespace
}  // namespace vevizor
