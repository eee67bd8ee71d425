/*
 * Turns a JSON manifest into named colours, images, fonts and data files, and answers lookups by
 * name. main() gets the process-wide catalogue through load(), which reads the manifest and hands
 * it to fromJSON(). The name maps are filled only during that parse, so lookups read them without
 * a lock; the list of missed names grows later and has its own mutex. Fonts go into the shared
 * FontRegistry, and the catalogue keeps just their names.
 */
#include "Platform/UI/AssetCatalog.hpp"

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/ReadBounds.hpp"
#include "Platform/UI/FontRegistry.hpp"

namespace ui {
namespace {

using nlohmann::json;

foundation::Error manifestError(const std::string& what) {
    return foundation::Error("AssetCatalog", 1, "Asset manifest: " + what);
}

RGBA parseRGBA(const json& value, const std::string& name) {
    if (!value.is_string()) throw manifestError("colour \"" + name + "\" is not a hex string");
    auto color = Color::hex(value.get<std::string>());
    if (!color) throw manifestError("colour \"" + name + "\" has bad hex \"" + value.get<std::string>() + "\"");
    return color->components;
}

// Names must match exactly, case included: "semibold" is found, "Semibold" throws. The caller
// supplies "regular" when the manifest gives no weight.
FontWeight parseWeight(const std::string& text) {
    static const std::map<std::string, FontWeight> weights = {
        {"ultraLight", FontWeight::ultraLight}, {"thin", FontWeight::thin},     {"light", FontWeight::light},
        {"regular", FontWeight::regular},       {"medium", FontWeight::medium}, {"semibold", FontWeight::semibold},
        {"bold", FontWeight::bold},             {"heavy", FontWeight::heavy},   {"black", FontWeight::black}};
    auto it = weights.find(text);
    if (it == weights.end()) throw manifestError("unknown font weight \"" + text + "\"");
    return it->second;
}

// With base "/app", "Images/close.png" becomes "/app/Images/close.png", while an absolute path is
// returned as it stands. Whether the file exists is not checked here.
std::filesystem::path resolve(const std::filesystem::path& base, const std::string& file) {
    std::filesystem::path path(file);
    return path.is_absolute() ? path : base / path;
}

// State shared by main() and setMain(), touched only with the mutex held. The generation tells
// which environment the catalogue was built from, and counts only while explicitlySet is false.
struct MainSlot {
    std::mutex mutex;
    std::shared_ptr<AssetCatalog> catalog;
    uint64_t generation = 0;
    bool explicitlySet = false;
};
MainSlot& mainSlot() {
    static MainSlot slot;
    return slot;
}

}  // namespace

std::shared_ptr<AssetCatalog> AssetCatalog::fromJSON(const std::string& text, const std::filesystem::path& base) {
    // The false argument turns off the parser's exceptions: bad syntax yields a discarded value,
    // which the next line turns into a manifest error.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) throw manifestError("not a JSON object");
    auto catalog = std::make_shared<AssetCatalog>();
    if (auto it = document.find("colors"); it != document.end()) {
        for (const auto& [name, value] : it->items()) {
            Color color;
            // The object form must give a light value, since that fills the main components; dark
            // is optional. A plain string such as "#FF0000" sets the main components alone.
            if (value.is_object()) {
                if (!value.contains("light")) throw manifestError("colour \"" + name + "\" has no light value");
                color.components = parseRGBA(value["light"], name);
                if (value.contains("dark")) color.dark = parseRGBA(value["dark"], name);
            } else {
                color.components = parseRGBA(value, name);
            }
            color.name = name;
            catalog->colors_[name] = color;
        }
    }
    if (auto it = document.find("images"); it != document.end()) {
        for (const auto& [name, value] : it->items()) {
            ImageAsset asset;
            asset.name = name;
            // The short form "close": "Images/close.png" is wrapped as {"file":
            // "Images/close.png"}, so both forms go through the same steps below.
            json entry = value.is_string() ? json{{"file", value}} : value;
            if (!entry.is_object()) throw manifestError("image \"" + name + "\" is not an object");
            if (entry.contains("file")) asset.file = resolve(base, entry["file"].get<std::string>());
            std::string rendering = entry.value("rendering", "automatic");
            if (rendering == "template") asset.rendering = ImageRenderingMode::alwaysTemplate;
            else if (rendering == "original") asset.rendering = ImageRenderingMode::alwaysOriginal;
            else if (rendering != "automatic") throw manifestError("image \"" + name + "\" has unknown rendering");
            asset.scale = entry.value("scale", 1.0);
            asset.width = entry.value("width", 0.0);
            asset.height = entry.value("height", 0.0);
            catalog->images_[name] = asset;
        }
    }
    if (auto it = document.find("fonts"); it != document.end()) {
        for (const auto& [name, value] : it->items()) {
            if (!value.is_object()) throw manifestError("font \"" + name + "\" is not an object");
            // A file wins when both file and family are given. Either way registration must
            // succeed before the name reaches fontNames_, so a listed name is one the registry
            // accepted.
            if (value.contains("file")) {
                auto path = resolve(base, value["file"].get<std::string>());
                if (!FontRegistry::shared().registerFile(path.string(), name))
                    throw manifestError("font \"" + name + "\" file " + path.string() + " is not a font");
            } else if (value.contains("family")) {
                FontRegistry::Face face;
                face.familyName = value["family"].get<std::string>();
                face.weight = parseWeight(value.value("weight", "regular"));
                face.italic = value.value("italic", false);
                if (!FontRegistry::shared().registerAlias(name, face))
                    throw manifestError("font \"" + name + "\" family \"" + face.familyName + "\" is not installed");
            } else {
                throw manifestError("font \"" + name + "\" has neither file nor family");
            }
            catalog->fontNames_.push_back(name);
        }
    }
    if (auto it = document.find("data"); it != document.end()) {
        for (const auto& [name, value] : it->items()) {
            if (!value.is_string()) throw manifestError("data asset \"" + name + "\" is not a file name");
            catalog->data_[name] = resolve(base, value.get<std::string>());
        }
    }
    return catalog;
}

std::shared_ptr<AssetCatalog> AssetCatalog::load(const std::filesystem::path& resourcesDirectory) {
    auto manifest = resourcesDirectory / "Assets.json";
    std::vector<uint8_t> bytes;
    // Only the read is inside the try: a FileError gives an empty catalogue, while a malformed
    // manifest makes fromJSON() throw through to the caller.
    try {
        bytes = foundation::fileio::readRegularFile(manifest, foundation::readbounds::bundleManifest);
    } catch (const foundation::FileError&) {
        return std::make_shared<AssetCatalog>();
    }
    return fromJSON(std::string(bytes.begin(), bytes.end()), resourcesDirectory);
}

AssetCatalog& AssetCatalog::main() {
    MainSlot& slot = mainSlot();
    std::lock_guard lock(slot.mutex);
    // Taken before the environment is read: should that change during the load, the stored number
    // is already out of date and the next call builds again.
    uint64_t generation = foundation::environmentGeneration();
    // The first call, or one after setMain(nullptr), finds no catalogue and builds one. A
    // catalogue given to setMain() stays whatever the generation. If load() throws, the slot is
    // left as it was and the next call tries again.
    if (!slot.catalog || (!slot.explicitlySet && slot.generation != generation)) {
        auto dir = foundation::environment().resourcesDirectory;
        slot.catalog = dir.empty() ? std::make_shared<AssetCatalog>() : load(dir);
        slot.generation = generation;
    }
    return *slot.catalog;
}

void AssetCatalog::setMain(std::shared_ptr<AssetCatalog> catalog) {
    MainSlot& slot = mainSlot();
    std::lock_guard lock(slot.mutex);
    // Must come before the move, which leaves the parameter null. Passing null clears the slot, so
    // the next main() loads from the environment.
    slot.explicitlySet = catalog != nullptr;
    slot.catalog = std::move(catalog);
}

// Callable from the const lookups because the list and its mutex are mutable. Repeated names are
// kept, and the kind of asset asked for is not recorded.
void AssetCatalog::miss(const std::string& name) const {
    std::lock_guard lock(mutex_);
    misses_.push_back(name);
}

std::optional<Color> AssetCatalog::color(const std::string& name) const {
    auto it = colors_.find(name);
    if (it == colors_.end()) {
        miss(name);
        return std::nullopt;
    }
    return it->second;
}

std::optional<ImageAsset> AssetCatalog::image(const std::string& name) const {
    auto it = images_.find(name);
    if (it == images_.end()) {
        miss(name);
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::filesystem::path> AssetCatalog::dataAsset(const std::string& name) const {
    auto it = data_.find(name);
    if (it == data_.end()) {
        miss(name);
        return std::nullopt;
    }
    return it->second;
}

std::vector<std::string> AssetCatalog::colorNames() const {
    std::vector<std::string> names;
    for (const auto& entry : colors_) names.push_back(entry.first);
    return names;
}

std::vector<std::string> AssetCatalog::imageNames() const {
    std::vector<std::string> names;
    for (const auto& entry : images_) names.push_back(entry.first);
    return names;
}

// Copies under the lock, so the caller can walk the result while other lookups add to the list.
std::vector<std::string> AssetCatalog::misses() const {
    std::lock_guard lock(mutex_);
    return misses_;
}

}  // namespace ui
