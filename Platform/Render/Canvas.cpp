/*
 * Draws paths, gradients, images, shadows, blurs and text into an in-memory cairo ARGB32 surface,
 * and converts between such surfaces, straight-alpha pixels and PNG bytes. Callers work in points:
 * the constructor puts the canvas scale into the cairo matrix, while shadows and blurs work out
 * device pixels for themselves because they touch pixel memory. Text goes through one Pango engine
 * shared by the process and guarded by a lock, and large surfaces are recycled through a pool kept
 * per thread. Saves need matching restores, and a layer that was begun needs one of the three
 * layer endings.
 */
#include "Platform/Render/Canvas.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/UI/PangoFonts.hpp"

namespace render {

namespace {


// Cairo's ARGB32 is premultiplied, one native-endian 32-bit word per pixel.
cairo_surface_t* surfaceFromPixels(const ui::ImagePixels& pixels) {
    // A width or height of zero still gets one pixel, so an empty image becomes a small
    // transparent surface that callers can use and destroy like another.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(pixels.width, 1),
                                                          std::max(pixels.height, 1));
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // With fewer bytes than the stated size needs, the surface stays transparent instead of the
    // loop reading past the end of the vector.
    if (pixels.rgba.size() < static_cast<size_t>(pixels.width) * pixels.height * 4) {
        cairo_surface_mark_dirty(surface);
        return surface;
    }
    for (int y = 0; y < pixels.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        const uint8_t* source = &pixels.rgba[static_cast<size_t>(y) * pixels.width * 4];
        for (int x = 0; x < pixels.width; ++x) {
            uint32_t a = source[x * 4 + 3];
            // Adding 127 before dividing rounds to the nearest value: a channel of 200 at alpha
            // 128 gives (25600 + 127) / 255 = 100.
            auto pre = [&](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(source[x * 4]) << 16) | (pre(source[x * 4 + 1]) << 8) | pre(source[x * 4 + 2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The reverse of surfaceFromPixels. It reads each pixel as a 32-bit word with alpha on top, so the
// surface must be ARGB32; decodePNG converts other formats before calling it.
ui::ImagePixels pixelsFromSurface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    ui::ImagePixels pixels;
    pixels.width = cairo_image_surface_get_width(surface);
    pixels.height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    pixels.rgba.resize(static_cast<size_t>(pixels.width) * pixels.height * 4);
    for (int y = 0; y < pixels.height; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* out = &pixels.rgba[static_cast<size_t>(y) * pixels.width * 4];
        for (int x = 0; x < pixels.width; ++x) {
            uint32_t word = row[x];
            uint32_t a = word >> 24;
            // Undoes the premultiplication, rounded and capped at 255. The trip is not exact: 200
            // at alpha 128 was stored as 100 and returns as (25500 + 64) / 128 = 199. At alpha 0
            // the colour is already lost, so the result is 0 and no division takes place.
            auto straight = [&](uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
            out[x * 4] = static_cast<uint8_t>(straight((word >> 16) & 0xFF));
            out[x * 4 + 1] = static_cast<uint8_t>(straight((word >> 8) & 0xFF));
            out[x * 4 + 2] = static_cast<uint8_t>(straight(word & 0xFF));
            out[x * 4 + 3] = static_cast<uint8_t>(a);
        }
    }
    return pixels;
}

// Cairo delivers an encoded PNG in pieces; each call adds its piece to the vector passed as the
// closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Reading position for readBytes. It borrows the vector, which has to stay alive and unchanged
// until cairo has finished decoding.
struct ReadCursor {
    const std::vector<uint8_t>* bytes;
    size_t offset = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* cursor = static_cast<ReadCursor*>(closure);
    // The offset moves only after this check has passed, so it stays within the vector and the
    // unsigned subtraction cannot wrap. A truncated PNG ends here, and decodePNG sees the error in
    // the surface's status.
    if (cursor->bytes->size() - cursor->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cursor->bytes->data() + cursor->offset, length);
    cursor->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

std::vector<uint8_t> surfacePNG(cairo_surface_t* surface) {
    std::vector<uint8_t> bytes;
    cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    return bytes;
}

void setColor(cairo_t* cr, const ui::RGBA& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

// The caller owns the pattern returned and must destroy it. Stop locations are clamped to 0…1, so
// a location of 1.2 lands on the end point.
cairo_pattern_t* gradientPattern(const LinearGradient& gradient) {
    cairo_pattern_t* pattern =
        cairo_pattern_create_linear(gradient.start.x, gradient.start.y, gradient.end.x, gradient.end.y);
    for (const GradientStop& stop : gradient.stops)
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(stop.location, 0.0, 1.0), stop.color.red,
                                          stop.color.green, stop.color.blue, stop.color.alpha);
    // Past the start and end points the outermost colours continue, so a shape larger than the
    // gradient's line is still painted to its edges.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    return pattern;
}

// Makes a paint the context's source for the next fill, stroke or mask. Gradient and tile
// coordinates are in the user space in force at this call, so the transform has to be set up
// beforehand. A paint with nothing to show becomes a transparent source, and the drawing that
// follows leaves no mark.
void setPaint(cairo_t* cr, const Paint& paint) {
    if (const auto* color = std::get_if<ui::RGBA>(&paint)) {
        setColor(cr, *color);
        return;
    }
    if (const auto* gradient = std::get_if<LinearGradient>(&paint)) {
        if (gradient->stops.empty()) {
            cairo_set_source_rgba(cr, 0, 0, 0, 0);
            return;
        }
        cairo_pattern_t* pattern = gradientPattern(*gradient);
        cairo_set_source(cr, pattern);
        // The context holds its own reference to the source, so this gives up just the local one.
        cairo_pattern_destroy(pattern);
        return;
    }
    const auto& tiled = std::get<ImagePattern>(paint);
    if (!tiled.image || tiled.image->width <= 0 || tiled.image->height <= 0 || tiled.tile.width() <= 0 ||
        tiled.tile.height() <= 0) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        return;
    }
    cairo_surface_t* surface = surfaceFromPixels(*tiled.image);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t matrix;
    // A pattern matrix leads from user space to image pixels, the opposite way from a drawing
    // transform. For a 20 pixel wide image on a tile 10 points wide starting at x = 5, the scale
    // is 2 and the shift -5: x = 5 reads pixel 0 and x = 15 reads pixel 20, where the repetition
    // starts again.
    cairo_matrix_init_scale(&matrix, tiled.image->width / tiled.tile.width(), tiled.image->height / tiled.tile.height());
    cairo_matrix_translate(&matrix, -tiled.tile.minX(), -tiled.tile.minY());
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
}

// Replaces the context's current path and leaves the new one there for the caller to fill, stroke,
// clip or measure. Points pass through the matrix in force now, so changing the transform
// afterwards does not move the path.
void tracePath(cairo_t* cr, const ui::BezierPath& path) {
    cairo_new_path(cr);
    for (const auto& element : path.elements) {
        using Op = ui::BezierPath::Op;
        switch (element.op) {
            case Op::move: cairo_move_to(cr, element.points[0].x, element.points[0].y); break;
            case Op::line: cairo_line_to(cr, element.points[0].x, element.points[0].y); break;
            case Op::quadCurve: {
                // Cairo draws cubics only: raise the quadratic's degree.
                double x0 = 0, y0 = 0;
                // A quadratic needs a start point; when the path has none yet, the origin stands
                // in for it.
                if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x0, &y0);
                CGPoint c = element.points[0], e = element.points[1];
                // Each cubic control point lies two thirds of the way from an end point to the
                // quadratic's control point. With start 0, control 3 and end 6 on one axis, they
                // come out at 2 and 4.
                cairo_curve_to(cr, x0 + 2.0 / 3 * (c.x - x0), y0 + 2.0 / 3 * (c.y - y0), e.x + 2.0 / 3 * (c.x - e.x),
                               e.y + 2.0 / 3 * (c.y - e.y), e.x, e.y);
                break;
            }
            case Op::curve:
                cairo_curve_to(cr, element.points[0].x, element.points[0].y, element.points[1].x, element.points[1].y,
                               element.points[2].x, element.points[2].y);
                break;
            // If the path already has a current point, cairo joins it to the start of the arc with
            // a straight line.
            case Op::arc:
                // Angles grow clockwise on a screen whose y axis points down, in both systems.
                if (element.clockwise)
                    cairo_arc(cr, element.points[0].x, element.points[0].y, element.radius, element.startAngle,
                              element.endAngle);
                else
                    cairo_arc_negative(cr, element.points[0].x, element.points[0].y, element.radius,
                                       element.startAngle, element.endAngle);
                break;
            case Op::close: cairo_close_path(cr); break;
        }
    }
}

// Replaces the current path by the part of its flattened length between `from` and `to` (0…1).
void trimCurrentPath(cairo_t* cr, double from, double to) {
    // Turns the path into straight segments with their lengths, empties the context's path, then
    // adds back the pieces that lie within the range. Two joined lines of 10 each, trimmed from
    // 0.25 to 0.75, keep the stretch from 5 to 15: the second half of the first line and the first
    // half of the second.
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    struct Segment {
        double x0, y0, x1, y1, length;
        bool starts;  // first segment of a subpath
    };
    std::vector<Segment> segments;
    double total = 0, startX = 0, startY = 0, x = 0, y = 0;
    // Set by a move and cleared by the first segment after it, so the second loop knows where a
    // new subpath begins.
    bool fresh = true;
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t* d = &flat->data[i];
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                x = startX = d[1].point.x, y = startY = d[1].point.y;
                fresh = true;
                break;
            case CAIRO_PATH_LINE_TO:
            case CAIRO_PATH_CLOSE_PATH: {
                // Closing a subpath counts as a segment back to its start, so the closing edge has
                // its share of the length. The rebuilt path is made of moves and lines only, so a
                // trimmed outline ends in line caps even where it was closed before.
                double nx = d->header.type == CAIRO_PATH_LINE_TO ? d[1].point.x : startX;
                double ny = d->header.type == CAIRO_PATH_LINE_TO ? d[1].point.y : startY;
                double length = std::hypot(nx - x, ny - y);
                segments.push_back({x, y, nx, ny, length, fresh});
                total += length;
                fresh = false;
                x = nx, y = ny;
                break;
            }
            case CAIRO_PATH_CURVE_TO: break;  // a flat path has none
        }
    }
    cairo_path_destroy(flat);
    cairo_new_path(cr);
    // The old path is gone by now, so a path without length or an empty range leaves nothing to
    // stroke.
    if (total <= 0 || to <= from) return;
    // Lengths run on through the subpaths in order, so the range is a share of the whole path and
    // not of each subpath separately.
    double begin = from * total, end = to * total, walked = 0;
    bool drawing = false;
    for (const Segment& segment : segments) {
        double a = walked, b = walked + segment.length;
        walked = b;
        // A new subpath has to begin with a move, or a line would be drawn across the gap from the
        // previous one.
        if (segment.starts) drawing = false;
        // Skipping segments of no length also keeps the division in `point` away from zero.
        if (b < begin || a > end || segment.length <= 0) continue;
        auto point = [&](double at) {
            // Turns a distance along the whole path into a position on this segment: on one that
            // runs from 10 to 30, a distance of 15 gives t = 0.25.
            double t = std::clamp((at - a) / segment.length, 0.0, 1.0);
            return CGPoint{segment.x0 + t * (segment.x1 - segment.x0), segment.y0 + t * (segment.y1 - segment.y0)};
        };
        CGPoint p0 = point(std::max(a, begin)), p1 = point(std::min(b, end));
        if (!drawing) cairo_move_to(cr, p0.x, p0.y);
        cairo_line_to(cr, p1.x, p1.y);
        drawing = true;
    }
}

// Three passes of a running-sum box blur along rows then columns of a premultiplied ARGB32 region.
// The four channels of a line are summed side by side, so each pixel is read and written once a pass.
void boxBlur(unsigned char* data, int stride, int x0, int y0, int width, int height, int radius) {
    // The region must lie inside the surface, since the coordinates are not checked here: blur
    // clamps its rectangle first and castShadow passes its whole surface. A radius of 0 leaves the
    // pixels as they are.
    if (radius <= 0 || width <= 0 || height <= 0) return;
    // Holds the unblurred copy of the line being worked on, long enough for a row or a column.
    // Results are written over the surface while the window still needs the old values of pixels
    // behind it.
    std::vector<uint32_t> line(static_cast<size_t>(std::max(width, height)));
    const long window = 2 * radius + 1;
    auto channel = [](uint32_t pixel, int shift) { return static_cast<long>((pixel >> shift) & 0xFF); };
    // Rounds to the nearest value: with a window of 3, a sum of 10 gives 3 and a sum of 11 gives
    // 4. Plain truncation would darken the picture a little with each pass.
    auto average = [&](long sum) { return static_cast<uint32_t>((sum + window / 2) / window); };
    // One line of `length` pixels `step` apart from `first`; beyond its ends its end pixels repeat.
    auto pass = [&](uint32_t* first, size_t step, int length) {
        const int last = length - 1;
        for (int k = 0; k < length; ++k) line[k] = first[k * step];
        long b = 0, g = 0, r = 0, a = 0;
        // Fills the window around the first pixel. With a radius of 2 it takes pixel 0 three
        // times, then pixels 1 and 2, provided the line is that long.
        for (int k = -radius; k <= radius; ++k) {
            uint32_t pixel = line[std::clamp(k, 0, last)];
            b += channel(pixel, 0), g += channel(pixel, 8), r += channel(pixel, 16), a += channel(pixel, 24);
        }
        for (int k = 0; k < length; ++k) {
            // An average of values from 0 to 255 stays in that range, so the four channels can be
            // joined without spilling into each other.
            first[k * step] = average(b) | average(g) << 8 | average(r) << 16 | average(a) << 24;
            // Moves the window one pixel on, so the cost for each pixel does not grow with the
            // radius. With a radius of 1, going from pixel 5 to 6 adds pixel 7 and drops pixel 4.
            uint32_t in = line[std::min(k + radius + 1, last)], out = line[std::max(k - radius, 0)];
            b += channel(in, 0) - channel(out, 0);
            g += channel(in, 8) - channel(out, 8);
            r += channel(in, 16) - channel(out, 16);
            a += channel(in, 24) - channel(out, 24);
        }
    };
    auto pixel = [&](int column, int row) {
        return reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y0 + row) * stride) + x0 + column;
    };
    // An image surface's rows are whole pixels long.
    const size_t rowStep = static_cast<size_t>(stride) / sizeof(uint32_t);
    // Each round blurs the result of the one before, so colour can travel up to three radii from
    // where it was. castShadow pads its surface by that distance; a change in the number of rounds
    // has to be matched there.
    for (int repeat = 0; repeat < 3; ++repeat) {
        for (int row = 0; row < height; ++row) pass(pixel(0, row), 1, width);
        for (int column = 0; column < width; ++column) pass(pixel(column, 0), rowStep, height);
    }
}

// The blur radius that three box passes need to spread about as far as a Gaussian blur of `radius`.
int boxRadius(double radius) { return std::max(0, static_cast<int>(std::lround(radius / 2))); }

// Pango and fontconfig are not safe to drive from several threads at once: text layout and drawing
// take this lock. One font map serves the process; one point is one layout unit.
struct TextEngine {
    // Held by drawText and measureText from before the layout is built until it is released;
    // makeLayout itself does not take it.
    std::mutex mutex;
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    ui::RegisteredFontSync fonts;

