#include "Tools/Artwork/Illustrations.hpp"

#include "Tools/Artwork/IllustrationCatalogue.hpp"

namespace artwork {

bool drawIllustration(const std::string& name, render::Canvas& canvas, const ColorLookup& colors) {
    // A picture is drawn for the theme its name says, and reads every colour as that theme shows it.
    ui::UserInterfaceStyle theme = themeOfImage(name);
    auto lookup = [&colors, theme](const std::string& colour) { return colors(colour, theme); };
    return ill::drawIllustrationNamed(name, canvas, lookup, theme == ui::UserInterfaceStyle::dark);
}

}  // namespace artwork
