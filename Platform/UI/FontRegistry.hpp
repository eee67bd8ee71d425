#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/Font.hpp"

namespace ui {

// Which font names the process knows, and what face each is drawn with. The app's named fonts are
// registered from files (free fonts standing in for the ones the app was designed with).
class FontRegistry {
public:
    struct Face {
        std::string familyName;
        FontWeight weight = FontWeight::regular;
        bool italic = false;
        std::string file;  // empty for installed families
    };

    static FontRegistry& shared();

    // Registers the font file under `name` (empty: the file's own PostScript name) and makes its
    // face available to text measurement. False when the file is not a readable font.
    bool registerFile(const std::string& path, const std::string& name = {});
    // Registers `name` as an alias of an installed family at a weight. False when no installed face
    // is of that family: the name would draw in some other font.
    bool registerAlias(const std::string& name, Face face);
    std::optional<Face> face(const std::string& name) const;
    std::vector<std::string> registeredNames() const;
    // Family every system font is drawn with: a neo-grotesque with all nine weights.
    static const std::string& systemFamily();
    static const std::string& monospacedFamily();
    // Whether fontconfig knows a face of `family` (its own name, not a substitute).
    static bool familyInstalled(const std::string& family);

    // Files added to the text layer since start (the measurer loads them).
    std::vector<std::string> files() const;
    // Changes each time a file is registered, so measurers know to reload.
    int generation() const;

    // Forgets every registration (tests).
    void reset();

private:
    mutable std::mutex mutex_;
    std::map<std::string, Face> faces_;
    std::vector<std::string> files_;
    int generation_ = 0;
};

// The file of the face text in `font` is drawn with for the first character of `sample` (what
// fontconfig really picks, fallbacks included), or empty when none matches.
std::string resolvedFontFile(const Font& font, const std::string& sample = "a");

}  // namespace ui
