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
    for (int64_t none : {0, -3}) {
        style.dayCount = none;
        EXPECT_EQ(holidayTexts(SUHolidayView{style}), std::vector<std::string>{"Christmas "});
        EXPECT_EQ(holidayTexts(SUHolidayLargeView{style}), (std::vector<std::string>{"Christmas ", "Thursday", "DECEMBER 24"}));
    }
}

TEST(HolidayViewsTests, theWeekendBadgeAlwaysShowsTheDaysLeft) {
    // Saturday 2 March 2024: the weekend is here.
    device::TestDevice testDevice{device::TestDevice::Options{.manualClock = true, .clockStart = 731030400 + 12 * 3600}};
    auto style = compactWeekendStyle(WeekendType::three);
    EXPECT_EQ(holidayTexts(SUWeekendView{style}), (std::vector<std::string>{"Weekend  ", "0", "Days "}));
    testDevice.clock()->advance(2 * 86400);  // Monday
    EXPECT_EQ(holidayTexts(SUWeekendView{style}), (std::vector<std::string>{"Weekend  ", "5", "Days "}));
}

}  // namespace
}  // namespace vevizor
