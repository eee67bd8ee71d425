#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/UI/Font.hpp"

namespace vevizor {

// The one way the app picks fonts: which font plus how large.
struct CustomFont {
    // The app's own font family, by name.
    enum class FontName { medium, light, bold, heavy, regular };
    static std::string rawValue(FontName name);
    // Exactly the five family names.
    static std::optional<FontName> fontName(std::string_view raw);

    // Named sizes in points; the numbering is not ordered by size.
    enum class StandardSize { h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11,
                              h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22 };
    static float rawValue(StandardSize size);
    // The case of exactly this point value.
    static std::optional<StandardSize> standardSize(float points);

    struct FontType {
        enum class Kind { installed, custom, system, systemBold, systemHeavy, systemMedium, systemSemibold,
                          systemThin, roundedBold };
        Kind kind = Kind::system;
        FontName installedName = FontName::regular;  // for installed
        std::string customName;                      // for custom

        static FontType installed(FontName name) { return {Kind::installed, name, {}}; }
        static FontType custom(std::string name) { return {Kind::custom, FontName::regular, std::move(name)}; }
        static FontType system() { return {Kind::system}; }
        static FontType systemBold() { return {Kind::systemBold}; }
        static FontType systemHeavy() { return {Kind::systemHeavy}; }
        static FontType systemMedium() { return {Kind::systemMedium}; }
        static FontType systemSemibold() { return {Kind::systemSemibold}; }
        static FontType systemThin() { return {Kind::systemThin}; }
        static FontType roundedBold() { return {Kind::roundedBold}; }
        bool operator==(const FontType&) const = default;
    };

    struct FontSize {
        std::optional<StandardSize> standardCase;  // none for a custom size
        float points = 0;                           // for a custom size

        static FontSize standard(StandardSize size) { return {size, 0}; }
        static FontSize custom(float points) { return {std::nullopt, points}; }
        float pointSize() const { return standardCase ? rawValue(*standardCase) : points; }
        bool operator==(const FontSize&) const = default;
    };

    FontType type;
    FontSize size;

    // Resolved on each read. A named font the process does not know stops the app with
    // "<name> font is not installed, make sure it is added in Info.plist".
    ui::Font font() const;

    bool operator==(const CustomFont&) const = default;
};

}  // namespace vevizor