    static TextEngine& shared() {
        static TextEngine* engine = new TextEngine();  // kept for the process: fontconfig state outlives it
        return *engine;
    }

    TextEngine() {
        fontMap = pango_cairo_font_map_new();
        // At 72 dots per inch a 12 point font measures 12 layout units, so layout sizes need no
        // conversion to points.
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), 72);
        context = pango_font_map_create_context(fontMap);
        pango_context_set_language(context, pango_language_from_string("en"));
        // Glyph advances hinted and rounded to whole points, as the measurer's FreeType font map
        // gives them, so text laid out for drawing takes the room it was measured to need.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
    }

    // Called by makeLayout before it builds a layout, and so under the engine's lock.
    void syncFonts() { fonts.update(fontMap, context); }
};

PangoFontDescription* describe(const ui::Font& font) { return ui::describePangoFont(font); }

// Pango counts in 1024ths of a unit: 1536 becomes 1.5.
double fromPango(int units) { return static_cast<double>(units) / PANGO_SCALE; }
// Maps 0…1 to Pango's 16-bit range, clamping first so that a colour component outside it cannot
// wrap around: 1.2 gives 65535.
guint16 pangoChannel(double value) { return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535)); }

// A span's own paint wins over the block's. The result is a reference, so the block has to outlive
// its use.
const Paint& paintOf(const TextBlock& block, const TextSpan& span) { return span.paint ? *span.paint : block.paint; }

