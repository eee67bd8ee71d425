/*
 * Finds resources, localized strings and manifest values inside one folder. Lookups by name refuse
 * names that climb out of it, then go through the language folders from languageCandidates(), best
 * first. A strings file passes through readFile(), decodeTable() and TableParser, and the outcome
 * is cached by path in State, as is the parsed Info.json. One mutex in State guards both caches,
 * so the methods that use them lock it first. Files that cannot be read are logged and end as an
 * absent value or a fallback text, not as an exception.
 */
#include "Platform/Foundation/Bundle.hpp"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/IcuSupport.hpp"
#include "Platform/Foundation/Locale.hpp"

namespace foundation {

namespace fs = std::filesystem;

namespace {

constexpr const char* infoManifest = "Info.json";

// A manifest or strings table as the bundle holds it: bounded, and only a regular file, so a device
// or a FIFO in its place costs nothing. A missing file is no fault; another failure is logged.
std::optional<std::string> readFile(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(path, error)) return std::nullopt;
    try {
        auto bytes = fileio::readRegularFile(path, readbounds::bundleManifest);
        return std::string(bytes.begin(), bytes.end());
    } catch (const std::exception& failure) {
        debugPrint("Bundle: cannot read " + path.string() + ": " + failure.what());
        return std::nullopt;
    }
}

// Info.json's text: its top-level object, or none when it is not one.
std::optional<nlohmann::json> parseManifest(const std::string& bytes) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line tests.
    auto parsed = nlohmann::json::parse(bytes, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

// Picks the encoding from the first bytes: EF BB BF is marked UTF-8, FE FF big-endian and FF FE
// little-endian UTF-16. Without a mark, a zero among the first two bytes means UTF-16, and
// anything else is read as UTF-8. `start` steps over the mark so that it does not become part of
// the text.
icu::UnicodeString decodeTable(const std::string& bytes) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    bool bigEndian = false, utf16 = false;
    size_t start = 0;
    if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        start = 3;
    } else if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        utf16 = bigEndian = true;
        start = 2;
    } else if (bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        utf16 = true;
        start = 2;
    } else if (bytes.size() >= 2 && (byte(0) == 0 || byte(1) == 0)) {
        // UTF-16 without a byte-order mark: the zero byte of an ASCII character shows the order.
        utf16 = true;
        bigEndian = byte(0) == 0;
    }
    if (!utf16) return icu_support::toUnicode(std::string_view(bytes).substr(start));
    icu::UnicodeString text;
    // Two bytes make one UTF-16 unit: 00 41 in big-endian order and 41 00 in little-endian both
    // give 0x0041. The bound on i + 1 leaves out a lone last byte instead of reading past the end.
    for (size_t i = start; i + 1 < bytes.size(); i += 2)
        text.append(
            static_cast<UChar>(bigEndian ? (byte(i) << 8) | byte(i + 1) : (byte(i + 1) << 8) | byte(i)));
    return text;
}

// Reads the table in one pass with `at_` as the cursor, so an instance parses once. Reading a
// token leaves the cursor right behind it, and parse() then calls skip() to reach the next one. A
// nullopt at any point rejects the whole table, including entries already read.
class TableParser {
  public:
    explicit TableParser(const icu::UnicodeString& text) : text_(text) {}

    // Accepts a run of `key = value;` entries, bare or inside one pair of braces. Text with
    // nothing but blanks and comments gives an empty table, not a failure. A key that occurs twice
    // keeps its last value.
    std::optional<std::map<std::string, std::string>> parse() {
        std::map<std::string, std::string> entries;
        if (!skip()) return std::nullopt;
        bool braced = peek() == u'{';
        if (braced) {
            ++at_;
            if (!skip()) return std::nullopt;
        }
        // If a braced table runs out of text before its closing brace, the loop ends as well and
        // the check after it rejects the table.
        while (at_ < text_.length() && !(braced && peek() == u'}')) {
            auto key = string();
            if (!key || !skip()) return std::nullopt;
            // An entry without `=` maps the key to itself: `"OK";` gives OK for OK.
            std::optional<icu::UnicodeString> value = key;
            if (peek() == u'=') {
                ++at_;
                if (!skip()) return std::nullopt;
                value = string();
                if (!value || !skip()) return std::nullopt;
            }
            if (peek() != u';') return std::nullopt;
            ++at_;
            entries[icu_support::toUtf8(*key)] = icu_support::toUtf8(*value);
            if (!skip()) return std::nullopt;
        }
        if (braced) {
            if (peek() != u'}') return std::nullopt;
            ++at_;
            // Only blanks and comments may follow the closing brace.
            if (!skip() || at_ < text_.length()) return std::nullopt;
        }
        return entries;
    }

