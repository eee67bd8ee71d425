#pragma once

#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/View.hpp"
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarViewModel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace foundation {
class KeyValueObservation;
}

namespace ui {
class ActivityIndicatorView;
class Button;
class Image;
class ImageView;
class Label;
class ShapeLayer;
class TableView;
}  // namespace ui

namespace vevizor {

class NoPhotoAccessEmptyStateView;

// The thin bar of a month card: a round-capped stroke over the track, filled to the month's progress.
class CalendarProgressView final : public ui::View {
public:
    CalendarProgressView();
    static std::shared_ptr<CalendarProgressView> make();
    std::string className() const override { return "CalendarProgressView"; }
    ui::CGSize intrinsicContentSize() const override { return {0, 5}; }
    void layoutSubviews() override;
    std::string outlineText() const override;

    // 0.1 s later on main: the fraction clamped into 0...1, kept, and the bar animated from empty to it.
    void setProgress(float fraction);
    // From the bar's fill now to `fraction`, unclamped; the kept progress stays.
    void animateProgress(float fraction);
    float progress() const { return progress_; }
    double fill() const;

    const std::shared_ptr<ui::ShapeLayer> progressLayer;

private:
    void animateStroke(double from, double to);
    float progress_ = 0;
};

// A tappable plate of the calendar: an icon beside a title over a figure ("Rewards:" over "3/12").
class SwipeCalendarInfoView final : public HorizontalStack {
public:
    SwipeCalendarInfoView(const std::string& title, const std::string& subtitle, std::shared_ptr<ui::Image> image);
    static std::shared_ptr<SwipeCalendarInfoView> make(const std::string& title, const std::string& subtitle,
                                                       std::shared_ptr<ui::Image> image);
    std::string className() const override { return "SwipeCalendarInfoView"; }
    ui::CGSize intrinsicContentSize() const override { return {0, 64}; }

    const rx::PublishSubject<rx::Unit> tapSubject;
    rx::DisposeBag disposeBag;
    const std::shared_ptr<ui::Label> title;
    const std::shared_ptr<ui::Label> subTitle;
    const std::shared_ptr<ui::ImageView> icon;

private:
    void setupPlate();
};

// The cleaned plate's gigabytes: to the hundredth, trailing zeros dropped ("1.5 GB", "4 GB").
std::string cleanedGigabytesText(float gigabytes);

// The calendar's root view: title and sort button, the two plates, the separator, and the months
// with their loading indicator and empty states.
class SwipeCalendarView final : public ui::View {
public:
    explicit SwipeCalendarView(std::shared_ptr<SwipeCalendarViewModel> viewModel);
    static std::shared_ptr<SwipeCalendarView> make(std::shared_ptr<SwipeCalendarViewModel> viewModel);
    ~SwipeCalendarView() override;
    std::string className() const override { return "SwipeCalendarView"; }

    // The list ends this far above the safe area; the tab container covers more than that, so its
    // screen gives the rest to the list as bottom inset and the last month scrolls clear of it.
    static constexpr double tableBottomSpace = 48;

    // One more finished month, or one fewer.
    void updateRewardCounter(bool isCompleted);

    const std::shared_ptr<NoPhotoAccessEmptyStateView> emptyStateView;
    const std::shared_ptr<ui::Label> navigationTitle;
    const std::shared_ptr<ui::Button> sortButton;
    const std::shared_ptr<SwipeCalendarInfoView> rewordCounterView;
    const std::shared_ptr<SwipeCalendarInfoView> cleanStatisticView;
    const std::shared_ptr<ui::View> separatorView;
    const std::shared_ptr<ui::TableView> calendarTableView;
    const std::shared_ptr<ui::ActivityIndicatorView> progressIndicator;
    const std::shared_ptr<SwipeCalendarViewModel> viewModel;
    SwipeCalendarViewModel::RewardCompletion rewordCompletionNumbers;
    rx::DisposeBag disposeBag;
    std::shared_ptr<ui::View> cellSnapshotViewForTip;

private:
    void setup();
    void bind();
    void showEmptyState(SwipeCalendarEmptyState state);
    void stopLoading();
    void showRewards();
    std::shared_ptr<foundation::KeyValueObservation> cleanedObservation_;
};

}  // namespace vevizor
