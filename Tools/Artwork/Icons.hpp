#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Platform/Render/Canvas.hpp"
#include "Tools/Artwork/ColorLookup.hpp"

namespace artwork {

// One picture of an icon, over a box of the image (fractions of its width and height).
struct IconLayer {
    enum class Kind { glyph, text, svg, circle, ring, square, squareRing };
    Kind kind = Kind::glyph;
    std::string source;               // the glyph's icon name, the text, or the SVG file
    std::string font;                 // a text's font family
    std::vector<std::string> colors;  // catalogue colours: one plain, two a diagonal gradient; none keeps an SVG's own
    std::array<double, 4> box{0, 0, 1, 1};
    double line = 0;    // a ring's width, or a glyph drawn as its outline: fraction of the image's height
    double radius = 0;  // a square's corner radius: fraction of the box's height
};

struct IconEntry {
    std::vector<IconLayer> layers;
    bool isTemplate = false;  // the view tints it: only its shape counts
    bool themed = false;      // an entry for N stands for the catalogue's N+"Dark" and N+"Light"
};

// The table of every catalogue image that is not an illustration (Tools/Artwork/Icons.json), each drawn
// from the Material Design icon font or a packaged SVG plus simple shapes, in catalogue colours:
//
//   "icon24PxClose":     { "glyph": "close", "color": "white", "template": true },
//   "icon40PxPlay":      { "themed": true, "layers": [ { "circle": true, "color": "backgroundOpacity50" },
//                                                      { "glyph": "play", "color": "textPrimary", "box": [0.25, 0.25, 0.5, 0.5] } ] }
//
// A layer is one of "glyph" (icon name), "text" (a few characters in the "font" family, a step's
// number), "svg" (file), "circle", "ring", "square" or "squareRing" (true), with "color" or "gradient" ([from, to], top left to bottom right), "box" [x, y, w, h],
// "line" and "radius"; an entry is one layer written inline, or "layers". In a themed entry colour
// names are those of the themed table ("textPrimary" is "darkTextPrimary" in the Dark variant), or a
// plain catalogue colour ("white") where the themed table has no such name.
class IconTable {
public:
    // Throws foundation::Error naming the entry that cannot be read.
    static IconTable load(const std::filesystem::path& file);
    static IconTable fromJSON(const std::string& text);

    // The entry that draws the catalogue image `name`, or null.
    const IconEntry* find(const std::string& name) const;
    // Draws `name` over the whole canvas; throws foundation::Error naming the image and the cause.
    void draw(const std::string& name, render::Canvas& canvas, const ColorLookup& colors) const;

    const std::map<std::string, IconEntry>& entries() const { return entries_; }

private:
    std::map<std::string, IconEntry> entries_;
};

}  // namespace artwork
