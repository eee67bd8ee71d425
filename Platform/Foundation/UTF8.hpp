#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foundation::utf8 {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool isValid(std::string_view text);

// Decodes the code point starting at `offset` and moves `offset` past it; none on malformed input.
std::optional<char32_t> decode(std::string_view text, size_t& offset);
void append(std::string& out, char32_t codePoint);

// Length of well-formed `text` in UTF-16 code units.
size_t utf16Length(std::string_view text);
// Byte offset of the UTF-16 offset `units` in `text`; none when it is past the end or splits a
// surrogate pair.
std::optional<size_t> byteOffset(std::string_view text, size_t units);

// `text` in double quotes as a terminal may print it: \" and \\ for themselves, \n \b \r \t, and
// as \u{HEX} what a terminal would act on rather than show (the other C0 and the C1 controls, DEL,
// the marks, embeddings, overrides and isolates that turn text around, the line and paragraph
// separators); a byte that is no UTF-8 as \x{HEX}. A text may come from anyone (a sender's name).
std::string quoted(std::string_view text);
// An identifier as the screen and its refusals print it: "#" and the identifier as it is when it
// holds only visible ASCII other than a quote, a backslash and "@" (what a target reads back bare),
// else "#" and the identifier `quoted`. An identifier may come from anyone (an asset's in a library).
std::string markedIdentifier(std::string_view identifier);

}  // namespace foundation::utf8
