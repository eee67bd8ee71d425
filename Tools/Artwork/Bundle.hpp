#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace artwork {

// The scale the bundle's artwork is drawn at (the phones the app is laid out for).
constexpr double bundleScale = 3;

class ColorLookup;

struct BundleSources {
    std::filesystem::path resources;  // the app's source resources folder (Assets.json and the rest)
    std::filesystem::path iconTable;  // Tools/Artwork/Icons.json
    std::filesystem::path bundle;     // the folder the bundle is assembled in
    // Further files of the bundle drawn in the catalogue's colours (the widget tutorial's clip), by
    // their path in the bundle.
    using DrawFile = std::function<std::vector<uint8_t>(const ColorLookup&)>;
    std::vector<std::pair<std::string, DrawFile>> drawnFiles;
};

struct BundleReport {
    int drawn = 0;                            // images drawn into Artwork/
    std::vector<std::string> written;         // files of the bundle whose content changed, relative
    std::vector<std::string> removed;         // files of the bundle no source gives any more
};

// Assembles the app's bundle: every file of the resources folder copied (a vector animation
// "<name>.json" also as the packaged archive "<name>.lottie" of it), an Artwork/ folder with a
// PNG at bundleScale of each catalogue image without a file (icons from the icon table,
// illustrations from drawIllustration), and the bundle's own Assets.json, the source manifest with
// each drawn image's file and scale filled in. Files are rewritten only when their content changes,
// so an unchanged source leaves the bundle as it was. Throws foundation::Error listing every image
// that cannot be drawn.
BundleReport assembleBundle(const BundleSources& sources);

}  // namespace artwork