// Which spans a layout shows: those painted in plain colours (each in its colour), or only one span
// (opaque, to be used as a mask for its gradient or pattern). Hidden spans keep their place.
constexpr int plainColours = -1;

// A layout of the block with the measurer's wrapping and truncation rules. Call with the engine locked.
PangoLayout* makeLayout(TextEngine& engine, const TextBlock& block, double width, int shown = plainColours) {
    // The layout returned belongs to the caller, who releases it with g_object_unref while still
    // holding the lock.
    engine.syncFonts();
    std::string text;
    PangoAttrList* attributes = pango_attr_list_new();
    // The range is given in bytes of the UTF-8 text, not in characters: after a span holding a
    // single é the next one starts at 2. The list takes over the attribute, so it is not freed
    // separately.
    auto insert = [&](PangoAttribute* attribute, guint start, guint end) {
        attribute->start_index = start;
        attribute->end_index = end;
        pango_attr_list_insert(attributes, attribute);
    };
    for (size_t index = 0; index < block.spans.size(); ++index) {
        const TextSpan& span = block.spans[index];
        auto start = static_cast<guint>(text.size());
        text += span.text;
        auto end = static_cast<guint>(text.size());
        PangoFontDescription* description = describe(span.font);
        insert(pango_attr_font_desc_new(description), start, end);
        pango_font_description_free(description);
        if (PangoAttribute* features = ui::pangoFontFeatures(span.font)) insert(features, start, end);
        if (span.kern != 0)
            insert(pango_attr_letter_spacing_new(static_cast<int>(std::lround(span.kern * PANGO_SCALE))), start, end);
        if (span.baselineOffset != 0)
            insert(pango_attr_rise_new(static_cast<int>(std::lround(span.baselineOffset * PANGO_SCALE))), start, end);
        if (span.underline) insert(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
        if (span.strikethrough) insert(pango_attr_strikethrough_new(TRUE), start, end);
        const auto* plain = std::get_if<ui::RGBA>(&paintOf(block, span));
        // Only the colour attributes depend on `shown`. Text, fonts and spacing are the same in
        // each variant, so a span's glyphs fall in the same place whether it is drawn directly or
        // as a mask. With `shown` = 1, span 1 is opaque black and the others are invisible; by
        // default the invisible ones are those with a gradient or pattern.
        bool visible = shown == plainColours ? plain != nullptr : static_cast<int>(index) == shown;
        ui::RGBA colour = shown == plainColours && plain ? *plain : ui::RGBA{0, 0, 0, 1};
        insert(pango_attr_foreground_new(pangoChannel(colour.red), pangoChannel(colour.green), pangoChannel(colour.blue)),
               start, end);
        // Pango reads an alpha of 0 as "unset": the smallest one left is invisible once rounded.
        guint16 alpha = visible ? std::max<guint16>(1, pangoChannel(colour.alpha)) : 1;
        insert(pango_attr_foreground_alpha_new(alpha), start, end);
    }
    PangoLayout* layout = pango_layout_new(engine.context);
    // With empty text no attribute covers anything, so the first span's font is what gives the
    // empty line its height.
    if (!block.spans.empty()) {
        PangoFontDescription* base = describe(block.spans.front().font);
        pango_layout_set_font_description(layout, base);
        pango_font_description_free(base);
    }
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    // Lines break between words, and inside a word only when it does not fit on a line by itself.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_spacing(layout, static_cast<int>(std::lround(block.lineSpacing * PANGO_SCALE)));
    // An infinite, NaN, zero or negative width leaves the text unwrapped, and alignment is then
    // not applied: lines break only where the text itself breaks them.
    if (std::isfinite(width) && width > 0) {
        pango_layout_set_width(layout, static_cast<int>(std::floor(width * PANGO_SCALE)));
        switch (block.alignment) {
            case TextAlignment::left: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
            case TextAlignment::center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
            case TextAlignment::right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
            case TextAlignment::justified: pango_layout_set_justify(layout, TRUE); break;
        }
    }
    // Lines are counted after the width is set and before truncation is switched on, so text that
    // fits its limit gets no ellipsis. Cutting at the head is done for single-line blocks only;
    // with more lines the tail setting decides.
    if (block.numberOfLines > 0 && pango_layout_get_line_count(layout) > block.numberOfLines) {
        if (block.truncatesHead && block.numberOfLines == 1) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_START);
        else if (block.truncatesTail) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        // Pango reads a negative height as a number of lines per paragraph, so -2 allows two, and
        // heeds it only on a layout that ellipsizes.
        pango_layout_set_height(layout, -block.numberOfLines);
    }
    return layout;
}

