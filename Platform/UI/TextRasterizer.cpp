/*
 * Draws one text centred on a plain background and returns it as RGBA pixels with straight, not
 * premultiplied, alpha. The buffer is first filled with the background; Pango then renders the
 * text into a separate 8-bit coverage mask, and the last loop blends the text colour through that
 * mask. The font map, context and registered fonts are shared by all calls and used under one
 * lock, while the layout and description belong to a single call.
 */
#include "Platform/UI/TextRasterizer.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>
#include <pango/pangoft2.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "Platform/UI/PangoFonts.hpp"

namespace ui {

namespace {

uint8_t channel(double value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }

}  // namespace

ImagePixels rasterizeCenteredText(const std::string& text, const Font& font, const Color& textColor,
                                  const Color& background, double width, double height, double scale) {
    ImagePixels pixels;
    // Sizes are rounded to whole device pixels, and a negative size becomes 0: a width of 100.3 at
    // scale 2 gives 201.
    pixels.width = std::max(0, static_cast<int>(std::lround(width * scale)));
    pixels.height = std::max(0, static_cast<int>(std::lround(height * scale)));
    RGBA back = background.components, front = textColor.components;
    pixels.rgba.resize(static_cast<size_t>(pixels.width) * pixels.height * 4);
    for (size_t i = 0; i < pixels.rgba.size(); i += 4) {
        pixels.rgba[i] = channel(back.red);
        pixels.rgba[i + 1] = channel(back.green);
        pixels.rgba[i + 2] = channel(back.blue);
        pixels.rgba[i + 3] = channel(back.alpha);
    }
    if (text.empty() || pixels.width == 0 || pixels.height == 0) return pixels;

    // Pango and fontconfig are not safe to drive from several threads at once. One font map serves
    // the process (a font map per call leaks fontconfig's patterns); one point is one layout unit, the
    // scale goes into the font size.
    static std::mutex mutex;
    static PangoFontMap* fontMap = nullptr;
    static PangoContext* context = nullptr;
    static RegisteredFontSync fonts;
    std::lock_guard lock(mutex);
    if (!fontMap) {
        fontMap = pango_ft2_font_map_new();
        pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(fontMap), 72, 72);
        context = pango_font_map_create_context(fontMap);
    }
    fonts.update(fontMap, context);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = describePangoFont(font, scale);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));

    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    FT_Bitmap bitmap{};
    bitmap.rows = static_cast<unsigned>(pixels.height);
    bitmap.width = static_cast<unsigned>(pixels.width);
    // The pitch equals the width, so rows have no padding and coverage[i] belongs to the pixel at
    // rgba[i * 4]. FreeType's bitmap only borrows the vector's memory, so the vector must not be
    // resized before rendering ends.
    bitmap.pitch = pixels.width;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    bitmap.num_grays = 256;
    std::vector<uint8_t> coverage(static_cast<size_t>(pixels.width) * pixels.height, 0);
    bitmap.buffer = coverage.data();
    // Subtracting the logical origin centres the box itself: 120 wide in 200 pixels starts at 40.
    // Text 300 wide starts at -50, so it loses both ends equally.
    pango_ft2_render_layout(&bitmap, layout, (pixels.width - logical.width) / 2 - logical.x,
                            (pixels.height - logical.height) / 2 - logical.y);

    for (size_t i = 0; i < coverage.size(); ++i) {
        double a = coverage[i] / 255.0 * front.alpha;
        if (a <= 0) continue;
        uint8_t* p = &pixels.rgba[i * 4];
        double under = p[3] / 255.0;
        // Source-over blending; out is at least a, which is above 0 here, so mix never divides by
        // zero. Black at alpha 0.5 with full coverage over opaque white gives out = 1 and a
        // channel of 0.5, stored as 128.
        double out = a + under * (1 - a);
        auto mix = [&](double f, uint8_t b) { return channel((f * a + b / 255.0 * under * (1 - a)) / out); };
        p[0] = mix(front.red, p[0]);
        p[1] = mix(front.green, p[1]);
        p[2] = mix(front.blue, p[2]);
        p[3] = channel(out);
    }
    pango_font_description_free(description);
    g_object_unref(layout);
    return pixels;
}

}  // namespace ui
