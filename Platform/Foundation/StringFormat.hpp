#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class Locale;

// One argument of `format`: a whole number, a floating-point number or a text. Anything with a
// `description()` (an Object, a Date, a value) is taken as its description; a null object as "(null)".
struct FormatArg {
    enum class Kind { signedInteger, unsignedInteger, floating, text };

    Kind kind = Kind::text;
    int64_t signedValue = 0;
    uint64_t unsignedValue = 0;
    double floatingValue = 0;
    std::string text;

    template <std::signed_integral Integer>
    FormatArg(Integer value) : kind(Kind::signedInteger), signedValue(value) {}
    template <std::unsigned_integral Integer>
    requires(!std::same_as<Integer, bool>) FormatArg(Integer value)
        : kind(Kind::unsignedInteger), unsignedValue(value) {}
    FormatArg(bool value) : kind(Kind::signedInteger), signedValue(value ? 1 : 0) {}
    FormatArg(char value) : kind(Kind::signedInteger), signedValue(static_cast<unsigned char>(value)) {}
    FormatArg(double value) : kind(Kind::floating), floatingValue(value) {}
    FormatArg(float value) : kind(Kind::floating), floatingValue(value) {}
    FormatArg(std::string value) : text(std::move(value)) {}
    FormatArg(std::string_view value) : text(value) {}
    FormatArg(const char* value) : text(value ? value : "(null)") {}
    template <class Described>
    requires requires(const Described& d) {
        { d.description() } -> std::convertible_to<std::string>;
    }
    FormatArg(const Described& value) : text(value.description()) {}
    template <class Described>
    requires requires(const Described& d) {
        { d.description() } -> std::convertible_to<std::string>;
    }
    FormatArg(const std::shared_ptr<Described>& value) : text(value ? value->description() : "(null)") {}
};

// printf-style formatting with the platform's conventions: %d %i %u %x %X %o with the length
// modifiers hh h l ll q z t j (no modifier reads 32 bits, so %d of 2^32 + 1 writes 1), %f %e %g %a,
// %c, %C (a UTF-16 unit), %s and %@ (text or description), %p, %%; flags - + space # 0, width and
// precision (also as *), and positional arguments (%2$@ %1$d). A missing argument writes nothing; a
// number given to %@ writes its shortest text, a text given to a numeric conversion writes the text.
// %n writes nothing.
std::string format(const std::string& format, std::initializer_list<FormatArg> arguments = {});
std::string format(const std::string& format, const std::vector<FormatArg>& arguments);
// The same, with the locale's decimal separator in floating-point conversions (digits stay ASCII).
std::string format(const Locale& locale, const std::string& format,
                   std::initializer_list<FormatArg> arguments = {});
std::string format(const Locale& locale, const std::string& format, const std::vector<FormatArg>& arguments);

}  // namespace foundation
