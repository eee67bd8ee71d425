#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Declarative/State.hpp"
#include "Platform/Declarative/View.hpp"
#include "Widgets/DiagramPresentable.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// The drawing components of the device widgets. Each is a value of input fields whose body is built
// afresh at every drawing; they keep nothing and never fail. Every gradient runs from the
// bottom-leading to the top-trailing corner of its own frame; an empty colour list draws nothing.

// The gradient of the components: bottom-leading to top-trailing.
declarative::LinearGradient diagonalGradient(const WidgetColors& colors);

// How much of a ring or bar a progress fills: held to 0 ... 1 (NaN is 0), so a figure outside its
// range shows an empty or a whole gauge, never a negative or undefined one.
double clampedProgress(double progress);

// The filled part of a container of size `size` whose level is `value` (held to 0 ... 1), its surface
// tilted by `angleDegrees` (rising to the trailing side when positive); y points down. The outline
// runs (w, y), (w, h), (0, h), (0, y + w·t) with t = tan(angle) and y = h - (h + w·t)·value, so the
// level is exactly empty at 0 and exactly full at 1.
declarative::Path angleFillPath(declarative::CGSize size, double angleDegrees, double value);

// A ring filling clockwise from twelve o'clock: the track at 30 % opacity under the arc in the
// gradient. Square, as high as the space it is given, centred.
struct SUProgressBar {
    float progress = 0;
    declarative::Color accentColor;
    double lineWidth = 12;
    WidgetColors colors;
    declarative::View body() const;
};

// The ring with a caption and a figure in its centre.
struct SUTextProgressBar {
    float progress = 0;
    declarative::Color accentColor;
    double lineWidth = 12;
    WidgetColors gradientColors;
    std::optional<std::string> title;
    std::optional<std::string> detail;
    declarative::View body() const;
};

// A pill-shaped bar filled from the leading edge.
struct SULineProgressBar {
    declarative::Binding<float> progress = declarative::Binding<float>::constant(0);
    declarative::Color accentColor;
    double lineHeight = 12;
    WidgetColors colors;
    declarative::View body() const;
};

// A rectangle in the diagonal gradient, reaching under the safe area.
struct SUDiagonalGradientView {
    WidgetColors colors;
    declarative::View body() const;
};

// A container's fill at the figure's level in the figure's own level colours.
struct SUProgressAngleGradientView {
    std::shared_ptr<const LevelFigure> model;
    WidgetContent entry;  // carried for the caller; the drawing does not read it
    double angel = 0;     // tilt of the surface in degrees
    declarative::View body() const;
};

}  // namespace vevizor
