/*
 * Finds single properties in XMP text by plain string search, and writes a small packet of its
 * own, with no XML parser. The two directions share no state: property searches the text given at
 * construction, while serialized writes only what set has added.
 */
#include "Platform/Imaging/XmpPacket.hpp"

namespace imaging {
namespace {

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The text of an element's content with every tag removed.
std::string textWithoutTags(std::string_view content) {
    std::string text;
    // Kept across characters so that nested wrappers vanish whole: a value inside an rdf:Alt and
    // rdf:li comes out as its bare text.
    bool inTag = false;
    for (char c : content) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>') {
            inTag = false;
        } else if (!inTag) {
            text += c;
        }
    }
    return std::string(trimmed(text));
}

// Decides where a name ends, so that a search for exif:DateTime doesn't stop at
// exif:DateTimeOriginal.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '_' ||
           c == '-' || c == '.';
}

}  // namespace

std::optional<std::string> XmpPacket::property(std::string_view name) const {
    const std::string_view text = text_;
    std::size_t position = 0;
    while ((position = text.find(name, position)) != std::string_view::npos) {
        const std::size_t end = position + name.size();
        const bool whole = (position == 0 || !isNameChar(text[position - 1])) && end < text.size() && !isNameChar(text[end]);
        // A closing tag has '/' before the name, so it isn't taken for an element here, and fails
        // the attribute test below for want of '='.
        if (whole && position > 0 && text[position - 1] == '<') {
            const std::size_t contentStart = text.find('>', end);
            if (contentStart == std::string_view::npos) return std::nullopt;
            // An element that is present but empty gives an empty string, distinct from the
            // nullopt of an absent or cut-off one.
            if (text[contentStart - 1] == '/') return std::string();  // empty element
            const std::string closing = "</" + std::string(name);
            const std::size_t contentEnd = text.find(closing, contentStart);
            if (contentEnd == std::string_view::npos) return std::nullopt;
            return textWithoutTags(text.substr(contentStart + 1, contentEnd - contentStart - 1));
        }
        if (whole) {
            std::size_t cursor = end;
            while (cursor < text.size() && text[cursor] == ' ') ++cursor;
            if (cursor + 1 < text.size() && text[cursor] == '=' && (text[cursor + 1] == '"' || text[cursor + 1] == '\'')) {
                // The value runs to the next quote of the same kind, so the other kind may appear
                // inside it.
                const char quote = text[cursor + 1];
                const std::size_t valueEnd = text.find(quote, cursor + 2);
                if (valueEnd == std::string_view::npos) return std::nullopt;
                return std::string(text.substr(cursor + 2, valueEnd - cursor - 2));
            }
        }
        // This occurrence was neither an element nor an attribute, so the search resumes after it.
        position = end;
    }
    return std::nullopt;
}

std::string XmpPacket::serialized() const {
    std::string xml =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\">";
    // Properties come out in the order they were set, and a name set twice is written twice.
    for (const auto& [name, value] : properties_) {
        xml += "<" + name + ">" + value + "</" + name + ">";
    }
    xml += "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    return xml;
}

}  // namespace imaging
