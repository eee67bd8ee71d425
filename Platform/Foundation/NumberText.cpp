/*
 * Turns floating-point numbers into text in two ways. The shortest round-trip forms go through
 * describe(), which settles nan, infinities and zero first, then gets bare digits and a decimal
 * exponent from shortestDigits() and places the point itself. The fixed, percent and short forms
 * leave rounding to snprintf. No state is kept between calls.
 */
#include "Platform/Foundation/NumberText.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace foundation {

namespace {

// Shortest round-trip digits and decimal exponent of `value` (> 0): value = 0.d1d2... × 10^exponent.
template <class Number>
void shortestDigits(Number value, std::string& digits, int& exponent) {
    char buffer[64];
    // With no precision given, to_chars writes the fewest digits that read back as the same
    // Number, so 12.5 arrives here as "1.25e+01".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    int scientificExponent = std::atoi(text.c_str() + e + 1);
    digits.clear();
    for (char c : mantissa)
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // Scientific form has one digit before the point and ours has none, hence the added one: 12.5
    // gives digits "125" and exponent 2, read as 0.125 × 10^2.
    exponent = scientificExponent + 1;
}

template <class Number>
std::string describe(Number value, double decimalLimit) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss.
    std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return sign + "0.0";
    Number magnitude = std::fabs(value);
    std::string digits;
    int exponent = 0;
    shortestDigits(magnitude, digits, exponent);

    // 0.0001 has exponent -3 and stays decimal, 0.00001 has -4 and turns exponential. A magnitude
    // equal to the limit is still decimal.
    if (exponent < -3 || static_cast<double>(magnitude) > decimalLimit) {
        std::string text = sign + digits.substr(0, 1);
        if (digits.size() > 1) text += "." + digits.substr(1);
        int power = exponent - 1;
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%c%02d", power < 0 ? '-' : '+', std::abs(power));
        return text + tail;
    }
    std::string text;
    if (exponent <= 0) {
        // For 0.0001 the exponent -3 puts three zeros between the point and the digit "1".
        text = "0." + std::string(static_cast<size_t>(-exponent), '0') + digits;
    } else if (static_cast<size_t>(exponent) >= digits.size()) {
        // 1200 has digits "12" and exponent 4, so two zeros are appended before ".0".
        text = digits + std::string(static_cast<size_t>(exponent) - digits.size(), '0') + ".0";
    } else {
        text = digits.substr(0, static_cast<size_t>(exponent)) + "." +
               digits.substr(static_cast<size_t>(exponent));
    }
    return sign + text;
}

}  // namespace

std::string doubleDescription(double value) { return describe(value, 9007199254740992.0); }

// Instantiates describe() for float, so 0.1f gives "0.1" and not the longer digits of its value
// widened to double.
std::string floatDescription(float value) { return describe(value, 16777216.0); }

std::string fixedDescription(double value, int fractionDigits) {
    // The largest double has 309 digits before the point; with a sign, the point, 40 fraction
    // digits and the terminator it still fits.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f",
                  fractionDigits < 0    ? 0
                  : fractionDigits > 40 ? 40
                                        : fractionDigits,
                  value);
    return buffer;
}

// The value is not scaled: 46.0 gives "46%", and 0.46 gives "0%".
std::string percentDescription(double value) { return fixedDescription(value, 0) + "%"; }

std::string shortDescription(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace foundation
