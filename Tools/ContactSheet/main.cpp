// contact-sheet [--proportional] OUT.png DIR [COLUMNS [WIDTH]]: every PNG of DIR, in the order of its
// leading number (then its name),
// downscaled to WIDTH points (240 by default) and laid out COLUMNS to a row (8 by default) under its
// caption, the file name without its leading number, dashes read as spaces ("07-swipe-cards.png" is
// "swipe cards"). Screens are all drawn at the first one's proportions; with --proportional pictures
// of different sizes (widgets) keep theirs, all at one scale: the widest fills WIDTH.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Render/Canvas.hpp"

namespace {

struct SheetScreen {
    std::string caption;
    ui::ImagePixels pixels;
};

std::string captionOf(const std::filesystem::path& file) {
    std::string stem = file.stem().string();
    size_t start = 0;
    while (start < stem.size() && std::isdigit(static_cast<unsigned char>(stem[start]))) ++start;
    // "25a-vault-photo-picker": a letter after the number places a screen between two numbers.
    if (start > 0 && start + 1 < stem.size() && std::islower(static_cast<unsigned char>(stem[start])) && stem[start + 1] == '-')
        ++start;
    while (start < stem.size() && (stem[start] == '-' || stem[start] == '_')) ++start;
    std::string caption = stem.substr(start);
    std::replace(caption.begin(), caption.end(), '-', ' ');
    return caption.empty() ? stem : caption;
}

int sheetUsage() {
    std::fprintf(stderr, "usage: contact-sheet [--proportional] OUT.png DIR [COLUMNS [WIDTH]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const bool proportional = argc > 1 && std::string(argv[1]) == "--proportional";
    if (proportional) {
        --argc;
        ++argv;
    }
    if (argc < 3 || argc > 5) return sheetUsage();
    const std::filesystem::path out = argv[1], folder = argv[2];
    const int columns = argc > 3 ? std::atoi(argv[3]) : 8;
    const double cellWidth = argc > 4 ? std::atof(argv[4]) : 240;
    if (columns < 1 || !(cellWidth >= 16)) return sheetUsage();

    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".png") files.push_back(entry.path());
    if (error) {
        std::fprintf(stderr, "contact-sheet: cannot read %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    // By leading number, so a walk can take a range of its own ("340-..." after "69-...").
    auto leadingNumber = [](const std::filesystem::path& file) {
        const std::string stem = file.stem().string();
        unsigned long number = 0;
        for (size_t i = 0; i < stem.size() && i < 9 && std::isdigit(static_cast<unsigned char>(stem[i])); ++i)
            number = number * 10 + static_cast<unsigned long>(stem[i] - '0');
        return number;
    };
    std::sort(files.begin(), files.end(), [&](const auto& a, const auto& b) {
        const auto na = leadingNumber(a), nb = leadingNumber(b);
        return na != nb ? na < nb : a < b;
    });
    std::vector<SheetScreen> screens;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto pixels = render::decodePNG(bytes);
        if (!pixels || pixels->width <= 0 || pixels->height <= 0) {
            std::fprintf(stderr, "contact-sheet: %s is not a picture\n", file.c_str());
            return 1;
        }
        screens.push_back({captionOf(file), std::move(*pixels)});
    }
    if (screens.empty()) {
        std::fprintf(stderr, "contact-sheet: no PNG in %s\n", folder.c_str());
        return 1;
    }

    // Each picture's size in the sheet: the first one's proportions for every screen (the phone's
    // screen does not change), or each its own at one scale.
    const double aspect = static_cast<double>(screens.front().pixels.height) / screens.front().pixels.width;
    int widest = 0;
    for (const auto& screen : screens) widest = std::max(widest, screen.pixels.width);
    auto sizeInSheet = [&](const SheetScreen& screen) {
        if (!proportional) return foundation::CGSize(cellWidth, std::round(cellWidth * aspect));
        const double scale = cellWidth / widest;
        return foundation::CGSize(std::round(screen.pixels.width * scale), std::round(screen.pixels.height * scale));
    };
    const double gap = 16, captionHeight = 28;
    const int rows = static_cast<int>((screens.size() + columns - 1) / columns);
    std::vector<double> rowHeights(static_cast<size_t>(rows), 0);
    for (size_t i = 0; i < screens.size(); ++i)
        rowHeights[i / columns] = std::max(rowHeights[i / columns], sizeInSheet(screens[i]).height);
    const int used = std::min<int>(columns, static_cast<int>(screens.size()));
    double height = gap;
    for (double rowHeight : rowHeights) height += captionHeight + rowHeight + gap;
    const double width = gap + used * (cellWidth + gap);
    render::Canvas canvas(width, height, 1, ui::RGBA{0.11, 0.12, 0.16, 1});
    const auto font = ui::Font::systemFont(15, ui::FontWeight::medium);
    double y = gap;
    for (size_t i = 0; i < screens.size(); ++i) {
        if (i > 0 && i % columns == 0) y += captionHeight + rowHeights[i / columns - 1] + gap;
        const double x = gap + static_cast<double>(i % columns) * (cellWidth + gap);
        auto caption = render::TextBlock::plain(screens[i].caption, font, ui::RGBA{0.93, 0.94, 0.97, 1});
        caption.alignment = render::TextAlignment::center;
        caption.numberOfLines = 1;
        canvas.drawText(caption, foundation::CGRect(x, y + 4, cellWidth, captionHeight - 4));
        const auto size = sizeInSheet(screens[i]);
        const foundation::CGRect frame(x + (cellWidth - size.width) / 2, y + captionHeight, size.width, size.height);
        canvas.save();
        canvas.clipPath(ui::BezierPath::roundedRect(frame, 12));
        canvas.drawImage(screens[i].pixels, frame);
        canvas.restore();
    }
    try {
        render::writePNG(canvas.image(), out);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "contact-sheet: %s\n", failure.what());
        return 1;
    }
    std::printf("%zu screens laid out in %s (%d x %d)\n", screens.size(), out.c_str(), canvas.pixelWidth(),
                canvas.pixelHeight());
    return 0;
}
