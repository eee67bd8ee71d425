/*
 * Shows a scrolling calendar, one section per month and one item per day, in which the user picks
 * a day or a range. Days translates between dates and index paths and passes taps to selectDay(),
 * which changes start_ and end_; refresh() then redraws the label, the clear button and the
 * collection's selection from those two. They are the only source of truth, and the collection
 * merely mirrors them. Done and Cancel both end in finish(), which hands the result to
 * dismissHandler.
 */
#include "Platform/UI/DateRangePicker.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Calendar.hpp"
#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Label.hpp"

namespace ui {
namespace {

using foundation::Calendar;
using foundation::Date;
using Component = Calendar::Component;

constexpr int openMonths = 24;  // shown before the last month when there is no earliest date

// Midnight is implied by leaving out the time parts. If the calendar can't build the date, the
// start of the given day is used instead.
Date monthStart(const Calendar& calendar, Date date) {
    foundation::DateComponents parts;
    parts.year = calendar.component(Component::year, date);
    parts.month = calendar.component(Component::month, date);
    parts.day = 1;
    return calendar.date(parts).value_or(calendar.startOfDay(date));
}

std::string formatted(const std::string& format, Date date) {
    auto formatter = std::make_shared<foundation::DateFormatter>();
    formatter->setDateFormat(format);
    return formatter->string(date);
}

// The enabled flag doesn't block taps; it only feeds the outline, while shouldSelectItem does the
// blocking. Cells are reused, so cellForItem must set the flag each time.
class DayCell : public CollectionViewCell {
public:
    explicit DayCell(const CGRect& frame) : CollectionViewCell(frame) {
        label->setFrame(CGRect({0, 0}, frame.size));
        label->autoresizingMask = flexibleWidth | flexibleHeight;
        label->textAlignment = TextAlignment::center;
        contentView()->addSubview(label);
    }
    std::shared_ptr<Label> label = Label::make();
    bool enabled = true;
    std::string className() const override { return "DayCell"; }
    std::vector<std::string> outlineStates() const override {
        auto states = CollectionViewCell::outlineStates();
        if (!enabled) states.push_back("disabled");
        return states;
    }
};

class MonthHeader : public CollectionReusableView {
public:
    explicit MonthHeader(const CGRect& frame) : CollectionReusableView(frame) {
        // Leaves 16 points on both sides. The max keeps a narrow frame from giving a negative
        // width: 20 wide gives 0, not -12.
        label->setFrame(CGRect({16, 0}, {std::max(0.0, frame.size.width - 32), frame.size.height}));
        label->autoresizingMask = flexibleWidth | flexibleHeight;
        addSubview(label);
    }
    std::shared_ptr<Label> label = Label::make();
    std::string className() const override { return "MonthHeader"; }
};

}  // namespace

// The calendar's data source and delegate.
class DateRangePickerController::Days : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    explicit Days(DateRangePickerController* picker) : picker_(picker) {}

    // The section counts months from the first shown month and the item counts days from the 1st.
    // With January 2024 first, section 2, item 4 is 5 March 2024.
    Date day(const IndexPath& path) const {
        Calendar calendar = Calendar::current();
        Date month = calendar.dateByAdding(Component::month, path.section, picker_->firstShownMonth()).value();
        return calendar.dateByAdding(Component::day, path.item, month).value();
    }
    // The reverse of day(). The month distance crosses years through the factor 12: from November
    // 2023 to February 2024 it is 12 + 2 - 11 = 3. Dates outside the shown months give nullopt,
    // and callers have to expect that.
    std::optional<IndexPath> path(Date date) const {
        Calendar calendar = Calendar::current();
        Date first = picker_->firstShownMonth();
        int64_t months = (calendar.component(Component::year, date) - calendar.component(Component::year, first)) * 12 +
                         calendar.component(Component::month, date) - calendar.component(Component::month, first);
        if (months < 0 || months >= picker_->shownMonths()) return std::nullopt;
        return IndexPath(calendar.component(Component::day, date) - 1, months);
    }
    // Both limits are inclusive and compared by whole day, so a minimum of 15:00 on the 10th still
    // allows all of the 10th.
    bool allowed(Date date) const {
        Calendar calendar = Calendar::current();
        Date day = calendar.startOfDay(date);
        if (picker_->minimumDate && day < calendar.startOfDay(*picker_->minimumDate)) return false;
        if (picker_->maximumDate && day > calendar.startOfDay(*picker_->maximumDate)) return false;
        return true;
    }

