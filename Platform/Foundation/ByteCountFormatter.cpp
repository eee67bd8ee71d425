/*
 * Splits a byte count into a value and a unit, then writes that pair as text through ICU.
 * renderCount settles the allowed units and the base, render picks the unit and the rounding, and
 * formatNumber writes the result. Both figure and string start from renderCount, which is what
 * keeps the number and the text in agreement. The arithmetic runs on the magnitude alone, and the
 * sign goes back on at the very end.
 */
#include "Platform/Foundation/ByteCountFormatter.hpp"

#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

#include <cmath>
#include <vector>

#include "Platform/Foundation/IcuSupport.hpp"
#include "Platform/Foundation/Locale.hpp"

namespace foundation {

namespace {

constexpr int unitCount = 9;
// The index is also the power of the base: MB is 2, so one MB is base squared bytes.
const char* const englishNames[unitCount] = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};

// Units 0 to 7 have one bit each. Unit 8 answers to eight bits, and one of them is enough to allow
// it.
uint32_t unitBit(int unit) { return unit < 8 ? (1u << unit) : ByteCountFormatter::useYBOrHigher; }

// ICU knows units up to petabytes.
std::optional<icu::MeasureUnit> icuUnit(int unit) {
    switch (unit) {
        case 0:
            return icu::MeasureUnit::getByte();
        case 1:
            return icu::MeasureUnit::getKilobyte();
        case 2:
            return icu::MeasureUnit::getMegabyte();
        case 3:
            return icu::MeasureUnit::getGigabyte();
        case 4:
            return icu::MeasureUnit::getTerabyte();
        case 5:
            return icu::MeasureUnit::getPetabyte();
        default:
            return std::nullopt;
    }
}

struct Rendering {
    double value;
    int unit;
    // Fraction digits, or none for three significant digits (values below 1).
    std::optional<int> fractionDigits;
};

// 999 has a logarithm just under 3 and gives 3 digits, 1000 gives 4. Answering 1 for values below
// 1 also keeps zero away from the logarithm.
int wholeDigits(double value) { return value < 1 ? 1 : static_cast<int>(std::floor(std::log10(value))) + 1; }

// Needs a non-negative magnitude and a non-empty list of units in ascending order, which
// renderCount supplies.
Rendering render(double magnitude, const std::vector<int>& units, double base, bool adaptive) {
    // Stays 0 when the count is below 1 in each unit, so 500 bytes with only MB allowed become
    // 0.0005 MB.
    size_t index = 0;
    for (size_t i = 0; i < units.size(); ++i)
        if (magnitude / std::pow(base, units[i]) >= 1) index = i;
    for (;;) {
        int unit = units[index];
        double value = magnitude / std::pow(base, unit);
        std::optional<int> fraction;
        // Without adaptive, the fraction fills up to three digits: 1.536 gets two, 15.36 one and
        // 1536 none. Below 1 it stays empty, and rounding is left to formatNumber and figure.
        if (adaptive)
            fraction = unit <= 1 ? 0 : unit == 2 ? 1 : 2;
        else if (value >= 1)
            fraction = std::max(0, 3 - wholeDigits(value));
        double scale = fraction ? std::pow(10.0, *fraction) : 1;
        double rounded = fraction ? std::nearbyint(value * scale) / scale : value;
        // 999.7 KB rounds to 1000 KB: write it in the next unit when one is allowed.
        if (rounded >= base && index + 1 < units.size()) {
            // The next pass divides the original magnitude again rather than the rounded value, so
            // nothing is rounded twice. The index only grows, so the loop ends.
            ++index;
            continue;
        }
        return {rounded, unit, fraction};
    }
}

std::string formatNumber(const Rendering& rendering, const icu::Locale& locale, bool withUnit) {
    auto format =
        icu::number::NumberFormatter::withLocale(icu_support::withKeyword(locale, "numbers", "latn"))
            .grouping(UNUM_GROUPING_OFF)
            .roundingMode(UNUM_ROUND_HALFEVEN)
            .precision(rendering.fractionDigits
                           ? icu::number::Precision::maxFraction(*rendering.fractionDigits)
                           : icu::number::Precision::maxSignificantDigits(3));
    auto unit = withUnit ? icuUnit(rendering.unit) : std::nullopt;
    if (unit) format = format.unit(*unit).unitWidth(UNUM_UNIT_WIDTH_SHORT);
    UErrorCode status = U_ZERO_ERROR;
    auto text = icu_support::toUtf8(format.formatDouble(rendering.value, status).toString(status));
    if (U_FAILURE(status)) return "";
    // For the units icuUnit does not know, the English name is appended in all languages.
    if (withUnit && !unit) text += std::string(" ") + englishNames[rendering.unit];
    return text;
}

Rendering renderCount(int64_t byteCount, uint32_t allowedUnits, ByteCountFormatter::CountStyle countStyle,
                      bool adaptive) {
    using Style = ByteCountFormatter::CountStyle;
    // Bits outside useAll are dropped first, so a mask made only of such bits also means all
    // units.
    uint32_t allowed = allowedUnits & ByteCountFormatter::useAll;
    if (allowed == 0) allowed = ByteCountFormatter::useAll;
    std::vector<int> units;
    for (int unit = 0; unit < unitCount; ++unit)
        if (allowed & unitBit(unit)) units.push_back(unit);
    double base = countStyle == Style::memory || countStyle == Style::binary ? 1024 : 1000;
    // Converting before taking the magnitude matters for the lowest int64_t, whose positive
    // counterpart does not fit the type.
    return render(std::fabs(static_cast<double>(byteCount)), units, base, adaptive);
}

}  // namespace

