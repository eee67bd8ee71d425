#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Platform/Render/DeclarativeRenderer.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Widgets/FamilyViews.hpp"
#include "WidgetViewTestSupport.hpp"

namespace vevizor {
namespace {

// Counts the pixels that differ from the plate's corner colour: a design that drew nothing over its
// background (a missing colour, image or font) has none.
size_t inkedPixels(const ui::ImagePixels& image) {
    auto at = [&](int x, int y) { return &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4]; };
    const uint8_t* corner = at(image.width / 2, 0);
    size_t inked = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = at(x, y);
            int difference = std::abs(p[0] - corner[0]) + std::abs(p[1] - corner[1]) + std::abs(p[2] - corner[2]);
            if (difference > 48) ++inked;
        }
    return inked;
}

// Every kind and style in every family, drawn as the home screen shows it (its size on a 390-point
// phone, scale 2) on the fixed device and clock, into widget-pictures/ of the build folder.
TEST(WidgetPicturesTests, everyDesignDrawsSomethingInEveryFamily) {
    auto device = testing::widgetDevice();
    const auto missesBefore = ui::AssetCatalog::main().misses().size();
    const std::filesystem::path folder = NIMBORA_WIDGET_PICTURES_DIR;
    std::filesystem::create_directories(folder);
    int index = 0;
    for (const WidgetType& type : allWidgetTypes()) {
        ++index;
        for (WidgetSize size : allWidgetSizes) {
            WidgetContent content{foundation::Date::now(), type};
            auto area = testing::widgetSizeOnScreen(size);
            auto canvas = render::renderDeclarative(widgetView(content, size), area, testing::widgetEnvironment(size), 2);
            auto image = canvas.image();
            // Numbered so that name order is design order, small to large.
            std::string number = std::to_string(1000 + index * 3 + static_cast<int>(size)).substr(1);
            std::string name = number + "-" + std::string(jsonKey(type.kind())) + "-" + type.styleRawValue() + "-" +
                               testing::sizeName(size);
            EXPECT_EQ(image.width, static_cast<int>(area.width * 2)) << name;
            EXPECT_GT(inkedPixels(image), static_cast<size_t>(image.width * image.height / 500)) << name;
            render::writePNG(image, folder / (name + ".png"));
        }
    }
    // Every colour and image a design names is in the catalogue.
    auto misses = ui::AssetCatalog::main().misses();
    EXPECT_EQ(std::vector<std::string>(misses.begin() + static_cast<long>(missesBefore), misses.end()),
              std::vector<std::string>{});
}

// The colours, images and fonts the widget designs name, in the app's catalogue.
TEST(WidgetPicturesTests, theCatalogueHasEveryNameTheDesignsUse) {
    auto device = testing::widgetDevice();
    const auto& catalogue = ui::AssetCatalog::main();
    for (const char* name :
         {"amber", "azure", "azureThree", "barbiePink", "black", "black20", "black50", "brown", "burgundy", "cerulean",
          "claret", "dark", "darkBrown50", "darkPink", "darkSkyBlue", "darkTwo", "dirtyBlue", "greyishTeal",
          "lightishBlue", "lightishBlueTwo", "maize", "offWhite", "orangered", "paleBrown", "pink", "purpleishBlue",
          "purpleyGrey", "putty", "red", "stone", "sunflowerYellow", "tangerine", "white", "white10", "white20",
          "white50", "wintergreen"})
        EXPECT_TRUE(catalogue.color(name)) << name;
    for (const char* name : {"batteryIcon", "batteryIconWhite", "widgetBatteryIcon", "iconOutlineSun", "iconOutlineMoon",
                             "iconOutlineCalendar"})
        EXPECT_TRUE(catalogue.image(name)) << name;
    auto fonts = catalogue.fontNames();
    for (const char* name : {"AbrilFatface-Regular", "BadScript-Regular", "Cormorant-Bold", "Kalam-Bold", "Norican-Regular",
                             "Pacifico-Regular", "Poppins-Bold", "Poppins-ExtraBold", "SFCompactDisplay-Bold",
                             "SFUIDisplay-Heavy", "Sansita-BoldItalic", "SedgwickAve-Regular", "Volkhov-Bold",
                             "SF UI Display Heavy"})
        EXPECT_NE(std::find(fonts.begin(), fonts.end(), name), fonts.end()) << name;
}

// The app's strings table gives every design the title the widgets fall back to.
TEST(WidgetPicturesTests, theAppsTableHasEveryWidgetTitle) {
    std::vector<std::string> fallbacks;
    for (const WidgetType& type : allWidgetTypes()) fallbacks.push_back(type.title());
    auto device = testing::widgetDevice();
    auto types = allWidgetTypes();
    for (size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ(types[i].title(), fallbacks[i]) << jsonKey(types[i].kind()) << " " << types[i].styleRawValue();
}

}  // namespace
}  // namespace vevizor
