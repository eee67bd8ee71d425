#pragma once

#include <memory>

#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarView.hpp"
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarBottomInsetObservable.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

// One month of the calendar: its thumbnail, title with the year, kept and deleted over all photos,
// the progress bar, and the struck-through finished look.
class SwipeCalendarCell final : public ui::TableViewCell {
public:
    SwipeCalendarCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    // The thumbnail is asked for at `size`.
    void configure(const std::shared_ptr<MonthAssetsCalendarModel>& model, const ui::CGSize& size);
    void applyFinishedStyle();
    void applyInProgressStyle();
    void prepareForReuse() override;
    std::string className() const override { return "SwipeCalendarCell"; }

    // "March, 2024"; the month name alone for a month without photos.
    static std::string titleText(MonthAssetsCalendarModel& month);
    // "12/40 photos".
    static std::string subtitleText(MonthAssetsCalendarModel& month);

    // True once the card shows the finished look, false once it shows the in-progress look.
    const rx::BehaviorRelay<std::optional<bool>> completionRelay{std::nullopt};
    const std::shared_ptr<ui::ImageView> mainIcon;
    const std::shared_ptr<ui::ImageView> mainIconCheckImage;
    const std::shared_ptr<ui::Label> title;
    const std::shared_ptr<ui::Label> subTitle;
    const std::shared_ptr<HorizontalStack> fullCellStack;
    const std::shared_ptr<ui::ImageView> rewardIcon;
    const std::shared_ptr<CalendarProgressView> progressView;
    rx::DisposeBag disposeBag;
    std::shared_ptr<MonthAssetsCalendarModel> model;
};

// The pop-up for a month just finished.
class FinishedCalendarSwipeMonthView final : public BaseDisposableView {
public:
    FinishedCalendarSwipeMonthView();
    void setupView() override;
    void configure(const std::string& monthText);
    std::string className() const override { return "FinishedCalendarSwipeMonthView"; }

    const rx::PublishSubject<rx::Unit> closeTapSubject;
    const std::shared_ptr<ui::Button> closeButton;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Label> subtitleLabel;
    const std::shared_ptr<ui::Button> organizeButton;
};

// The swipe tab's root: the plates, the sort button and the months; a tapped unfinished month opens
// its swipe flow, and on return its card is refreshed in place.
class SwipeCalendarViewController final : public ViewController, public TabBarBottomInsetObservable, public TabRootScreen {
public:
    explicit SwipeCalendarViewController(std::shared_ptr<SwipeCalendarViewModel> viewModel);
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewSafeAreaInsetsDidChange() override;
    std::string className() const override { return "SwipeCalendarViewController"; }
    std::optional<rx::AnyObserver<double>> bottomInsetObserver() const override { return bottomInsetsSubject.asObserver(); }
    const rx::ReplaySubject<double> bottomInsetsSubject{1};

    void showSortSheet();
    // After a swipe flow: the tapped month's card brought up to date, and the pop-up if it is now
    // finished.
    void updateAfterSwipe();
    SwipeCalendarView& calendarView();

    const std::shared_ptr<SwipeCalendarViewModel> viewModel;

private:
    void bindViewModel();
    std::shared_ptr<ui::reactive::TableViewSectionedAnimatedDataSource<SwipeCalendarViewModel::Section>> dataSource_;
    void showOnboarding();
    void setOnboardingRunning(bool running);
    // One value as soon as the first month's card is on screen.
    rx::Observable<rx::Unit> firstRowShown();
    std::shared_ptr<SwipeCalendarCell> firstMonthCell();
    rx::Observable<rx::Unit> showMonthTip();
    // What of the list the tab container covers beyond its bottom space becomes its bottom inset.
    void applyTabContainerInset();
    double tabContainerInset_ = 0;
    std::optional<ui::IndexPath> lastSelectedIndexPath_;
};

}  // namespace vevizor
