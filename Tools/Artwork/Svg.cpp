/*
 * Rasterises SVG files and single glyphs with librsvg, Pango and Cairo and paints them on a
 * canvas. Both drawing functions take the same path: surfaceFor makes a transparent surface at the
 * canvas's pixel density, the library draws on it, straightPixels converts the result and
 * paintInto hands it to the canvas. A failure to load or draw throws before the canvas is touched.
 */
#include "Tools/Artwork/Svg.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Platform/Foundation/Error.hpp"

namespace artwork {
namespace {

foundation::Error artworkError(const std::string& what) { return foundation::Error("Artwork", 1, what); }

// Cairo counts references and a context holds its own on its surface, so the two handles may be
// released in either order.
struct SurfaceCloser {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextCloser {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using SurfaceHandle = std::unique_ptr<cairo_surface_t, SurfaceCloser>;
using ContextHandle = std::unique_ptr<cairo_t, ContextCloser>;

// How many device pixels one user-space point of `canvas` covers on each axis.
std::pair<double, double> pixelsPerPoint(const render::Canvas& canvas) {
    // The lengths of the two transformed unit vectors give the scale, so a rotation leaves it
    // alone. A transform that enlarges 3 times on a canvas of scale 2 gives 6 on both axes.
    ui::AffineTransform t = canvas.currentTransform();
    double sx = std::hypot(t.a, t.b) * canvas.scale();
    double sy = std::hypot(t.c, t.d) * canvas.scale();
    // Keeps a collapsed axis above zero, so callers get a positive density.
    return {std::max(sx, 1e-6), std::max(sy, 1e-6)};
}

// Straight RGBA of a premultiplied ARGB32 surface.
ui::ImagePixels straightPixels(cairo_surface_t* surface) {
    // Cairo may still hold drawing back; the pixels may be read directly only after a flush.
    cairo_surface_flush(surface);
    ui::ImagePixels pixels;
    pixels.width = cairo_image_surface_get_width(surface);
    pixels.height = cairo_image_surface_get_height(surface);
    pixels.rgba.resize(size_t(pixels.width) * size_t(pixels.height) * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo decides how many bytes a row takes, so rows are found by the stride and not by the
    // width.
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixels.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        uint8_t* out = pixels.rgba.data() + size_t(y) * size_t(pixels.width) * 4;
        for (int x = 0; x < pixels.width; ++x) {
            // ARGB32 is a 32-bit word in the machine's own byte order with alpha in the top byte.
            // Shifting the whole word therefore works on any machine, where reading single bytes
            // would not.
            uint32_t argb = row[x];
            uint32_t a = argb >> 24;
            // Divides the alpha out again, rounded to nearest: a stored 64 under alpha 128 gives
            // (64 * 255 + 64) / 128 = 128. Alpha 0 has no colour to recover and must not be
            // divided by; the cap keeps a channel larger than its alpha within a byte.
            auto unpremultiply = [a](uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
            out[x * 4 + 0] = uint8_t(unpremultiply((argb >> 16) & 0xFF));
            out[x * 4 + 1] = uint8_t(unpremultiply((argb >> 8) & 0xFF));
            out[x * 4 + 2] = uint8_t(unpremultiply(argb & 0xFF));
            out[x * 4 + 3] = uint8_t(a);
        }
    }
    return pixels;
}

// A transparent surface of the pixels `rect` covers on `canvas`.
SurfaceHandle surfaceFor(const render::Canvas& canvas, const render::CGRect& rect) {
    auto [sx, sy] = pixelsPerPoint(canvas);
    // Rounds up so that no part of a pixel is lost. The small subtraction stops floating-point
    // noise from adding a pixel: 100.0000000001 stays 100. An empty rectangle still gets one
    // pixel.
    int width = std::max(1, int(std::ceil(rect.size.width * sx - 1e-6)));
    int height = std::max(1, int(std::ceil(rect.size.height * sy - 1e-6)));
    SurfaceHandle surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports a failure through the status of the surface it returns, not through a null
    // pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw artworkError("cannot make a surface of " + std::to_string(width) + " x " + std::to_string(height));
    return surface;
}

void paintInto(render::Canvas& canvas, const ui::ImagePixels& pixels, const render::CGRect& rect,
               const std::optional<render::Paint>& tint) {
    if (tint) canvas.drawTemplateImage(pixels, rect, *tint);
    else canvas.drawImage(pixels, rect);
}

bool hasInk(const ui::ImagePixels& pixels) {
    // Starts at 3 and steps by 4 to visit the alpha bytes only; the colour of a pixel with alpha 0
    // would not show.
    for (size_t i = 3; i < pixels.rgba.size(); i += 4)
        if (pixels.rgba[i] != 0) return true;
    return false;
}

// Whether every run of the layout is set in `family` (Pango falls back to another font for a
// character the family lacks, which would put a letter where an icon belongs).
bool drawnInFamily(PangoLayout* layout, const std::string& family) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    bool inFamily = true;
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        // Pango marks the end of a line with a null run. In a do-while loop, continue goes to the
        // condition, so the iterator still moves on.
        if (!run) continue;
        PangoFontDescription* description = pango_font_describe(run->item->analysis.font);
        const char* name = pango_font_description_get_family(description);
        // The name belongs to the description, so it is compared before the description is freed.
        // Case is ignored.
        if (!name || g_ascii_strcasecmp(name, family.c_str()) != 0) inFamily = false;
        pango_font_description_free(description);
    } while (inFamily && pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    return inFamily;
}

}  // namespace

void drawSvg(render::Canvas& canvas, const std::filesystem::path& file, const render::CGRect& rect,
             std::optional<render::Paint> tint) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
    if (!handle) {
        // The text is copied out before the GError that owns it is freed.
        std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw artworkError("cannot read the SVG " + file.string() + ": " + message);
    }
    // From here on the handle is released on every way out, the throw below included.
    std::unique_ptr<RsvgHandle, void (*)(gpointer)> owner(handle, g_object_unref);
    SurfaceHandle surface = surfaceFor(canvas, rect);
    ContextHandle context(cairo_create(surface.get()));
    // The viewport is in the surface's pixels, not in canvas points, because the context has no
    // scale of its own.
    RsvgRectangle viewport{0, 0, double(cairo_image_surface_get_width(surface.get())),
                           double(cairo_image_surface_get_height(surface.get()))};
    // Fits the document's own size or view box into the viewport, aspect kept.
    if (!rsvg_handle_render_document(handle, context.get(), &viewport, &error)) {
        std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw artworkError("cannot draw the SVG " + file.string() + ": " + message);
    }
    paintInto(canvas, straightPixels(surface.get()), rect, tint);
}

void drawGlyph(render::Canvas& canvas, const std::string& font, const std::string& text,
               const render::CGRect& rect, const render::Paint& paint, double outlineWidth) {
    SurfaceHandle surface = surfaceFor(canvas, rect);
    double pixelWidth = cairo_image_surface_get_width(surface.get());
    double pixelHeight = cairo_image_surface_get_height(surface.get());
    ContextHandle context(cairo_create(surface.get()));
    PangoLayout* layout = pango_cairo_create_layout(context.get());
    // Releases the layout when one of the checks below throws.
    std::unique_ptr<PangoLayout, void (*)(gpointer)> owner(layout, g_object_unref);
    // "Family [Style]", as Pango reads a font's name ("Manrope Bold").
    PangoFontDescription* description = pango_font_description_from_string(font.c_str());
    // This pointer reaches into the description, which is freed a few lines down, so the family is
    // copied into a string.
    const char* familyName = pango_font_description_get_family(description);
    std::string family = familyName ? familyName : "";
    // Pango counts in 1/PANGO_SCALE of a pixel, and the absolute size replaces any size in the
    // font's name. A surface 40 pixels high gives an em of 40 pixels.
    pango_font_description_set_absolute_size(description, pixelHeight * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text.c_str(), -1);
    // Three ways to miss the glyph: the name holds no family, no font has the character, or
    // another family stepped in for it.
    if (family.empty() || pango_layout_get_unknown_glyphs_count(layout) > 0 || !drawnInFamily(layout, family))
        throw artworkError("the font \"" + font + "\" has no glyph for \"" + text + "\"");

    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    if (ink.width <= 0 || ink.height <= 0) throw artworkError("the glyph \"" + text + "\" of \"" + font + "\" has no ink");
    // The ink's offset is measured from the layout's corner and is taken off again when the text
    // is placed. On a surface 40 wide, ink 20 wide that starts at 3 puts the layout at 10 - 3 = 7,
    // so the ink covers 10 to 30.
    double inkX = double(ink.x) / PANGO_SCALE, inkY = double(ink.y) / PANGO_SCALE;
    double inkW = double(ink.width) / PANGO_SCALE, inkH = double(ink.height) / PANGO_SCALE;
    cairo_move_to(context.get(), (pixelWidth - inkW) / 2 - inkX, (pixelHeight - inkH) / 2 - inkY);
    // The white is only a carrier: the paint is passed on as the tint, so what counts from this
    // drawing is its alpha.
    cairo_set_source_rgba(context.get(), 1, 1, 1, 1);
    if (outlineWidth > 0) {
        // The outline's width is given in points while the surface is in pixels, so it is scaled
        // by the mean of the two axes: 2 points at densities 2 and 4 make a line of 6 pixels.
        auto [sx, sy] = pixelsPerPoint(canvas);
        pango_cairo_layout_path(context.get(), layout);
        cairo_set_line_width(context.get(), outlineWidth * (sx + sy) / 2);
        cairo_set_line_join(context.get(), CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(context.get());
    } else {
        pango_cairo_show_layout(context.get(), layout);
    }
    ui::ImagePixels pixels = straightPixels(surface.get());
    // The extents are measurements of the font; this looks at what was really painted.
    if (!hasInk(pixels)) throw artworkError("the glyph \"" + text + "\" of \"" + font + "\" drew nothing");
    paintInto(canvas, pixels, rect, paint);
}

}  // namespace artwork
