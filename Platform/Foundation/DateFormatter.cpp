/*
 * Turns dates into text and back through an ICU formatter that is built from the current settings
 * when it is first needed. Setters store a value in State and drop the cached formatter, so the
 * next string, date or symbol call builds a new one. The pattern comes either from the caller,
 * from a template, or from the two styles, and a flag remembers whether the styles made it. Public
 * methods take the State mutex, and the State methods count on it being held.
 */
#include "Platform/Foundation/DateFormatter.hpp"

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <map>
#include <mutex>

#include "Platform/Foundation/IcuSupport.hpp"

namespace foundation {

namespace {

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
    switch (style) {
        case DateFormatter::Style::none:
            return icu::DateFormat::kNone;
        case DateFormatter::Style::short_:
            return icu::DateFormat::kShort;
        case DateFormatter::Style::medium:
            return icu::DateFormat::kMedium;
        case DateFormatter::Style::long_:
            return icu::DateFormat::kLong;
        case DateFormatter::Style::full:
            return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

// The calendar goes into the locale as a keyword, so ICU picks patterns and names for this
// calendar and not for the locale's default one.
icu::Locale formattingLocale(const Locale& locale, const Calendar& calendar) {
    return icu_support::withKeyword(icu_support::toIcuLocale(locale), "calendar",
                                    icu_support::calendarType(calendar));
}

std::string stylePattern(DateFormatter::Style dateStyle, DateFormatter::Style timeStyle,
                         const icu::Locale& locale) {
    if (dateStyle == DateFormatter::Style::none && timeStyle == DateFormatter::Style::none) return "";
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), locale));
    // Only a SimpleDateFormat can give out its pattern; with another kind, or none at all, the
    // pattern stays empty and the formatter writes "".
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple) return "";
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return icu_support::toUtf8(pattern);
}

// Pattern generators are costly to make; one per locale, used under a lock.
std::optional<std::string> bestPattern(const std::string& skeleton, const icu::Locale& locale, bool keepHourLength) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<icu::DateTimePatternGenerator>> generators;
    // Held until the pattern is made, because callers on different threads share both the map and
    // the generators in it.
    std::lock_guard lock(mutex);
    // A failed creation leaves an empty entry behind, so the next call for this locale tries
    // again.
    auto& generator = generators[locale.getName()];
    if (!generator) {
        UErrorCode status = U_ZERO_ERROR;
        generator.reset(icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status)) generator.reset();
        if (!generator) return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    auto pattern = generator->getBestPattern(icu_support::toUnicode(skeleton),
                                             keepHourLength ? UDATPG_MATCH_HOUR_FIELD_LENGTH : UDATPG_MATCH_NO_OPTIONS,
                                             status);
    if (U_FAILURE(status)) return std::nullopt;
    return icu_support::toUtf8(pattern);
}

// The mean Gregorian year, 31556952 seconds.
constexpr double secondsPerYear = 365.2425 * 86400;

}  // namespace

// The settings and the formatter made from them. The methods here do not lock: the caller holds
// the mutex, which is not recursive, so they must not call the public methods of DateFormatter.
struct DateFormatter::State {
    mutable std::mutex mutex;
    std::string pattern;
    // True while the pattern comes from the styles; setLocale then works it out again, while a
    // format given by the caller is kept.
    bool patternFromStyles = false;
    Style dateStyle = Style::none;
    Style timeStyle = Style::none;
    Locale locale = Locale::current();
    TimeZone zone = TimeZone::current();
    // Empty means the calendar follows the locale.
    std::optional<Calendar> explicitCalendar;
    std::optional<std::string> amSymbol;
    std::optional<std::string> pmSymbol;
    // Built on first use after a change.
    mutable std::unique_ptr<icu::SimpleDateFormat> formatter;

    Calendar effectiveCalendar() const {
        Calendar calendar = explicitCalendar ? *explicitCalendar : calendarForLocale();
        // The formatter's zone wins over the zone an explicit calendar came with.
        if (!(calendar.timeZone() == zone)) calendar.setTimeZone(zone);
        return calendar;
    }

    Calendar calendarForLocale() const { return icu_support::localeCalendar(locale, zone); }

    void changed() { formatter.reset(); }