// Measures relative to the layout's top left corner; drawText moves the result to where the text
// was drawn. The logical box is the room the lines take up, the ink box the area the glyphs cover.
// A `visibleLines` of 0 puts no cap on the line count.
TextExtents extentsOf(PangoLayout* layout, int visibleLines) {
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    TextExtents extents;
    extents.logical = CGRect(fromPango(logical.x), fromPango(logical.y), fromPango(logical.width), fromPango(logical.height));
    extents.ink = CGRect(fromPango(ink.x), fromPango(ink.y), fromPango(ink.width), fromPango(ink.height));
    extents.firstBaseline = fromPango(pango_layout_get_baseline(layout));
    extents.lineCount = std::min(pango_layout_get_line_count(layout), visibleLines > 0 ? visibleLines : INT32_MAX);
    return extents;
}

}  // namespace

// Locations are used only when there is exactly one for each colour; otherwise the colours are
// spread evenly, three of them at 0, 0.5 and 1. A single colour goes to 0, which avoids dividing
// by zero, and no colours give a gradient that setPaint treats as transparent.
LinearGradient LinearGradient::make(const std::vector<ui::RGBA>& colors, CGPoint start, CGPoint end,
                                    const std::vector<double>& locations) {
    LinearGradient gradient;
    gradient.start = start;
    gradient.end = end;
    bool given = locations.size() == colors.size();
    for (size_t i = 0; i < colors.size(); ++i) {
        double location = given ? locations[i] : colors.size() == 1 ? 0.0 : static_cast<double>(i) / (colors.size() - 1);
        gradient.stops.push_back({location, colors[i]});
    }
    return gradient;
}

LinearGradient LinearGradient::inRect(const std::vector<ui::RGBA>& colors, const CGRect& rect, CGPoint unitStart,
                                      CGPoint unitEnd, const std::vector<double>& locations) {
    // Unit coordinates are shares of the rectangle: for one that starts at x = 10 and is 200 wide,
    // 0.5 becomes 110.
    auto point = [&](CGPoint unit) { return CGPoint{rect.minX() + unit.x * rect.width(), rect.minY() + unit.y * rect.height()}; };
    return make(colors, point(unitStart), point(unitEnd), locations);
}

TextBlock TextBlock::plain(std::string text, ui::Font font, Paint paint) {
    TextBlock block;
    block.spans.push_back({std::move(text), std::move(font)});
    block.paint = std::move(paint);
    return block;
}

