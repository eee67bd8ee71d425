#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Views/UIKit/AnimatableSection.hpp"

namespace vevizor {

class MonthAssetsCalendarModel;
class SwipeStorage;

// The orders of the months calendar.
enum class SwipeCalendarSortOption { newest, oldest, inProgress, notStarted, maxNumberOfPhotos };
const std::string& rawValue(SwipeCalendarSortOption option);
// Only the exact raw values.
std::optional<SwipeCalendarSortOption> swipeCalendarSortOption(const std::string& rawValue);
const std::string& title(SwipeCalendarSortOption option);
inline constexpr SwipeCalendarSortOption allSwipeCalendarSortOptions[] = {
    SwipeCalendarSortOption::newest, SwipeCalendarSortOption::oldest, SwipeCalendarSortOption::inProgress,
    SwipeCalendarSortOption::notStarted, SwipeCalendarSortOption::maxNumberOfPhotos};

// The months calendar: the engine's months in the chosen order as one section, the empty state, the
// finished months, the onboarding once, and the navigation requests of the screen.
class SwipeCalendarViewModel final : public BaseViewModel, public SwipeCalendarAnalyticPresentable {
public:
    using Month = std::shared_ptr<MonthAssetsCalendarModel>;
    using Section = AnimatableSection<Month>;
    using EmptyState = SwipeCalendarEmptyState;
    struct RewardCompletion {
        int64_t completedNumber = 0;
        int64_t fullNumber = 0;
        bool operator==(const RewardCompletion&) const = default;
    };
    // Where the months come from: the engine's lists (any thread), its loaded flag, and the photo
    // access check run on each appearance.
    struct Sources {
        rx::Observable<std::vector<Month>> months;
        rx::Observable<bool> assetsLoaded;
        std::function<rx::Observable<bool>()> checkPhotoLibraryAccess;
    };
    struct Input {
        ViewModelInput<SwipeCalendarSortOption> applySortTap;
        ViewModelInput<Month> onCellTap;
        ViewModelInput<rx::Unit> swipeFlowExit;
        ViewModelInput<std::string> finishedCalendarMonth;
        ViewModelInput<rx::Unit> onboardingWasShown;
        ViewModelInput<rx::Unit> onViewWillAppear;
        ViewModelInput<rx::Unit> cellAfterSwipeHasBeenUpdated;
        ViewModelInput<rx::Unit> onSettingsButtonTap;
    };
    struct Output {
        rx::Observable<rx::Unit> showSwipeOnboarding;
        rx::Driver<std::vector<Section>> dataSource;
        rx::Observable<Month> showSwipeFlow;
        rx::Observable<rx::Unit> updateViewAfterSwipe;
        rx::Observable<RewardCompletion> rewardCompletion;
        rx::Observable<std::string> showFinishedCalendarMonth;
        rx::Observable<bool> assetFetchingFinished;
        rx::Driver<EmptyState> showEmptyState;
        rx::Observable<rx::Unit> openSettings;
    };

    static std::shared_ptr<SwipeCalendarViewModel> make(std::shared_ptr<SwipeStorage> storage, Sources sources);
    // Over the engine the algorithm test picks and the system's access check.
    static Sources appSources();

    const Input& input() const { return input_; }
    const Output& output() const { return output_; }
    bool hasMonths() const;
    // The months of the table's first section as shown now.
    std::vector<Month> shownMonths() const;
    // The order applied to the list now.
    SwipeCalendarSortOption sortOption() const { return currentSortOption_; }
    // The option the sort sheet opens with; the screen writes the applied one.
    rx::BehaviorRelay<SwipeCalendarSortOption> selectedSortOption{SwipeCalendarSortOption::newest};

    // Stable: equal months keep the engine's order.
    static std::vector<Month> sorted(std::vector<Month> months, SwipeCalendarSortOption option);

    rx::Observable<rx::Unit> viewWillAppear() const override { return input_.onViewWillAppear; }
    rx::Observable<std::string> currentSortOption() const override;
    rx::Observable<std::string> appliedSorts() const override;
    rx::Observable<std::string> monthTaps() const override;
    rx::Observable<EmptyState> emptyStates() const override { return showEmptyStateViewSubject_; }
    rx::Observable<rx::Unit> settingsTaps() const override { return input_.onSettingsButtonTap; }

    explicit SwipeCalendarViewModel(std::shared_ptr<SwipeStorage> storage);

private:
    void bind(Sources sources);
    void showMonths(const std::vector<Month>& months);
    void applySort(SwipeCalendarSortOption option);

    const std::shared_ptr<SwipeStorage> storage_;
    SwipeCalendarSortOption currentSortOption_ = SwipeCalendarSortOption::newest;
    std::optional<std::vector<Month>> monthSections_;

    rx::ReplaySubject<rx::Unit> showSwipeOnboardingSubject_{1};
    rx::PublishSubject<SwipeCalendarSortOption> applySortSubject_;
    rx::BehaviorSubject<RewardCompletion> rewardCompletionSubject_{RewardCompletion{}};
    rx::BehaviorRelay<std::vector<Section>> tableDataSource_{std::vector<Section>{}};
    rx::BehaviorSubject<bool> assetFetchingFinishedSubject_{false};
    rx::ReplaySubject<EmptyState> showEmptyStateViewSubject_{1};
    rx::BehaviorRelay<SwipeCalendarSortOption> currentSortRelay_{SwipeCalendarSortOption::newest};

    Input input_;
    Output output_;
};

}  // namespace vevizor
