/*
 * Lays out the holiday and weekend views in fixed bounds and checks the texts and frames that
 * result. The holiday views take their count from the style, so the tests set dayCount directly.
 * The weekend view is given no date and counts from the device clock, so its test sets up a device
 * whose clock it can move.
 */
#include <gtest/gtest.h>

#include "Platform/Declarative/Layout.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "tests/Widgets/Kinds/KindTestSupport.hpp"
#include "Widgets/Holiday/HolidayViews.hpp"
#include "Widgets/Holiday/WeekendStyles.hpp"

namespace vevizor {
namespace {

using kindtests::kindCalendar;
using kindtests::wallTime;

std::vector<std::string> holidayTexts(const declarative::View& view) {
    return declarative::layout(view, {{0, 0}, {364, 382}}).texts();
}

TEST(HolidayViewsTests, theBadgeShowsFromOneDayLeftWithItsLabel) {
    auto style = smallHolidayStyle(wallTime("UTC", 2026, 12, 24), HolidayType::four, Holiday::christmas, kindCalendar("en_US", "UTC"));
    EXPECT_EQ(holidayTexts(SUHolidayView{style}), (std::vector<std::string>{"Christmas ", "1", "Day"}));
    style.dayCount = 2;
    EXPECT_EQ(holidayTexts(SUHolidayView{style}), (std::vector<std::string>{"Christmas ", "2", "Days "}));
    // Count and unit both go when the count is below 1. The title stays "Christmas " because the
    // text was settled when the style was built, so changing dayCount afterwards doesn't bring the
    // greeting.
    for (int64_t none : {0, -3}) {
        style.dayCount = none;
        EXPECT_EQ(holidayTexts(SUHolidayView{style}), std::vector<std::string>{"Christmas "});
        EXPECT_EQ(holidayTexts(SUHolidayLargeView{style}), (std::vector<std::string>{"Christmas ", "Thursday", "DECEMBER 24"}));
    }
}

// Holidays roll to their next date, so the small badge's 48-point tile meets counts of three digits:
// they shrink inside it, while the short counts keep the full 26 points.
TEST(HolidayViewsTests, theSmallBadgeKeepsItsCountInsideTheTile) {
    auto style = smallHolidayStyle(wallTime("UTC", 2026, 12, 24), HolidayType::four, Holiday::christmas, kindCalendar("en_US", "UTC"));
    for (int64_t count : {1, 52, 299, 364}) {
        style.dayCount = count;
        const auto tree = declarative::layout(SUHolidayView{style}, {{0, 0}, {155, 155}});
        const auto* figure = tree.findText(std::to_string(count));
        const auto* tile = tree.find([](const declarative::LaidOutNode& n) { return n.shape && n.name == "Rectangle"; });
        ASSERT_TRUE(figure && tile) << declarative::dump(tree);
        EXPECT_EQ(tile->frame.width(), 48) << count;
        EXPECT_GE(figure->frame.minX(), tile->frame.minX()) << count << "\n" << declarative::dump(tree);
        EXPECT_LE(figure->frame.maxX(), tile->frame.maxX()) << count << "\n" << declarative::dump(tree);
        if (count < 100) {
            EXPECT_EQ(figure->text->font.pointSize, 26) << count;
        } else {
            // 299 and 364 must scale down to fit the tile, and the check on truncated rules out a
            // count that fits only by being cut.
            EXPECT_LT(figure->text->font.pointSize, 26) << count;
        }
        EXPECT_FALSE(figure->text->truncated) << count;
    }
}

TEST(HolidayViewsTests, theWeekendBadgeAlwaysShowsTheDaysLeft) {
    // Saturday 2 March 2024: the weekend is here.
    device::TestDevice testDevice{device::TestDevice::Options{
        .manualClock = true, .clockStart = 731030400 + 12 * 3600, .resourcesDirectory = NIMBORA_RESOURCES_DIR}};
    // The clock starts 731030400 / 86400 = 8461 days after 1 January 2001, plus twelve hours: noon
    // on 2 March 2024. Unlike the holiday badge, this one stays when the count is 0.
    auto style = compactWeekendStyle(WeekendType::three);
    EXPECT_EQ(holidayTexts(SUWeekendView{style}), (std::vector<std::string>{"Weekend  ", "0", "Days "}));
    // The same style gives a new count because the view reads the clock at layout: Monday the 4th
    // is five days before Saturday the 9th.
    testDevice.clock()->advance(2 * 86400);  // Monday
    EXPECT_EQ(holidayTexts(SUWeekendView{style}), (std::vector<std::string>{"Weekend  ", "5", "Days "}));
}

}  // namespace
}  // namespace vevizor