  private:
    // Zero at the end matches no character the callers compare with, so they need no bounds check
    // of their own.
    UChar peek() const { return at_ < text_.length() ? text_[at_] : 0; }

    static bool isSpace(UChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x2028 ||
               c == 0x2029;
    }

    // The slash belongs to bare words, so string() takes `a//b` whole; a comment is recognised
    // only where skip() meets it, between tokens.
    static bool isUnquoted(UChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               icu::UnicodeString(u"_$+/:.-").indexOf(c) >= 0;
    }

    // Skips blanks and comments; false for an unterminated comment.
    bool skip() {
        while (at_ < text_.length()) {
            UChar c = text_[at_];
            if (isSpace(c) || c == 0xFEFF) {
                ++at_;
            } else if (c == u'/' && at_ + 1 < text_.length() && text_[at_ + 1] == u'*') {
                int32_t end = text_.indexOf(u"*/", 2, at_ + 2);
                if (end < 0) return false;
                at_ = end + 2;
            } else if (c == u'/' && at_ + 1 < text_.length() && text_[at_ + 1] == u'/') {
                while (at_ < text_.length() && text_[at_] != u'\n' && text_[at_] != u'\r') ++at_;
            } else {
                break;
            }
        }
        return true;
    }

    static int hexValue(UChar c) {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        return -1;
    }

    // A bare word needs at least one character, while `""` is a valid empty string. The quote
    // found is handed to quoted(), so a double quote may stand unescaped inside single ones, and
    // the other way round.
    std::optional<icu::UnicodeString> string() {
        if (peek() == u'"' || peek() == u'\'') return quoted(text_[at_++]);
        int32_t start = at_;
        while (at_ < text_.length() && isUnquoted(text_[at_])) ++at_;
        if (at_ == start) return std::nullopt;
        return icu::UnicodeString(text_, start, at_ - start);
    }

    // Starts behind the opening quote and leaves the cursor behind the closing one. Text that ends
    // before that, even right after a backslash, gives nullopt.
    std::optional<icu::UnicodeString> quoted(UChar quote) {
        icu::UnicodeString out;
        while (at_ < text_.length()) {
            UChar c = text_[at_++];
            if (c == quote) return out;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            if (at_ >= text_.length()) return std::nullopt;
            UChar e = text_[at_++];
            switch (e) {
                case u'n':
                    out.append(u'\n');
                    break;
                case u't':
                    out.append(u'\t');
                    break;
                case u'r':
                    out.append(u'\r');
                    break;
                case u'a':
                    out.append(static_cast<UChar>(0x07));
                    break;
                case u'b':
                    out.append(static_cast<UChar>(0x08));
                    break;
                case u'f':
                    out.append(static_cast<UChar>(0x0C));
                    break;
                case u'v':
                    out.append(static_cast<UChar>(0x0B));
                    break;
                case u'U':
                case u'u': {
                    // One to four hex digits make one UTF-16 unit: `\U00e9` gives 0xE9, and
                    // `\U1F600` gives 0x1F60 followed by a plain 0. A character above 0xFFFF
                    // therefore takes two escapes, one for each surrogate.
                    int value = 0, digits = 0;
                    while (digits < 4 && at_ < text_.length() && hexValue(text_[at_]) >= 0) {
                        value = value * 16 + hexValue(text_[at_++]);
                        ++digits;
                    }
                    if (digits == 0) return std::nullopt;
                    out.append(static_cast<UChar>(value));
                    break;
                }
                default:
                    if (e >= u'0' && e <= u'7') {
                        // Up to three octal digits: `\101` goes from 1 to 1 * 8 + 0 = 8, then 8 *
                        // 8 + 1 = 65, the letter A.
                        int value = e - u'0', digits = 1;
                        while (digits < 3 && at_ < text_.length() && text_[at_] >= u'0' &&
                               text_[at_] <= u'7') {
                            value = value * 8 + (text_[at_++] - u'0');
                            ++digits;
                        }
                        out.append(static_cast<UChar>(value));
                    } else {
                        // Other characters stand for themselves, which covers the backslash and
                        // both quotes.
                        out.append(e);
                    }
            }
        }
        return std::nullopt;
    }

