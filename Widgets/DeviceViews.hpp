#pragma once

#include <memory>

#include "Widgets/DeviceSystemModel.hpp"
#include "Widgets/ProgressViews.hpp"

namespace vevizor {

// The battery, storage and memory views of the device widgets. Figures are read from the model each
// time a body is built; texts are white in the system font unless a field says otherwise.

// The white pair: white at both ends.
WidgetColors whitePair();

// A ring of the battery level with the battery glyph in the gradient at its centre.
struct SUBatteryProgressView {
    std::shared_ptr<DeviceSystemModel> model;
    WidgetColors gradientColors;
    double lineWidth = 12;
    declarative::View body() const;
};

// The title over the ring, the percentage at the trailing edge.
struct SUBatterySmallView {
    std::shared_ptr<DeviceSystemModel> model;
    WidgetColors gradientColors;
    double lineWidth = 12;
    declarative::View body() const;
};

// The ring on the left; the title and a large percentage on the right.
struct SUBatteryMediumView {
    std::shared_ptr<DeviceSystemModel> model;
    WidgetColors gradientColors;
    double lineWidth = 26;
    declarative::View body() const;
};

// The widget fills up to the battery level in the level's colours, a large percentage over it
// (the number over the percent sign when `isVerticaly`).
struct SUBatteryFillViewOne {
    WidgetContent entry;
    std::shared_ptr<DeviceSystemModel> model;
    double angel = 0;
    bool isVerticaly = false;
    declarative::View body() const;
};

// The level fill with the title, a small percentage and the battery glyph.
struct SUBatteryFillViewThree {
    std::shared_ptr<DeviceSystemModel> model;
    double angel = 0;
    WidgetContent entry;
    declarative::View body() const;
};

// One storage figure: its amount and caption over a bar.
struct SUStorageLineView {
    std::shared_ptr<const LevelFigure> model;
    WidgetColors gradientColors;
    declarative::Color textDetailColor;
    declarative::View body() const;
};

// The free line over the used line, under the storage title.
struct SUSmallStorageView {
    std::shared_ptr<DeviceSystemModel> model;
    WidgetColors gradientColors;
    declarative::Color textDetailColor;
    declarative::View body() const;
};

// A ring of used storage beside the free and used lines.
struct SUMediumStorageView {
    std::shared_ptr<DeviceSystemModel> model;
    WidgetColors gradientColors;
    declarative::Color textDetailColor;
    declarative::View body() const;
};

// The storage row above the battery row; all white unless given colours.
struct SULargeStorageView {
    std::shared_ptr<DeviceSystemModel> model = std::make_shared<DeviceSystemModel>();
    WidgetColors gradientColors = whitePair();
    WidgetColors batteryGradientedColors = whitePair();
    declarative::Color textDetailColor = declarative::Color::whiteColor();
    declarative::View body() const;
};

// Battery, brightness, used storage and memory as captioned rings, two by two.
struct SUStorageLargeFourView {
    std::shared_ptr<DeviceSystemModel> model;
    WidgetContent entry;  // carried; the drawing does not read it
    WidgetColors batteryGradientColors = greenGradient();
    WidgetColors brightnessGradientColors = yellowGradient();
    WidgetColors storageGradientColors = redGradient();
    WidgetColors memoryGradientColors = blueGradient();
    double lineWidth = 16;
    declarative::View body() const;
};

}  // namespace vevizor