namespace {

// A screen-sized surface is kept for the next canvas of its size on the same thread: a fresh one is
// faulted in page by page on its first touch, which cost most of a screenshot's drawing time.
class SurfacePool {
public:
    // Runs when the owning thread ends and releases the surfaces still waiting there.
    ~SurfacePool() {
        for (auto* surface : kept_) cairo_surface_destroy(surface);
    }
    // A kept surface of that size, cleared, or none.
    cairo_surface_t* take(int width, int height) {
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            cairo_surface_t* surface = *it;
            if (cairo_image_surface_get_width(surface) != width || cairo_image_surface_get_height(surface) != height)
                continue;
            // The surface leaves the pool before it is handed out, so two canvases alive at once
            // cannot share it. The caller owns it until it comes back through give.
            kept_.erase(it);
            cairo_surface_flush(surface);
            // The last canvas's picture is still in the memory. It is wiped because a new canvas
            // without a background has to start out transparent.
            std::memset(cairo_image_surface_get_data(surface), 0,
                        static_cast<size_t>(cairo_image_surface_get_stride(surface)) * static_cast<size_t>(height));
            cairo_surface_mark_dirty(surface);
            return surface;
        }
        return nullptr;
    }
    // Takes over the caller's reference: the surface is either kept for later or destroyed, and
    // must not be used afterwards.
    void give(cairo_surface_t* surface) {
        // Multiplied in 64 bits so that large sides cannot overflow. The limit is 262144 pixels:
        // 1000 by 262 falls just short of it, 1000 by 263 is kept.
        const bool large = static_cast<int64_t>(cairo_image_surface_get_width(surface)) *
                               cairo_image_surface_get_height(surface) >= smallest;
        // Someone else still holding it (a pattern made of it) keeps it as it is.
        if (!large || cairo_surface_get_reference_count(surface) != 1 ||
            cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return;
        }
        kept_.push_back(surface);
        // New surfaces go to the back, so the front one has waited longest and is the one dropped
        // when a third arrives.
        if (kept_.size() > most) {
            cairo_surface_destroy(kept_.front());
            kept_.erase(kept_.begin());
        }
    }

private:
    static constexpr int64_t smallest = 512 * 512;  // pixels; smaller surfaces are cheap to make
    static constexpr size_t most = 2;
    std::vector<cairo_surface_t*> kept_;
};

SurfacePool& surfacePool() {
    // One pool per thread needs no lock. A canvas destroyed on another thread than it was made on
    // leaves its surface in the pool of the destroying thread.
    thread_local SurfacePool pool;
    return pool;
}

}  // namespace

struct Canvas::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    ~Impl() {
        // The context holds a reference to the surface, so it has to go first. The other way
        // round, give would count more than one holder and destroy the surface instead of keeping
        // it.
        if (cr) cairo_destroy(cr);
        if (surface) surfacePool().give(surface);
    }
};

// Unusable arguments are replaced instead of rejected: a negative, infinite or NaN size becomes 0
// and an unusable scale becomes 1. The size in points is kept apart from the size in pixels, which
// is at least 1 by 1.
Canvas::Canvas(double width, double height, double scale, std::optional<ui::RGBA> background)
    : impl_(std::make_unique<Impl>()), width_(std::isfinite(width) ? std::max(0.0, width) : 0),
      height_(std::isfinite(height) ? std::max(0.0, height) : 0), scale_(std::isfinite(scale) && scale > 0 ? scale : 1) {
    // Cairo's largest image side; a bigger request draws clipped rather than failing.
    constexpr double largest = 32767;
    // Rounded to whole pixels: 100.4 points at scale 2 are 200.8, so the surface is 201 pixels
    // wide.
    int pw = static_cast<int>(std::clamp(std::round(width_ * scale_), 1.0, largest));
    int ph = static_cast<int>(std::clamp(std::round(height_ * scale_), 1.0, largest));
    impl_->surface = surfacePool().take(pw, ph);
    if (!impl_->surface) impl_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    impl_->cr = cairo_create(impl_->surface);
    // From here on the context's user space is in points. currentTransform divides this scale out
    // again.
    cairo_scale(impl_->cr, scale_, scale_);
    if (background) {
        cairo_save(impl_->cr);
        cairo_set_operator(impl_->cr, CAIRO_OPERATOR_SOURCE);
        setColor(impl_->cr, *background);
        cairo_paint(impl_->cr);
        cairo_restore(impl_->cr);
    }
}

// Defaulted here and not in the class because destroying an Impl needs its full definition. A
// canvas that was moved from has no Impl, so it may be destroyed or assigned to but not drawn on.
Canvas::~Canvas() = default;
Canvas::Canvas(Canvas&&) noexcept = default;
Canvas& Canvas::operator=(Canvas&&) noexcept = default;

int Canvas::pixelWidth() const { return cairo_image_surface_get_width(impl_->surface); }
int Canvas::pixelHeight() const { return cairo_image_surface_get_height(impl_->surface); }

// Saves the transform, the clip and the source among other settings, but not the current path.
// Each save needs one restore, and a restore without a save puts the cairo context into an error
// state.
void Canvas::save() { cairo_save(impl_->cr); }
void Canvas::restore() { cairo_restore(impl_->cr); }
void Canvas::translate(double x, double y) { cairo_translate(impl_->cr, x, y); }
void Canvas::scaleBy(double sx, double sy) {
    // A zero scale would make the matrix singular, which puts cairo into an error state for good.
    if (sx == 0 || sy == 0) {
        // An empty clip hides what is drawn next, as a shape squeezed to nothing would be, until
        // the enclosing restore brings the old clip back.
        clipRect(CGRect());
        return;
    }
    cairo_scale(impl_->cr, sx, sy);
}
void Canvas::rotate(double radians) { cairo_rotate(impl_->cr, radians); }
void Canvas::concat(const ui::AffineTransform& t) {
    // A zero determinant means the transform flattens the plane to a line or a point. It has no
    // inverse, so it gets the same empty clip as a zero scale.
    if (t.a * t.d - t.b * t.c == 0) {
        clipRect(CGRect());
        return;
    }
    // Cairo's fields stand in the order xx, yx, xy, yy, x0, y0, which matches a, b, c, d, tx, ty
    // one for one.
    cairo_matrix_t matrix{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(impl_->cr, &matrix);
}

// After translate(10, 0) on a fresh canvas of scale 2, cairo's matrix holds a scale of 2 and an
// offset of 20; the caller gets 1 and 10.
ui::AffineTransform Canvas::currentTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr, &m);
    // Points of the canvas, not pixels.
    return {m.xx / scale_, m.yx / scale_, m.xy / scale_, m.yy / scale_, m.x0 / scale_, m.y0 / scale_};
}

// Narrows the clip already in place; a clip can be widened again only by restoring an earlier
// save. A negative size counts as zero and so hides everything.
void Canvas::clipRect(const CGRect& rect) {
    cairo_new_path(impl_->cr);
    cairo_rectangle(impl_->cr, rect.minX(), rect.minY(), std::max(0.0, rect.width()), std::max(0.0, rect.height()));
    cairo_clip(impl_->cr);
}

// Uses cairo's default winding rule, since fillPath changes the fill rule only between its own
// save and restore.
void Canvas::clipPath(const ui::BezierPath& path) {
    tracePath(impl_->cr, path);
    cairo_clip(impl_->cr);
}

