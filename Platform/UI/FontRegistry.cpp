/*
 * Maps font names to faces with the help of fontconfig. A name enters either from a font file's
 * own metadata or as an alias of a family that must already be installed; both routes end in one
 * map, where a later registration under the same name replaces the earlier one. File paths are
 * kept apart, with a counter that rises as new ones arrive. One mutex guards all three, and the
 * lookups return copies, so callers hold nothing that needs the lock.
 */
#include "Platform/UI/FontRegistry.hpp"

#include <fontconfig/fontconfig.h>

namespace ui {
namespace {

// Rounds a 100 to 900 style weight to the nearest hundred and turns it into a zero-based index:
// 400 gives 3, 349 gives 2 and 350 gives 3. The clamps keep the cast within nine values, so 0 maps
// to 0 and 1000 to 8.
FontWeight weightFromNumeric(int css) {
    int index = (css + 50) / 100 - 1;
    if (index < 0) index = 0;
    if (index > 8) index = 8;
    return static_cast<FontWeight>(index);
}

}  // namespace

FontRegistry& FontRegistry::shared() {
    static FontRegistry registry;
    return registry;
}

const std::string& FontRegistry::systemFamily() {
    static const std::string family = "Inter";
    return family;
}

const std::string& FontRegistry::monospacedFamily() {
    static const std::string family = "DejaVu Sans Mono";
    return family;
}

bool FontRegistry::familyInstalled(const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // Listing returns only fonts that match the pattern, whereas fontconfig's matching calls would
    // substitute another family and make every name look installed.
    FcFontSet* found = FcFontList(nullptr, pattern, objects);
    bool installed = found && found->nfont > 0;
    if (found) FcFontSetDestroy(found);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return installed;
}

bool FontRegistry::registerFile(const std::string& path, const std::string& name) {
    int count = 0;
    // Index 0 reads the first face, so the other faces of a collection file are not registered.
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    if (!pattern) return false;
    Face face;
    face.file = path;
    FcChar8* text = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &text) == FcResultMatch) face.familyName = reinterpret_cast<char*>(text);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    // Fontconfig has its own weight scale, so the value is converted first: its regular, 80,
    // becomes 400 and then index 3.
    face.weight = weightFromNumeric(FcWeightToOpenType(weight));
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    face.italic = slant != FC_SLANT_ROMAN;
    std::string key = name;
    if (key.empty() && FcPatternGetString(pattern, FC_POSTSCRIPT_NAME, 0, &text) == FcResultMatch)
        key = reinterpret_cast<char*>(text);
    // The strings read above belong to the pattern, so they must be copied into `face` and `key`
    // before this call.
    FcPatternDestroy(pattern);
    if (key.empty() || face.familyName.empty()) return false;
    std::lock_guard lock(mutex_);
    faces_[key] = face;
    bool known = false;
    // A file may be registered under several names; its path is listed once, and the generation
    // rises only for a new path.
    for (const auto& file : files_) known = known || file == path;
    if (!known) {
        files_.push_back(path);
        ++generation_;
    }
    return true;
}

bool FontRegistry::registerAlias(const std::string& name, Face face) {
    if (!familyInstalled(face.familyName)) return false;
    std::lock_guard lock(mutex_);
    faces_[name] = std::move(face);
    return true;
}

std::optional<FontRegistry::Face> FontRegistry::face(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = faces_.find(name);
    if (it == faces_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> FontRegistry::registeredNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& entry : faces_) names.push_back(entry.first);
    return names;
}

std::vector<std::string> FontRegistry::files() const {
    std::lock_guard lock(mutex_);
    return files_;
}

int FontRegistry::generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

// Clears the names only: `files_` and `generation_` stay, so a path seen before is not listed
// again.
void FontRegistry::reset() {
    std::lock_guard lock(mutex_);
    faces_.clear();
}

}  // namespace ui
