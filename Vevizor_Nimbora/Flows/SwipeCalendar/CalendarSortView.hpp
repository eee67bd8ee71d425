#pragma once

#include <memory>
#include <vector>

#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarViewModel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

// One row of the sort sheet.
class SortCellView final : public BaseDisposableView {
public:
    explicit SortCellView(SwipeCalendarSortOption sortOption);
    void setupView() override;
    std::string className() const override { return "SortCellView"; }
    const SwipeCalendarSortOption sortOption;
    const std::shared_ptr<ui::Label> title;
    const std::shared_ptr<ui::ImageView> tickIcon;
    // The tick shown, and the row read out as selected.
    void setTicked(bool ticked);
};

// The calendar's sort sheet: one row per order, the ticked one is `sortOption`; the screen reads it on
// the first tap of `applyButton`.
class CalendarSortView final : public BaseDisposableView {
public:
    explicit CalendarSortView(SwipeCalendarSortOption sortOption);
    void setupView() override;
    std::string className() const override { return "CalendarSortView"; }

    SwipeCalendarSortOption sortOption;
    const std::shared_ptr<ui::Label> title;
    const std::shared_ptr<ui::Button> applyButton;
    std::vector<std::shared_ptr<SortCellView>> rows;

private:
    void tick(const std::shared_ptr<SortCellView>& row);
};

}  // namespace vevizor
