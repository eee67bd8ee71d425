#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/Color.hpp"

namespace ui {

enum class ImageRenderingMode { automatic, alwaysOriginal, alwaysTemplate };

struct ImageAsset {
    std::string name;
    std::filesystem::path file;  // empty for a placeholder without pixels
    ImageRenderingMode rendering = ImageRenderingMode::automatic;
    double scale = 1;
    double width = 0, height = 0;  // points; 0 when the file tells
    bool operator==(const ImageAsset&) const = default;
};

// The named resources of one deliverable, read from "Assets.json" in its resources folder:
//
//   { "colors": { "accent": "#FF0000", "card": { "light": "#FFFFFF", "dark": "#1C1C1E" } },
//     "images": { "close": { "file": "Images/close.png", "rendering": "template", "scale": 3 } },
//     "fonts":  { "Brand-Bold": { "file": "/usr/share/fonts/truetype/manrope/Manrope-Bold.ttf" },
//                 "Brand-Text": { "family": "DejaVu Sans", "weight": "medium" } },
//     "data":   { "onboarding": "Data/onboarding.json" } }
//
// Relative files are read from the resources folder. A font whose file is not a font, or whose
// family no installed face has, fails the load rather than drawing in another font. Every lookup returns none on a miss (callers
// decide whether that stops the app) and is recorded, so a test can check the names a screen used.
class AssetCatalog {
public:
    // Throws foundation::Error when the manifest exists but cannot be read.
    static std::shared_ptr<AssetCatalog> load(const std::filesystem::path& resourcesDirectory);
    static std::shared_ptr<AssetCatalog> fromJSON(const std::string& json, const std::filesystem::path& base);
    // The running deliverable's catalogue (from the process environment's resources folder; empty
    // when it has no manifest), made anew when the environment changes.
    static AssetCatalog& main();
    static void setMain(std::shared_ptr<AssetCatalog> catalog);

    std::optional<Color> color(const std::string& name) const;
    std::optional<ImageAsset> image(const std::string& name) const;
    std::optional<std::filesystem::path> dataAsset(const std::string& name) const;
    // Font names the manifest registered.
    std::vector<std::string> fontNames() const { return fontNames_; }

    std::vector<std::string> colorNames() const;
    std::vector<std::string> imageNames() const;
    // Names asked for but missing, in order of asking.
    std::vector<std::string> misses() const;

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, ImageAsset> images_;
    std::map<std::string, std::filesystem::path> data_;
    std::vector<std::string> fontNames_;
    mutable std::mutex mutex_;
    mutable std::vector<std::string> misses_;
    void miss(const std::string& name) const;
};

}  // namespace ui
