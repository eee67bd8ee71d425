// resource_tables <Localizable.strings> <AssetTables.json> <output folder>
// resource_tables <Localizable.strings> - <output folder> <folder> <namespace>   (an extension's texts)
//
// Writes <output>/Vevizor_Nimbora/Resources/{L10n,AssetNames}.{hpp,cpp} (an extension's L10n.{hpp,cpp}
// in <output>/<folder>, in <namespace>::L10n): one accessor per strings key (nested by key component,
// formatted keys as functions) and one constant per asset name. A file is rewritten only when its
// text changes, so an unchanged table rebuilds nothing.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Bundle.hpp"

namespace {

namespace fs = std::filesystem;

// Ends the program at once with status 1, which stops the build step. Callers rely on it not
// returning and have no error path of their own.
[[noreturn]] void fail(const std::string& message) {
    std::cerr << "resource_tables: " << message << "\n";
    std::exit(1);
}

// Binary mode keeps line ends as they are, so the comparison in writeIfChanged() is byte for byte.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeIfChanged(const fs::path& path, const std::string& text) {
    std::error_code ignored;
    // The error code form does not throw; a path that cannot be examined counts as absent and goes
    // on to be written.
    if (fs::exists(path, ignored)) {
        if (readFile(path) == text) return;
    }
    // Does nothing when the folder is already there.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) fail("cannot write " + path.string());
}