ByteCountFormatter::Figure ByteCountFormatter::figure(int64_t byteCount) const {
    // Answered early so that zero is in bytes even when bytes are not an allowed unit.
    if (byteCount == 0) return {};
    auto rendering = renderCount(byteCount, allowedUnits, countStyle, isAdaptive);
    double value = rendering.value;
    if (!rendering.fractionDigits && value > 0) {
        // Three significant digits, as the text writes a value below 1.
        double scale = std::pow(10.0, 2 - static_cast<int>(std::floor(std::log10(value))));
        // For 0.012345 the logarithm rounds down to -2, the scale is 10000 and the value becomes
        // 0.0123.
        value = std::nearbyint(value * scale) / scale;
    }
    return {byteCount < 0 ? -value : value, rendering.unit};
}

std::string ByteCountFormatter::string(int64_t byteCount) const {
    auto locale = Locale::current();
    bool english = locale.languageCode() == std::optional<std::string>("en");
    auto icuLocale = icu_support::toIcuLocale(locale);

    if (byteCount == 0 && allowsNonnumericFormatting) {
        if (english) return "Zero KB";
        // Unit 1 with no fraction digits: the other languages' counterpart of "Zero KB", also
        // regardless of the allowed units.
        return formatNumber({0, 1, 0}, icuLocale, true);
    }

    auto rendering = renderCount(byteCount, allowedUnits, countStyle, isAdaptive);

    std::string text;
    if (english) {
        text = formatNumber(rendering, icuLocale, false) + " ";
        // The singular needs a rounded value of exactly 1 in bytes; 1 KB and up use the table as
        // it is.
        text += rendering.unit == 0 && rendering.value == 1 ? "byte" : englishNames[rendering.unit];
    } else {
        text = formatNumber(rendering, icuLocale, true);
    }
    return byteCount < 0 ? "-" + text : text;
}

std::string ByteCountFormatter::string(int64_t byteCount, CountStyle countStyle) {
    ByteCountFormatter formatter;
    formatter.countStyle = countStyle;
    return formatter.string(byteCount);
}

}  // namespace foundation