    // A reference, so the decoded text must outlive the parser; parseStringsTable() keeps it in a
    // local for that reason.
    const icu::UnicodeString& text_;
    int32_t at_ = 0;
};

// A name from the caller may go down into the bundle but never out of it.
bool staysInside(const std::string& relative) {
    fs::path path(relative);
    if (path.is_absolute() || path.has_root_name()) return false;
    // Compared part by part: `a..b` passes, while `a/../b` is refused even though it would end up
    // inside.
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

// Language folders to try for the device locale, best first.
std::vector<std::string> languageCandidates() {
    // For en_US this gives en-US, en_US, en, Base. For zh_TW the script is filled in as Hant,
    // giving zh-Hant, zh-TW, zh_TW, zh, en, Base. `add` skips names already listed, so the closing
    // en is not repeated for English.
    auto locale = icu_support::toIcuLocale(Locale::current());
    std::string language = locale.getLanguage(), script = locale.getScript(), region = locale.getCountry();
    std::vector<std::string> candidates;
    auto add = [&](const std::string& name) {
        if (!name.empty() && std::find(candidates.begin(), candidates.end(), name) == candidates.end())
            candidates.push_back(name);
    };
    if (!language.empty()) {
        if (script.empty()) {
            icu::Locale likely(locale);
            UErrorCode status = U_ZERO_ERROR;
            likely.addLikelySubtags(status);
            // Only languages written in more than one script name their folders by script ("zh-Hans").
            if (U_SUCCESS(status) && (language == "zh" || language == "sr" || language == "uz"))
                script = likely.getScript();
        }
        if (!script.empty()) add(language + "-" + script);
        if (!region.empty()) {
            add(language + "-" + region);
            add(language + "_" + region);
        }
        add(language);
    }
    add("en");
    add("Base");
    return candidates;
}

}  // namespace

std::optional<std::map<std::string, std::string>> parseStringsTable(const std::string& bytes) {
    auto text = decodeTable(bytes);
    return TableParser(text).parse();
}

// The caches do not expire: once read, a file changed on disk is not read again by the same
// Bundle. Neither method locks, so the caller holds `mutex`, also while it uses the returned
// reference.
struct Bundle::State {
    std::mutex mutex;
    std::map<fs::path, std::optional<std::map<std::string, std::string>>> tables;
    std::optional<nlohmann::json> info;
    std::string fallbackIdentifier;

    // Failures are stored too, as nullopt, so a broken table is read and logged once. A std::map
    // does not move its elements on insertion, so a returned reference stays valid when more
    // tables are added.
    const std::optional<std::map<std::string, std::string>>& table(const fs::path& path) {
        auto found = tables.find(path);
        if (found != tables.end()) return found->second;
        std::optional<std::map<std::string, std::string>> entries;
        if (auto bytes = readFile(path)) {
            entries = parseStringsTable(*bytes);
            if (!entries) debugPrint("Bundle: cannot read the strings table " + path.string());
        }
        return tables.emplace(path, std::move(entries)).first->second;
    }

    // The parsed manifest, read once; callers hold `mutex`.
    const nlohmann::json& manifest(const fs::path& folder) {
        if (!info) {
            auto bytes = readFile(folder / infoManifest);
            // No file, or one that readFile() has already logged, counts as an empty object here;
            // text that does not parse gets its own message. In each case `info` ends up set, so
            // the file is not tried again.
            auto parsed = bytes ? parseManifest(*bytes) : nlohmann::json::object();
            if (!parsed) debugPrint("Bundle: cannot read " + (folder / infoManifest).string());
            info = parsed ? std::move(*parsed) : nlohmann::json::object();
        }
        return *info;
    }
};

Bundle::Bundle(fs::path folder) : folder_(std::move(folder)), state_(std::make_unique<State>()) {}

// Defined here because unique_ptr needs the complete State to delete it.
Bundle::~Bundle() = default;

// Hands out one shared Bundle until the environment's generation changes, then builds another from
// the new settings with empty caches. Callers still holding the earlier pointer keep that Bundle
// and its folder.
std::shared_ptr<Bundle> Bundle::main() {
    static std::mutex mutex;
    static std::shared_ptr<Bundle> shared;
    static uint64_t generation = 0;
    std::lock_guard lock(mutex);
    auto current = environmentGeneration();
    if (!shared || generation != current) {
        const auto& env = environment();
        shared.reset(new Bundle(env.resourcesDirectory));
        shared->state_->fallbackIdentifier = env.bundleIdentifier;
        generation = current;
    }
    return shared;
}

