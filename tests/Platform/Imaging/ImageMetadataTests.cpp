/*
 * Checks how capture dates are read from EXIF tags and XMP text, turned back into text and
 * converted to absolute times, and how XMP properties are looked up and written. An ExifDateTime
 * holds wall-clock fields, milliseconds and an optional offset in seconds from UTC, where no value
 * means unknown rather than UTC. Parsers answer malformed dates with an empty optional, so the
 * tests compare optionals directly. The date and packet tests both end in round trips through the
 * writing side.
 */
#include <gtest/gtest.h>

#include "Platform/Imaging/ImageMetadata.hpp"
#include "Platform/Imaging/XmpPacket.hpp"

namespace imaging {
namespace {

TEST(ExifDateTime, ParsesTheTagsAndRefusesMalformedDates) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view text;
        std::string_view subseconds;
        std::string_view offset;
        std::optional<ExifDateTime> expected;
    };
    // Subsecond digits are a decimal fraction cut to milliseconds: "5" gives 500 and "12345" gives
    // 123, not rounded. Offsets become signed seconds, the sign covering the minutes too: -05:30
    // is -(5 * 3600 + 30 * 60) = -19800. February 29 passes in 2024 but not in 2023.
    const Case cases[] = {
        {"2008:01:22 03:28:22", "", "", ExifDateTime{2008, 1, 22, 3, 28, 22, 0, std::nullopt}},
        {"2024:02:29 23:59:59", "5", "+02:00", ExifDateTime{2024, 2, 29, 23, 59, 59, 500, 7200}},
        {"2024:02:29 23:59:59", "12345", "-05:30", ExifDateTime{2024, 2, 29, 23, 59, 59, 123, -19800}},
        // Padding written by some cameras.
        {"2020:07:30 15:30:37\0"sv, "", "", ExifDateTime{2020, 7, 30, 15, 30, 37, 0, std::nullopt}},
        // A malformed offset leaves the offset unknown; the date still stands.
        {"2020:07:30 15:30:37", "", "+2:00", ExifDateTime{2020, 7, 30, 15, 30, 37, 0, std::nullopt}},
        {"2023:02:29 10:00:00", "", "", std::nullopt},
        {"2023:13:01 10:00:00", "", "", std::nullopt},
        {"2023:12:01 24:00:00", "", "", std::nullopt},
        {"    :  :     :  :  ", "", "", std::nullopt},
        {"2023-12-01 10:00:00", "", "", std::nullopt},
        {"", "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExifDateTime::parse(c.text, c.subseconds, c.offset), c.expected) << c.text << " " << c.offset;
    }
}

TEST(ExifDateTime, ParsesXmpDates) {
    EXPECT_EQ(ExifDateTime::parseISO8601("2021-03-04T05:06:07"), (ExifDateTime{2021, 3, 4, 5, 6, 7, 0, std::nullopt}));
    // Z is a known offset of 0, distinct from the missing offset above.
    EXPECT_EQ(ExifDateTime::parseISO8601("2021-03-04T05:06:07.25Z"), (ExifDateTime{2021, 3, 4, 5, 6, 7, 250, 0}));
    EXPECT_EQ(ExifDateTime::parseISO8601("2021-03-04T05:06:07+01:00"), (ExifDateTime{2021, 3, 4, 5, 6, 7, 0, 3600}));
    EXPECT_EQ(ExifDateTime::parseISO8601("2021-03-04T05:06:07 junk"), std::nullopt);
    EXPECT_EQ(ExifDateTime::parseISO8601("2021-03-04"), std::nullopt);
    // 89 milliseconds needs its leading zero in text: written as "89" it would read back as 890.
    // The offset must be set here, since offsetText() is dereferenced below.
    const ExifDateTime written{2021, 3, 4, 5, 6, 7, 89, -3600};
    EXPECT_EQ(ExifDateTime::parseISO8601(written.iso8601Text()), written);
    EXPECT_EQ(ExifDateTime::parse(written.dateTimeText(), written.subsecondText(), *written.offsetText()), written);
}

TEST(ExifDateTime, DateReadsTheWallClockInTheRecordedOrFallbackOffset) {
    // 2001-01-01 00:00:00 UTC is the reference date.
    EXPECT_DOUBLE_EQ((ExifDateTime{2001, 1, 1, 0, 0, 0, 0, 0}).date().timeIntervalSinceReferenceDate(), 0.0);
    // The recorded offset wins: 02:00 at +7200 is midnight UTC, while the fallback of -3600 would
    // give 10800.
    EXPECT_DOUBLE_EQ((ExifDateTime{2001, 1, 1, 2, 0, 0, 0, 7200}).date(-3600).timeIntervalSinceReferenceDate(), 0.0);
    EXPECT_DOUBLE_EQ((ExifDateTime{2001, 1, 1, 2, 0, 0, 0, std::nullopt}).date(7200).timeIntervalSinceReferenceDate(), 0.0);
    // The day count includes February 29, 2000, and the 500 milliseconds survive as .5.
    EXPECT_DOUBLE_EQ((ExifDateTime{2000, 3, 1, 0, 0, 0, 500, 0}).date().timeIntervalSince1970(), 951868800.5);
}

TEST(XmpPacket, FindsPropertiesAsElementsOrAttributes) {
    const std::string element =
        "<rdf:Description><exif:UserComment><rdf:Alt><rdf:li xml:lang=\"x-default\">Screenshot</rdf:li></rdf:Alt>"
        "</exif:UserComment></rdf:Description>";
    // UserCommentX begins with a name looked up below, so a match on the prefix alone would
    // wrongly return "no".
    const std::string attribute = "<rdf:Description exif:DateTimeOriginal=\"2021-03-04T05:06:07\" exif:UserCommentX='no'/>";
    EXPECT_EQ(XmpPacket(element).property("exif:UserComment"), "Screenshot");
    EXPECT_EQ(XmpPacket(attribute).property("exif:DateTimeOriginal"), "2021-03-04T05:06:07");
    EXPECT_EQ(XmpPacket(attribute).property("exif:UserComment"), std::nullopt);
    EXPECT_EQ(XmpPacket("<exif:UserComment>unterminated").property("exif:UserComment"), std::nullopt);

    XmpPacket written;
    written.set("exif:DateTimeOriginal", "2021-03-04T05:06:07");
    written.set("exif:UserComment", "Screenshot");
    const XmpPacket read(written.serialized());
    EXPECT_EQ(read.property("exif:DateTimeOriginal"), "2021-03-04T05:06:07");
    EXPECT_EQ(read.property("exif:UserComment"), "Screenshot");
}

}  // namespace
}  // namespace imaging
