/*
 * Runs a date range picker and a progress overlay on a test stage and checks what the user would
 * see and what the caller is told. The picker test goes through a table of cases: it presents the
 * picker in a navigation controller, taps days by their labels, taps a bar button and reads the
 * result handed to the dismiss handler. The result arrives only after the dismissal animation, so
 * the stage must be advanced between the tap and the check. The overlay test calls static
 * functions and looks for their effect in the outline of the visible windows.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Calendar.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/DateRangePicker.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/ProgressOverlay.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;
using foundation::Date;

// Builds the date in the current calendar. value() throws when the parts give no date, so a
// mistyped case fails loudly.
Date day(int year, int month, int d) {
    foundation::DateComponents parts;
    parts.year = year;
    parts.month = month;
    parts.day = d;
    return foundation::Calendar::current().date(parts).value();
}

struct Closing {
    const char* name;
    std::vector<std::string> taps;  // day labels, then the bar button
    std::string button;
    DateRangePickerController::Result::Kind kind;
    std::optional<std::pair<Date, Date>> range;
};

TEST(DateRangePicker, picksADayRangeWithinItsLimitsAndReportsHowItClosed) {
    // In "earlierDayRestarts" the second tap lies before the first, so 3 May becomes a new start
    // and Done reports 3 May to 3 May. In "outsideTheLimits" both days miss the limits of 1 May to
    // 15 June, so Done reports no range. "cancel" drops the day already tapped.
    const Closing cases[] = {
        {"range", {"3 May 2025", "10 May 2025"}, "Done", DateRangePickerController::Result::Kind::done,
         std::pair{day(2025, 5, 3), day(2025, 5, 10)}},
        {"earlierDayRestarts", {"10 May 2025", "3 May 2025"}, "Done", DateRangePickerController::Result::Kind::done,
         std::pair{day(2025, 5, 3), day(2025, 5, 3)}},
        {"outsideTheLimits", {"30 April 2025", "20 June 2025"}, "Done", DateRangePickerController::Result::Kind::done,
         std::nullopt},
        {"cancel", {"3 May 2025"}, "Cancel", DateRangePickerController::Result::Kind::cancelled, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::Stage stage;
        auto screen = std::make_shared<ViewController>();
        stage.show(screen);
        auto config = DateRangePickerConfiguration::defaultConfiguration();
        // Sets the format of the dates in rangeText, which the comparison below relies on.
        config.rangeDateFormat = "yyyy-MM-dd";
        auto picker = DateRangePickerController::make(DateSelectionMode::range, config);
        picker->minimumDate = day(2025, 5, 1);
        picker->maximumDate = day(2025, 6, 15);
        std::vector<DateRangePickerController::Result> results;
        picker->dismissHandler = [&](const auto& result) { results.push_back(result); };
        auto navigation = NavigationController::make(picker);
        navigation->modalPresentationStyle = ModalPresentationStyle::fullScreen;
        screen->present(navigation, true);
        stage.advance(ViewController::presentationDuration);
        // The limits fall in May and June 2025, so two months are shown.
        EXPECT_EQ(picker->shownMonths(), 2);
        auto& calendar = *picker->calendarView();
        for (const auto& label : c.taps) {
            Interaction::selectItem(calendar, label);
        }
        if (c.range) {
            // A range of one day is written as a single date, not as the same date twice.
            EXPECT_EQ(picker->rangeText(), c.range->first == c.range->second ? "2025-05-03" : "2025-05-03 – 2025-05-10");
        }
        ASSERT_TRUE(Interaction::tapText(c.button)) << Interaction::outline();
        EXPECT_TRUE(results.empty());  // once it is gone
        stage.advance(ViewController::presentationDuration);
        // Exactly one result, so the handler runs once per closing.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].kind, c.kind);
        EXPECT_EQ(results[0].range, c.range);
        // The whole navigation controller is gone, not just the picker inside it.
        EXPECT_EQ(Interaction::topViewController(), screen);
    }
}

TEST(ProgressOverlay, showsProgressAndStatusOverEveryWindowUntilDismissed) {
    uitest::Stage stage;
    stage.show(std::make_shared<ViewController>());
    ProgressOverlay::showProgress(0.25, "Downloading video from iCloud");
    EXPECT_TRUE(ProgressOverlay::isVisible());
    EXPECT_NE(Interaction::outline().find("Label \"Downloading video from iCloud\""), std::string::npos);
    // The last visible window is the overlay's own, so it lies above the window with the screen.
    EXPECT_EQ(Window::visibleWindows().back()->className(), "ProgressOverlayWindow");
    // Progress is clamped, 1.5 becoming 1.0, and leaving out the status clears the earlier text
    // instead of keeping it.
    ProgressOverlay::showProgress(1.5);
    EXPECT_EQ(ProgressOverlay::progress(), 1.0);
    EXPECT_EQ(ProgressOverlay::status(), std::nullopt);
    ProgressOverlay::show("Working");
    // Showing a status without progress drops the earlier value: nullopt, not 0.
    EXPECT_EQ(ProgressOverlay::progress(), std::nullopt);
    ProgressOverlay::dismiss();
    EXPECT_FALSE(ProgressOverlay::isVisible());
    EXPECT_EQ(Interaction::outline().find("ProgressOverlay"), std::string::npos);
}

}  // namespace