// Tests against the bounding box of the clip in current user coordinates. Inside a round clip, a
// rectangle in the box's corner therefore counts as visible though nothing of it would show: false
// means it can be skipped, true is only a maybe.
bool Canvas::isVisible(const CGRect& rect) const {
    double x1, y1, x2, y2;
    cairo_clip_extents(impl_->cr, &x1, &y1, &x2, &y2);
    CGRect clip(x1, y1, x2 - x1, y2 - y1);
    return !clip.intersection(rect).isNull() && clip.width() > 0 && clip.height() > 0;
}

// Sends the drawing that follows to a temporary surface until endLayer, endLayerMasked or
// endLayerCastingShadow puts it back. Cairo saves its state here and restores it at the end, so
// transforms and clips set inside the layer do not outlast it.
void Canvas::beginLayer() { cairo_push_group(impl_->cr); }

void Canvas::endLayer(double opacity) {
    cairo_pop_group_to_source(impl_->cr);
    cairo_paint_with_alpha(impl_->cr, std::clamp(opacity, 0.0, 1.0));
    // The layer is still the context's source at this point. Setting a plain colour lets go of it,
    // so its pixels are not held until the next drawing call.
    cairo_set_source_rgba(impl_->cr, 0, 0, 0, 1);
}

// Only the mask's alpha counts: where it is 0 the layer vanishes, where it is 255 the layer shows
// in full.
void Canvas::endLayerMasked(const ui::ImagePixels& mask, const CGRect& maskRect) {
    cairo_t* cr = impl_->cr;
    cairo_pattern_t* group = cairo_pop_group(cr);
    cairo_set_source(cr, group);
    cairo_surface_t* surface = surfaceFromPixels(mask);
    cairo_pattern_t* maskPattern = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t matrix;
    // Mask pixels per point: a 40 pixel wide mask over 20 points gives 2. An empty mask or
    // rectangle falls back to 1, because a zero or infinite scale would make an unusable matrix.
    double sx = mask.width > 0 && maskRect.width() > 0 ? mask.width / maskRect.width() : 1;
    double sy = mask.height > 0 && maskRect.height() > 0 ? mask.height / maskRect.height() : 1;
    cairo_matrix_init_scale(&matrix, sx, sy);
    cairo_matrix_translate(&matrix, -maskRect.minX(), -maskRect.minY());
    cairo_pattern_set_matrix(maskPattern, &matrix);
    // Outside the rectangle the mask's edge pixels carry on, so the layer is not cut off there. A
    // caller who wants that clips first, as drawTemplateImage does.
    cairo_pattern_set_extend(maskPattern, CAIRO_EXTEND_PAD);
    cairo_mask(cr, maskPattern);
    cairo_pattern_destroy(maskPattern);
    cairo_surface_destroy(surface);
    cairo_pattern_destroy(group);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
}

void Canvas::fillRect(const CGRect& rect, const Paint& paint) { fillPath(ui::BezierPath::rect(rect), paint); }

void Canvas::fillRoundedRect(const CGRect& rect, double radius, const Paint& paint, unsigned corners) {
    fillPath(radius > 0 ? ui::BezierPath::roundedRect(rect, radius, corners) : ui::BezierPath::rect(rect), paint);
}

