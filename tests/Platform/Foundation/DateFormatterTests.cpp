/*
 * Formats and parses dates under several locales, time zones and calendars, with expected strings
 * written out in full. A formatter gets its pattern in one of three ways: set by hand, resolved
 * from a template for the locale, or taken from the locale's date and time styles; the tests show
 * which of these react to a later locale change. Dates are built in UTC, so a difference in the
 * text comes from the formatter's own settings. The last test shares one formatter between
 * threads.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Platform/Foundation/DateFormatter.hpp"
#include "tests/Platform/Foundation/TextFixtures.hpp"
#include "tests/Support/ManualClock.hpp"

namespace {

using foundation::Date;
using foundation::DateFormatter;
using foundation::Locale;
using foundation::TimeZone;
using nimbora::testing::utc;
using DateStyle = DateFormatter::Style;

// Builds a formatter that does not depend on the device's settings. The zone must be one that
// TimeZone::named knows, since the result is dereferenced unchecked. With the default pattern no
// format is set, which leaves the caller free to use a template or a style.
std::shared_ptr<DateFormatter> formatter(const char* locale, const char* zone,
                                         const std::string& pattern = "") {
    auto made = std::make_shared<DateFormatter>();
    made->setLocale(Locale(locale));
    made->setTimeZone(*TimeZone::named(zone));
    if (!pattern.empty()) made->setDateFormat(pattern);
    return made;
}

// The narrow no-break space the locale data puts between a time and its day period.
const std::string nnbsp = "\u202F";

class DateFormatterTests : public nimbora::testing::ManualClockTest {};

TEST_F(DateFormatterTests, PatternsFollowTheLocaleZoneAndCalendar) {
    struct Case {
        const char* locale;
        const char* zone;
        const char* pattern;
        Date date;
        std::string text;
    };
    // Late evening in UTC is already 9 March in Moscow (+3), Bangkok (+7) and Tokyo (+9), so the
    // day in the text proves that the zone was applied.
    const Date march8 = utc(2024, 3, 8, 21, 5, 9).addingTimeInterval(0.123);
    // The New York pair shows daylight saving time: 16:00 UTC is 12 PM in July but 11 AM in
    // January. The Thai year is the Buddhist one, 2024 + 543 = 2567. Russian needs both month
    // forms: MMMM gives the one used beside a day, LLLL the one that stands alone.
    const Case cases[] = {
        {"en_US_POSIX", "UTC", "yyyy-MM-dd'T'HH:mm:ss.SSSZ", march8, "2024-03-08T21:05:09.123+0000"},
        {"en_US_POSIX", "UTC", "yyyy-MM-dd", march8, "2024-03-08"},
        // The week-based year: 31 December 2024 lies in the first week of 2025.
        {"en_US_POSIX", "UTC", "dd MMMM YYY", utc(2024, 12, 31, 12), "31 December 2025"},
        {"en_US_POSIX", "UTC", "dd MMMM yyyy", utc(2024, 12, 31, 12), "31 December 2024"},
        {"en_GB", "GMT+0100", "yyyy-MM-dd HH:mm:ss ZZZZ", march8, "2024-03-08 22:05:09 GMT+01:00"},
        {"en_US", "America/New_York", "MMM, d h:mm a", utc(2024, 7, 4, 16), "Jul, 4 12:00 PM"},
        {"en_US", "America/New_York", "MMM, d h:mm a", utc(2024, 1, 4, 16), "Jan, 4 11:00 AM"},
        {"ru_RU", "Europe/Moscow", "d MMMM y", march8, "9 марта 2024"},
        {"ru_RU", "Europe/Moscow", "LLLL, EEEE", march8, "март, суббота"},
        {"ar", "UTC", "d MMMM y", march8, "٨ مارس ٢٠٢٤"},
        {"th_TH", "Asia/Bangkok", "d MMMM yyyy", march8, "9 มีนาคม 2567"},
        {"ja_JP", "Asia/Tokyo", "yyyy年M月d日 EEEE", march8, "2024年3月9日 土曜日"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatter(c.locale, c.zone, c.pattern)->string(c.date), c.text)
            << c.locale << " " << c.pattern;
}

TEST_F(DateFormatterTests, TemplatesResolveToTheLocalesHourCycle) {
    struct Case {
        const char* locale;
        const char* dateTemplate;
        std::string pattern;
        std::string text;  // 21:05 UTC
    };
    // The letter j asks for the hour in the locale's own cycle, so it becomes h with a day period
    // in en_US but H or HH elsewhere. By default the locale also picks the number of digits: jj
    // gives a single h in en_US.
    const Case cases[] = {
        {"en_US", "j", "h" + nnbsp + "a", "9" + nnbsp + "PM"},
        {"en_US", "jj:mm", "h:mm" + nnbsp + "a", "9:05" + nnbsp + "PM"},
        {"ru_RU", "j", "HH", "21"},
        {"ru_RU", "jj:mm", "HH:mm", "21:05"},
        {"ja_JP", "j", "H時", "21時"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateFormatter::dateFormatFromTemplate(c.dateTemplate, Locale(c.locale)), c.pattern)
            << c.locale;
        // No pattern is passed here, so the format read back can only come from the template. It
        // has to equal what the static function returned for the same locale.
        auto f = formatter(c.locale, "UTC");
        f->setLocalizedDateFormatFromTemplate(c.dateTemplate);
        EXPECT_EQ(f->dateFormat(), c.pattern);
        EXPECT_EQ(f->string(utc(2024, 3, 8, 21, 5)), c.text) << c.locale << " " << c.dateTemplate;
    }
}

TEST_F(DateFormatterTests, ATemplateCanKeepTheLengthOfItsHour) {
    struct Case {
        const char* locale;
        const char* dateTemplate;
        std::string text;  // 09:05 UTC
    };
    // With HourLength::template_ a doubled j forces two digits, 09 in en_US. A single j does not
    // shorten the hour of a locale that writes two digits itself, as en_GB does.
    const Case cases[] = {
        {"en_US", "jj", "09" + nnbsp + "AM"},
        {"en_US", "jj:mm", "09:05" + nnbsp + "AM"},
        {"en_US", "j", "9" + nnbsp + "AM"},
        {"en_GB", "jj", "09"},
        {"en_GB", "j", "09"},
    };
    for (const auto& c : cases) {
        auto f = formatter(c.locale, "UTC");
        f->setLocalizedDateFormatFromTemplate(c.dateTemplate, DateFormatter::HourLength::template_);
        EXPECT_EQ(f->string(utc(2024, 3, 8, 9, 5)), c.text) << c.locale << " " << c.dateTemplate;
    }
    // The locale's own length stays the default.
    auto f = formatter("en_US", "UTC");
    f->setLocalizedDateFormatFromTemplate("jj");
    EXPECT_EQ(f->string(utc(2024, 3, 8, 9, 5)), "9" + nnbsp + "AM");
}

TEST_F(DateFormatterTests, DayPeriodSymbolsCanBeReplaced) {
    auto f = formatter("en_US", "UTC");
    f->setLocalizedDateFormatFromTemplate("jj:mm");
    EXPECT_EQ(f->amSymbol(), "AM");
    f->setAmSymbol("am");
    f->setPmSymbol("pm");
    // The narrow space before the day period belongs to the pattern, not to the symbol, so it
    // stays whatever the symbol is replaced with.
    EXPECT_EQ(f->string(utc(2024, 3, 8, 9, 5)), "9:05" + nnbsp + "am");
    EXPECT_EQ(f->string(utc(2024, 3, 8, 21, 5)), "9:05" + nnbsp + "pm");
    f->setAmSymbol("");
    f->setPmSymbol("");
    EXPECT_EQ(f->string(utc(2024, 3, 8, 21, 5)), "9:05" + nnbsp);
}

TEST_F(DateFormatterTests, StylesGiveTheLocalesPatternsAndFollowALocaleChange) {
    auto f = formatter("en_US", "UTC");
    EXPECT_EQ(f->string(utc(2024, 3, 8)), "");  // no format yet
    f->setDateStyle(DateStyle::long_);
    EXPECT_EQ(f->string(utc(2024, 3, 8)), "March 8, 2024");
    // The style is remembered, not just the pattern it produced, so a new locale yields a new
    // pattern with its own order of day and month.
    f->setLocale(Locale("ru_RU"));
    EXPECT_EQ(f->string(utc(2024, 3, 8)), "8 марта 2024" + nnbsp + "г.");
    // The two styles are independent: the time style is added first, and setting the date style to
    // none then leaves the time alone.
    f->setTimeStyle(DateStyle::short_);
    f->setDateStyle(DateStyle::none);
    EXPECT_EQ(f->string(utc(2024, 3, 8, 21, 5)), "21:05");
    // A format set by hand stays when the locale changes.
    f->setDateFormat("MMMM");
    f->setLocale(Locale("en_US"));
    // The names do follow the new locale; it is the pattern that is kept.
    EXPECT_EQ(f->string(utc(2024, 3, 8)), "March");
}

TEST_F(DateFormatterTests, ParsingNeedsTheWholeTextToMatch) {
    struct Case {
        const char* pattern;
        const char* text;
        std::optional<Date> date;
    };
    // Fields missing from the pattern take their lowest value, so 2024-03 is the first of March.
    // An offset in the text wins over the formatter's zone: 14:07:09 at GMT-02:30 is 16:37:09 UTC.
    // Impossible dates are refused rather than carried over, so 30 February does not become 1
    // March, and a trailing space or a missing offset fails too.
    const Case cases[] = {
        {"yyyy-MM-dd", "2024-03-05", utc(2024, 3, 5)},
        {"yyyy-MM", "2024-03", utc(2024, 3, 1)},
        {"yyyy-MM-dd HH:mm:ss ZZZZ", "2024-03-05 14:07:09 GMT+01:00", utc(2024, 3, 5, 13, 7, 9)},
        {"EEE, d MMM yyyy HH:mm:ss Z", "Tue, 5 Mar 2024 14:07:09 +0100", utc(2024, 3, 5, 13, 7, 9)},
        {"d MMM yyyy HH:mm:ss Z", "5 Mar 2024 14:07:09 -0000", utc(2024, 3, 5, 14, 7, 9)},
        {"yyyy-MM-dd", "2024-13-05", std::nullopt},
        {"yyyy-MM-dd", "2024-02-30", std::nullopt},
        {"yyyy-MM-dd", "2024-03-05 ", std::nullopt},
        {"yyyy-MM-dd", "yesterday", std::nullopt},
        {"yyyy-MM-dd", "", std::nullopt},
        {"d MMM yyyy HH:mm:ss ZZZZ", "5 Mar 2024 14:07:09 GMT-02:30", utc(2024, 3, 5, 16, 37, 9)},
        {"EEE, d MMM yyyy HH:mm:ss Z", "Tue, 5 Mar 2024 14:07:09", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatter("en_US_POSIX", "UTC", c.pattern)->date(c.text), c.date)
            << c.pattern << " / " << c.text;
}

TEST_F(DateFormatterTests, CalendarAndNamesComeFromTheLocale) {
    auto thai = formatter("th_TH", "Asia/Bangkok", "yyyy");
    EXPECT_EQ(thai->calendar().identifier(), foundation::Calendar::Identifier::buddhist);
    // The calendar reports the zone that was set on the formatter.
    EXPECT_EQ(thai->calendar().timeZone().identifier(), "Asia/Bangkok");
    // An explicit calendar overrides the one the locale implies, so the year drops from 2567 to
    // 2024.
    thai->setCalendar(foundation::Calendar(foundation::Calendar::Identifier::gregorian));
    EXPECT_EQ(thai->string(utc(2024, 3, 8)), "2024");

    auto russian = formatter("ru_RU", "UTC", "yyyy-MM-dd HH:mm:ss Z");
    // The size is asserted first because the next lines index the list. Index 3 is April, as the
    // lists start at January.
    ASSERT_EQ(russian->standaloneMonthSymbols().size(), 12u);
    // Russian has a nominative form for a month on its own and a genitive one for use with a day,
    // so the two lists must not be swapped.
    EXPECT_EQ(russian->standaloneMonthSymbols()[3], "апрель");
    EXPECT_EQ(russian->monthSymbols()[3], "апреля");
}

TEST_F(DateFormatterTests, NewFormattersStartInTheDeviceLocaleAndZone) {
    // The scope has to exist before the formatter, which picks up locale and zone when it is
    // constructed. Nine hours ahead of UTC, 21:05 becomes 06:05 on the next day.
    nimbora::testing::LocaleScope scope("ru_RU", "Asia/Tokyo");
    DateFormatter f;
    f.setDateFormat("d MMMM HH:mm");
    EXPECT_EQ(f.string(utc(2024, 3, 8, 21, 5)), "9 марта 06:05");
}

TEST_F(DateFormatterTests, OneFormatterServesSeveralThreads) {
    auto shared = formatter("en_US_POSIX", "UTC", "yyyy-MM-dd HH:mm:ss");
    // The reference strings are made on one thread before the others start. The step of 86461 s is
    // a day plus 61 s, so day, minute and second change from one string to the next and a mixed-up
    // result would show.
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i)
        expected.push_back(shared->string(utc(2024, 1, 1).addingTimeInterval(i * 86461.0)));
    std::vector<std::vector<std::string>> seen(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                auto text = shared->string(utc(2024, 1, 1).addingTimeInterval(i * 86461.0));
                // No lock is needed: each thread appends to its own inner list, and the outer
                // vector is not resized while they run.
                seen[t].push_back(text);
                // The parsed date is ignored; the call is there to mix parsing with formatting on
                // the shared formatter.
                shared->date(text);
            }
        });
    for (auto& thread : threads) thread.join();
    for (const auto& list : seen) EXPECT_EQ(list, expected);
}

}  // namespace
