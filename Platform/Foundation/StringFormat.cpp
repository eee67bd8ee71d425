/*
 * Expands a printf-style format into UTF-8 text from typed arguments instead of C varargs. The
 * public overloads build a Formatter, which scans the format once, parses each directive into a
 * Directive and hands it to convert, which picks the argument and appends the result. Numbers go
 * through a rebuilt C pattern and snprintf, while texts and characters are padded here by code
 * points. Arguments without a position come from one running counter that '*' widths, '*'
 * precisions and values share, so they must be taken in the order they stand in the format. A
 * Locale changes only the decimal separator.
 */
#include "Platform/Foundation/StringFormat.hpp"

#include <unicode/dcfmtsym.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

#include "Platform/Foundation/IcuSupport.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/NumberText.hpp"

namespace foundation {

namespace {

// One parsed conversion: "%-8.3lld" gives flags "-", width 8, precision 3, length "ll" and
// conversion 'd'. An absent precision differs from 0: "%f" leaves it empty, so snprintf applies
// its default of six digits, while "%.f" stores 0.
struct Directive {
    std::string flags;
    std::optional<int> width;
    std::optional<int> precision;
    std::string length;
    char conversion = 0;
};

// Reads an argument of any kind as 64 bits, for conversions whose letter does not match the
// argument. Unsigned values keep their bits, so 2^64 - 1 becomes -1; a text counts as 0.
int64_t asSigned(const FormatArg& arg) {
    switch (arg.kind) {
        case FormatArg::Kind::signedInteger:
            return arg.signedValue;
        case FormatArg::Kind::unsignedInteger:
            return static_cast<int64_t>(arg.unsignedValue);
        case FormatArg::Kind::floating:
            // Casting a NaN, an infinity or an out-of-range double to an integer is undefined in
            // C++, hence 0 and saturation. The bound lies a little under 2^63 (about 9.223e18), so
            // values between the two saturate as well.
            if (!std::isfinite(arg.floatingValue)) return 0;
            if (arg.floatingValue >= 9.2e18) return INT64_MAX;
            if (arg.floatingValue <= -9.2e18) return INT64_MIN;
            return static_cast<int64_t>(arg.floatingValue);
        case FormatArg::Kind::text:
            return 0;
    }
    return 0;
}

double asDouble(const FormatArg& arg) {
    switch (arg.kind) {
        case FormatArg::Kind::signedInteger:
            return static_cast<double>(arg.signedValue);
        case FormatArg::Kind::unsignedInteger:
            return static_cast<double>(arg.unsignedValue);
        case FormatArg::Kind::floating:
            return arg.floatingValue;
        case FormatArg::Kind::text:
            return 0;
    }
    return 0;
}

std::string asText(const FormatArg& arg) {
    switch (arg.kind) {
        case FormatArg::Kind::signedInteger:
            return std::to_string(arg.signedValue);
        case FormatArg::Kind::unsignedInteger:
            return std::to_string(arg.unsignedValue);
        case FormatArg::Kind::floating: {
            // Numbers shown as objects drop a ".0" of whole values.
            auto text = doubleDescription(arg.floatingValue);
            // The text must be longer than the suffix, so something is left after the cut: "3.0"
            // becomes "3".
            if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
            return text;
        }
        case FormatArg::Kind::text:
            return arg.text;
    }
    return "";
}

// Encodes UTF-8 with six payload bits in each continuation byte. U+00E9 takes the second branch:
// 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. Surrogates are not checked here; convert replaces them
// before calling.
void appendCodePoint(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Counts the bytes that do not have the continuation form 10xxxxxx, so the two bytes of "é" count
// once.
size_t codePointCount(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// Cuts `text` after `count` code points.
std::string prefixCodePoints(const std::string& text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Cuts at the lead byte of the first code point not kept, so no sequence is split:
            // "éa" with count 1 is cut at index 2.
            if (seen == count) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

// Pads what snprintf does not pad itself. Width counts code points, so "é" at width 3 gets two
// spaces, where a byte count would add one. Of the flags only '-' matters here; '0' still pads
// with spaces.
std::string padded(std::string text, const Directive& directive) {
    if (!directive.width) return text;
    size_t length = codePointCount(text);
    auto width = static_cast<size_t>(*directive.width);
    if (length >= width) return text;
    std::string padding(width - length, ' ');
    return directive.flags.find('-') != std::string::npos ? text + padding : padding + text;
}

// Leaves out the length written in the format and puts in the one that fits the type the caller
// passes: "%-5hd" becomes "%-5lld", its value having been narrowed to short beforehand.
std::string cFormat(const Directive& directive, const char* lengthModifier, char conversion) {
    std::string pattern = "%" + directive.flags;
    if (directive.width) pattern += std::to_string(*directive.width);
    if (directive.precision) pattern += "." + std::to_string(*directive.precision);
    return pattern + lengthModifier + conversion;
}

// The first snprintf only measures; the second writes into a buffer with one more byte for the
// terminating null, which the last resize drops. The type of `value` must match the pattern, since
// snprintf cannot check it. An error or an empty result, such as "%.0lld" of 0, gives "".
template <class Value>
std::string printed(const std::string& pattern, Value value) {
    int size = std::snprintf(nullptr, 0, pattern.c_str(), value);
    if (size <= 0) return "";
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern.c_str(), value);
    text.resize(static_cast<size_t>(size));
    return text;
}

// The separator may take several UTF-8 bytes, hence a string. When ICU fails, "." leaves the
// number as it was printed.
std::string decimalSeparator(const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(icu_support::toIcuLocale(locale), status);
    if (U_FAILURE(status)) return ".";
    return icu_support::toUtf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
}

// Keeps references to the format and the arguments, so both must outlive it. Meant for a single
// run: the argument counter is not reset.
class Formatter {
  public:
    Formatter(const std::string& format, const std::vector<FormatArg>& arguments, const Locale* locale)
        : format_(format), arguments_(arguments), locale_(locale) {}

    // Works byte by byte, which suits UTF-8 because '%' never occurs inside a multi-byte sequence.
    std::string run() {
        std::string out;
        size_t i = 0;
        while (i < format_.size()) {
            char c = format_[i];
            if (c != '%') {
                out += c;
                ++i;
                continue;
            }
            // Remembers the percent sign, so that a directive that cannot be converted can be
            // copied out as written.
            size_t start = i++;
            if (i < format_.size() && format_[i] == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Must come before flags and width, since a position and a width both start with
            // digits and only '$' tells them apart: "%2$5d" has position 2 and width 5, "%25d" has
            // width 25.
            std::optional<size_t> position = readPosition(i);
            Directive directive;
            while (i < format_.size() &&
                   std::string_view("-+ #0'").find(format_[i]) != std::string_view::npos) {
                // The apostrophe, digit grouping in POSIX, is read past but not kept, so it does
                // not change the output.
                if (format_[i] != '\'') directive.flags += format_[i];
                ++i;
            }
            if (i < format_.size() && format_[i] == '*') {
                ++i;
                // Takes the next sequential argument even when the value itself is positional. A
                // missing one leaves the width unset.
                auto width = next(std::nullopt);
                if (width) {
                    auto value = static_cast<int>(asSigned(*width));
                    // As in C, a negative '*' width asks for left alignment: -6 becomes flag '-'
                    // and width 6.
                    if (value < 0) {
                        directive.flags += '-';
                        value = -value;
                    }
                    directive.width = value;
                }
            } else {
                directive.width = readNumber(i);
            }
            if (i < format_.size() && format_[i] == '.') {
                ++i;
                if (i < format_.size() && format_[i] == '*') {
                    ++i;
                    auto precision = next(std::nullopt);
                    // As in C, a negative '*' precision counts as none.
                    if (precision && asSigned(*precision) >= 0)
                        directive.precision = static_cast<int>(asSigned(*precision));
                } else {
                    // A dot without digits means 0, so "%.f" of 2.7 writes "3".
                    directive.precision = readNumber(i).value_or(0);
                }
            }
            while (i < format_.size() &&
                   std::string_view("hlqLztj").find(format_[i]) != std::string_view::npos)
                directive.length += format_[i++];
            // The format ended inside a directive, which is then kept literally: "50%" stays
            // "50%".
            if (i >= format_.size()) {
                out += format_.substr(start);
                break;
            }
            directive.conversion = format_[i++];
            // An unknown letter leaves the directive as written: "%y" stays "%y".
            if (!convert(directive, position, out)) out += format_.substr(start, i - start);
        }
        return out;
    }

  private:
    // Without a digit at `i` it returns nothing and leaves `i` alone. The cap at each step keeps a
    // long run of digits from overflowing, yet all of them are consumed: "1234567" gives 100000.
    std::optional<int> readNumber(size_t& i) const {
        if (i >= format_.size() || !std::isdigit(static_cast<unsigned char>(format_[i]))) return std::nullopt;
        long value = 0;
        while (i < format_.size() && std::isdigit(static_cast<unsigned char>(format_[i]))) {
            value = std::min(value * 10 + (format_[i] - '0'), 100000L);
            ++i;
        }
        return static_cast<int>(value);
    }

    // "n$" right after the percent sign.
    std::optional<size_t> readPosition(size_t& i) const {
        // Reads ahead on a copy, so `i` moves only when the '$' is there. Positions count from 1
        // and become indexes from 0.
        size_t j = i;
        auto number = readNumber(j);
        if (number && *number > 0 && j < format_.size() && format_[j] == '$') {
            i = j + 1;
            return static_cast<size_t>(*number - 1);
        }
        return std::nullopt;
    }

    // A position leaves the counter alone, so "%2$@ %@" writes the second argument, then the
    // first. Null means there is no such argument.
    const FormatArg* next(std::optional<size_t> position) {
        size_t index = position ? *position : sequential_++;
        return index < arguments_.size() ? &arguments_[index] : nullptr;
    }

    // Expects '.' as the decimal point, as snprintf writes it in the "C" locale; with a German
    // locale "1.5" becomes "1,5".
    std::string localized(std::string text) const {
        if (!locale_) return text;
        auto point = text.find('.');
        if (point != std::string::npos) text.replace(point, 1, decimalSeparator(*locale_));
        return text;
    }

    // False means only that the conversion letter is unknown. A missing argument returns true, so
    // its directive vanishes from the output.
    bool convert(const Directive& directive, std::optional<size_t> position, std::string& out) {
        char conversion = directive.conversion;
        // These keep all 64 bits. "h" and "hh" are narrowed in the cases below, and any other
        // length, "L" included, reads 32 bits.
        bool wide = directive.length == "l" || directive.length == "ll" || directive.length == "q" ||
                    directive.length == "z" || directive.length == "t" || directive.length == "j" ||
                    conversion == 'D' || conversion == 'U' || conversion == 'O';
        switch (conversion) {
            case 'd':
            case 'i':
            case 'D': {
                auto* arg = next(position);
                if (!arg) return true;
                if (arg->kind == FormatArg::Kind::text) {
                    out += padded(arg->text, directive);
                    return true;
                }
                int64_t value = asSigned(*arg);
                // Narrows as C would when reading the argument: 65537 with %hd gives 1, and
                // 3000000000 with %d gives -1294967296.
                if (directive.length == "hh")
                    value = static_cast<signed char>(value);
                else if (directive.length == "h")
                    value = static_cast<short>(value);
                else if (!wide)
                    value = static_cast<int32_t>(value);
                out += printed(cFormat(directive, "ll", 'd'), static_cast<long long>(value));
                return true;
            }
            case 'u':
            case 'U':
            case 'x':
            case 'X':
            case 'o':
            case 'O': {
                auto* arg = next(position);
                if (!arg) return true;
                if (arg->kind == FormatArg::Kind::text) {
                    out += padded(arg->text, directive);
                    return true;
                }
                // A negative value shows its two's-complement bits: -1 gives "ffffffff" with %x
                // and sixteen f's with %llx.
                auto value = static_cast<uint64_t>(asSigned(*arg));
                if (arg->kind == FormatArg::Kind::unsignedInteger) value = arg->unsignedValue;
                if (directive.length == "hh")
                    value = static_cast<unsigned char>(value);
                else if (directive.length == "h")
                    value = static_cast<unsigned short>(value);
                else if (!wide)
                    value = static_cast<uint32_t>(value);
                // 'U' and 'O' are not standard C, so snprintf gets the small letter; their 64-bit
                // width is already settled by `wide`.
                char c = conversion == 'U' ? 'u' : conversion == 'O' ? 'o' : conversion;
                out += printed(cFormat(directive, "ll", c), static_cast<unsigned long long>(value));
                return true;
            }
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A': {
                auto* arg = next(position);
                if (!arg) return true;
                if (arg->kind == FormatArg::Kind::text) {
                    out += padded(arg->text, directive);
                    return true;
                }
                // The value is passed as a double, so the length must be dropped: with "L",
                // snprintf would expect a long double.
                out += localized(printed(cFormat(directive, "", conversion), asDouble(*arg)));
                return true;
            }
            case 'c':
            case 'C': {
                auto* arg = next(position);
                if (!arg) return true;
                auto value = static_cast<uint64_t>(asSigned(*arg));
                std::string text;
                if (conversion == 'c') {
                    // Bytes above ASCII are taken as Latin-1.
                    auto byte = static_cast<unsigned char>(value);
                    // A zero adds no character, so no null lands in the text, but a width still
                    // pads: "%3c" of 0 writes three spaces.
                    if (byte != 0) appendCodePoint(text, byte);
                } else {
                    auto unit = static_cast<uint16_t>(value);
                    // Each unit is converted alone, so a surrogate cannot be joined with its other
                    // half and becomes U+FFFD.
                    if (unit != 0) appendCodePoint(text, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
                }
                out += padded(text, directive);
                return true;
            }
            case '@':
            case 's':
            case 'S': {
                auto* arg = next(position);
                if (!arg) return true;
                auto text = asText(*arg);
                // Precision counts code points and is ignored for %@: "%.2s" of "héllo" writes
                // "hé".
                if (conversion != '@' && directive.precision)
                    text = prefixCodePoints(text, static_cast<size_t>(*directive.precision));
                out += padded(text, directive);
                return true;
            }
            case 'p': {
                auto* arg = next(position);
                if (!arg) return true;
                out += padded(printed("0x%llx", static_cast<unsigned long long>(asSigned(*arg))), directive);
                return true;
            }
            case 'n':
                // Uses up its argument so that later ones stay aligned; unlike in C, nothing is
                // stored through it.
                next(position);
                return true;
            default:
                return false;
        }
    }

    const std::string& format_;
    const std::vector<FormatArg>& arguments_;
    const Locale* locale_;
    size_t sequential_ = 0;
};

}  // namespace

std::string format(const std::string& format, const std::vector<FormatArg>& arguments) {
    return Formatter(format, arguments, nullptr).run();
}

// The parameter `format` hides the function, hence the qualified name; the explicit vector selects
// the other overload instead of calling this one again.
std::string format(const std::string& format, std::initializer_list<FormatArg> arguments) {
    return foundation::format(format, std::vector<FormatArg>(arguments));
}

std::string format(const Locale& locale, const std::string& format, const std::vector<FormatArg>& arguments) {
    return Formatter(format, arguments, &locale).run();
}

std::string format(const Locale& locale, const std::string& format,
                   std::initializer_list<FormatArg> arguments) {
    return foundation::format(locale, format, std::vector<FormatArg>(arguments));
}

}  // namespace foundation
