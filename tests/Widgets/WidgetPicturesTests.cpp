#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "Platform/Render/DeclarativeRenderer.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Widgets/FamilyViews.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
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

bool isPlainPlate(const WidgetType& type, WidgetSize size) {
    if (type.kind() == WidgetKind::motivation) return size == WidgetSize::small;
    if (auto quote = type.as<QuoteWidgetModel>()) {
        if (size == WidgetSize::small) return quote->type == QuoteType::one || quote->type == QuoteType::two;
        if (size == WidgetSize::large) return quote->type == QuoteType::five;
    }
    return false;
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
            // A few designs are a plain plate by their tables: no text of their own (font size 0)
            // over no picture, or the large fifth quote's claret alone. They stay exactly plain.
            if (isPlainPlate(type, size))
                EXPECT_EQ(inkedPixels(image), 0u) << name;
            else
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

// Every design's title key is in the app's strings table, spelt as the widgets look it up, with the
// English text the widgets fall back to. The table is copied with each text replaced by its key, so a
// key the table lacks (or a misspelt one) shows as the fallback instead of the key.
TEST(WidgetPicturesTests, theAppsTableHasEveryWidgetTitleWithItsFallback) {
    std::map<std::string, std::string> table;
    {
        std::ifstream file(std::filesystem::path(NIMBORA_RESOURCES_DIR) / "en.lproj" / "Localizable.strings");
        const std::regex row(R"re(^"([^"]+)"\s*=\s*"((?:[^"\\]|\\.)*)";)re");
        std::smatch match;
        for (std::string line; std::getline(file, line);)
            if (std::regex_search(line, match, row)) table[match[1]] = match[2];
    }
    ASSERT_FALSE(table.empty());
    nimbora::testing::TemporaryEnvironment device;
    std::vector<std::string> fallbacks;
    for (const WidgetType& type : allWidgetTypes()) fallbacks.push_back(type.title());

    nimbora::testing::TemporaryDirectory resources;
    std::filesystem::create_directories(resources / "en.lproj");
    {
        std::ofstream marked(resources / "en.lproj" / "Localizable.strings");
        for (const auto& [key, text] : table) marked << '"' << key << "\" = \"<" << key << ">\";\n";
    }
    auto env = foundation::environment();
    env.resourcesDirectory = resources.path();
    foundation::setEnvironment(env);
    auto types = allWidgetTypes();
    for (size_t i = 0; i < types.size(); ++i) {
        std::string design = std::string(jsonKey(types[i].kind())) + " " + types[i].styleRawValue();
        std::string title = types[i].title();
        if (fallbacks[i].empty()) {
            EXPECT_EQ(title, "") << design;
            continue;
        }
        if (title.size() < 3 || title.front() != '<' || title.back() != '>') {
            ADD_FAILURE() << design << " falls back to \"" << title << "\"";
            continue;
        }
        auto key = title.substr(1, title.size() - 2);
        EXPECT_EQ(table[key], fallbacks[i]) << design << " " << key;
    }
}

}  // namespace
}  // namespace vevizor