// The save and restore keep the fill rule and the paint from leaking into later drawing. The fill
// itself uses up the path.
void Canvas::fillPath(const ui::BezierPath& path, const Paint& paint, bool evenOdd) {
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    tracePath(cr, path);
    cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    setPaint(cr, paint);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Canvas::strokePath(const ui::BezierPath& path, const Paint& paint, const StrokeStyle& style) {
    if (style.width <= 0) return;
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    tracePath(cr, path);
    double trimStart = std::clamp(style.trimStart, 0.0, 1.0), trimEnd = std::clamp(style.trimEnd, 0.0, 1.0);
    // The full range skips the trimming, so that curves stay curves and closed outlines keep the
    // join at their start. This comes before the dashes are set, so dashing begins at the trimmed
    // start.
    if (trimStart > 0 || trimEnd < 1) trimCurrentPath(cr, trimStart, trimEnd);
    cairo_set_line_width(cr, style.width);
    switch (style.cap) {
        case LineCap::butt: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
        case LineCap::round: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); break;
        case LineCap::square: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
    }
    switch (style.join) {
        case LineJoin::miter: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
        case LineJoin::round: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
        case LineJoin::bevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    }
    // A dash pattern of zeros only is an error in cairo: draw solid instead.
    bool dashes = std::any_of(style.dash.begin(), style.dash.end(), [](double d) { return d > 0; }) &&
                  std::all_of(style.dash.begin(), style.dash.end(), [](double d) { return d >= 0; });
    // A negative length also turns the dashes off: {4, 2} is dashed, while {0, 0} and {4, -2} are
    // drawn solid.
    if (dashes) cairo_set_dash(cr, style.dash.data(), static_cast<int>(style.dash.size()), style.dashPhase);
    setPaint(cr, paint);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Canvas::strokeInsideRoundedRect(const CGRect& rect, double radius, double width, const Paint& paint,
                                     unsigned corners) {
    if (width <= 0 || rect.width() <= 0 || rect.height() <= 0) return;
    // The outer outline less the inner one, so the border never spills outside the bounds.
    double inset = std::min(width, std::min(rect.width(), rect.height()) / 2);
    ui::BezierPath ring = radius > 0 ? ui::BezierPath::roundedRect(rect, radius, corners) : ui::BezierPath::rect(rect);
    CGRect inner = rect.insetBy(inset, inset);
    // A border too thick for its rectangle leaves no hole and fills it. For 10 by 4 with a width
    // of 3 the inset is held to 2, the inner height becomes 0, and no inner outline is added.
    if (inner.width() > 0 && inner.height() > 0) {
        // The inner corner shares the outer one's centre, which keeps the border equally thick
        // around the bend: a radius of 8 with an inset of 2 leaves 6. If the radius is not larger
        // than the inset, the inner corners are square.
        double innerRadius = std::max(0.0, radius - inset);
        ring.append(innerRadius > 0 ? ui::BezierPath::roundedRect(inner, innerRadius, corners) : ui::BezierPath::rect(inner));
    }
    // The even-odd rule turns the inner outline into a hole whichever way the two outlines run.
    fillPath(ring, paint, true);
}

namespace {

// Paints a shadow: `silhouette` fills the caster's shape (in the shadow's colour, already set) on a
// surface of its own in device pixels, moved by the shadow's offset; the surface is blurred there,
// then painted under what follows. `extents` are the caster's device pixels.
void castShadow(cairo_t* cr, double x1, double y1, double x2, double y2, int canvasWidth, int canvasHeight,
                const Shadow& shadow, const std::function<void(cairo_t*)>& silhouette) {
    cairo_save(cr);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    double dx = shadow.offset.width, dy = shadow.offset.height;
    // The offset goes through the matrix without its translation, so it grows and turns with the
    // canvas like the caster does.
    cairo_user_to_device_distance(cr, &dx, &dy);
    // The square root of the determinant is the mean scale: 2 for an even scale of 2, and 4 for a
    // scale of 2 by 8. The blur is round, so it needs this single number.
    double deviceScale = std::sqrt(std::fabs(matrix.xx * matrix.yy - matrix.xy * matrix.yx));
    int radius = boxRadius(shadow.blurRadius * deviceScale);
    // Room for three box passes of `radius` each, plus two spare pixels. A blur radius of 8 at
    // scale 2 is 16 device pixels, which gives a box radius of 8 and a pad of 26.
    int pad = radius * 3 + 2;
    double left = std::floor(std::min(x1, x2) + dx) - pad, top = std::floor(std::min(y1, y2) + dy) - pad;
    double right = std::ceil(std::max(x1, x2) + dx) + pad, bottom = std::ceil(std::max(y1, y2) + dy) + pad;
    // Only the part that can reach the canvas is drawn.
    left = std::max(left, -static_cast<double>(pad));
    // The pad is also allowed outside the canvas, because a caster just past the edge can still
    // blur into view. A canvas 100 pixels wide with a pad of 26 uses at most -26 to 126.
    top = std::max(top, -static_cast<double>(pad));
    right = std::min(right, static_cast<double>(canvasWidth + pad));
    bottom = std::min(bottom, static_cast<double>(canvasHeight + pad));
    int w = static_cast<int>(right - left), h = static_cast<int>(bottom - top);
    // The shadow falls wholly off the canvas, so there is nothing to draw.
    if (w <= 0 || h <= 0) {
        cairo_restore(cr);
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* sc = cairo_create(surface);
    cairo_matrix_t shifted = matrix;
    // Moves the caster by the shadow's offset and into the small surface. With left = 20 and an
    // offset of 6, a caster at device x = 50 is drawn at 36, and painting the surface at 20 puts
    // it at 56.
    shifted.x0 += dx - left;
    shifted.y0 += dy - top;
    cairo_set_matrix(sc, &shifted);
    setColor(sc, shadow.color);
    silhouette(sc);
    cairo_destroy(sc);
    // Cairo has to finish its drawing before the pixels are changed directly, and has to be told
    // of the change afterwards.
    cairo_surface_flush(surface);
    boxBlur(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), 0, 0, w, h, radius);
    cairo_surface_mark_dirty(surface);
    // The surface is already in device pixels, so the canvas transform must not apply a second
    // time. The clip stays in force and cuts the shadow as well.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, surface, left, top);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
    cairo_restore(cr);
}

// The device pixels of a layer's picture that anything was drawn on: false when none.
bool inkedExtents(cairo_pattern_t* group, double& x1, double& y1, double& x2, double& y2) {
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(group, &surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            if (row[x] >> 24) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    }
    // Nothing was drawn, so the caller casts no shadow.
    if (maxX < 0) return false;
    // The layer's pixels start where its device offset says.
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
    // maxX and maxY are the last inked pixels, so adding 1 gives the far edge. A layer that starts
    // at device x = 30 has an offset of -30, and its pixel 5 is at 5 + 30 = 35.
    x1 = minX - offsetX, y1 = minY - offsetY, x2 = maxX + 1 - offsetX, y2 = maxY + 1 - offsetY;
    return true;
}

}  // namespace

// Draws the shadow alone; the caller paints the shape over it afterwards. A transparent shadow
// colour or an empty path draws nothing.
void Canvas::drawShadow(const ui::BezierPath& path, const Shadow& shadow) {
    if (shadow.color.alpha <= 0 || path.isEmpty()) return;
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    tracePath(cr, path);
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    // The path is not part of the saved state, so the restore alone would leave it behind in the
    // context.
    cairo_new_path(cr);
    cairo_restore(cr);
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    castShadow(cr, x1, y1, x2, y2, pixelWidth(), pixelHeight(), shadow, [&](cairo_t* sc) {
        tracePath(sc, path);
        cairo_fill(sc);
    });
}

// The shadow takes its shape from the alpha of what the layer holds, so text and soft edges cast
// their own outline. It is painted before the layer, which then covers it.
void Canvas::endLayerCastingShadow(const Shadow& shadow) {
    cairo_t* cr = impl_->cr;
    cairo_pattern_t* group = cairo_pop_group(cr);
    double x1, y1, x2, y2;
    if (shadow.color.alpha > 0 && inkedExtents(group, x1, y1, x2, y2))
        castShadow(cr, x1, y1, x2, y2, pixelWidth(), pixelHeight(), shadow, [&](cairo_t* sc) { cairo_mask(sc, group); });
    cairo_set_source(cr, group);
    cairo_paint(cr);
    cairo_pattern_destroy(group);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
}

// Stretches the image to fill the rectangle without keeping its proportions. An empty image or
// rectangle draws nothing, which also keeps the scale below from dividing by zero.
void Canvas::drawImage(const ui::ImagePixels& image, const CGRect& rect, double opacity) {
    if (image.width <= 0 || image.height <= 0 || rect.width() <= 0 || rect.height() <= 0) return;
    cairo_t* cr = impl_->cr;
    cairo_surface_t* surface = surfaceFromPixels(image);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(cr);
    cairo_translate(cr, rect.minX(), rect.minY());
    // Makes one unit equal one image pixel: an image 200 pixels wide in a 100 point rectangle is
    // drawn at 0.5.
    cairo_scale(cr, rect.width() / image.width, rect.height() / image.height);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Smoothing at the border would otherwise mix in transparent pixels from outside the image and
    // leave a faint rim. The clip above stops the repeated edge pixels from showing. Filter and
    // extend belong to the source pattern, so they are set after it.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, std::clamp(opacity, 0.0, 1.0));
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

// Uses the image as a stencil: its alpha decides where the paint shows and its colours are
// ignored. The clip is needed because endLayerMasked carries the mask's edge pixels on beyond the
// rectangle.
void Canvas::drawTemplateImage(const ui::ImagePixels& image, const CGRect& rect, const Paint& paint) {
    if (image.width <= 0 || image.height <= 0 || rect.width() <= 0 || rect.height() <= 0) return;
    save();
    clipRect(rect);
    beginLayer();
    fillRect(rect, paint);
    endLayerMasked(image, rect);
    restore();
}

TextExtents Canvas::drawText(const TextBlock& text, const CGRect& rect) {
    TextEngine& engine = TextEngine::shared();
    // Held until the end because the layouts and the fonts behind them belong to the shared
    // engine.
    std::lock_guard lock(engine.mutex);
    PangoLayout* layout = makeLayout(engine, text, rect.width());
    TextExtents extents = extentsOf(layout, text.numberOfLines);
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    cairo_move_to(cr, rect.minX(), rect.minY());
    // Paints the spans in plain colours. Those with a gradient or pattern are invisible here but
    // take up their room, so the loop below can fill them in.
    pango_cairo_show_layout(cr, layout);
    // Each span painted with a gradient or a pattern masks its paint with its own glyphs.
    for (size_t index = 0; index < text.spans.size(); ++index) {
        const Paint& paint = paintOf(text, text.spans[index]);
        if (std::holds_alternative<ui::RGBA>(paint)) continue;
        // The same text at the same width gives the same line breaks, so the mask's glyphs land in
        // the gaps left by the first pass.
        PangoLayout* glyphs = makeLayout(engine, text, rect.width(), static_cast<int>(index));
        cairo_push_group(cr);
        cairo_move_to(cr, rect.minX(), rect.minY());
        pango_cairo_show_layout(cr, glyphs);
        cairo_pattern_t* mask = cairo_pop_group(cr);
        // Set after the layer is closed, so gradient and tile coordinates are those of the canvas
        // and not relative to the span.
        setPaint(cr, paint);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
        g_object_unref(glyphs);
    }
    cairo_restore(cr);
    g_object_unref(layout);
    // Up to here the extents were relative to the layout's corner; callers get them in canvas
    // coordinates.
    extents.logical = extents.logical.offsetBy(rect.minX(), rect.minY());
    extents.ink = extents.ink.offsetBy(rect.minX(), rect.minY());
    extents.firstBaseline += rect.minY();
    return extents;
}

// Builds its layout exactly as drawText does, so for the same width the sizes agree. The extents
// are relative to the text's own top left corner.
TextExtents Canvas::measureText(const TextBlock& text, double width) {
    TextEngine& engine = TextEngine::shared();
    std::lock_guard lock(engine.mutex);
    PangoLayout* layout = makeLayout(engine, text, width);
    TextExtents extents = extentsOf(layout, text.numberOfLines);
    g_object_unref(layout);
    return extents;
}

// Blurs what is already drawn, so it has to come after the content it softens. It changes the
// canvas's own surface directly: the clip does not limit it, and the content of an open layer is
// not included.
void Canvas::blur(const CGRect& rect, double radius) {
    cairo_t* cr = impl_->cr;
    double x1 = rect.minX(), y1 = rect.minY(), x2 = rect.maxX(), y2 = rect.maxY();
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    // Widened to whole pixels and held to the surface, as boxBlur does not check bounds: 10.3 to
    // 20.2 becomes 10 to 21. A rectangle wholly outside ends up with no width or height, and
    // boxBlur returns at once.
    int left = std::clamp(static_cast<int>(std::floor(std::min(x1, x2))), 0, pixelWidth());
    int top = std::clamp(static_cast<int>(std::floor(std::min(y1, y2))), 0, pixelHeight());
    int right = std::clamp(static_cast<int>(std::ceil(std::max(x1, x2))), 0, pixelWidth());
    int bottom = std::clamp(static_cast<int>(std::ceil(std::max(y1, y2))), 0, pixelHeight());
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    double deviceScale = std::sqrt(std::fabs(matrix.xx * matrix.yy - matrix.xy * matrix.yx));
    cairo_surface_flush(impl_->surface);
    boxBlur(cairo_image_surface_get_data(impl_->surface), cairo_image_surface_get_stride(impl_->surface), left, top,
            right - left, bottom - top, boxRadius(radius * deviceScale));
    cairo_surface_mark_dirty(impl_->surface);
}

// The size is in pixels: a canvas 100 points wide at scale 2 gives an image 200 wide.
ui::ImagePixels Canvas::image() const { return pixelsFromSurface(impl_->surface); }

std::vector<uint8_t> Canvas::pngData() const {
    cairo_surface_flush(impl_->surface);
    return surfacePNG(impl_->surface);
}

std::vector<uint8_t> encodePNG(const ui::ImagePixels& pixels) {
    cairo_surface_t* surface = surfaceFromPixels(pixels);
    std::vector<uint8_t> bytes = surfacePNG(surface);
    cairo_surface_destroy(surface);
    return bytes;
}

// Gives no image for truncated or malformed data. Cairo reports a failure through a surface in an
// error state and not through null, so that surface is destroyed like a good one.
std::optional<ui::ImagePixels> decodePNG(const std::vector<uint8_t>& bytes) {
    ReadCursor cursor{&bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &cursor);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        // Opaque and grey PNGs come in other formats: draw them onto ARGB32.
        cairo_surface_t* converted = cairo_image_surface_create(
            CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
        cairo_t* cr = cairo_create(converted);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        surface = converted;
    }
    ui::ImagePixels pixels = pixelsFromSurface(surface);
    cairo_surface_destroy(surface);
    return pixels;
}

// The PNG is complete in memory before the file is written.
void writePNG(const ui::ImagePixels& pixels, const std::filesystem::path& path) {
    std::vector<uint8_t> bytes = encodePNG(pixels);
    foundation::fileio::writeFileAtomically(path, bytes);
}

}  // namespace render
