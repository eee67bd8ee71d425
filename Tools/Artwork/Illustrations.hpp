#pragma once

#include <string>

#include "Platform/Render/Canvas.hpp"
#include "Tools/Artwork/ColorLookup.hpp"

namespace artwork {

// Draws the illustration `name` over the whole canvas (the manifest's size in points, at the bundle's
// scale) from the palette in `colors`. Returns false for a name it does not know.
bool drawIllustration(const std::string& name, render::Canvas& canvas, const ColorLookup& colors);

}  // namespace artwork
