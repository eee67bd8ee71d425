#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Render/DeclarativeRenderer.hpp"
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
}

}  // namespace
}  // namespace vevizor
