#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Render/Canvas.hpp"

namespace artwork {

// Packaged artwork drawn into a canvas rectangle (user space, through the canvas's transform) at the
// canvas's pixel density. The picture is rasterised on a surface of its own and handed to the canvas
// as an image, so nothing here needs the canvas's insides.

// An SVG file fitted into `rect` (aspect kept, centred). With `tint`, only the picture's alpha is kept
// and painted with that paint (how symbolic icons are recoloured). Throws foundation::Error when the
// file is missing or not an SVG.
void drawSvg(render::Canvas& canvas, const std::filesystem::path& file, const render::CGRect& rect,
             std::optional<render::Paint> tint = std::nullopt);

// One glyph (UTF-8 text, usually one character of an icon font) of `font` ("Family [Style]", as
// Pango reads a font's name: "Material Design Icons", "Manrope Bold") scaled so that its em fills
// `rect`'s height, its ink centred in `rect`, painted with `paint`. With `outlineWidth` > 0 (points),
// the glyph's outline is stroked at that width instead of filled. Throws foundation::Error when the
// font has no glyph for the text (Pango fell back to another font, or nothing was drawn).
void drawGlyph(render::Canvas& canvas, const std::string& font, const std::string& text,
               const render::CGRect& rect, const render::Paint& paint, double outlineWidth = 0);

}  // namespace artwork
