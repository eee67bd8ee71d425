/*
 * Turns the engine's month lists, the sort taps and the photo access check into the streams the
 * calendar screen draws from. A new list reaches showMonths on main, is remembered in the engine's
 * order in monthSections_, and goes to the table sorted as one section. A sort tap passes through
 * applySortSubject_ to applySort, which reorders the remembered list without asking the engine
 * again. The constructor only wires the outputs; bind makes the subscriptions, so an instance has
 * to come from make to do any work.
 */
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarViewModel.hpp"

#include <algorithm>
#include <array>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAssetsFacade.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/MonthAssetsCalendarModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStorage.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/FlatAllKindOfImagesFetcher.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"

namespace vevizor {

namespace {
using Unit = rx::Unit;
using Option = SwipeCalendarSortOption;
using Month = SwipeCalendarViewModel::Month;
using CalendarSection = SwipeCalendarViewModel::Section;

// Indexed by the enum's numeric value, so the strings have to stand in the enum's order:
// notStarted is 3 and reads the fourth entry. An option added without a string here makes at()
// throw.
const std::array<std::string, 5> rawValues{"newest", "oldest", "inProgress", "notStarted", "maxNumberOfPhotos"};

std::vector<CalendarSection> oneSection(std::vector<Month> months) { return {CalendarSection(std::move(months), "")}; }
}  // namespace

const std::string& rawValue(SwipeCalendarSortOption option) { return rawValues.at(static_cast<size_t>(option)); }

std::optional<SwipeCalendarSortOption> swipeCalendarSortOption(const std::string& raw) {
    for (auto option : allSwipeCalendarSortOptions)
        if (rawValue(option) == raw) return option;
    return std::nullopt;
}

const std::string& title(SwipeCalendarSortOption option) {
    switch (option) {
    case Option::newest: return L10n::Sort::newest();
    case Option::oldest: return L10n::Sort::oldest();
    case Option::inProgress: return L10n::Sort::inProgress();
    case Option::notStarted: return L10n::Sort::notStarted();
    case Option::maxNumberOfPhotos: return L10n::Sort::maxNumberOfPhotos();
    }
    return L10n::Sort::newest();
}

SwipeCalendarViewModel::SwipeCalendarViewModel(std::shared_ptr<SwipeStorage> storage) : storage_(std::move(storage)) {
    output_ = Output{
        .showSwipeOnboarding = showSwipeOnboardingSubject_,
        .dataSource = tableDataSource_.asDriver(),
        .showSwipeFlow = input_.onCellTap,
        .updateViewAfterSwipe = input_.swipeFlowExit,
        .rewardCompletion = rewardCompletionSubject_,
        .showFinishedCalendarMonth = input_.finishedCalendarMonth,
        .assetFetchingFinished = assetFetchingFinishedSubject_,
        .showEmptyState = showEmptyStateViewSubject_.asDriver(EmptyState::hidden),
        .openSettings = input_.onSettingsButtonTap,
    };
}

std::shared_ptr<SwipeCalendarViewModel> SwipeCalendarViewModel::make(std::shared_ptr<SwipeStorage> storage, Sources sources) {
    auto model = std::make_shared<SwipeCalendarViewModel>(std::move(storage));
    model->bind(std::move(sources));
    return model;
}

SwipeCalendarViewModel::Sources SwipeCalendarViewModel::appSources() {
    // The same engine the home screen uses for this process.
    auto fetcher = algorithm_upgrade_2_4_9::cachedValue() ? MediaAssetsFacade::shared()->allKindOfImagesFetcher()
                                                          : AssetsFacade::shared()->allKindOfImagesFetcher();
    return Sources{
        .months = fetcher->dataSourceSubject(),
        .assetsLoaded = fetcher->assetsLoaded(),
        .checkPhotoLibraryAccess = [] { return Permissions::checkPhotoLibraryAccess(); },
    };
}

std::vector<Month> SwipeCalendarViewModel::sorted(std::vector<Month> months, SwipeCalendarSortOption option) {
    // Descending swaps the operands instead of reversing the result, so ties keep their incoming
    // order both ways: counts A 40, B 12, C 40 come out as A, C, B under maxNumberOfPhotos.
    auto by = [&](auto key, bool descending) {
        std::stable_sort(months.begin(), months.end(), [&](const Month& a, const Month& b) {
            return descending ? key(*b) < key(*a) : key(*a) < key(*b);
        });
    };
    switch (option) {
    case Option::newest: by([](MonthAssetsCalendarModel& m) { return m.id; }, true); break;
    case Option::oldest: by([](MonthAssetsCalendarModel& m) { return m.id; }, false); break;
    case Option::inProgress: by([](MonthAssetsCalendarModel& m) { return m.inProgressRatio(); }, true); break;
    case Option::notStarted: by([](MonthAssetsCalendarModel& m) { return m.progress(); }, false); break;
    case Option::maxNumberOfPhotos: by([](MonthAssetsCalendarModel& m) { return m.allAssetsCount(); }, true); break;
    }
    return months;
}

void SwipeCalendarViewModel::bind(Sources sources) {
    auto weak = weakAs<SwipeCalendarViewModel>();
    const auto main = rx::MainScheduler::instance();

    // The subject replays its last value, so a request sent here, before the screen has
    // subscribed, still arrives. The stored flag is set only on onboardingWasShown, so an
    // onboarding not reported as shown is requested again by the next model.
    if (!storage_->isCalendarSwipeOnboardingShown()) showSwipeOnboardingSubject_.onNext({});
    input_.onboardingWasShown
        .subscribe([storage = storage_](const Unit&) { storage->setIsCalendarSwipeOnboardingShown(true); })
        .disposed(disposeBag);

    auto check = sources.checkPhotoLibraryAccess;
    // A new appearance drops the answer still pending from the one before. Only a refusal is
    // passed on; the next list replaces noAccess through showMonths.
    input_.onViewWillAppear
        .flatMapLatest([check](const Unit&) { return check().observeOn(rx::MainScheduler::asyncInstance()); })
        .filter([](bool granted) { return !granted; })
        .subscribe([empty = showEmptyStateViewSubject_](bool) { empty.onNext(EmptyState::noAccess); })
        .disposed(disposeBag);

    // The list steps run on main: the sort option and the last list are main-thread state.
    auto months = sources.months.observeOn(main).share(1);
    months.subscribe([weak](const std::vector<Month>& list) {
        if (auto self = weak.lock()) self->showMonths(list);
    }).disposed(disposeBag);

    input_.applySortTap.bind(applySortSubject_).disposed(disposeBag);
    // Waits for both a sort tap and a list, so an option tapped early is applied once the first
    // list arrives. Later lists send the last option again, and applySort ignores it as already
    // current.
    rx::combineLatest(applySortSubject_, months, [](Option option, const std::vector<Month>&) { return option; })
        .subscribe([weak](Option option) {
            if (auto self = weak.lock()) self->applySort(option);
        })
        .disposed(disposeBag);

    input_.cellAfterSwipeHasBeenUpdated
        .subscribe([weak](const Unit&) {
            auto self = weak.lock();
            if (!self) return;
            const auto previous = self->currentSortOption_;
            if (previous != Option::inProgress && previous != Option::notStarted) return;
            // applySort returns early for the option already in force, so the order is set to
            // newest for a moment and the previous one is sent again. Listeners of
            // currentSortOption see both steps, for example newest and then inProgress.
            self->currentSortOption_ = Option::newest;
            self->currentSortRelay_.accept(Option::newest);
            self->applySortSubject_.onNext(previous);
        })
        .disposed(disposeBag);

    sources.assetsLoaded.filter([](bool loaded) { return loaded; })
        .observeOn(rx::MainScheduler::asyncInstance())
        .bind(assetFetchingFinishedSubject_)
        .disposed(disposeBag);
}

void SwipeCalendarViewModel::showMonths(const std::vector<Month>& months) {
    showEmptyStateViewSubject_.onNext(months.empty() ? EmptyState::noItems : EmptyState::hidden);
    // Kept unsorted, so that a later sort starts from the engine's order and its ties do not
    // depend on the orders chosen before.
    monthSections_ = months;
    auto list = sorted(months, currentSortOption_);
    tableDataSource_.accept(oneSection(list));
    // Only a progress of exactly 1 counts as finished: months at 1, 0.4 and 1 give 2 of 3.
    RewardCompletion completion{0, static_cast<int64_t>(list.size())};
    for (const auto& month : list)
        if (month->progress() == 1.0f) ++completion.completedNumber;
    // The count reaches the plate on a later turn of main.
    foundation::DispatchQueue::main()->async([rewards = rewardCompletionSubject_, completion] { rewards.onNext(completion); });
}

void SwipeCalendarViewModel::applySort(SwipeCalendarSortOption option) {
    if (option == currentSortOption_) return;
    currentSortOption_ = option;
    currentSortRelay_.accept(option);
    // The option is already current and published at this point. When the shown months report no
    // progress, the table keeps its order, and the option takes effect with the next list, which
    // showMonths sorts by it.
    if (option == Option::inProgress || option == Option::notStarted) {
        const auto& sections = tableDataSource_.value();
        if (sections.empty()) return;
        const auto& items = sections.front().items;
        if (std::none_of(items.begin(), items.end(), [](const Month& m) { return m->isAtLeastOneMonthHasProgress; }))
            return;
    }
    if (!monthSections_) return;
    tableDataSource_.accept(oneSection(sorted(*monthSections_, option)));
}

// False in two different states: no section before the first list, and one section without items
// after an empty list.
bool SwipeCalendarViewModel::hasMonths() const {
    const auto& sections = tableDataSource_.value();
    return !sections.empty() && !sections.front().items.empty();
}

std::vector<Month> SwipeCalendarViewModel::shownMonths() const {
    const auto& sections = tableDataSource_.value();
    return sections.empty() ? std::vector<Month>{} : sections.front().items;
}

rx::Observable<std::string> SwipeCalendarViewModel::currentSortOption() const {
    return currentSortRelay_.map([](Option option) { return rawValue(option); });
}

// Reports taps and not changes, so choosing the option already in force shows up here while
// currentSortRelay_ stays silent.
rx::Observable<std::string> SwipeCalendarViewModel::appliedSorts() const {
    return input_.applySortTap.map([](Option option) { return rawValue(option); });
}

rx::Observable<std::string> SwipeCalendarViewModel::monthTaps() const {
    return input_.onCellTap.map([](const Month& month) { return month->id; });
}

}  // namespace vevizor
