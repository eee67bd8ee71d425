#pragma once

#include <optional>

#include "Platform/Declarative/Layout.hpp"
#include "Platform/Render/Canvas.hpp"

namespace render {

// Draws a laid-out declarative tree in the canvas's current coordinates (the tree's root space).
// Shadows are cast by the outlines of the shapes and the frames of the texts and images below the
// modifier; image cap insets stretch the whole image.
void drawDeclarative(Canvas& canvas, const declarative::LaidOutNode& tree);

// The view laid out in a `size` area and drawn at `scale` (0: the environment's display scale).
Canvas renderDeclarative(const declarative::View& view, CGSize size, const declarative::EnvironmentValues& environment = {},
                         double scale = 0, std::optional<ui::RGBA> background = std::nullopt);

// Lets drawings of UI view trees show what hosting views host (their last laid-out tree).
void addDeclarativeContentPainter();

}  // namespace render
