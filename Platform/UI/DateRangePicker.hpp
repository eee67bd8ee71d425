#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Date.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/ViewController.hpp"

namespace ui {

class Button;
class CollectionView;
class Image;
class Label;

// How a date picker looks. Which part each colour paints: texts, the selected days, the
// selection's text, the outer and inner strokes, the separators.
struct DateRangePickerConfiguration {
    std::string cancelButtonTitle = "Cancel";
    std::string doneButtonTitle = "Done";
    std::optional<Color> backgroundColor;
    std::optional<Color> textColor, selectedColor, selectedTextColor;
    std::optional<Color> strokeColor, innerStrokeColor, separatorColor;
    // The field that shows the chosen range, and the button that clears it.
    std::string rangeDateFormat = "d MMM yyyy";
    std::string rangePlaceholder = "Select dates";
    std::optional<Color> rangeTextColor;
    std::shared_ptr<Image> clearImage;
    static DateRangePickerConfiguration defaultConfiguration() { return {}; }
};

enum class DateSelectionMode { single, range };

// A month-by-month calendar of days (a collection view: one section per month, one item per day,
// each labelled with its date) that picks a day or a range of days, between optional earliest and
// latest dates. Cancel and Done in its navigation item dismiss it; the dismiss handler then hears
// how it closed.
class DateRangePickerController : public ViewController {
public:
    struct Result {
        enum class Kind { cancelled, done };
        Kind kind = Kind::cancelled;
        // Done with days chosen: the first and the last day (the same day for one).
        std::optional<std::pair<foundation::Date, foundation::Date>> range;
    };

    DateRangePickerController(DateSelectionMode mode, DateRangePickerConfiguration configuration);
    static std::shared_ptr<DateRangePickerController> make(
        DateSelectionMode mode, DateRangePickerConfiguration configuration = DateRangePickerConfiguration::defaultConfiguration());

    DateSelectionMode mode() const { return mode_; }
    const DateRangePickerConfiguration& configuration() const { return configuration_; }
    std::optional<foundation::Date> minimumDate, maximumDate;
    std::function<void(const Result&)> dismissHandler;

    // A tap on a day: the first starts a range, the second ends it (an earlier day starts it anew),
    // a third starts again. False for a day outside the limits.
    bool selectDay(foundation::Date day);
    void clearSelection();
    std::optional<foundation::Date> startDate() const { return start_; }
    std::optional<foundation::Date> endDate() const { return end_; }
    // What the range field shows.
    std::string rangeText() const;
    const std::shared_ptr<CollectionView>& calendarView();
    // The first day shown (a month's first) and the number of months.
    foundation::Date firstShownMonth() const;
    int shownMonths() const;

    void viewDidLoad() override;
    std::string className() const override { return "DateRangePickerController"; }

private:
    class Days;
    void finish(Result result);
    void refresh();

    DateSelectionMode mode_;
    DateRangePickerConfiguration configuration_;
    std::optional<foundation::Date> start_, end_;
    std::shared_ptr<CollectionView> calendar_;
    std::shared_ptr<Days> days_;
    std::shared_ptr<Label> rangeLabel_;
    std::shared_ptr<Button> clearButton_;
};

}  // namespace ui
