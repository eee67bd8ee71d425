/*
 * Draws widgets through otherKindView and inspects the laid-out tree: which design stands
 * outermost, which texts and icons it holds and where they stand. The tests go through the
 * fixture's draw(), which joins a widget type to an entry date and lays the view out in the bounds
 * of its size. The entry date drives the clock, quote and holiday widgets, while the weekend
 * widget follows the device clock, which the fixture holds still.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Declarative/Layout.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "tests/Widgets/Kinds/KindTestSupport.hpp"
#include "Widgets/OtherKindViews.hpp"

namespace vevizor {
namespace {

using kindtests::wallTime;

foundation::CGRect kindFamilyBounds(WidgetSize size) {
    switch (size) {
    case WidgetSize::small: return {{0, 0}, {170, 170}};
    case WidgetSize::medium: return {{0, 0}, {364, 170}};
    case WidgetSize::large: return {{0, 0}, {364, 382}};
    }
    return {};
}

// With a start position of 0, rfind can match only at the beginning, so this is a prefix test; a
// name without the prefix comes back unchanged.
std::string kindShortName(std::string name) {
    const std::string prefix = "vevizor::";
    return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}

// Every other kind on a test device (en_US in UTC, battery at 0.8), its entry dated the device's
// clock.
class OtherKindViewsTests : public ::testing::Test {
protected:
    // Without a date the entry gets Date::now() at the time of the call, so a test may leave the
    // date out when the device clock's day will do.
    declarative::LaidOutNode draw(WidgetType type, WidgetSize size, std::optional<foundation::Date> date = {}) {
        WidgetContent content{date.value_or(foundation::Date::now()), type};
        return declarative::layout(otherKindView(content, size), kindFamilyBounds(size));
    }
    // The names of the designs (views of this library) from the root down.
    std::vector<std::string> designs(const declarative::LaidOutNode& tree) {
        // The namespace prefix tells this library's designs from other composites in the tree. The
        // nodes found point into the tree, but the names are copied, so the result may outlive it.
        std::vector<std::string> names;
        for (const auto* node : tree.findAll([](const declarative::LaidOutNode& n) {
                 return n.kind == declarative::detail::Kind::composite && n.name.rfind("vevizor::", 0) == 0;
             }))
            names.push_back(kindShortName(node->name));
        return names;
    }

    // GoogleTest builds a new fixture for each test, so each test has its own device, and a clock
    // moved in one can't affect another.
    device::TestDevice testDevice{device::TestDevice::Options{.manualClock = true, .resourcesDirectory = NIMBORA_RESOURCES_DIR}};
};

TEST_F(OtherKindViewsTests, eachKindStyleAndSizeDrawsItsDesign) {
    struct Row {
        WidgetType type;
        const char* small;
        const char* medium;
        const char* large;
    };
    // The names are the outermost designs for small, medium and large. A type alone doesn't settle
    // the design: aesthetic two is a flip clock when small, a time with a calendar when medium and
    // a quote when large.
    const Row rows[] = {
        {WidgetType::quote(QuoteType::one), "SUQuoteView", "SUQuoteView", "SUQuoteView"},
        {WidgetType::quote(QuoteType::six), "SUQuoteView", "SUQuoteView", "SUQuoteView"},
        {WidgetType::weekend(WeekendType::one), "SUWeekendView", "SUWeekendView", "SUWeekendView"},
        {WidgetType::weekend(WeekendType::five), "SUWeekendView", "SUWeekendView", "SUWeekendView"},
        {WidgetType::clock(ClockType::one), "SUBatteryClockView", "SUBatteryClockView", "SUBatteryClockView"},
        {WidgetType::clock(ClockType::two), "SUDayNightClockView", "SUDayNightClockView", "SUDayNightClockView"},
        {WidgetType::clock(ClockType::three), "SUBatteryClockView", "SUBatteryClockView", "SUBatteryClockView"},
        {WidgetType::clock(ClockType::four), "SUImageClockView", "SUImageClockView", "SUImageClockView"},
        {WidgetType::clock(ClockType::five), "SUDayNightClockView", "SUDayNightClockView", "SUDayNightClockView"},
        {WidgetType::clock(ClockType::six), "SUBatteryClockView", "SUBatteryClockView", "SUBatteryClockView"},
        {WidgetType::clock(ClockType::seven), "SUBatteryClockView", "SUBatteryClockView", "SUBatteryClockView"},
        {WidgetType::aesthetic(AestheticType::one), "SUQuoteView", "SUTimeCalendarView", "SUBatteryClockView"},
        {WidgetType::aesthetic(AestheticType::two), "SUFlipTimeView", "SUTimeCalendarView", "SUQuoteView"},
        {WidgetType::aesthetic(AestheticType::three), "SUQuoteView", "SUTimeCalendarView", "SUBatteryClockView"},
        {WidgetType::aesthetic(AestheticType::four), "SUTimeView", "SUTimeCalendarView", "SUWeekendView"},
        {WidgetType::holiday(HolidayType::one), "SUHolidayView", "SUHolidayView", "SUHolidayLargeView"},
        {WidgetType::holiday(HolidayType::five), "SUHolidayView", "SUHolidayView", "SUHolidayLargeView"},
        {WidgetType::motivation(MotivationType::one), "SUMotivationView", "SUMotivationView", "SUMotivationView"},
        {WidgetType::motivation(MotivationType::three), "SUMotivationView", "SUMotivationView", "SUMotivationView"},
    };
    for (const auto& row : rows) {
        // Indexed by the enum's value below, so this relies on WidgetSize counting small, medium
        // and large from 0; another order would compare the wrong columns.
        const char* expected[] = {row.small, row.medium, row.large};
        for (auto size : allWidgetSizes) {
            auto tree = draw(row.type, size);
            auto names = designs(tree);
            SCOPED_TRACE(std::string(jsonKey(row.type.kind())) + " " + row.type.styleRawValue() + " size " +
                         std::to_string(static_cast<int>(size)));
            // This has to stop the test, since front() on an empty vector is undefined. Only the
            // outermost design is compared; designs nested inside it are not.
            ASSERT_FALSE(names.empty());
            EXPECT_EQ(names.front(), expected[static_cast<int>(size)]);
        }
    }
    // Every design of every kind draws something in every size.
    for (const auto& type : allWidgetTypes()) {
        // The table above samples the styles; this loop takes the full list, leaving out the
        // device kind, and asks only that some design appears.
        if (type.kind() == WidgetKind::device) continue;
        for (auto size : allWidgetSizes) EXPECT_FALSE(designs(draw(type, size)).empty()) << type.styleRawValue();
    }
}

TEST_F(OtherKindViewsTests, onlyTheSmallThirdQuoteShowsTheTime) {
    auto date = wallTime("UTC", 2026, 3, 4, 14, 5);
    auto small = draw(WidgetType::quote(QuoteType::three), WidgetSize::small, date).texts();
    // 14:05 is written in twelve-hour form, and the character before PM is U+202F, a narrow
    // no-break space, so an ordinary space would not match.
    EXPECT_EQ(small, std::vector<std::string>{"2:05\u202FPM"});
    EXPECT_EQ(draw(WidgetType::quote(QuoteType::three), WidgetSize::medium, date).texts(),
              std::vector<std::string>{"Be patient. Good things will come."});
    EXPECT_EQ(draw(WidgetType::quote(QuoteType::two), WidgetSize::small, date).texts(), std::vector<std::string>{""});
}

// The top-aligned quotes stand 16 points below the widget's top whatever their background: the sixth
// quote (a picture named by no artwork, none at all in the large size) and the large aesthetic two.
TEST_F(OtherKindViewsTests, aTopAlignedQuoteStandsAtTheTopWithOrWithoutABackground) {
    const std::string fear = "Don\u2019t fear failure.";
    struct Row {
        WidgetType type;
        WidgetSize size;
    };
    for (const Row& row : {Row{WidgetType::quote(QuoteType::six), WidgetSize::small}, Row{WidgetType::quote(QuoteType::six), WidgetSize::medium},
                           Row{WidgetType::quote(QuoteType::six), WidgetSize::large},
                           Row{WidgetType::aesthetic(AestheticType::two), WidgetSize::large}}) {
        auto tree = draw(row.type, row.size);
        const auto* text = tree.findText(fear);
        ASSERT_TRUE(text) << declarative::dump(tree);
        EXPECT_DOUBLE_EQ(text->frame.minY(), 16) << jsonKey(row.type.kind()) << " " << static_cast<int>(row.size);
    }
}

TEST_F(OtherKindViewsTests, theClockFaceStacksItsDigitsExceptInTheMediumSize) {
    auto date = wallTime("UTC", 2026, 3, 4, 21, 7);
    for (auto size : allWidgetSizes) {
        auto tree = draw(WidgetType::clock(ClockType::one), size, date);
        // 21:07 is split into two texts: the hour in twelve-hour form, carrying the colon, and the
        // minutes padded to two digits.
        const auto* hour = tree.findText("9:");
        const auto* minutes = tree.findText("07");
        ASSERT_TRUE(hour && minutes) << declarative::dump(tree);
        // In the medium size the hour ends to the left of the minutes; in the others it ends above
        // them. One point of overlap is tolerated either way.
        if (size == WidgetSize::medium)
            EXPECT_LT(hour->frame.maxX(), minutes->frame.minX() + 1);
        else
            EXPECT_LE(hour->frame.maxY(), minutes->frame.minY() + 1);
        // The badge carries the device's battery level.
        EXPECT_NE(tree.findText("80%"), nullptr);
        EXPECT_NE(tree.findText("Wednesday"), nullptr);
        EXPECT_NE(tree.findText("MARCH 4, 2026"), nullptr);
    }
}

TEST_F(OtherKindViewsTests, theClockIconsFollowTheHourAndTheSize) {
    // The result points into the tree passed in, so each tree is kept in a named variable for as
    // long as its icon is read.
    auto iconOf = [](const declarative::LaidOutNode& tree) -> const declarative::LaidOutNode* {
        return tree.find([](const declarative::LaidOutNode& node) {
            return node.image && node.image->name.rfind("iconOutline", 0) == 0;
        });
    };
    auto day = draw(WidgetType::clock(ClockType::two), WidgetSize::large, wallTime("UTC", 2026, 3, 4, 21, 0));
    // One second decides the icon: 21:00:00 still has the sun and 21:00:01 has the moon, so a
    // comparison of hours alone would not do. The calendar clock is drawn at 03:00 and keeps its
    // own icon.
    auto night = draw(WidgetType::clock(ClockType::five), WidgetSize::small, wallTime("UTC", 2026, 3, 4, 21, 0, 1));
    auto calendar = draw(WidgetType::clock(ClockType::four), WidgetSize::medium, wallTime("UTC", 2026, 3, 4, 3));
    ASSERT_TRUE(iconOf(day) && iconOf(night) && iconOf(calendar));
    EXPECT_EQ(iconOf(day)->image->name, "iconOutlineSun");
    EXPECT_EQ(iconOf(day)->frame.size, (foundation::CGSize{48, 48}));
    EXPECT_EQ(iconOf(night)->image->name, "iconOutlineMoon");
    EXPECT_EQ(iconOf(night)->frame.size, (foundation::CGSize{28, 28}));
    EXPECT_EQ(iconOf(calendar)->image->name, "iconOutlineCalendar");
}

TEST_F(OtherKindViewsTests, weekendAndHolidayWidgetsCountDays) {
    // The weekend widget draws from the clock, never from the entry's date.
    auto early = declarative::dump(draw(WidgetType::weekend(WeekendType::two), WidgetSize::medium, wallTime("UTC", 2020, 1, 1)));
    // Comparing whole dumps catches an entry date that shows up anywhere in the tree, not just in
    // the count.
    auto late = declarative::dump(draw(WidgetType::weekend(WeekendType::two), WidgetSize::medium, wallTime("UTC", 2030, 6, 6)));
    EXPECT_EQ(early, late);
    // The device's clock stands on Friday 1 March 2024: one day to the weekend.
    auto weekend = draw(WidgetType::weekend(WeekendType::one), WidgetSize::small).texts();
    EXPECT_EQ(weekend, (std::vector<std::string>{"Weekend  ", "1", "Day"}));

    auto eve = draw(WidgetType::holiday(HolidayType::one), WidgetSize::large, wallTime("UTC", 2026, 12, 23, 10)).texts();
    EXPECT_EQ(eve, (std::vector<std::string>{"Christmas ", "2", "Days ", "Wednesday", "DECEMBER 23"}));
    // On the day itself: the greeting and no badge.
    auto day = draw(WidgetType::holiday(HolidayType::three), WidgetSize::medium, wallTime("UTC", 2027, 2, 14, 10)).texts();
    EXPECT_EQ(day, std::vector<std::string>{"Happy Valentine's Day! "});
    // Christmas is one day away, but type three's list holds only Valentine's Day: 7 days to 31
    // December, 31 of January and 14 of February make 52.
    auto valentine = draw(WidgetType::holiday(HolidayType::three), WidgetSize::small, wallTime("UTC", 2026, 12, 24, 10)).texts();
    EXPECT_EQ(valentine, (std::vector<std::string>{"Valentine's Day ", "52", "Days "}));
}

TEST_F(OtherKindViewsTests, theAestheticLargeStylesReuseTheirNeighboursLooks) {
    EXPECT_EQ(draw(WidgetType::aesthetic(AestheticType::four), WidgetSize::large).texts().front(), "Weekend  ");
    EXPECT_EQ(draw(WidgetType::aesthetic(AestheticType::two), WidgetSize::large).texts(),
              std::vector<std::string>{"Don\u2019t fear failure."});
    auto medium = draw(WidgetType::aesthetic(AestheticType::two), WidgetSize::medium, wallTime("UTC", 2024, 3, 1, 21, 7)).texts();
    // The flip cards, then the month's title and its days.
    ASSERT_GE(medium.size(), 3u + 31);
    // The size check above must come first, or begin() + 3 could pass the end. It is a lower
    // bound, three texts and the 31 days of March, so further texts are allowed.
    EXPECT_EQ(std::vector<std::string>(medium.begin(), medium.begin() + 3),
              (std::vector<std::string>{"9", "07", "March"}));
}

}  // namespace
}  // namespace vevizor
