/*
 * Handles text as a reader sees it, through ICU: counting and cutting by grapheme, comparing under
 * canonical equivalence, trimming, changing case and measuring in UTF-16 units. Prefix, suffix and
 * substring tests normalize both sides to NFC, match bytes, then ask whether the match ends on
 * grapheme boundaries. The grapheme functions share one break iterator per thread, which each use
 * points at a new text; whoever obtains it must close the UText that came with it, once done
 * iterating.
 */
#include "Platform/Foundation/Unicode.hpp"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

#include "Platform/Foundation/IcuSupport.hpp"

namespace foundation {

namespace {

// Character break iterators are costly to make; each thread keeps one.
icu::BreakIterator* characterIterator(std::string_view text, UText*& utext) {
    // Since the iterator is shared within the thread, a visitor running inside forEachGrapheme
    // must not start another grapheme walk: that would point this one at a different text.
    thread_local std::unique_ptr<icu::BreakIterator> iterator;
    UErrorCode status = U_ZERO_ERROR;
    if (!iterator) {
        iterator.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            // Left empty so that the next call tries to create it again.
            iterator.reset();
            return nullptr;
        }
    }
    status = U_ZERO_ERROR;
    // The UText reads the caller's bytes in place, so they must outlive the iteration. It may be
    // open even when null is returned below, which is why callers close it whenever it is set.
    utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) return nullptr;
    iterator->setText(utext, status);
    return U_SUCCESS(status) ? iterator.get() : nullptr;
}

// Calls `visit(begin, end)` with the byte range of each grapheme until it returns false.
template <class Visit>
void forEachGrapheme(std::string_view text, Visit visit) {
    if (text.empty()) return;
    // Plain ASCII, most of what is measured: each character is a grapheme of its own but CR LF.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        for (size_t i = 0; i < text.size(); ++i) {
            // "a\r\nb" yields the byte ranges 0-1, 1-3 and 3-4.
            size_t end = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : i + 1;
            if (!visit(i, end)) return;
            i = end - 1;
        }
        return;
    }
    UText* utext = nullptr;
    auto* iterator = characterIterator(text, utext);
    if (iterator) {
        // Over a UTF-8 UText the iterator's positions are byte offsets, so they can cut the text
        // directly.
        int32_t begin = iterator->first();
        for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE;
             begin = end, end = iterator->next())
            if (!visit(static_cast<size_t>(begin), static_cast<size_t>(end))) break;
    }
    if (utext) utext_close(utext);
}

bool isGraphemeBoundary(std::string_view text, size_t offset) {
    if (offset == 0 || offset >= text.size()) return true;
    UText* utext = nullptr;
    auto* iterator = characterIterator(text, utext);
    // Without an iterator the answer is true, which leaves the decision to the caller's byte
    // match.
    bool boundary = !iterator || iterator->isBoundary(static_cast<int32_t>(offset));
    if (utext) utext_close(utext);
    return boundary;
}

const icu::Normalizer2* nfc() {
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so it must not be deleted. It is null on failure, which
    // normalizedNFC checks.
    return icu::Normalizer2::getNFCInstance(status);
}

bool isNewline(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

}  // namespace

size_t graphemeCount(std::string_view text) {
    size_t count = 0;
    forEachGrapheme(text, [&](size_t, size_t) {
        ++count;
        return true;
    });
    return count;
}

std::vector<std::string> graphemes(std::string_view text) {
    std::vector<std::string> result;
    forEachGrapheme(text, [&](size_t begin, size_t end) {
        result.emplace_back(text.substr(begin, end - begin));
        return true;
    });
    return result;
}

std::string firstGrapheme(std::string_view text) { return graphemePrefix(text, 1); }

std::string graphemePrefix(std::string_view text, size_t count) {
    if (count == 0) return "";
    // Starting from the full size returns a text with fewer than `count` graphemes whole. For "e"
    // followed by U+0301 and "x", a count of 1 keeps the first 3 bytes.
    size_t seen = 0, length = text.size();
    forEachGrapheme(text, [&](size_t, size_t end) {
        if (++seen < count) return true;
        length = end;
        return false;
    });
    return std::string(text.substr(0, length));
}

std::string normalizedNFC(std::string_view text) {
    const auto* normalizer = nfc();
    UErrorCode status = U_ZERO_ERROR;
    icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
    // Text already in NFC skips the rewriting. When ICU fails, here or below, the text comes back
    // unchanged and comparisons go by its original bytes.
    if (!normalizer || normalizer->isNormalizedUTF8(piece, status)) return std::string(text);
    std::string result;
    icu::StringByteSink<std::string> sink(&result);
    // ICU functions do nothing when handed a status that already holds a failure, so it is cleared
    // first.
    status = U_ZERO_ERROR;
    normalizer->normalizeUTF8(0, piece, sink, nullptr, status);
    if (U_FAILURE(status)) return std::string(text);
    return result;
}

