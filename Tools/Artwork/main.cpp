// Assembles the app's bundle at build time (the widget tutorial's and the splash's clips drawn and
// encoded with it):
//   artwork --resources DIR --icons FILE --bundle DIR [--draw FILE]... [--stamp FILE] [--sheet PNG]
// The stamp is touched after a successful run, for the build's dependency check; --sheet also draws a
// contact sheet of every picture, for looking the artwork over.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "Platform/Foundation/FileIO.hpp"
#include "Tools/Artwork/Bundle.hpp"
#include "Tools/Artwork/Icons.hpp"
#include "Tools/Artwork/Sheet.hpp"
#include "Tools/Artwork/SplashMovie.hpp"
#include "Tools/Artwork/TutorialMovie.hpp"

int main(int argc, char** argv) {
    artwork::BundleSources sources;
    std::string stamp, sheet;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--resources") sources.resources = value;
        else if (flag == "--icons") sources.iconTable = value;
        else if (flag == "--bundle") sources.bundle = value;
        else if (flag == "--stamp") stamp = value;
        else if (flag == "--sheet") sheet = value;
        else if (flag == "--draw") {
            // Files drawn rather than copied, each named by the bundle that holds it: the app's widget
            // tutorial and splash clips; the extension's bundle draws none.
            if (value == "widget_tutorial.mp4") sources.drawnFiles.push_back({value, artwork::tutorialMovie});
            else if (value == "splashdark.mp4")
                sources.drawnFiles.push_back({value, [&sources](const artwork::ColorLookup& colors) {
                                                  return artwork::splashMovie(colors, artwork::IconTable::load(sources.iconTable));
                                              }});
            else {
                std::fprintf(stderr, "artwork: no drawing for %s\n", value.c_str());
                return 2;
            }
        }
        else {
            std::fprintf(stderr, "artwork: unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    if (sources.resources.empty() || sources.iconTable.empty() || sources.bundle.empty()) {
        std::fprintf(stderr, "usage: artwork --resources DIR --icons FILE --bundle DIR [--draw FILE]... [--stamp FILE] [--sheet PNG]\n");
        return 2;
    }
    // Build output: the atomic renames keep readers safe; a flush to disk of every file buys nothing here.
    foundation::fileio::setFlushToDisk(false);
    auto start = std::chrono::steady_clock::now();
    try {
        artwork::BundleReport report = artwork::assembleBundle(sources);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("artwork: %d images drawn, %zu files written, %zu removed in %.2f s\n", report.drawn,
                    report.written.size(), report.removed.size(), seconds);
        if (!sheet.empty()) artwork::writeContactSheet(sources.bundle, sheet);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "artwork: %s\n", error.what());
        return 1;
    }
    if (!stamp.empty()) std::ofstream(stamp, std::ios::trunc) << "bundle assembled\n";
    return 0;
}
