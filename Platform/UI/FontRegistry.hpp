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
    // Registers `name` as an alias of an installed family at a weight.
    void registerAlias(const std::string& name, Face face);
    std::optional<Face> face(const std::string& name) const;
    std::vector<std::string> registeredNames() const;
    // Family every system font is drawn with.
    static const std::string& systemFamily();
    static const std::string& monospacedFamily();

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

}  // namespace ui
