/*
 * Lays a folder's PNG files out in a grid and writes it as one PNG. Paths are collected and sorted
 * first, since their count sets the canvas height; each picture is then decoded once and drawn
 * twice, at the same place in both halves. A file that fails to decode throws before the sheet is
 * written.
 */
#include "Tools/Artwork/Sheet.hpp"

#include <algorithm>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Render/Canvas.hpp"
#include "Tools/Artwork/Bundle.hpp"

namespace artwork {

void writeContactSheet(const std::filesystem::path& bundle, const std::filesystem::path& file) {
    std::vector<std::filesystem::path> pictures;
    for (const auto& item : std::filesystem::directory_iterator(bundle / "Artwork"))
        if (item.path().extension() == ".png") pictures.push_back(item.path());
    // Directory iteration has no specified order; sorting keeps the cells in a stable order.
    std::sort(pictures.begin(), pictures.end());
    const double cell = 96, label = 14;
    const int columns = 12;
    // Rounds up: 13 pictures give (13 + 11) / 12 = 2 rows. No pictures give 0, hence the minimum
    // of one row in the canvas height.
    int rows = int((pictures.size() + columns - 1) / columns);
    double halfWidth = columns * cell;
    render::Canvas canvas(halfWidth * 2, std::max(1, rows) * (cell + label), 1, ui::RGBA{0.09, 0.09, 0.11, 1});
    canvas.fillRect({{halfWidth, 0}, {halfWidth, canvas.height()}}, ui::RGBA{0.95, 0.95, 0.96, 1});
    for (size_t i = 0; i < pictures.size(); ++i) {
        auto pixels = render::decodePNG(foundation::fileio::readFile(pictures[i]));
        if (!pixels) throw foundation::Error("Artwork", 5, pictures[i].string() + " is not a PNG");
        double x = double(i % columns) * cell, y = double(i / columns) * (cell + label);
        // Points of the picture (pixels at the bundle's scale), shrunk to fit the cell.
        double w = pixels->width / bundleScale, h = pixels->height / bundleScale;
        // Keeps at least 6 points free on each side and never enlarges: 200 by 100 points gives 84
        // / 200 = 0.42, so 84 by 42.
        double fit = std::min(1.0, (cell - 12) / std::max(w, h));
        w *= fit;
        h *= fit;
        for (double half : {0.0, halfWidth}) {
            canvas.drawImage(*pixels, {{half + x + (cell - w) / 2, y + (cell - h) / 2}, {w, h}});
            auto name = pictures[i].stem().string();
            auto text = render::TextBlock::plain(name, ui::Font::systemFont(7),
                                                 half == 0 ? ui::RGBA{0.8, 0.8, 0.8, 1} : ui::RGBA{0.2, 0.2, 0.2, 1});
            text.alignment = render::TextAlignment::center;
            text.numberOfLines = 1;
            canvas.drawText(text, {{half + x + 2, y + cell}, {cell - 4, label}});
        }
    }
    render::writePNG(canvas.image(), file);
}

}  // namespace artwork
