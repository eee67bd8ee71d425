/*
 * Measures text and fonts with Pango and gives the results in points. Each measurer owns one font
 * map and context, guarded by a mutex, and both public calls take the lock and then sync the
 * registered fonts before using them. A measurement joins the runs into one string with attributes
 * over byte ranges, lays it out, and reads size, line counts and baselines from the layout.
 */
#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>
#include <pango/pangoft2.h>

#include <cmath>
#include <mutex>

#include "Platform/UI/PangoFonts.hpp"
#include "Platform/UI/TextMeasurer.hpp"

namespace ui {
namespace {

// Pango counts in 1/1024 of a layout unit, so 1536 becomes 1.5.
double fromPango(int units) { return static_cast<double>(units) / PANGO_SCALE; }

PangoFontDescription* describe(const Font& font) { return describePangoFont(font); }

}  // namespace

struct PangoTextMeasurer::Impl {
    // Held for the whole of each measurement, since the font map, the context and the sync state
    // are shared by all calls on this measurer.
    std::mutex mutex;
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    RegisteredFontSync fonts;

    Impl() {
        fontMap = pango_ft2_font_map_new();
        // One point is one layout unit.
        pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(fontMap), 72, 72);
        context = pango_font_map_create_context(fontMap);
        pango_context_set_language(context, pango_language_from_string("en"));
    }
    ~Impl() {
        g_object_unref(context);
        g_object_unref(fontMap);
    }

    // Makes fonts registered since the last call visible to this font map.
    void syncFonts() { fonts.update(fontMap, context); }
};

PangoTextMeasurer::PangoTextMeasurer() : impl_(std::make_unique<Impl>()) {}
PangoTextMeasurer::~PangoTextMeasurer() = default;

FontMetrics PangoTextMeasurer::metrics(const Font& font) {
    std::lock_guard lock(impl_->mutex);
    impl_->syncFonts();
    PangoFontDescription* description = describe(font);
    PangoFontMetrics* m = pango_context_get_metrics(impl_->context, description, nullptr);
    FontMetrics result;
    result.ascender = fromPango(pango_font_metrics_get_ascent(m));
    // Pango gives the descent as a positive distance; here it is negative, below the baseline.
    result.descender = -fromPango(pango_font_metrics_get_descent(m));
    result.lineHeight = fromPango(pango_font_metrics_get_height(m));
    // Pango reports a height of 0 when the font offers none. An ascender of 12 and a descender of
    // -3 then give a line height of 15.
    if (result.lineHeight <= 0) result.lineHeight = result.ascender - result.descender;
    pango_font_metrics_unref(m);
    pango_font_description_free(description);
    return result;
}

TextBox PangoTextMeasurer::measure(const TextLayoutRequest& request) {
    std::lock_guard lock(impl_->mutex);
    impl_->syncFonts();
    std::string text;
    PangoAttrList* attributes = pango_attr_list_new();
    for (const TextRun& run : request.runs) {
        // Attribute ranges are UTF-8 byte offsets, not characters: a run "é" followed by a run
        // "ab" covers 0 to 2 and 2 to 4.
        auto start = static_cast<guint>(text.size());
        text += run.text;
        auto end = static_cast<guint>(text.size());
        PangoAttribute* fontAttribute = pango_attr_font_desc_new(describe(run.font));
        fontAttribute->start_index = start;
        fontAttribute->end_index = end;
        // The list takes ownership of each inserted attribute, so releasing the list releases them
        // too.
        pango_attr_list_insert(attributes, fontAttribute);
        if (PangoAttribute* features = pangoFontFeatures(run.font)) {
            features->start_index = start;
            features->end_index = end;
            pango_attr_list_insert(attributes, features);
        }
        if (run.kern != 0) {
            // Spacing is in Pango units: a kern of 0.5 becomes 512.
            PangoAttribute* spacing = pango_attr_letter_spacing_new(static_cast<int>(std::lround(run.kern * PANGO_SCALE)));
            spacing->start_index = start;
            spacing->end_index = end;
            pango_attr_list_insert(attributes, spacing);
        }
    }
    TextBox box;
    // No text, whether from no runs or only empty ones, gives a default box without a layout being
    // made.
    if (text.empty()) {
        pango_attr_list_unref(attributes);
        return box;
    }
    PangoLayout* layout = pango_layout_new(impl_->context);
    // The first run's font is the layout's default; the attributes override it over their own
    // ranges.
    if (!request.runs.empty()) {
        PangoFontDescription* base = describe(request.runs.front().font);
        pango_layout_set_font_description(layout, base);
        pango_font_description_free(base);
    }
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    pango_layout_set_attributes(layout, attributes);
    // Lines break between words, and inside a word only when it does not fit on a line by itself.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_spacing(layout, static_cast<int>(std::lround(request.lineSpacing * PANGO_SCALE)));
    // An infinite, NaN, zero or negative width leaves the layout unwrapped. Rounding down keeps
    // the limit from exceeding the requested width.
    if (std::isfinite(request.maxWidth) && request.maxWidth > 0)
        pango_layout_set_width(layout, static_cast<int>(std::floor(request.maxWidth * PANGO_SCALE)));

    // Read before the text is cut, so it tells how many lines the full text needs; lineCount below
    // is what remains.
    box.neededLineCount = pango_layout_get_line_count(layout);
    if (request.numberOfLines > 0 && box.neededLineCount > request.numberOfLines) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        // Pango takes a negative height as a number of lines instead of a distance.
        pango_layout_set_height(layout, -request.numberOfLines);
    }
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    box.lineCount = pango_layout_get_line_count(layout);
    // Rounded up to a thousandth so the box is not narrower than the text: 10241 units are
    // 10.00098 points and become 10.001. Passed back as maxWidth, that floors to 10241 units
    // again, so the text still fits.
    box.width = std::ceil(fromPango(logical.width) * 1000) / 1000;
    box.height = fromPango(logical.height);
    box.firstBaseline = fromPango(pango_layout_get_baseline(layout));
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    // The iterator starts on the first line, so the value left after the loop is the last line's
    // baseline; for one line it equals firstBaseline.
    do {
        box.lastBaseline = fromPango(pango_layout_iter_get_baseline(iter));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    pango_attr_list_unref(attributes);
    return box;
}

}  // namespace ui