std::shared_ptr<Bundle> Bundle::make(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return nullptr;
    return std::shared_ptr<Bundle>(new Bundle(folder));
}

// The folder itself comes before the language folders, so an unlocalized file wins over a
// localized one of the same name. With subdirectory `d`, file `a.json` and English, it tries
// d/a.json before en.lproj/d/a.json. Directories count as resources too. An empty name, or one
// that leaves the bundle, ends in the same logged nullopt as a file not found.
std::optional<fs::path> Bundle::url(const std::string& name, const std::string& extension,
                                    const std::string& subdirectory) const {
    std::string file = extension.empty() ? name : name + "." + extension;
    std::vector<fs::path> places{folder_};
    for (const auto& language : languageCandidates()) places.push_back(folder_ / (language + ".lproj"));
    std::error_code error;
    if (!file.empty() && staysInside(file) && staysInside(subdirectory)) {
        for (const auto& place : places) {
            auto path = subdirectory.empty() ? place / file : place / subdirectory / file;
            if (fs::is_regular_file(path, error) || fs::is_directory(path, error)) return path;
        }
    }
    debugPrint("Bundle: no resource \"" + file + "\" in " + folder_.string());
    return std::nullopt;
}

// Whenever no entry is found, the result is `value`, or the key itself if `value` is empty. An
// entry whose text is empty counts as found and is returned as it is.
std::string Bundle::localizedString(const std::string& key, const std::string& value,
                                    const std::string& table) const {
    std::string file = (table.empty() ? std::string("Localizable") : table) + ".strings";
    if (!staysInside(file)) return value.empty() ? key : value;
    std::lock_guard lock(state_->mutex);
    for (const auto& language : languageCandidates()) {
        auto path = folder_ / (language + ".lproj") / file;
        std::error_code error;
        if (!fs::is_regular_file(path, error)) continue;
        const auto& entries = state_->table(path);
        if (entries) {
            auto found = entries->find(key);
            if (found != entries->end()) return found->second;
        }
        // The first language that has the file settles the search, even if the key is absent or
        // the table did not parse; texts from different languages are not mixed.
        break;
    }
    return value.empty() ? key : value;
}

std::vector<std::string> Bundle::localizations() const {
    std::vector<std::string> result;
    std::error_code error;
    // If the folder cannot be opened, `error` is set and the iterator is already at its end, so
    // the list is empty.
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        if (entry.is_directory(error) && entry.path().extension() == ".lproj")
            result.push_back(entry.path().stem().string());
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(result.begin(), result.end());
    return result;
}

// Values other than strings come back as JSON text, so 42 gives "42" and true gives "true". A null
// counts as absent.
std::optional<std::string> Bundle::object(const std::string& infoKey) const {
    std::lock_guard lock(state_->mutex);
    const auto& info = state_->manifest(folder_);
    auto found = info.find(infoKey);
    if (found == info.end() || found->is_null()) return std::nullopt;
    if (found->is_string()) return found->get<std::string>();
    return found->dump();
}

std::vector<std::string> Bundle::objects(const std::string& infoKey) const {
    std::lock_guard lock(state_->mutex);
    const auto& info = state_->manifest(folder_);
    auto found = info.find(infoKey);
    if (found == info.end() || !found->is_array()) return {};
    std::vector<std::string> values;
    for (const auto& item : *found) {
        // One item that is not a string empties the whole result, so callers do not get a partial
        // list.
        if (!item.is_string()) return {};
        values.push_back(item.get<std::string>());
    }
    return values;
}

std::optional<std::string> Bundle::bundleIdentifier() const {
    // object() takes the mutex itself and the mutex is not recursive, so it must not be held here.
    // The fallback needs no lock: main() sets it before handing the Bundle out, and for a Bundle
    // from make() it stays empty.
    if (auto identifier = object("bundleIdentifier")) return identifier;
    if (!state_->fallbackIdentifier.empty()) return state_->fallbackIdentifier;
    return std::nullopt;
}

std::optional<std::string> Bundle::shortVersion() const { return object("shortVersion"); }

std::optional<std::string> Bundle::buildVersion() const { return object("buildVersion"); }

}  // namespace foundation