    int64_t numberOfSections(CollectionView&) override { return picker_->shownMonths(); }
    // Counts days until the next month begins, so the calendar decides on month lengths and leap
    // years: February 2024 stops at 29.
    int64_t numberOfItems(CollectionView&, int64_t section) override {
        Calendar calendar = Calendar::current();
        Date month = calendar.dateByAdding(Component::month, section, picker_->firstShownMonth()).value();
        Date next = calendar.dateByAdding(Component::month, 1, month).value();
        int64_t count = 0;
        while (calendar.dateByAdding(Component::day, count, month).value() < next) ++count;
        return count;
    }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& indexPath) override {
        // The cast relies on viewDidLoad registering DayCell under this same identifier; the
        // header below relies on MonthHeader under "month" in the same way.
        auto cell = std::static_pointer_cast<DayCell>(view.dequeueReusableCell("day", indexPath));
        Date date = day(indexPath);
        cell->label->setText(std::to_string(indexPath.item + 1));
        // The visible text is just the day number, so the accessibility label spells out the full
        // date.
        cell->accessibilityLabel = formatted("d MMMM yyyy", date);
        cell->enabled = allowed(date);
        const auto& c = picker_->configuration_;
        cell->label->setTextColor(cell->enabled ? c.textColor : c.innerStrokeColor);
        return cell;
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView& view, const std::string& kind,
                                                                       const IndexPath& indexPath) override {
        auto header = std::static_pointer_cast<MonthHeader>(view.dequeueReusableSupplementaryView(kind, "month", indexPath));
        header->label->setText(formatted("MMMM yyyy", day(IndexPath(0, indexPath.section))));
        return header;
    }
    bool shouldSelectItem(CollectionView&, const IndexPath& indexPath) override { return allowed(day(indexPath)); }
    // A chosen day that is tapped again counts as a new pick. Returning false keeps the collection
    // from deselecting the item after refresh() has already set the selection.
    bool shouldDeselectItem(CollectionView&, const IndexPath& indexPath) override {
        picker_->selectDay(day(indexPath));
        return false;
    }
    void didSelectItem(CollectionView&, const IndexPath& indexPath) override { picker_->selectDay(day(indexPath)); }

private:
    // A raw pointer, because a shared one would form a cycle with the picker's days_.
    DateRangePickerController* picker_;  // owns this
};

DateRangePickerController::DateRangePickerController(DateSelectionMode mode, DateRangePickerConfiguration configuration)
    : mode_(mode), configuration_(std::move(configuration)) {
    // Made here and not in viewDidLoad, because selectDay() needs it and may be called before the
    // view is loaded.
    days_ = std::make_shared<Days>(this);
}

std::shared_ptr<DateRangePickerController> DateRangePickerController::make(DateSelectionMode mode,
                                                                           DateRangePickerConfiguration configuration) {
    return std::make_shared<DateRangePickerController>(mode, std::move(configuration));
}

// Starts at the minimum date's month if there is one. Otherwise it goes back openMonths - 1
// months, so that the last month is included in the count: from March 2024 back 23 months is April
// 2022, which makes 24 sections.
Date DateRangePickerController::firstShownMonth() const {
    Calendar calendar = Calendar::current();
    if (minimumDate) return monthStart(calendar, *minimumDate);
    Date last = monthStart(calendar, maximumDate.value_or(Date()));
    return calendar.dateByAdding(Component::month, -(openMonths - 1), last).value();
}

int DateRangePickerController::shownMonths() const {
    Calendar calendar = Calendar::current();
    Date first = firstShownMonth();
    Date last = monthStart(calendar, maximumDate.value_or(Date()));
    // A minimum in a later month than the default end would leave nothing to show, so its own
    // month is shown.
    if (!maximumDate && minimumDate && last < first) last = first;
    int64_t months = (calendar.component(Component::year, last) - calendar.component(Component::year, first)) * 12 +
                     calendar.component(Component::month, last) - calendar.component(Component::month, first) + 1;
    // Stays at least 1 even if the maximum lies before the minimum: May to February of one year
    // gives 2 - 5 + 1 = -2, which becomes 1.
    return static_cast<int>(std::max<int64_t>(1, months));
}

const std::shared_ptr<CollectionView>& DateRangePickerController::calendarView() {
    loadViewIfNeeded();
    return calendar_;
}