    // The pointer is good only until changed() runs, so it is used under the lock and not kept.
    // Null when ICU refuses the pattern; nothing is cached then, and the next call tries again.
    icu::SimpleDateFormat* icuFormatter() const {
        if (formatter) return formatter.get();
        auto calendar = effectiveCalendar();
        auto icuLocale = formattingLocale(locale, calendar);
        UErrorCode status = U_ZERO_ERROR;
        auto made =
            std::make_unique<icu::SimpleDateFormat>(icu_support::toUnicode(pattern), icuLocale, status);
        if (U_FAILURE(status)) return nullptr;
        // ICU takes ownership of what it adopts, hence the release. The calendar goes in first,
        // since adopting the zone sets it on the calendar the formatter holds at that moment.
        made->adoptCalendar(icu_support::toIcuCalendar(calendar).release());
        made->adoptTimeZone(icu_support::toIcuTimeZone(zone).release());
        if (amSymbol || pmSymbol) {
            icu::DateFormatSymbols symbols(*made->getDateFormatSymbols());
            int32_t count = 0;
            const icu::UnicodeString* current = symbols.getAmPmStrings(count);
            // The strings are copied out before they are set, because `current` points into the
            // storage that setAmPmStrings replaces. A symbol without an override keeps the
            // locale's text.
            icu::UnicodeString strings[2] = {count > 0 ? current[0] : icu::UnicodeString(),
                                             count > 1 ? current[1] : icu::UnicodeString()};
            if (amSymbol) strings[0] = icu_support::toUnicode(*amSymbol);
            if (pmSymbol) strings[1] = icu_support::toUnicode(*pmSymbol);
            symbols.setAmPmStrings(strings, 2);
            made->setDateFormatSymbols(symbols);
        }
        // Two-digit years read into the century that ends twenty years from now, on our clock.
        status = U_ZERO_ERROR;
        // The window starts 80 mean years back: with the clock in 2025, "44" reads as 2044 and
        // "46" as 1946. It is fixed when the formatter is built and moves only with the next
        // build.
        made->set2DigitYearStart(icu_support::toUDate(Date() - 80 * secondsPerYear), status);
        // Month 13 fails to parse instead of rolling into the next year. This is set after the
        // calendar is adopted, because the calendar holds the setting.
        made->setLenient(false);
        formatter = std::move(made);
        return formatter.get();
    }

    // Callers ask only when there is no override for this index, so the formatter's symbol is
    // still the locale's own. Empty when no formatter can be built.
    std::string localeSymbol(int index) const {
        auto* format = icuFormatter();
        if (!format) return "";
        int32_t count = 0;
        const icu::UnicodeString* strings = format->getDateFormatSymbols()->getAmPmStrings(count);
        return index < count ? icu_support::toUtf8(strings[index]) : "";
    }

    void applyStyles() {
        pattern = stylePattern(dateStyle, timeStyle, formattingLocale(locale, effectiveCalendar()));
        patternFromStyles = true;
        changed();
    }
};

DateFormatter::DateFormatter() : state_(std::make_unique<State>()) {}

DateFormatter::~DateFormatter() = default;

std::string DateFormatter::dateFormat() const {
    std::lock_guard lock(state_->mutex);
    return state_->pattern;
}

void DateFormatter::setDateFormat(std::string format) {
    std::lock_guard lock(state_->mutex);
    state_->pattern = std::move(format);
    // The format no longer follows the locale. The stored styles stay, so a later setDateStyle
    // still combines with the earlier time style.
    state_->patternFromStyles = false;
    state_->changed();
}

void DateFormatter::setLocalizedDateFormatFromTemplate(const std::string& dateTemplate, HourLength hourLength) {
    // Reads the locale through the locking getter, which lets go of the mutex before setDateFormat
    // takes it again.
    auto locale = this->locale();
    auto pattern = dateFormatFromTemplate(dateTemplate, locale, hourLength);
    // A template that cannot be resolved leaves an empty format, and string() then writes "".
    setDateFormat(pattern.value_or(""));
}

std::optional<std::string> DateFormatter::dateFormatFromTemplate(const std::string& dateTemplate,
                                                                 const Locale& locale, HourLength hourLength) {
    return bestPattern(dateTemplate, icu_support::toIcuLocale(locale), hourLength == HourLength::template_);
}

DateFormatter::Style DateFormatter::dateStyle() const {
    std::lock_guard lock(state_->mutex);
    return state_->dateStyle;
}

void DateFormatter::setDateStyle(Style style) {
    std::lock_guard lock(state_->mutex);
    state_->dateStyle = style;
    // Replaces the format even if the caller had set one, using the stored time style for the
    // other half.
    state_->applyStyles();
}

