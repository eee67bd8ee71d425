/*
 * Maps font names and size cases to their raw values and back, and builds the platform font from a
 * type and a size. font() first settles the size in points, then either looks a font up by name,
 * which stops the app when it is unknown, or asks for a system font of the matching weight.
 */
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"

#include <array>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/AssetCatalog.hpp"

namespace vevizor {

namespace {

// Indexed by StandardSize, so the order must follow h0 to h22: h3 is index 3, 17 points. The
// values are all different, which lets standardSize find a single case for each.
constexpr std::array<float, 23> standardPoints = {70, 34, 20, 17, 14, 12, 10, 24, 28, 32, 48, 16,
                                                  22, 18, 26, 11, 50, 19, 15, 13, 60, 45, 39};

ui::Font namedFont(const std::string& name, float points) {
    ui::AssetCatalog::main();  // the catalogue registers the app's font files
    auto font = ui::Font::named(name, points);
    if (!font) foundation::fatalError(name + " font is not installed, make sure it is added in Info.plist");
    return *font;
}

}  // namespace

std::string CustomFont::rawValue(FontName name) {
    switch (name) {
        case FontName::medium: return "TTNorms-Medium";
        case FontName::light: return "TTNorms-Light";
        case FontName::bold: return "TTNorms-Bold";
        case FontName::heavy: return "TTNorms-ExtraBold";
        case FontName::regular: return "TTNorms-Regular";
    }
    return {};
}

// Compares against rawValue, so the names are spelled in one place. The match is exact:
// "TTNorms-Bold" gives bold, "Bold" gives nothing.
std::optional<CustomFont::FontName> CustomFont::fontName(std::string_view raw) {
    for (auto name : {FontName::medium, FontName::light, FontName::bold, FontName::heavy, FontName::regular})
        if (rawValue(name) == raw) return name;
    return std::nullopt;
}

float CustomFont::rawValue(StandardSize size) { return standardPoints[static_cast<size_t>(size)]; }

std::optional<CustomFont::StandardSize> CustomFont::standardSize(float points) {
    // Exact comparison works because the table holds whole numbers, which a float stores exactly;
    // 17 gives h3, 17.5 gives none.
    for (size_t i = 0; i < standardPoints.size(); ++i)
        if (standardPoints[i] == points) return static_cast<StandardSize>(i);
    return std::nullopt;
}

ui::Font CustomFont::font() const {
    float points = size.pointSize();
    double systemPoints = points;
    using Kind = FontType::Kind;
    switch (type.kind) {
        case Kind::installed: return namedFont(rawValue(type.installedName), points);
        case Kind::custom: return namedFont(type.customName, points);
        case Kind::system: return ui::Font::systemFont(systemPoints, ui::FontWeight::regular);
        case Kind::systemBold: return ui::Font::systemFont(systemPoints, ui::FontWeight::bold);
        case Kind::systemHeavy: return ui::Font::systemFont(systemPoints, ui::FontWeight::heavy);
        case Kind::systemMedium: return ui::Font::systemFont(systemPoints, ui::FontWeight::medium);
        case Kind::systemSemibold: return ui::Font::systemFont(systemPoints, ui::FontWeight::semibold);
        case Kind::systemThin: return ui::Font::systemFont(systemPoints, ui::FontWeight::thin);
        case Kind::roundedBold:
            return ui::Font::systemFont(systemPoints, ui::FontWeight::bold, ui::FontDesign::rounded);
    }
    // Reached only by a kind outside the enumeration.
    return ui::Font::systemFont(systemPoints);
}

}  // namespace vevizor
