/*
 * Turns the program's fonts into Pango descriptions and attributes, and keeps fontconfig up to
 * date with the font files registered at run time. It can also tell which file a font ends up
 * using for a given character. That lookup builds its description and syncs its font map with the
 * same helpers offered to other Pango users, so its answer follows the same family, weight and
 * style choices.
 */
#include "Platform/UI/PangoFonts.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>
#include <pango/pangoft2.h>

#include <mutex>

#include "Platform/UI/FontRegistry.hpp"

namespace ui {

PangoFontDescription* describePangoFont(const Font& font, double scale) {
    PangoFontDescription* description = pango_font_description_new();
    // One family: what it lacks (emoji, pictographs) comes from fontconfig's fallback, which finds
    // the colour emoji font. Naming that font here as a second family would not do: it has digits
    // of its own, and fontconfig ranks it ahead for them.
    pango_font_description_set_family(description, font.familyName.c_str());
    pango_font_description_set_weight(description, static_cast<PangoWeight>(numericWeight(font.weight)));
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units, so the font map's resolution does not scale it again.
    // At 17 points and scale 2 this is 34 × 1024 = 34816.
    pango_font_description_set_absolute_size(description, font.pointSize * scale * PANGO_SCALE);
    return description;
}

PangoAttribute* pangoFontFeatures(const Font& font) {
    return font.monospacedDigits ? pango_attr_font_features_new("tnum") : nullptr;
}

void RegisteredFontSync::update(PangoFontMap* fontMap, PangoContext* context) {
    auto& registry = FontRegistry::shared();
    int current = registry.generation();
    if (current == generation_) return;
    auto files = registry.files();
    // A list shorter than before means the earlier count no longer marks a position in it, so
    // loading starts again from the first file.
    if (files.size() < filesLoaded_) filesLoaded_ = 0;
    FcConfig* config = FcConfigGetCurrent();
    // Adds just the new tail: with 3 files loaded and 5 registered, indices 3 and 4.
    for (size_t i = filesLoaded_; i < files.size(); ++i)
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(files[i].c_str()));
    filesLoaded_ = files.size();
    generation_ = current;
    // Pango caches what it has looked up, so the map and the context both have to be told before
    // the new files can be found.
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap));
    pango_context_changed(context);
}

// The path of the font file that serves the first character of `sample`, or 'a' when it is empty.
// An empty result means no file could be determined. `sample` must be valid UTF-8.
std::string resolvedFontFile(const Font& font, const std::string& sample) {
    // One map for these checks, kept for the process like the measurer's.
    static std::mutex mutex;
    static RegisteredFontSync sync;
    static PangoFontMap* fontMap = nullptr;
    static PangoContext* context = nullptr;
    std::lock_guard lock(mutex);
    if (!fontMap) {
        fontMap = pango_ft2_font_map_new();
        context = pango_font_map_create_context(fontMap);
    }
    sync.update(fontMap, context);
    PangoFontDescription* description = describePangoFont(font);
    std::string file;
    PangoFontset* fontset = pango_font_map_load_fontset(fontMap, context, description, pango_language_from_string("en"));
    if (fontset) {
        gunichar character = sample.empty() ? 'a' : g_utf8_get_char(sample.c_str());
        // Picks the font in the set that suits this character, which may be a fallback rather than
        // the requested family.
        PangoFont* loaded = pango_fontset_get_font(fontset, character);
        if (loaded && PANGO_IS_FC_FONT(loaded)) {
            FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(loaded));
            FcChar8* path = nullptr;
            // The path belongs to the pattern, so it is copied before the font is released.
            if (pattern && FcPatternGetString(pattern, FC_FILE, 0, &path) == FcResultMatch)
                file = reinterpret_cast<const char*>(path);
        }
        if (loaded) g_object_unref(loaded);
        g_object_unref(fontset);
    }
    pango_font_description_free(description);
    return file;
}

}  // namespace ui
