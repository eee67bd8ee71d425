#pragma once

// Pango over fontconfig, shared by the measurer, the rasterizer and the renderer so that all three
// ask for the same faces. Included only by sources that link Pango (ui, render).

#include <pango/pango.h>

#include <string>

#include "Platform/UI/Font.hpp"

namespace ui {

// The description a font is laid out with, at `font.pointSize × scale` layout units. Free it with
// pango_font_description_free.
PangoFontDescription* describePangoFont(const Font& font, double scale = 1);

// The OpenType features a font asks for beyond its description (tabular figures), as an attribute
// for the layout's attribute list; none when it asks for none.
PangoAttribute* pangoFontFeatures(const Font& font);

// Keeps a font map in step with FontRegistry: files registered since the last call become visible
// to it. Call with the map's own lock held.
class RegisteredFontSync {
public:
    void update(PangoFontMap* fontMap, PangoContext* context);

private:
    int generation_ = -1;
    size_t filesLoaded_ = 0;
};

}  // namespace ui
