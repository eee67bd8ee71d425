/*
 * Finds an icon's character by name in a table parsed from the icon font's installed stylesheet.
 * The first call fills the table under call_once; later calls only read it, so they need no lock.
 */
#include "Platform/Render/IconFont.hpp"

#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>

#include "Platform/Foundation/UTF8.hpp"

namespace render {

const char* const iconFontFamily = "Material Design Icons";

std::optional<std::string> iconFontCharacter(const std::string& name) {
    static std::once_flag once;
    static std::map<std::string, std::string> characters;
    std::call_once(once, [] {
        // If the file cannot be opened the text stays empty, and every lookup gives nullopt for
        // the rest of the process.
        std::ifstream in("/usr/share/fonts-materialdesignicons-webfont/css/materialdesignicons.css");
        std::stringstream text;
        text << in.rdbuf();
        const std::string css = text.str();
        // .mdi-heart-outline:before {\n  content: "\F2D5";\n}
        const std::regex rule(R"re(\.mdi-([a-z0-9-]+):+before\s*\{\s*content:\s*"\\([0-9A-Fa-f]+)")re");
        for (auto it = std::sregex_iterator(css.begin(), css.end(), rule); it != std::sregex_iterator(); ++it) {
            std::string character;
            // The hex digits become UTF-8: F2D5 is stored as the bytes EF 8B 95.
            foundation::utf8::append(character, char32_t(std::stoul((*it)[2].str(), nullptr, 16)));
            // Keyed without the "mdi-" prefix; emplace keeps the first rule for a repeated name.
            characters.emplace((*it)[1].str(), character);
        }
    });
    auto it = characters.find(name);
    if (it == characters.end()) return std::nullopt;
    return it->second;
}

}  // namespace render
