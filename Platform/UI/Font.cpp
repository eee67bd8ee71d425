/*
 * Builds font values and reads their metrics. The system factories fill in names and traits
 * themselves, while named() takes them from a registered face. Nothing is measured until a metric
 * is asked for, and the answer comes from whichever text measurer is current then.
 */
#include "Platform/UI/Font.hpp"

#include "Platform/UI/FontRegistry.hpp"
#include "Platform/UI/TextMeasurer.hpp"

namespace ui {
namespace {

const char* weightName(FontWeight weight) {
    switch (weight) {
    case FontWeight::ultraLight: return "UltraLight";
    case FontWeight::thin: return "Thin";
    case FontWeight::light: return "Light";
    case FontWeight::regular: return "Regular";
    case FontWeight::medium: return "Medium";
    case FontWeight::semibold: return "Semibold";
    case FontWeight::bold: return "Bold";
    case FontWeight::heavy: return "Heavy";
    case FontWeight::black: return "Black";
    }
    // Reached only for a value outside the enumerators.
    return "Regular";
}

}  // namespace

// Relies on the enum's order from lightest to heaviest: regular, at index 3, gives 400 and black,
// at 8, gives 900.
int numericWeight(FontWeight weight) { return 100 * (static_cast<int>(weight) + 1); }

Font Font::systemFont(double size, FontWeight weight, FontDesign design) {
    Font font;
    font.fontName = std::string(".SystemFont-") + weightName(weight);
    // Rounded shares the system family, so only the design field tells it apart.
    font.familyName = design == FontDesign::monospaced ? FontRegistry::monospacedFamily() : FontRegistry::systemFamily();
    font.pointSize = size;
    font.weight = weight;
    font.design = design;
    return font;
}

Font Font::monospacedDigitSystemFont(double size, FontWeight weight) {
    Font font = systemFont(size, weight);
    font.monospacedDigits = true;
    return font;
}

Font Font::italicSystemFont(double size) {
    Font font = systemFont(size);
    // Replaces the name ending in Regular that systemFont() set; the weight stays regular.
    font.fontName = ".SystemFont-Italic";
    font.italic = true;
    return font;
}

std::optional<Font> Font::named(const std::string& name, double size) {
    auto face = FontRegistry::shared().face(name);
    // An unknown name yields no font, so callers choose their own fallback.
    if (!face) return std::nullopt;
    Font font;
    font.fontName = name;
    font.familyName = face->familyName;
    font.pointSize = size;
    font.weight = face->weight;
    font.italic = face->italic;
    return font;
}

Font Font::withSize(double size) const {
    Font copy = *this;
    copy.pointSize = size;
    return copy;
}

double Font::lineHeight() const { return TextMeasurer::current().metrics(*this).lineHeight; }
double Font::ascender() const { return TextMeasurer::current().metrics(*this).ascender; }
double Font::descender() const { return TextMeasurer::current().metrics(*this).descender; }

}  // namespace ui
