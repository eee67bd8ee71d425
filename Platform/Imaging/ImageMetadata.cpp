/*
 * Turns the date, sub-second and offset texts of photo metadata into a checked ExifDateTime, and
 * back into text or into an instant. Both parsers end in the same checks: parseISO8601 rewrites
 * its text into the EXIF layout and calls parse, which reads the digits and tests the ranges
 * before it returns a value. The offset stays optional throughout, so a time without one is kept
 * as plain wall-clock time until date() applies its fallback. The functions share no state, and
 * the parsers report bad text as an empty optional.
 */
#include "Platform/Imaging/ImageMetadata.hpp"

#include <cstdio>

namespace imaging {

std::string_view name(ImageFormat format) {
    switch (format) {
        case ImageFormat::jpeg: return "jpeg";
        case ImageFormat::png: return "png";
        case ImageFormat::heif: return "heif";
        case ImageFormat::webp: return "webp";
        case ImageFormat::gif: return "gif";
        case ImageFormat::tiff: return "tiff";
    }
    return "unknown";
}

namespace {

// Reads exactly `count` decimal digits at `position`.
bool readDigits(std::string_view text, std::size_t position, std::size_t count, int& value) {
    if (position + count > text.size()) return false;
    value = 0;
    for (std::size_t i = position; i < position + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// The month is tested before daysInMonth runs, since that indexes its table with month - 1. Second
// 60 passes, as a leap second has it. The time needs no lower bounds because readDigits accepts no
// sign.
bool isInRange(const ExifDateTime& t) {
    return t.year >= 1 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= daysInMonth(t.year, t.month) &&
           t.hour <= 23 && t.minute <= 59 && t.second <= 60;
}

// "123" → 123 ms, "5" → 500 ms; digits past the third are dropped.
std::optional<int> parseSubseconds(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    int value = 0;
    int digits = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        if (digits < 3) value = value * 10 + (c - '0');
        ++digits;
    }
    // Pads to milliseconds: "5" leaves the loop above as 5 with one digit and is multiplied by ten
    // twice, giving 500. Empty text comes out as 0, not as a failure.
    for (; digits < 3; ++digits) value *= 10;
    return value;
}

// "+HH:MM", "-HH:MM" or "Z".
std::optional<int> parseOffset(std::string_view text) {
    if (text == "Z") return 0;
    int hours = 0;
    int minutes = 0;
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':' || !readDigits(text, 1, 2, hours) ||
        !readDigits(text, 4, 2, minutes) || hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    const int seconds = hours * 3600 + minutes * 60;
    return text[0] == '-' ? -seconds : seconds;
}

// Days from 1970-01-01 to a proleptic Gregorian date.
long long daysFromCivil(int year, int month, int day) {
    // Counts years from March, so that a leap day falls at the end of its year and January and
    // February belong to the year before. For 1970-01-01 that gives year 1969, era 4, year of era
    // 369, day of year 306 and day of era 135080; 4 * 146097 + 135080 - 719468 is 0.
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

std::optional<ExifDateTime> ExifDateTime::parse(std::string_view dateTime, std::string_view subseconds,
                                                std::string_view offset) {
    while (!dateTime.empty() && (dateTime.back() == '\0' || dateTime.back() == ' ')) dateTime.remove_suffix(1);
    ExifDateTime result;
    // The length is tested first, so the fixed indexes after it stay inside the text.
    if (dateTime.size() != 19 || dateTime[4] != ':' || dateTime[7] != ':' || dateTime[10] != ' ' ||
        dateTime[13] != ':' || dateTime[16] != ':' || !readDigits(dateTime, 0, 4, result.year) ||
        !readDigits(dateTime, 5, 2, result.month) || !readDigits(dateTime, 8, 2, result.day) ||
        !readDigits(dateTime, 11, 2, result.hour) || !readDigits(dateTime, 14, 2, result.minute) ||
        !readDigits(dateTime, 17, 2, result.second) || !isInRange(result)) {
        return std::nullopt;
    }
    // A malformed sub-second or offset tag is ignored: the main tag alone is still a valid date.
    if (auto ms = parseSubseconds(subseconds)) result.millisecond = *ms;
    while (!offset.empty() && (offset.back() == '\0' || offset.back() == ' ')) offset.remove_suffix(1);
    if (!offset.empty()) result.utcOffsetSeconds = parseOffset(offset);
    return result;
}

std::optional<ExifDateTime> ExifDateTime::parseISO8601(std::string_view text) {
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    std::string exifText(text.substr(0, 19));
    exifText[4] = exifText[7] = ':';
    exifText[10] = ' ';
    std::string_view rest = text.substr(19);
    std::string_view fraction;
    if (!rest.empty() && rest[0] == '.') {
        std::size_t end = 1;
        while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9') ++end;
        fraction = rest.substr(1, end - 1);
        rest = rest.substr(end);
    }
    auto result = parse(exifText, fraction);
    if (!result) return std::nullopt;
    if (!rest.empty()) {
        // Unlike in parse, a tail that is not a valid offset rejects the whole text.
        // "2024-05-01T10:20:30.25+02:00" gets here with 250 ms set and "+02:00" left over, which
        // gives 7200.
        result->utcOffsetSeconds = parseOffset(rest);
        if (!result->utcOffsetSeconds) return std::nullopt;
    }
    return result;
}

std::string ExifDateTime::dateTimeText() const {
    char text[64];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}

std::string ExifDateTime::subsecondText() const {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", millisecond);
    return text;
}

std::optional<std::string> ExifDateTime::offsetText() const {
    if (!utcOffsetSeconds) return std::nullopt;
    // The sign is written separately, so the divisions work on a non-negative number: -19800
    // becomes "-05:30". An offset read from "Z" comes back as "+00:00".
    const int magnitude = *utcOffsetSeconds < 0 ? -*utcOffsetSeconds : *utcOffsetSeconds;
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", *utcOffsetSeconds < 0 ? '-' : '+', magnitude / 3600,
                  magnitude / 60 % 60);
    return text;
}

std::string ExifDateTime::iso8601Text() const {
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", year, month, day, hour, minute, second,
                  millisecond);
    return std::string(text) + offsetText().value_or("");
}

foundation::Date ExifDateTime::date(int fallbackUtcOffsetSeconds) const {
    const long long days = daysFromCivil(year, month, day);
    const double localSeconds = static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second +
                                millisecond / 1000.0;
    // Offsets east of UTC are positive, so the offset is subtracted: 02:00 at +02:00 is midnight
    // UTC.
    return foundation::Date::fromTimeIntervalSince1970(localSeconds - utcOffsetSeconds.value_or(fallbackUtcOffsetSeconds));
}

}  // namespace imaging