// A C++ string literal holding exactly `text`'s bytes.
std::string literal(const std::string& text) {
    std::string out = "\"";
    // Unsigned, so that the bytes of UTF-8 letters, 0x80 and above, are not taken for control
    // characters below; they are copied unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '?': out += "\\?"; break;  // no trigraphs
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buffer[8];
                    // Always three octal digits, the most such an escape takes, so a digit that
                    // follows stays apart: byte 1 followed by "2" gives \0012, read as byte 1 and
                    // then "2". A hexadecimal escape would swallow the digit.
                    std::snprintf(buffer, sizeof buffer, "\\%03o", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Names an accessor may not take as they are. Besides the C++ keywords the list holds `tr` and
// `entries`, which the generated namespace declares itself; an accessor called `tr` would hide the
// function the other accessors call.
const std::set<std::string>& keywords() {
    static const std::set<std::string> words = {
        "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
        "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval",
        "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype",
        "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern",
        "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
        "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public",
        "register", "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
        "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw",
        "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void",
        "volatile", "wchar_t", "while", "xor", "xor_eq", "tr", "entries"};
    return words;
}

// One key component as an identifier: blanks and underscores dropped with the next letter
// upper-cased, the first letter upper-cased for a namespace and lower-cased for an accessor.
std::string identifier(const std::string& component, bool isNamespace) {
    // "photo_count" becomes `PhotoCount` as a namespace and `photoCount` as an accessor; "2x"
    // becomes `_2x` and the accessor "delete" becomes `delete_`. Different components can end up
    // the same, which the callers check for.
    std::string out;
    bool upperNext = false;
    for (char c : component) {
        if (c == '_' || c == ' ') {
            upperNext = true;
            continue;
        }
        if (upperNext && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // Cleared by the first character kept, even a digit, so "a_1b" gives `a1b`.
        upperNext = false;
        out += c;
    }
    // Reached by an empty component, as in a key with two dots in a row, and by one made of blanks
    // and underscores alone.
    if (out.empty()) fail("key component \"" + component + "\" names nothing");
    char& first = out[0];
    if (isNamespace && first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
    if (!isNamespace && first >= 'A' && first <= 'Z') first = static_cast<char>(first - 'A' + 'a');
    // A C++ name cannot start with a digit.
    if (first >= '0' && first <= '9') out = "_" + out;
    for (char c : out)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) fail("key component \"" + component + "\" is no identifier");
    // Namespaces need no such check: their first letter is upper case, and the words in the list
    // all start in lower case.
    if (!isNamespace && keywords().count(out)) out += "_";
    return out;
}

// The placeholders of a text in order: 'd' for %d, '@' for %@ ("%%" is a literal percent sign).
std::string placeholders(const std::string& key, const std::string& text) {
    std::string kinds;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 >= text.size()) fail("\"" + key + "\" ends with a lone %");
        // Steps over the character after the percent sign too, so in "%%d" the second sign does
        // not start a placeholder.
        char next = text[++i];
        if (next == '%') continue;
        // Numbered placeholders such as %1$@ are refused here as well, since the character after
        // the sign is a digit.
        if (next != 'd' && next != '@') fail("\"" + key + "\" holds an unsupported placeholder %" + std::string(1, next));
        kinds += next;
    }
    return kinds;
}

// One strings key, ready to be written out. `kinds` holds a letter per argument in order; when it
// is empty the accessor takes no arguments.
struct Accessor {
    std::string key, text, name, kinds;
};

// Where the generated files are included from and the namespace they declare: the app's by default,
// an extension's when it names its own.
struct Module {
    // Serves both as the path below the output folder and as the path in the generated include
    // line, so the output folder has to be on the include path of the code that uses it.
    std::string folder = "Vevizor_Nimbora/Resources";
    std::string space = "vevizor";
};

// Works in two passes: the first checks every key and groups the accessors by namespace, the
// second writes the text. Both files are built in memory and saved at the end, so a bad key stops
// the run with the old files still in place.
void generateL10n(const fs::path& strings, const fs::path& out, const Module& module) {
    auto table = foundation::parseStringsTable(readFile(strings));
    if (!table) fail(strings.string() + " is not a strings table");
    std::map<std::string, std::vector<Accessor>> byNamespace;  // "A::B" -> accessors
    std::map<std::string, std::string> taken;                   // qualified name -> key
    for (const auto& [key, text] : *table) {
        // The text is the fallback when the running bundle has none, so an empty one is refused.
        if (text.empty()) fail("\"" + key + "\" has an empty text");
        std::vector<std::string> components;
        std::string part;
        for (char c : key) {
            if (c == '.') {
                components.push_back(part);
                part.clear();
            } else {
                part += c;
            }
        }
        // The last component has no dot after it, so the loop above leaves it in `part`.
        components.push_back(part);
        std::string path;
        // Every component but the last names a namespace. "settings.about.app_title" gives the
        // path `Settings::About` and the accessor `appTitle`; a key without a dot has an empty
        // path and lands in `L10n` itself.
        for (size_t i = 0; i + 1 < components.size(); ++i)
            path += (path.empty() ? "" : "::") + identifier(components[i], true);
        Accessor accessor{key, text, identifier(components.back(), false), placeholders(key, text)};
        // "a.app_title" and "a.appTitle" both give `A::appTitle`. Stopping here names both keys,
        // where the compiler would only report a function defined twice.
        std::string qualified = path + "::" + accessor.name;
        if (auto it = taken.find(qualified); it != taken.end())
            fail("\"" + key + "\" and \"" + it->second + "\" give the same accessor " + qualified);
        taken[qualified] = key;
        byNamespace[path].push_back(accessor);
    }

    // For the kinds "d@" the list is "int64_t, const foundation::FormatArg&", and with names the
    // two are followed by `value1` and `value2`. The header uses the bare form and the source the
    // named one, from the same kinds, so the signatures agree.
    auto parameters = [](const std::string& kinds, bool named) {
        std::string list;
        for (size_t i = 0; i < kinds.size(); ++i) {
            if (i) list += ", ";
            list += kinds[i] == 'd' ? "int64_t" : "const foundation::FormatArg&";
            if (named) list += " value" + std::to_string(i + 1);
        }
        return list;
    };

    // The generated header declares tr(), but no body for it is written to the source, so the
    // module has to define it in its own namespace.
    std::ostringstream header;
    header << "// Generated by Tools/ResourceTables from " << module.folder << "/en.lproj/Localizable.strings.\n"
              "#pragma once\n\n#include <cstdint>\n#include <string>\n#include <string_view>\n#include <vector>\n\n"
              "#include \"Platform/Foundation/StringFormat.hpp\"\n\n"
              "namespace " << module.space << "::L10n {\n\n"
              "// The text of `key` in the strings table `table` of the running bundle, or `fallback` when the table\n"
              "// has none, formatted with `arguments` in the current locale.\n"
              "std::string tr(const std::string& table, const std::string& key,\n"
              "               const std::vector<foundation::FormatArg>& arguments, const std::string& fallback);\n\n"
              "// Every key with its English text and its placeholders in order ('d' whole number, '@' any value).\n"
              "struct Entry {\n    std::string_view key;\n    std::string_view fallback;\n    std::string_view placeholders;\n};\n"
              "const std::vector<Entry>& entries();\n";
    std::ostringstream source;
    // The table name sits in an unnamed namespace, so the sources of several modules can be linked
    // together without a clash.
    source << "// Generated by Tools/ResourceTables from " << module.folder << "/en.lproj/Localizable.strings.\n"
              "#include \"" << module.folder << "/L10n.hpp\"\n\nnamespace " << module.space << "::L10n {\n\n"
              "namespace {\nconst std::string table = \"Localizable\";\n}  // namespace\n\n";
    // The map yields each path once, so all accessors of a namespace share one block, in sorted
    // order of the paths.
    for (const auto& [path, accessors] : byNamespace) {
        header << "\n";
        source << "\n";
        if (!path.empty()) {
            header << "namespace " << path << " {\n";
            source << "namespace " << path << " {\n";
        }
        for (const auto& a : accessors) {
            if (a.kinds.empty()) {
                header << "const std::string& " << a.name << "();\n";
                // The text is looked up on the first call and kept for the rest of the run, which
                // is why a reference can be returned. A later change of language does not reach
                // it.
                source << "const std::string& " << a.name << "() {\n    static const std::string text = tr(table, "
                       << literal(a.key) << ", {}, " << literal(a.text) << ");\n    return text;\n}\n";
            } else {
                header << "std::string " << a.name << "(" << parameters(a.kinds, false) << ");\n";
                // With arguments the text is looked up and formatted on each call, so it is
                // returned by value.
                source << "std::string " << a.name << "(" << parameters(a.kinds, true) << ") {\n    return tr(table, "
                       << literal(a.key) << ", {";
                // The names must match the ones parameters() gives, counted from 1.
                for (size_t i = 0; i < a.kinds.size(); ++i) source << (i ? ", " : "") << "value" << i + 1;
                source << "}, " << literal(a.text) << ");\n}\n";
            }
        }
        if (!path.empty()) {
            header << "}  // namespace " << path << "\n";
            source << "}  // namespace " << path << "\n";
        }
    }
    header << "\n}  // namespace " << module.space << "::L10n\n";
    // The list follows the table's own order, not the namespaces, and carries the full keys as
    // they are in the file.
    source << "\nconst std::vector<Entry>& entries() {\n    static const std::vector<Entry> all = {\n";
    for (const auto& [key, text] : *table)
        source << "        {" << literal(key) << ", " << literal(text) << ", " << literal(placeholders(key, text)) << "},\n";
    source << "    };\n    return all;\n}\n\n}  // namespace " << module.space << "::L10n\n";
    // Header and source are compared separately, so a changed translation text alone rewrites the
    // source and leaves the code that includes the header unbuilt.
    writeIfChanged(out / "L10n.hpp", header.str());
    writeIfChanged(out / "L10n.cpp", source.str());
}

// Reads one list of asset names. A missing list is an error, while an empty one is accepted and
// gives no accessors.
std::vector<std::string> names(const nlohmann::json& tables, const std::string& list) {
    if (!tables.contains(list) || !tables[list].is_array()) fail("asset tables lack the list \"" + list + "\"");
    std::vector<std::string> out;
    for (const auto& name : tables[list]) {
        std::string text = name.get<std::string>();
        // The name must come through identifier() unchanged, so the function and the asset are
        // called the same. "app_icon", "Red" and "default" are refused, as they would become
        // `appIcon`, `red` and `default_`.
        if (identifier(text, false) != text) fail("asset name \"" + text + "\" is no identifier");
        out.push_back(text);
    }
    return out;
}

// Writes an accessor per asset and, for each list, a function returning its names. Unlike the
// texts, the include paths and the namespace are fixed to the app's own.
void generateAssetNames(const fs::path& tablesFile, const fs::path& out) {
    // The last argument turns parse exceptions off; a syntax error gives a discarded value
    // instead, which the next line reports.
    auto tables = nlohmann::json::parse(readFile(tablesFile), nullptr, false);
    if (tables.is_discarded() || !tables.is_object()) fail(tablesFile.string() + " is not a JSON object");
    struct Table {
        // Each body must hold a percent sign, since the replacement below throws when it finds
        // none.
        std::string list, ns, returnType, body;  // body: "%" stands for the name literal
    };
    // One row per list of the JSON file. Several rows share a namespace, as `themedColors` and
    // `colors` do, and differ in the body alone. A new list needs a row here and an entry in the
    // file.
    const std::vector<Table> kinds = {
        {"themedColors", "UIColor", "ui::Color", "return themed(%);"},
        {"colors", "UIColor", "ui::Color", "return named(%);"},
        {"themedImages", "UIImage", "std::shared_ptr<ui::Image>", "return themed(%);"},
        {"icons", "UIImage", "std::shared_ptr<ui::Image>", "return named(%);"},
        {"illustrations", "UIImage", "std::shared_ptr<ui::Image>", "return named(%);"},
        {"namedColors", "ColorAssets", "ColorAsset&", "static ColorAsset asset(%);\n    return asset;"},
        {"colorResources", "ColorResources", "const ColorResource&", "static const ColorResource resource{%};\n    return resource;"},
    };
    std::ostringstream header, source;
    header << "// Generated by Tools/ResourceTables from Vevizor_Nimbora/Resources/AssetTables.json.\n"
              "#pragma once\n\n#include <memory>\n#include <string_view>\n#include <vector>\n\n"
              "#include \"Vevizor_Nimbora/Extensions/ColorAsset.hpp\"\n#include \"Vevizor_Nimbora/Extensions/Theme.hpp\"\n";
    source << "// Generated by Tools/ResourceTables from Vevizor_Nimbora/Resources/AssetTables.json.\n"
              "#include \"Vevizor_Nimbora/Resources/AssetNames.hpp\"\n";
    std::set<std::string> taken;
    for (const auto& kind : kinds) {
        auto list = names(tables, kind.list);
        header << "\n// " << kind.list << "\nnamespace vevizor::" << kind.ns << " {\n";
        source << "\nnamespace vevizor::" << kind.ns << " {\n";
        for (const auto& name : list) {
            // The namespace is part of the entry, so a name may be both in `UIColor` and in
            // `ColorAssets`, but not in two lists that both feed `UIColor`.
            if (!taken.insert(kind.ns + "::" + name).second) fail("asset name \"" + name + "\" is listed twice in " + kind.ns);
            header << kind.returnType << " " << name << "();\n";
            std::string body = kind.body;
            // For "accent" in `themedColors` the body becomes `return themed("accent");`.
            body.replace(body.find('%'), 1, literal(name));
            source << kind.returnType << " " << name << "() {\n    " << body << "\n}\n";
        }
        header << "}  // namespace vevizor::" << kind.ns << "\n";
        source << "}  // namespace vevizor::" << kind.ns << "\n";
    }
    header << "\n// The names of each table, for the checks that walk them.\nnamespace vevizor::AssetNames {\n";
    source << "\nnamespace vevizor::AssetNames {\n";
    // A second pass by list instead of by namespace, so a check can tell apart the lists that
    // share one.
    for (const auto& kind : kinds) {
        header << "const std::vector<std::string_view>& " << kind.list << "();\n";
        source << "const std::vector<std::string_view>& " << kind.list << "() {\n    static const std::vector<std::string_view> all = {";
        // Views are enough here, since string literals last as long as the program.
        for (const auto& name : names(tables, kind.list)) source << "\n        " << literal(name) << ",";
        source << "\n    };\n    return all;\n}\n";
    }
    header << "}  // namespace vevizor::AssetNames\n";
    source << "}  // namespace vevizor::AssetNames\n";
    writeIfChanged(out / "AssetNames.hpp", header.str());
    writeIfChanged(out / "AssetNames.cpp", source.str());
}

}  // namespace

// Takes three arguments for the app, or five when an extension gives its folder and namespace,
// which replace both defaults together.
int main(int argc, char** argv) {
    // An extension names its own folder and namespace and has only texts ("-" for the asset tables).
    if (argc != 4 && argc != 6)
        fail("usage: resource_tables <Localizable.strings> <AssetTables.json | -> <output folder> [<folder> <namespace>]");
    Module module;
    if (argc == 6) module = Module{argv[4], argv[5]};
    fs::path out = fs::path(argv[3]) / module.folder;
    // The texts are written before the asset tables are read, so a faulty asset file stops the run
    // with the text files already up to date.
    generateL10n(argv[1], out, module);
    if (std::string(argv[2]) != "-") generateAssetNames(argv[2], out);
    return 0;
}
