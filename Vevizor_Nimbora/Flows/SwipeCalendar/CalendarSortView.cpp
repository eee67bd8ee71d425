/*
 * Lays out the sheet for choosing the calendar's order and keeps the choice. setupView makes a row
 * for each option and gives it a tap recogniser; a tap goes through tick, which moves the check
 * mark and stores the row's option in sortOption. No event leaves the sheet at that moment, so a
 * choice has no effect outside until sortOption is read. setupView appends to rows, so it is meant
 * to run once.
 */
#include "Vevizor_Nimbora/Flows/SwipeCalendar/CalendarSortView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStyling.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

// The free function needs its namespace here, because the member title hides it.
SortCellView::SortCellView(SwipeCalendarSortOption option)
    : sortOption(option),
      title(swipeStyling::label(CustomFont::FontType::systemMedium(), 17, vevizor::title(option))),
      tickIcon(ui::ImageView::make(UIImage::icon24PxCheckMark())) {}

void SortCellView::setupView() {
    // Built from the option's raw value, so the row can be found whatever language its title is
    // in.
    accessibilityIdentifier = "sort." + rawValue(sortOption);
    setBackgroundColor(UIColor::darkBackgroundBottomSheetList());
    layer()->setCornerRadius(16);
    title->setTextColor(UIColor::darkTextPrimary());
    // One line, shrinking to fit beside the tick.
    title->setNumberOfLines(1);
    title->setAdjustsFontSizeToFitWidth(true);
    // The tick is read out as the row's state, not as an image of its own.
    tickIcon->accessibilityElementsHidden = true;
    setTicked(false);
    addSubview(title);
    addSubview(tickIcon);
    ui::layout(title).make([&](ui::ConstraintMaker& make) {
        make.leading.equalToSuperview().offset(20);
        make.centerY.equalToSuperview();
        // A hidden view still takes part in layout, so the title keeps the same width whether or
        // not the row is ticked.
        make.trailing.equalTo(tickIcon->leadingAnchor());
    });
    ui::layout(tickIcon).make([](ui::ConstraintMaker& make) {
        make.size.equalTo(foundation::CGSize{24, 24});
        make.trailing.equalToSuperview().offset(-16);
        make.centerY.equalToSuperview();
    });
}

void SortCellView::setTicked(bool ticked) {
    tickIcon->setHidden(!ticked);
    accessibilityValue = ticked ? std::optional<std::string>("selected") : std::nullopt;
}

CalendarSortView::CalendarSortView(SwipeCalendarSortOption option)
    : sortOption(option),
      title(swipeStyling::label(CustomFont::FontType::systemBold(), 20, L10n::Sort::sortBy())),
      applyButton(swipeStyling::button("sort.apply", L10n::Reusable::apply(), CustomFont::FontType::systemMedium(), 17)) {}

void CalendarSortView::setupView() {
    accessibilityIdentifier = "sort.sheet";
    setBackgroundColor(UIColor::darkBackgroundBottomSheet());
    layer()->setCornerRadius(24);
    // Only the top corners are rounded, as the sheet sits on the bottom edge of the screen.
    layer()->maskedCorners = ui::topLeft | ui::topRight;
    title->setTextColor(UIColor::darkTextPrimary());
    applyButton->setBackgroundColor(UIColor::darkButtonBackgroundPrimaryActive());
    applyButton->layer()->setCornerRadius(12);
    auto stack = VerticalStack::make();
    stack->setSpacing(8);
    auto weak = weakAs<CalendarSortView>();
    for (auto option : allSwipeCalendarSortOptions) {
        auto row = makeView<SortCellView>(option);
        // Shows the option the sheet was opened with, so applying without a tap keeps the current
        // order.
        row->setTicked(option == sortOption);
        ui::layout(row).make([](ui::ConstraintMaker& make) { make.height.equalTo(56); });
        auto tap = ui::TapGestureRecognizer::make();
        row->addGestureRecognizer(tap);
        // The closure is kept in the sheet's disposeBag and the sheet owns its rows, so strong
        // pointers to either would keep them alive for good.
        std::weak_ptr<SortCellView> weakRow = row;
        ui::reactive::event(tap).subscribe([weak, weakRow](const auto&) {
            auto self = weak.lock();
            if (self) self->tick(weakRow.lock());
        }).disposed(disposeBag);
        stack->addArrangedSubview(row);
        rows.push_back(row);
    }
    // The views join the sheet before the constraints below, which tie them to each other and need
    // a common parent.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{title, stack, applyButton}) addSubview(view);
    ui::layout(title).make([](ui::ConstraintMaker& make) {
        make.centerX.equalToSuperview();
        make.top.equalToSuperview().offset(32);
    });
    ui::layout(stack).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(title->bottomAnchor()).offset(24);
        make.left.equalToSuperview().offset(24);
        make.right.equalToSuperview().offset(-24);
        // Closes the vertical chain from the title down to the button, so the content sets the
        // sheet's height. Three rows, for example, would take 3 × 56 + 2 × 8 = 184 points.
        make.bottom.equalTo(applyButton->topAnchor()).offset(-24);
    });
    ui::layout(applyButton).make([&](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().offset(24);
        make.right.equalToSuperview().offset(-24);
        make.height.equalTo(48);
        make.bottom.equalTo(safeAreaLayoutGuide()->bottomAnchor()).offset(-24);
    });
}

// Clearing every row first leaves at most one tick, and tapping the ticked row again simply ticks
// it anew.
void CalendarSortView::tick(const std::shared_ptr<SortCellView>& row) {
    for (const auto& each : rows) each->setTicked(false);
    if (!row) return;
    row->setTicked(true);
    sortOption = row->sortOption;
}

}  // namespace vevizor
