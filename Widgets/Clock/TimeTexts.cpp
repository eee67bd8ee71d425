/*
 * Turns a date into the strings the clock and time views draw. Each text function makes its own
 * formatter for the context's locale and time zone, gives it a template, a fixed pattern or a
 * style, and then cleans up the result: digits only, capitals, or line breaks. No formatter is
 * kept between calls, so the settings of one text cannot leak into another. The day-night test
 * stands apart and works on elapsed time rather than on text.
 */
#include "Widgets/Clock/TimeTexts.hpp"

#include <memory>

#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/Foundation/Unicode.hpp"

namespace vevizor {

namespace {

// The locale is set here, before a caller applies a template, because a template is turned into a
// concrete format by the rules of the formatter's locale at that moment.
std::shared_ptr<foundation::DateFormatter> timeTextFormatter(const TimeTextContext& context) {
    auto formatter = std::make_shared<foundation::DateFormatter>();
    formatter->setLocale(context.locale);
    formatter->setTimeZone(context.timeZone);
    return formatter;
}

std::string formatWithTemplate(foundation::Date date, const TimeTextContext& context, const std::string& dateTemplate,
                               foundation::DateFormatter::HourLength hourLength = foundation::DateFormatter::HourLength::locale) {
    auto formatter = timeTextFormatter(context);
    formatter->setLocalizedDateFormatFromTemplate(dateTemplate, hourLength);
    return formatter->string(date);
}

// A pattern is taken literally, unlike a template: the locale affects the words and digits but not
// the order or number of the fields.
std::string formatWithPattern(foundation::Date date, const TimeTextContext& context, std::string pattern) {
    auto formatter = timeTextFormatter(context);
    formatter->setDateFormat(std::move(pattern));
    return formatter->string(date);
}

// Trimmed, then every character that is not a decimal digit (of any digit system) left out.
std::string decimalDigitsOf(const std::string& text) {
    // Working on code points rather than bytes keeps digits that take several bytes in UTF-8
    // whole. "9 PM" becomes "9"; text without a digit becomes an empty string.
    std::u32string kept;
    for (char32_t c : foundation::codePoints(foundation::trimmingWhitespaceAndNewlines(text)))
        if (foundation::isDecimalDigit(c)) kept.push_back(c);
    return foundation::fromCodePoints(kept);
}

}  // namespace

std::string clockHourText(foundation::Date date, const TimeTextContext& context) {
    // The template may bring a day period with the hour, so 21:07 can format as "9 PM"; the filter
    // leaves "9" and the colon makes "9:".
    return decimalDigitsOf(formatWithTemplate(date, context, "j")) + ":";
}

std::string minuteText(foundation::Date date, const TimeTextContext& context) {
    return formatWithPattern(date, context, "mm");
}

std::string weekdayLineText(foundation::Date date, const TimeTextContext& context) {
    // Some locales write weekday names in lower case, as French does with "mardi"; capitalising
    // afterwards gives "Mardi".
    return foundation::capitalized(formatWithPattern(date, context, "EEEE"));
}

std::string dateLineText(foundation::Date date, const TimeTextContext& context) {
    auto formatter = timeTextFormatter(context);
    formatter->setDateStyle(foundation::DateFormatter::Style::long_);
    formatter->setTimeStyle(foundation::DateFormatter::Style::none);
    return foundation::uppercased(formatter->string(date));
}

std::string fullTimeText(foundation::Date date, const TimeTextContext& context) {
    auto formatter = timeTextFormatter(context);
    // The hour keeps its two digits ("09:07"), as the design shows it.
    formatter->setLocalizedDateFormatFromTemplate("jj:mm", foundation::DateFormatter::HourLength::template_);
    // The symbols must be replaced before the date is formatted. They show only where the locale's
    // format has a day period.
    formatter->setAmSymbol("am");
    formatter->setPmSymbol("pm");
    // The day period goes on its own line.
    return breakingAtBlanks(formatter->string(date));
}

// Copies byte by byte, so other characters of several bytes pass through unchanged. Each blank
// gives its own break, and two in a row give two. Near the end substr returns fewer bytes, which
// cannot equal the narrow space, so nothing is read past the text.
std::string breakingAtBlanks(std::string_view text) {
    static const std::string_view narrowNoBreakSpace = "\u202F";
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            out += '\n';
            ++i;
        } else if (text.substr(i, narrowNoBreakSpace.size()) == narrowNoBreakSpace) {
            out += '\n';
            i += narrowNoBreakSpace.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string flipHourText(foundation::Date date, const TimeTextContext& context) {
    return decimalDigitsOf(formatWithTemplate(date, context, "j"));
}

std::string plainHourText(foundation::Date date, const TimeTextContext& context) {
    auto formatter = timeTextFormatter(context);
    // The template's own hour length keeps the leading zero, so 9:07 gives "09:" here while
    // clockHourText may give "9:". Empty symbols remove the day period, and the filter drops
    // whatever blank is left.
    formatter->setLocalizedDateFormatFromTemplate("jj", foundation::DateFormatter::HourLength::template_);
    formatter->setAmSymbol("");
    formatter->setPmSymbol("");
    return decimalDigitsOf(formatter->string(date)) + ":";
}

std::string shortTimeText(foundation::Date date, const TimeTextContext& context) {
    return formatWithTemplate(date, context, "jj:mm");
}

bool isDaytime(foundation::Date date, const foundation::Calendar& calendar) {
    // On a day whose clocks went forward an hour at 2:00, 6:30 on the clock is only 5.5 hours
    // after the start, so it still counts as night. Exactly 21 hours is day; one second more is
    // night.
    double hours = date.timeIntervalSince(calendar.startOfDay(date)) / 3600;
    return hours >= 6 && hours <= 21;
}

}  // namespace vevizor
