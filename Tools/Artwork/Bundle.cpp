/*
 * Builds the app's bundle from its resources folder, icon table and drawing code. Everything goes
 * out through one emit step, which records each path as produced and writes only changed content;
 * the produced set later decides which old files are removed. Resources are copied first, then
 * drawn files and images are added, with drawing problems gathered into one error. Assets.json is
 * written only after that check and stale files go last, so a failed drawing leaves the old
 * manifest in place and removes nothing.
 */
#include "Tools/Artwork/Bundle.hpp"

#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Render/Canvas.hpp"
#include "Tools/Artwork/AnimationArchive.hpp"
#include "Tools/Artwork/ColorLookup.hpp"
#include "Tools/Artwork/Icons.hpp"
#include "Tools/Artwork/Illustrations.hpp"

namespace artwork {
namespace {

namespace fs = std::filesystem;

// Writes `bytes` to `path` unless it already holds exactly them; true when it wrote.
bool writeIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code error;
    // The cheap size test comes first, so the content is read only when the lengths agree. The
    // error_code overloads make a missing file count as changed instead of throwing.
    if (fs::is_regular_file(path, error) && fs::file_size(path, error) == bytes.size() &&
        foundation::fileio::readFile(path) == bytes)
        return false;
    fs::create_directories(path.parent_path());
    foundation::fileio::writeFileAtomically(path, bytes);
    return true;
}

bool hasVisiblePixels(const ui::ImagePixels& pixels) {
    // Alpha is the fourth byte of each RGBA pixel, so the walk visits 3, 7, 11 and so on.
    for (size_t i = 3; i < pixels.rgba.size(); i += 4)
        if (pixels.rgba[i] != 0) return true;
    return false;
}

// The size an "icon24Px…" name gives, if it gives one.
std::optional<double> sizeInName(const std::string& name) {
    static const std::regex pattern(R"(^icon(\d+)Px)");
    std::smatch match;
    if (!std::regex_search(name, match, pattern)) return std::nullopt;
    return std::stod(match[1].str());
}

}  // namespace

BundleReport assembleBundle(const BundleSources& sources) {
    BundleReport report;
    std::set<std::string> produced;
    auto emit = [&](const std::string& relative, const std::vector<uint8_t>& bytes) {
        // Recorded even when nothing is written, because the removal at the end deletes every file
        // missing from this set.
        produced.insert(relative);
        if (writeIfChanged(sources.bundle / relative, bytes)) report.written.push_back(relative);
    };

    const fs::path manifestFile = sources.resources / "Assets.json";
    auto manifestBytes = foundation::fileio::readFile(manifestFile);
    auto manifest = nlohmann::ordered_json::parse(manifestBytes.begin(), manifestBytes.end(), nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object())
        throw foundation::Error("Artwork", 4, manifestFile.string() + " is not a JSON object");
    ColorLookup colors(ui::AssetCatalog::load(sources.resources));
    IconTable icons = IconTable::load(sources.iconTable);

    for (const auto& item : fs::recursive_directory_iterator(sources.resources)) {
        if (!item.is_regular_file()) continue;
        std::string relative = fs::relative(item.path(), sources.resources).generic_string();
        // The manifest is written last, with the drawn images filled in. Only the one at the root
        // is skipped; a nested Assets.json has a longer relative path and is copied.
        if (relative == "Assets.json") continue;
        auto bytes = foundation::fileio::readFile(item.path());
        // A vector animation ships as well as the packaged archive its pages look up.
        if (item.path().extension() == ".json" && isVectorAnimation(bytes)) {
            const fs::path archive = fs::path(relative).replace_extension(".lottie");
            emit(archive.generic_string(), packageAnimation(item.path().stem().string(), bytes));
        }
        emit(relative, bytes);
    }

    std::vector<std::string> failures;
    for (const auto& [file, draw] : sources.drawnFiles) {
        // A failure is noted and the loop goes on, so that one run reports them all.
        try {
            emit(file, draw(colors));
        } catch (const std::exception& error) {
            failures.push_back(file + ": " + error.what());
        }
    }
    // Taken before any image is skipped: a row of the icon table also counts as used when its
    // image ships as a file.
    std::set<std::string> imageNames;
    for (const auto& [name, entry] : manifest["images"].items()) imageNames.insert(name);
    for (auto& [name, entry] : manifest["images"].items()) {
        if (entry.contains("file")) continue;  // shipped as a file of the resources folder
        double width = entry.value("width", 0.0), height = entry.value("height", 0.0);
        if (width <= 0 || height <= 0) {
            failures.push_back(name + ": the manifest gives no size");
            continue;
        }
        // Both sides must match the name: an icon24Px name at 24 by 20 is refused.
        if (auto size = sizeInName(name); size && (*size != width || *size != height)) {
            failures.push_back(name + ": the name says " + std::to_string(int(*size)) + " points, the manifest another size");
            continue;
        }
        const IconEntry* icon = icons.find(name);
        render::Canvas canvas(width, height, bundleScale);
        try {
            if (icon) {
                icons.draw(name, canvas, colors);
            } else if (!drawIllustration(name, canvas, colors)) {
                failures.push_back(name + ": neither the icon table nor the illustrations draw it");
                continue;
            }
        } catch (const std::exception& error) {
            failures.push_back(name + ": " + error.what());
            continue;
        }
        ui::ImagePixels pixels = canvas.image();
        if (!hasVisiblePixels(pixels)) {
            failures.push_back(name + ": drew nothing visible");
            continue;
        }
        std::string file = "Artwork/" + name + ".png";
        emit(file, render::encodePNG(pixels));
        // entry refers into manifest, so these values land in the Assets.json dumped below.
        entry["file"] = file;
        entry["scale"] = bundleScale;
        // A rendering already given in the manifest wins over the icon table.
        if (icon && icon->isTemplate && !entry.contains("rendering")) entry["rendering"] = "template";
        ++report.drawn;
    }
    // A table row that draws no catalogue image is a name that was renamed or removed.
    for (const auto& [name, entry] : icons.entries()) {
        // A themed row stands for two images, its name plus Dark and plus Light; one of them in
        // the manifest is enough.
        bool used = entry.themed ? imageNames.count(name + "Dark") || imageNames.count(name + "Light")
                                 : imageNames.count(name) > 0;
        if (!used) failures.push_back(name + ": in the icon table but not an image of the manifest");
    }
    if (!failures.empty()) {
        std::string message = "cannot draw " + std::to_string(failures.size()) + " image(s):";
        for (const auto& failure : failures) message += "\n  " + failure;
        throw foundation::Error("Artwork", 4, message);
    }

    std::string text = manifest.dump(2) + "\n";
    emit("Assets.json", std::vector<uint8_t>(text.begin(), text.end()));

    // Collected first and removed afterwards, since deleting files while the iterator walks the
    // folder could disturb the walk. Only regular files are listed, so a folder left empty stays.
    std::vector<fs::path> stale;
    for (const auto& item : fs::recursive_directory_iterator(sources.bundle)) {
        if (!item.is_regular_file()) continue;
        std::string relative = fs::relative(item.path(), sources.bundle).generic_string();
        if (!produced.count(relative)) stale.push_back(item.path());
    }
    for (const auto& path : stale) {
        report.removed.push_back(fs::relative(path, sources.bundle).generic_string());
        fs::remove(path);
    }
    return report;
}

}  // namespace artwork
