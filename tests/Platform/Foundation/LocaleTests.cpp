/*
 * Checks how locale identifiers are split into language, region and writing direction, and how
 * time zones give their offset for a date. LocaleScope swaps the process environment and puts it
 * back when it ends, so current() and its relatives can be tested without depending on the
 * machine. Scopes must end in the reverse order of their creation, because each one restores what
 * it found.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/TimeZone.hpp"
#include "tests/Platform/Foundation/TextFixtures.hpp"

namespace {

using foundation::Date;
using foundation::Locale;
using foundation::TimeZone;

// 2024-07-01 12:00 UTC and 2024-01-15 12:00 UTC.
const Date summer = Date::fromTimeIntervalSince1970(1719835200);
// The two dates fall on either side of the daylight saving change, so one zone can be checked with
// both offsets.
const Date winter = Date::fromTimeIntervalSince1970(1705320000);

TEST(LocaleTests, CodesAndDirectionComeFromTheIdentifier) {
    struct Case {
        const char* identifier;
        std::optional<std::string> language, region;
        bool rightToLeft;
    };
    // A hyphen separates as well as an underscore, a third part such as POSIX is ignored, and a
    // missing region is nullopt.
    const Case cases[] = {
        {"en_US_POSIX", "en", "US", false},
        {"ru_RU", "ru", "RU", false},
        {"ar", "ar", std::nullopt, true},
        {"he_IL", "he", "IL", true},
        {"th_TH", "th", "TH", false},
        {"pt-BR", "pt", "BR", false},
        {"", std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        Locale locale(c.identifier);
        EXPECT_EQ(locale.languageCode(), c.language) << c.identifier;
        EXPECT_EQ(locale.regionCode(), c.region) << c.identifier;
        EXPECT_EQ(locale.isRightToLeft(), c.rightToLeft) << c.identifier;
    }
}

TEST(LocaleTests, CurrentIsASnapshotWhileAutoupdatingFollowsTheDevice) {
    nimbora::testing::LocaleScope english("en_GB", "UTC");
    auto snapshot = Locale::current();
    auto following = Locale::autoupdatingCurrent();
    {
        nimbora::testing::LocaleScope russian("ru_RU", "UTC");
        EXPECT_EQ(snapshot.identifier(), "en_GB");
        EXPECT_EQ(following.identifier(), "ru_RU");
        EXPECT_EQ(following.languageCode(), "ru");
    }
    // The inner scope has restored the outer one's environment, and the following locale goes back
    // with it.
    EXPECT_EQ(following.identifier(), "en_GB");
}

TEST(TimeZoneTests, OffsetsFollowDaylightSaving) {
    struct Case {
        const char* identifier;
        Date date;
        int64_t seconds;
        bool daylightSaving;
    };
    // Offsets are seconds east of GMT. Berlin has 3600 in winter and 7200 in summer, New York is
    // negative, and Kolkata's 19800 is five and a half hours.
    const Case cases[] = {
        {"Europe/Berlin", summer, 7200, true},
        {"Europe/Berlin", winter, 3600, false},
        {"America/New_York", summer, -14400, true},
        {"Asia/Kolkata", winter, 19800, false},
        {"GMT", summer, 0, false},
    };
    for (const auto& c : cases) {
        auto zone = TimeZone::named(c.identifier);
        // Stops here on a missing zone, since the next lines dereference it.
        ASSERT_TRUE(zone) << c.identifier;
        EXPECT_EQ(zone->secondsFromGMT(c.date), c.seconds) << c.identifier;
        EXPECT_EQ(zone->isDaylightSavingTime(c.date), c.daylightSaving) << c.identifier;
    }
}

TEST(TimeZoneTests, UnknownNamesAndOffsetsOutOfRangeGiveNone) {
    EXPECT_FALSE(TimeZone::named("Mars/Olympus_Mons"));
    EXPECT_FALSE(TimeZone::named(""));
    EXPECT_FALSE(TimeZone::forSecondsFromGMT(19 * 3600));
    // Refused although it is small, while -34200 below, nine and a half hours west, is accepted.
    EXPECT_FALSE(TimeZone::forSecondsFromGMT(61));

    auto plusOne = TimeZone::forSecondsFromGMT(3600);
    ASSERT_TRUE(plusOne);
    EXPECT_EQ(plusOne->identifier(), "GMT+0100");
    EXPECT_EQ(plusOne->secondsFromGMT(summer), 3600);
    // A zone made from an offset has no daylight saving, so the date does not change the result.
    EXPECT_EQ(TimeZone::forSecondsFromGMT(-34200)->secondsFromGMT(winter), -34200);
}

TEST(TimeZoneTests, CurrentComesFromTheDeviceAndFallsBackToGmt) {
    {
        nimbora::testing::LocaleScope scope("en_US", "Asia/Tokyo");
        EXPECT_EQ(TimeZone::current().identifier(), "Asia/Tokyo");
        EXPECT_EQ(TimeZone::current().secondsFromGMT(summer), 9 * 3600);
    }
    // The block above has already ended, so this scope saves the original environment and not the
    // Tokyo one.
    nimbora::testing::LocaleScope scope("en_US", "Nowhere/Special");
    EXPECT_EQ(TimeZone::current(), TimeZone::utc());
}

}  // namespace