void DateRangePickerController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto& root = *view();
    if (configuration_.backgroundColor) root.setBackgroundColor(configuration_.backgroundColor);
    // The closures below are stored in buttons that the controller itself holds, so capturing it
    // strongly would keep it alive forever.
    std::weak_ptr<DateRangePickerController> weak = weakAs<DateRangePickerController>();
    navigationItem()->setLeftBarButtonItem(BarButtonItem::withTitle(configuration_.cancelButtonTitle, BarButtonItem::Style::plain, [weak] {
        if (auto self = weak.lock()) self->finish({Result::Kind::cancelled, std::nullopt});
    }));
    navigationItem()->setRightBarButtonItem(BarButtonItem::withTitle(configuration_.doneButtonTitle, BarButtonItem::Style::done, [weak] {
        auto self = weak.lock();
        if (!self) return;
        Result result{Result::Kind::done, std::nullopt};
        // A single day is reported as a range with equal ends. With nothing chosen the range stays
        // empty, though the kind is still done.
        if (self->start_) result.range = std::make_pair(*self->start_, self->end_.value_or(*self->start_));
        self->finish(result);
    }));

    CGRect bounds = root.bounds();
    rangeLabel_ = Label::make();
    rangeLabel_->accessibilityIdentifier = "DateRangeField";
    rangeLabel_->setTextColor(configuration_.rangeTextColor);
    // The 72 is made of 16 before the label, 8 between it and the button, the button's 40 and 8
    // after it. At a width of 375 the label ends at 319 and the button starts at 327.
    rangeLabel_->setFrame(CGRect(16, 8, std::max(0.0, bounds.width() - 72), 40));
    rangeLabel_->autoresizingMask = flexibleWidth;
    root.addSubview(rangeLabel_);
    clearButton_ = Button::make(ButtonType::custom);
    clearButton_->accessibilityIdentifier = "DateRangeClear";
    clearButton_->accessibilityLabel = "Clear";
    clearButton_->setImage(configuration_.clearImage);
    clearButton_->setFrame(CGRect(bounds.width() - 48, 8, 40, 40));
    clearButton_->autoresizingMask = flexibleLeftMargin;
    clearButton_->addTarget([weak](Control&) {
        if (auto self = weak.lock()) self->clearSelection();
    }, touchUpInside);
    root.addSubview(clearButton_);

    auto layout = FlowLayout::make();
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    // Rounded down so that seven columns fit in a row: 375 / 7 becomes 53, and seven of those take
    // 371.
    layout->setItemSize({std::floor(bounds.width() / 7), 44});
    layout->setHeaderReferenceSize({0, 40});
    // Starts at 56, below the 40-point top row with its margins of 8.
    calendar_ = CollectionView::make(layout, CGRect(0, 56, bounds.width(), std::max(0.0, bounds.height() - 56)));
    calendar_->accessibilityIdentifier = "DateRangeCalendar";
    calendar_->autoresizingMask = flexibleWidth | flexibleHeight;
    // A range is shown as many selected items at once, so this is needed even though selectDay()
    // decides what is chosen.
    calendar_->setAllowsMultipleSelection(true);
    calendar_->registerCell<DayCell>("day");
    calendar_->registerSupplementaryView<MonthHeader>(CollectionView::elementKindSectionHeader, "month");
    calendar_->setDataSource(days_);
    calendar_->setDelegate(days_);
    root.addSubview(calendar_);
    // Shows a selection that was made before the view existed.
    refresh();
}

// Returns false and changes nothing for a day outside the limits. In range mode, picking 10 and
// then 15 gives 10 to 15; picking 12 next starts over at 12, since the range was complete, and
// picking 8 after that moves the start to 8 because it is earlier. Picking the start again closes
// a one-day range.
bool DateRangePickerController::selectDay(Date day) {
    if (!days_->allowed(day)) return false;
    Calendar calendar = Calendar::current();
    Date chosen = calendar.startOfDay(day);
    if (mode_ == DateSelectionMode::single || !start_ || end_ || chosen < *start_) {
        start_ = chosen;
        end_.reset();
    } else {
        end_ = chosen;
    }
    refresh();
    return true;
}

void DateRangePickerController::clearSelection() {
    start_.reset();
    end_.reset();
    refresh();
}

std::string DateRangePickerController::rangeText() const {
    if (!start_) return configuration_.rangePlaceholder;
    std::string text = formatted(configuration_.rangeDateFormat, *start_);
    // A range that starts and ends on the same day reads as one date.
    if (end_ && *end_ != *start_) text += " – " + formatted(configuration_.rangeDateFormat, *end_);
    return text;
}

// The views are null until viewDidLoad, hence the checks; state set earlier is kept and drawn
// later.
void DateRangePickerController::refresh() {
    if (rangeLabel_) rangeLabel_->setText(rangeText());
    if (clearButton_) clearButton_->setHidden(!start_);
    if (!calendar_) return;
    // The chosen days show as the collection's selection.
    calendar_->selectItem(std::nullopt, false);
    if (!start_) return;
    Calendar calendar = Calendar::current();
    Date last = end_.value_or(*start_);
    // Steps by calendar day and not by a fixed number of seconds, as days can differ in length
    // when clocks change. Days in months that aren't shown are skipped.
    for (Date d = *start_; d <= last; d = calendar.dateByAdding(Component::day, 1, d).value())
        if (auto p = days_->path(d)) calendar_->selectItem(*p, false);
}

void DateRangePickerController::finish(Result result) {
    // Holds the controller until this method returns, since dismissing it or running the handler
    // may drop the last other reference.
    auto keep = sharedAs<DateRangePickerController>();
    auto handler = dismissHandler;
    // Inside a navigation controller that one is what was presented, so it is the one to dismiss.
    auto top = navigationController() ? static_cast<ViewController*>(navigationController()) : this;
    if (top->presentingViewController()) {
        // The handler is captured by value, so it doesn't depend on the controller still existing
        // once the dismissal is over. When nothing was presented, it is called directly.
        top->dismiss(true, [handler, result] {
            if (handler) handler(result);
        });
    } else if (handler) {
        handler(result);
    }
}

}  // namespace ui