DateFormatter::Style DateFormatter::timeStyle() const {
    std::lock_guard lock(state_->mutex);
    return state_->timeStyle;
}

void DateFormatter::setTimeStyle(Style style) {
    std::lock_guard lock(state_->mutex);
    state_->timeStyle = style;
    state_->applyStyles();
}

Locale DateFormatter::locale() const {
    std::lock_guard lock(state_->mutex);
    return state_->locale;
}

void DateFormatter::setLocale(Locale locale) {
    std::lock_guard lock(state_->mutex);
    state_->locale = std::move(locale);
    if (state_->patternFromStyles) state_->applyStyles();
    // Needed for a format given by the caller: its text stays, but the cached formatter still has
    // the old locale's names.
    state_->changed();
}

TimeZone DateFormatter::timeZone() const {
    std::lock_guard lock(state_->mutex);
    return state_->zone;
}

void DateFormatter::setTimeZone(TimeZone zone) {
    std::lock_guard lock(state_->mutex);
    state_->zone = std::move(zone);
    state_->changed();
}

Calendar DateFormatter::calendar() const {
    std::lock_guard lock(state_->mutex);
    return state_->effectiveCalendar();
}

void DateFormatter::setCalendar(Calendar calendar) {
    std::lock_guard lock(state_->mutex);
    state_->explicitCalendar = std::move(calendar);
    state_->changed();
}

std::string DateFormatter::amSymbol() const {
    std::lock_guard lock(state_->mutex);
    // Tests whether an override is present, not whether it has text, so an empty override is
    // returned as "".
    return state_->amSymbol ? *state_->amSymbol : state_->localeSymbol(0);
}

void DateFormatter::setAmSymbol(std::string symbol) {
    std::lock_guard lock(state_->mutex);
    state_->amSymbol = std::move(symbol);
    state_->changed();
}

std::string DateFormatter::pmSymbol() const {
    std::lock_guard lock(state_->mutex);
    return state_->pmSymbol ? *state_->pmSymbol : state_->localeSymbol(1);
}

void DateFormatter::setPmSymbol(std::string symbol) {
    std::lock_guard lock(state_->mutex);
    state_->pmSymbol = std::move(symbol);
    state_->changed();
}

std::string DateFormatter::string(Date date) const {
    std::lock_guard lock(state_->mutex);
    if (state_->pattern.empty()) return "";
    auto* format = state_->icuFormatter();
    if (!format) return "";
    icu::UnicodeString text;
    format->format(icu_support::toUDate(date), text);
    return icu_support::toUtf8(text);
}

std::optional<Date> DateFormatter::date(const std::string& text) const {
    std::lock_guard lock(state_->mutex);
    if (state_->pattern.empty() || text.empty()) return std::nullopt;
    auto* format = state_->icuFormatter();
    if (!format) return std::nullopt;
    auto input = icu_support::toUnicode(text);
    icu::ParsePosition position(0);
    UDate parsed = format->parse(input, position);
    // ICU may stop early without an error, so the end position is checked too: "2024-01-05x" under
    // "yyyy-MM-dd" stops at 10 of 11 and gives none.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return icu_support::fromUDate(parsed);
}

// Takes a SymbolKind as an int, which keeps the ICU helper type out of the header. Unlike
// string(), it does not stop at an empty pattern.
std::vector<std::string> DateFormatter::symbols(int kind) const {
    std::lock_guard lock(state_->mutex);
    auto* format = state_->icuFormatter();
    if (!format) return {};
    return icu_support::symbolNames(*format->getDateFormatSymbols(),
                                    static_cast<icu_support::SymbolKind>(kind));
}

std::vector<std::string> DateFormatter::monthSymbols() const {
    return symbols(static_cast<int>(icu_support::SymbolKind::months));
}
std::vector<std::string> DateFormatter::standaloneMonthSymbols() const {
    return symbols(static_cast<int>(icu_support::SymbolKind::standaloneMonths));
}
std::vector<std::string> DateFormatter::shortMonthSymbols() const {
    return symbols(static_cast<int>(icu_support::SymbolKind::shortMonths));
}
std::vector<std::string> DateFormatter::weekdaySymbols() const {
    return symbols(static_cast<int>(icu_support::SymbolKind::weekdays));
}

}  // namespace foundation
