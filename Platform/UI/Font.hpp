#pragma once

#include <optional>
#include <string>

namespace ui {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
enum class FontDesign { standard, rounded, monospaced };

// The CSS-style weight (100…900) a font weight is drawn with.
int numericWeight(FontWeight weight);

// A font value: which face (family + weight) at which size. `fontName` is the name it was asked by
// (the system font's is ".SystemFont-<Weight>").
struct Font {
    std::string fontName;
    std::string familyName;
    double pointSize = 17;
    FontWeight weight = FontWeight::regular;
    bool italic = false;
    FontDesign design = FontDesign::standard;
    // Every digit as wide as the others (tabular figures), so counts do not shift as they change.
    bool monospacedDigits = false;

    static Font systemFont(double size, FontWeight weight = FontWeight::regular,
                           FontDesign design = FontDesign::standard);
    static Font monospacedDigitSystemFont(double size, FontWeight weight);
    static Font boldSystemFont(double size) { return systemFont(size, FontWeight::bold); }
    static Font italicSystemFont(double size);
    // A registered font by name; none when the name was never registered.
    static std::optional<Font> named(const std::string& name, double size);

    Font withSize(double size) const;

    // Metrics from the current text measurer.
    double lineHeight() const;
    double ascender() const;
    double descender() const;  // negative, below the baseline

    bool operator==(const Font&) const = default;
};

}  // namespace ui