int canonicalCompare(std::string_view a, std::string_view b) {
    // UTF-8 byte order is code-point order.
    int order = normalizedNFC(a).compare(normalizedNFC(b));
    // compare may return any magnitude; callers get exactly -1, 0 or 1. U+00E9 and "e" with U+0301
    // give 0.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

std::u32string codePoints(std::string_view text) {
    std::u32string result;
    // A code point takes at least one byte, so the byte count is enough room.
    result.reserve(text.size());
    int32_t i = 0, length = static_cast<int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    while (i < length) {
        UChar32 c;
        // The macro advances i itself and gives a negative value for an ill-formed sequence, which
        // becomes U+FFFD instead of stopping the walk.
        U8_NEXT(bytes, i, length, c);
        result.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return result;
}

std::string fromCodePoints(std::u32string_view points) {
    icu::UnicodeString text;
    for (char32_t c : points) text.append(static_cast<UChar32>(c <= 0x10FFFF ? c : 0xFFFD));
    return icu_support::toUtf8(text);
}

bool isDecimalDigit(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER; }

bool isPunctuation(char32_t c) { return u_ispunct(static_cast<UChar32>(c)); }

bool isWhitespace(char32_t c) {
    // Tab is a control character by category, not a space separator, so it is named separately.
    // Line breaks are left to isNewline.
    return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isWhitespaceOrNewline(char32_t c) { return isWhitespace(c) || isNewline(c); }

std::string trimmingWhitespaceAndNewlines(std::string_view text) {
    // Trims by code point because a space may take several bytes, as U+3000 takes three.
    auto points = codePoints(text);
    size_t begin = 0, end = points.size();
    while (begin < end && isWhitespaceOrNewline(points[begin])) ++begin;
    while (end > begin && isWhitespaceOrNewline(points[end - 1])) --end;
    // Untouched text keeps its exact bytes; trimmed text is encoded anew, with malformed sequences
    // turned into U+FFFD.
    if (begin == 0 && end == points.size()) return std::string(text);
    return fromCodePoints(std::u32string_view(points).substr(begin, end - begin));
}

std::string lowercased(std::string_view text) {
    auto unicode = icu_support::toUnicode(text);
    // The root locale keeps the result independent of the user's language: "I" becomes "i" even
    // under Turkish settings.
    unicode.toLower(icu::Locale::getRoot());
    return icu_support::toUtf8(unicode);
}

std::string uppercased(std::string_view text) {
    auto unicode = icu_support::toUnicode(text);
    // The result may be longer than the input: "ß" becomes "SS".
    unicode.toUpper(icu::Locale::getRoot());
    return icu_support::toUtf8(unicode);
}

std::string capitalized(std::string_view text) {
    auto points = codePoints(text);
    std::string result;
    size_t i = 0;
    while (i < points.size()) {
        // The text is cut into alternating runs of separators and words; "hELLO  wORLD" becomes
        // "Hello  World" with both spaces kept. The first code point always matches its own kind,
        // so each pass advances.
        size_t end = i;
        bool separator = isWhitespaceOrNewline(points[i]);
        while (end < points.size() && isWhitespaceOrNewline(points[end]) == separator) ++end;
        auto run = std::u32string_view(points).substr(i, end - i);
        if (separator) {
            result += fromCodePoints(run);
        } else {
            auto first = icu_support::toUnicode(fromCodePoints(run.substr(0, 1)));
            auto rest = icu_support::toUnicode(fromCodePoints(run.substr(1)));
            // Title case differs from upper case for some letters: U+01C6 becomes U+01C5, not
            // U+01C4.
            first.toTitle(nullptr, icu::Locale::getRoot());
            rest.toLower(icu::Locale::getRoot());
            result += icu_support::toUtf8(first) + icu_support::toUtf8(rest);
        }
        i = end;
    }
    return result;
}

bool hasPrefix(std::string_view text, std::string_view prefix) {
    auto whole = normalizedNFC(text), start = normalizedNFC(prefix);
    if (start.size() > whole.size() || whole.compare(0, start.size(), start) != 0) return false;
    // "x" is no prefix of "x" followed by U+0301: the bytes match, but the cut would fall inside a
    // grapheme. An empty prefix matches any text.
    return isGraphemeBoundary(whole, start.size());
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
    auto whole = normalizedNFC(text), end = normalizedNFC(suffix);
    if (end.size() > whole.size() || whole.compare(whole.size() - end.size(), end.size(), end) != 0)
        return false;
    // The boundary to check is where the suffix starts: "\n" is no suffix of "\r\n", which is a
    // single grapheme.
    return isGraphemeBoundary(whole, whole.size() - end.size());
}

bool contains(std::string_view text, std::string_view other) {
    auto whole = normalizedNFC(text), part = normalizedNFC(other);
    if (part.empty()) return true;
    // A match inside a grapheme does not end the search. Looking for "x" in "x" + U+0301 + " x"
    // rejects byte 0 and accepts byte 4. Resuming one byte on also finds overlapping matches.
    for (size_t at = whole.find(part); at != std::string::npos; at = whole.find(part, at + 1))
        if (isGraphemeBoundary(whole, at) && isGraphemeBoundary(whole, at + part.size())) return true;
    return false;
}

int64_t utf16Length(std::string_view text) {
    int64_t length = 0;
    for (char32_t c : codePoints(text)) length += c >= 0x10000 ? 2 : 1;
    return length;
}

Utf16Range utf16Range(std::string_view text, std::string_view other) {
    if (other.empty()) return {};
    // Matches raw bytes without normalizing, so the units refer to `text` as given, and a text
    // that `contains` accepts may still have no range here. For "bc" in "a😀bc" the match is at
    // byte 5, with 3 units before it and 2 in it.
    auto at = text.find(other);
    if (at == std::string_view::npos) return {};
    return {utf16Length(text.substr(0, at)), utf16Length(other)};
}

std::string utf16Substring(std::string_view text, Utf16Range range) {
    if (!range.found() || range.location < 0 || range.length <= 0) return "";
    auto unicode = icu_support::toUnicode(text);
    if (range.location >= unicode.length()) return "";
    // Clamped in 64 bits before the casts below, so a huge length simply means up to the end. The
    // location is already known to be inside the string.
    auto length = std::min<int64_t>(range.length, unicode.length() - range.location);
    return icu_support::toUtf8(
        unicode.tempSubString(static_cast<int32_t>(range.location), static_cast<int32_t>(length)));
}

}  // namespace foundation
