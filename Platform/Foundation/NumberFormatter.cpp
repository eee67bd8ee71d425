/*
 * Holds the formatting settings behind a mutex and turns them into an ICU formatter each time a
 * number is written. Changing a setting therefore needs no cache to be refreshed. Set the style
 * before the digit and grouping settings, since choosing a style overwrites them; the locale and
 * rounding mode survive it.
 */
#include "Platform/Foundation/NumberFormatter.hpp"

#include <unicode/numberformatter.h>

#include <algorithm>
#include <mutex>

#include "Platform/Foundation/IcuSupport.hpp"

namespace foundation {

namespace {

UNumberFormatRoundingMode icuRounding(NumberFormatter::RoundingMode mode) {
    switch (mode) {
        case NumberFormatter::RoundingMode::ceiling:
            return UNUM_ROUND_CEILING;
        case NumberFormatter::RoundingMode::floor:
            return UNUM_ROUND_FLOOR;
        case NumberFormatter::RoundingMode::down:
            return UNUM_ROUND_DOWN;
        case NumberFormatter::RoundingMode::up:
            return UNUM_ROUND_UP;
        case NumberFormatter::RoundingMode::halfEven:
            return UNUM_ROUND_HALFEVEN;
        case NumberFormatter::RoundingMode::halfDown:
            return UNUM_ROUND_HALFDOWN;
        case NumberFormatter::RoundingMode::halfUp:
            return UNUM_ROUND_HALFUP;
    }
    // Reached only by a value outside the enumeration, as the switch covers every named mode; it
    // matches the default mode.
    return UNUM_ROUND_HALFEVEN;
}

// Clamps before narrowing, so a huge count cannot wrap in the cast: 5000000000 becomes 100. The
// settings keep the number as given, so a getter may report more than is used.
int32_t digits(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, 100)); }

}  // namespace

struct NumberFormatter::State {
    mutable std::mutex mutex;
    Style style = Style::none;
    // A fixed copy taken at construction; a later change of the device's locale does not reach
    // this formatter.
    Locale locale = Locale::current();
    int64_t minimumFraction = 0;
    int64_t maximumFraction = 0;
    int64_t minimumInteger = 1;
    RoundingMode rounding = RoundingMode::halfEven;
    bool grouping = false;

    // Reads `style`, so the new style must be stored before this is called.
    void resetForStyle() {
        minimumFraction = 0;
        maximumFraction = style == Style::decimal ? 3 : 0;
        minimumInteger = 1;
        grouping = style != Style::none;
    }

    // Built from the current settings on each call. The maximum passed to ICU is never below the
    // minimum, which ICU requires of the pair. A minimum of 3 integer digits writes 5 as "005".
    icu::number::LocalizedNumberFormatter formatter() const {
        auto format =
            icu::number::NumberFormatter::withLocale(icu_support::toIcuLocale(locale))
                .precision(icu::number::Precision::minMaxFraction(
                    digits(minimumFraction), std::max(digits(minimumFraction), digits(maximumFraction))))
                .roundingMode(icuRounding(rounding))
                .integerWidth(icu::number::IntegerWidth::zeroFillTo(digits(minimumInteger)))
                .grouping(grouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF);
        // The unit only adds the percent sign; the scale does the multiplying, before rounding. In
        // English 0.256 becomes 25.6 and is written "26%", and the integer 1 becomes "100%".
        if (style == Style::percent)
            return format.unit(icu::NoUnit::percent()).scale(icu::number::Scale::powerOfTen(2));
        return format;
    }

    // Integers take their own path because a double cannot hold every int64 beyond 2^53 exactly.
    template <class Number>
    std::optional<std::string> format(Number number) const {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString text;
        if constexpr (std::is_floating_point_v<Number>)
            text = formatter().formatDouble(number, status).toString(status);
        else
            text = formatter().formatInt(number, status).toString(status);
        // One check is enough: ICU calls leave an earlier failure in `status`, so an error from
        // either step is still seen here.
        if (U_FAILURE(status)) return std::nullopt;
        return icu_support::toUtf8(text);
    }
};

NumberFormatter::NumberFormatter() : state_(std::make_unique<State>()) {}
NumberFormatter::~NumberFormatter() = default;

NumberFormatter::Style NumberFormatter::numberStyle() const {
    std::lock_guard lock(state_->mutex);
    return state_->style;
}

// Even setting the same style again discards digit and grouping settings made earlier.
void NumberFormatter::setNumberStyle(Style style) {
    std::lock_guard lock(state_->mutex);
    state_->style = style;
    state_->resetForStyle();
}

Locale NumberFormatter::locale() const {
    std::lock_guard lock(state_->mutex);
    return state_->locale;
}

void NumberFormatter::setLocale(Locale locale) {
    std::lock_guard lock(state_->mutex);
    state_->locale = std::move(locale);
}

int64_t NumberFormatter::minimumFractionDigits() const {
    std::lock_guard lock(state_->mutex);
    return state_->minimumFraction;
}

void NumberFormatter::setMinimumFractionDigits(int64_t digits) {
    std::lock_guard lock(state_->mutex);
    state_->minimumFraction = std::max<int64_t>(digits, 0);
    // Raises the maximum when needed to keep minimum <= maximum. From the plain style's 0 and 0, a
    // minimum of 2 gives 2 and 2, so 1.5 is written "1.50" in English.
    state_->maximumFraction = std::max(state_->maximumFraction, state_->minimumFraction);
}

int64_t NumberFormatter::maximumFractionDigits() const {
    std::lock_guard lock(state_->mutex);
    return state_->maximumFraction;
}

void NumberFormatter::setMaximumFractionDigits(int64_t digits) {
    std::lock_guard lock(state_->mutex);
    state_->maximumFraction = std::max<int64_t>(digits, 0);
    // The mirror case, where the latest setter wins: with 2 and 3 set, a maximum of 1 lowers the
    // minimum and gives 1 and 1.
    state_->minimumFraction = std::min(state_->minimumFraction, state_->maximumFraction);
}

int64_t NumberFormatter::minimumIntegerDigits() const {
    std::lock_guard lock(state_->mutex);
    return state_->minimumInteger;
}

void NumberFormatter::setMinimumIntegerDigits(int64_t digits) {
    std::lock_guard lock(state_->mutex);
    // Negative counts become 0, which lets a fraction go without its leading zero: 0.5 with one
    // fraction digit is written ".5" in English.
    state_->minimumInteger = std::max<int64_t>(digits, 0);
}

NumberFormatter::RoundingMode NumberFormatter::roundingMode() const {
    std::lock_guard lock(state_->mutex);
    return state_->rounding;
}

void NumberFormatter::setRoundingMode(RoundingMode mode) {
    std::lock_guard lock(state_->mutex);
    state_->rounding = mode;
}

bool NumberFormatter::usesGroupingSeparator() const {
    std::lock_guard lock(state_->mutex);
    return state_->grouping;
}

void NumberFormatter::setUsesGroupingSeparator(bool uses) {
    std::lock_guard lock(state_->mutex);
    state_->grouping = uses;
}

// The lock is held through the formatting, so one text never mixes settings from before and after
// a change on another thread.
std::optional<std::string> NumberFormatter::string(double number) const {
    std::lock_guard lock(state_->mutex);
    return state_->format(number);
}

std::optional<std::string> NumberFormatter::string(int64_t number) const {
    std::lock_guard lock(state_->mutex);
    return state_->format(number);
}

}  // namespace foundation
