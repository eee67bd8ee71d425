#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/UI/Color.hpp"

namespace artwork {

// The catalogue's colours as the source manifest gives them, for the artwork drawn from them.
class ColorLookup {
public:
    explicit ColorLookup(std::shared_ptr<const ui::AssetCatalog> catalog) : catalog_(std::move(catalog)) {}

    // The colour `name` as `appearance` shows it; none when the catalogue has no such colour.
    std::optional<ui::RGBA> find(const std::string& name, ui::UserInterfaceStyle appearance) const;
    // The same, throwing foundation::Error that names the missing colour.
    ui::RGBA operator()(const std::string& name, ui::UserInterfaceStyle appearance) const;
    // A colour of the themed table in a theme: "textPrimary" in dark is "darkTextPrimary", seen dark.
    ui::RGBA themed(const std::string& name, ui::UserInterfaceStyle theme) const;
    // The themed colour when the catalogue has one of that name, else the plain colour `name`.
    ui::RGBA themedOrPlain(const std::string& name, ui::UserInterfaceStyle theme) const;

private:
    std::shared_ptr<const ui::AssetCatalog> catalog_;
};

// The theme a catalogue image is drawn for: the "Light" variants in the light one, every other
// image in the dark one (the theme the app runs in once it has launched).
ui::UserInterfaceStyle themeOfImage(const std::string& name);

}  // namespace artwork
