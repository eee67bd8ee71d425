/*
 * Resolves catalogue colours by name for light or dark appearance. find reports a missing name as
 * empty and the call operator turns that into an error; the themed lookups build a prefixed name
 * and go through these two.
 */
#include "Tools/Artwork/ColorLookup.hpp"

#include <cctype>

#include "Platform/Foundation/Error.hpp"

namespace artwork {

std::optional<ui::RGBA> ColorLookup::find(const std::string& name, ui::UserInterfaceStyle appearance) const {
    auto color = catalog_->color(name);
    if (!color) return std::nullopt;
    return color->resolved(appearance);
}

ui::RGBA ColorLookup::operator()(const std::string& name, ui::UserInterfaceStyle appearance) const {
    auto color = find(name, appearance);
    if (!color) throw foundation::Error("Artwork", 2, "no colour named \"" + name + "\" in the catalogue");
    return *color;
}

namespace {

std::string themedColorName(const std::string& name, ui::UserInterfaceStyle theme) {
    std::string capitalised = name;
    if (!capitalised.empty()) capitalised[0] = char(std::toupper(static_cast<unsigned char>(capitalised[0])));
    // iconAccent becomes darkIconAccent or lightIconAccent; any style other than light counts as
    // dark.
    return (theme == ui::UserInterfaceStyle::light ? "light" : "dark") + capitalised;
}

ui::UserInterfaceStyle appearanceOf(ui::UserInterfaceStyle theme) {
    return theme == ui::UserInterfaceStyle::light ? ui::UserInterfaceStyle::light : ui::UserInterfaceStyle::dark;
}

}  // namespace

ui::RGBA ColorLookup::themed(const std::string& name, ui::UserInterfaceStyle theme) const {
    return (*this)(themedColorName(name, theme), appearanceOf(theme));
}

ui::RGBA ColorLookup::themedOrPlain(const std::string& name, ui::UserInterfaceStyle theme) const {
    // The themed name is tried without throwing; only when the plain name is missing as well does
    // the lookup fail.
    if (auto color = find(themedColorName(name, theme), appearanceOf(theme))) return *color;
    return (*this)(name, appearanceOf(theme));
}

ui::UserInterfaceStyle themeOfImage(const std::string& name) {
    const std::string light = "Light";
    // The name has to be longer than the suffix, so Light alone counts as dark.
    bool isLight = name.size() > light.size() && name.compare(name.size() - light.size(), light.size(), light) == 0;
    return isLight ? ui::UserInterfaceStyle::light : ui::UserInterfaceStyle::dark;
}

}  // namespace artwork
