/*
 * Checks the swipe calendar from its sort options and view model up to its cell, screen,
 * finished-month pop-up, progress bar and sort sheet. The model's tests build months by hand, push
 * lists and taps through subjects, and read the results from recorders or from the shown ids. Work
 * that is put off to a later main turn runs in settle() or advance(), so the place of that call
 * decides whether a check sees the state before or after it. The view tests lay a view out at a
 * fixed size first, as frames mean nothing earlier.
 */
#include <gtest/gtest.h>

#include "Vevizor_Nimbora/Flows/SwipeCalendar/CalendarSortView.hpp"
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarViewController.hpp"
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarViewModel.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Switch.hpp"
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarView.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeTipView.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/NoPhotoAccessEmptyStateView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "tests/Vevizor_Nimbora/Flows/Swipe/SwipeFixture.hpp"

namespace vevizor {
namespace {

using testing::Recorder;
using testing::SwipeFixture;
using testing::utc;
using Month = SwipeCalendarViewModel::Month;
using Option = SwipeCalendarSortOption;
using State = SwipeCalendarEmptyState;
using Unit = rx::Unit;

// Months built by hand: id, photos left, kept, deleted.
struct CalendarFixture : SwipeFixture {
    // Both subjects replay their latest value, so a model opened after a list was sent would still
    // receive it.
    rx::ReplaySubject<std::vector<Month>> months{1};
    rx::ReplaySubject<bool> loaded{1};
    // Read again on each access check through the captured this, so a test can change it after
    // open().
    bool access = true;
    std::shared_ptr<SwipeCalendarViewModel> model;
    // Runs on across months and keeps image ids distinct even when the same month id is built
    // twice.
    int next = 0;

    // Adds `photos` images and marks the first `kept` of them as liked. The deleted ids are made
    // up, with no image behind them, so they count on top of `photos`: make("2024-03", 40, 10, 2)
    // has 10 + 2 = 12 photos handled out of 40 + 2 = 42. The images all carry the same date in
    // March 2024, whatever the month id says.
    Month make(const std::string& id, int photos, int kept, int deleted) {
        std::vector<std::string> ids;
        MonthDictionary liked, gone;
        for (int i = 0; i < photos; ++i) {
            ids.push_back(addImage(id + "-" + std::to_string(next++), utc(2024, 3, 1)));
            if (i < kept) liked[id].insert(ids.back());
        }
        for (int i = 0; i < deleted; ++i) gone[id].insert(id + "-gone" + std::to_string(i));
        // Both sets are stored before the month is built from that storage. The entry is replaced,
        // not merged, so building an id again leaves nothing of its earlier sets, and a count of 0
        // stores an empty set.
        storage->updateMonthDictionary(likedDictAssetsByMonthIdsKey, [&](MonthDictionary& d) { d[id] = liked[id]; });
        storage->updateMonthDictionary(deletedDictAssetsByMonthIdsKey, [&](MonthDictionary& d) { d[id] = gone[id]; });
        return MonthAssetsCalendarModel::make(id, id, assets(ids), storage);
    }
    // A second call replaces the model but keeps the storage and the subjects, which is how a test
    // plays a later visit to the calendar.
    void open() {
        model = SwipeCalendarViewModel::make(storage, {.months = months,
                                                       .assetsLoaded = loaded,
                                                       .checkPhotoLibraryAccess = [this] { return rx::Observable<bool>::just(access); }});
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> ids;
        for (const auto& month : model->shownMonths()) ids.push_back(month->id);
        return ids;
    }
};

TEST(SwipeCalendarSortOption, RawValuesAndTitles) {
    const std::pair<Option, const char*> titles[] = {{Option::newest, "Newest"}, {Option::oldest, "Oldest"},
                                                     {Option::inProgress, "In Progress"}, {Option::notStarted, "Not Started"},
                                                     {Option::maxNumberOfPhotos, "Max number of photos"}};
    for (const auto& [option, text] : titles) {
        EXPECT_EQ(swipeCalendarSortOption(rawValue(option)), option);
        EXPECT_EQ(title(option), text);
    }
    // Near misses: the title instead of the raw value, a trailing space, another spelling. The
    // lookup is exact and gives nullopt for them.
    for (const char* raw : {"Newest", "newest ", "", "in_progress"}) EXPECT_EQ(swipeCalendarSortOption(raw), std::nullopt) << raw;
}

TEST(SwipeCalendarViewModel, SortOrders) {
    CalendarFixture x;
    // The engine's order; "b" and "c" have the same total, "a" is finished, "d" untouched.
    std::vector<Month> list{x.make("2024-01", 2, 2, 0), x.make("2024-03", 4, 1, 0), x.make("2023-12", 3, 2, 1),
                            x.make("2024-02", 4, 0, 0)};
    struct Case {
        Option option;
        std::vector<std::string> order;
    };
    // Totals include deleted photos: 2023-12 has 3 left and 1 deleted, which makes 4, as many as
    // 2024-03 and 2024-02. These three therefore keep their list order under maxNumberOfPhotos,
    // and 2024-01 with 2 comes last. notStarted goes by rising progress: 0/4, 1/4, 3/4, 2/2.
    const Case cases[] = {
        {Option::newest, {"2024-03", "2024-02", "2024-01", "2023-12"}},
        {Option::oldest, {"2023-12", "2024-01", "2024-02", "2024-03"}},
        // 3/4 and 1/4 first; the finished month and the untouched one rank alike and keep their order.
        {Option::inProgress, {"2023-12", "2024-03", "2024-01", "2024-02"}},
        {Option::notStarted, {"2024-02", "2024-03", "2023-12", "2024-01"}},
        {Option::maxNumberOfPhotos, {"2024-03", "2023-12", "2024-02", "2024-01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.option));
        std::vector<std::string> ids;
        for (const auto& month : SwipeCalendarViewModel::sorted(list, c.option)) ids.push_back(month->id);
        EXPECT_EQ(ids, c.order);
    }
}

TEST(SwipeCalendarViewModel, AListBecomesOneSectionWithItsStateAndRewards) {
    CalendarFixture x;
    x.open();
    Recorder<State> states(x.model->output().showEmptyState.asObservable());
    Recorder<SwipeCalendarViewModel::RewardCompletion> rewards(x.model->output().rewardCompletion);
    // False both before a list has arrived and after an empty one; the empty state is what marks
    // the second case.
    EXPECT_FALSE(x.model->hasMonths());
    x.months.onNext({});
    x.settle();
    EXPECT_EQ(states.values.back(), State::noItems);
    EXPECT_EQ(rewards.values.back(), (SwipeCalendarViewModel::RewardCompletion{0, 0}));
    EXPECT_FALSE(x.model->hasMonths());
    // Delivered on an engine queue: the steps run on main.
    std::thread engine([&] { x.months.onNext({x.make("2024-01", 0, 0, 5), x.make("2024-03", 2, 1, 0)}); });
    // Joined before settle(), so the list has certainly been sent by the time the main turn is
    // run.
    engine.join();
    x.settle();
    EXPECT_EQ(states.values.back(), State::hidden);
    // The list was sent oldest first; with no sort applied the model shows the newest month first.
    EXPECT_EQ(x.shown(), (std::vector<std::string>{"2024-03", "2024-01"}));
    // A month with no photo left counts as finished.
    EXPECT_EQ(rewards.values.back(), (SwipeCalendarViewModel::RewardCompletion{1, 2}));
    EXPECT_TRUE(x.model->hasMonths());
    // On main too, the count follows the list on a later turn.
    x.months.onNext({x.make("2024-04", 0, 0, 1)});
    // Read before settle() on purpose: the shown list is already the new one, while the reward
    // pair still counts the two earlier months. After the turn it becomes 1 finished of 1.
    EXPECT_EQ(x.shown(), (std::vector<std::string>{"2024-04"}));
    EXPECT_EQ(rewards.values.back(), (SwipeCalendarViewModel::RewardCompletion{1, 2}));
    x.settle();
    EXPECT_EQ(rewards.values.back(), (SwipeCalendarViewModel::RewardCompletion{1, 1}));
}

TEST(SwipeCalendarViewModel, AppliedSorts) {
    CalendarFixture x;
    x.open();
    Recorder<std::string> applied(x.model->appliedSorts());
    auto untouched = std::vector<Month>{x.make("2024-01", 2, 0, 0), x.make("2024-03", 3, 0, 0), x.make("2024-02", 1, 0, 0)};
    x.months.onNext(untouched);
    x.settle();
    // No month has progress: the option is taken but the order stays.
    x.model->input().applySortTap.onNext(Option::inProgress);
    x.settle();
    EXPECT_EQ(x.model->sortOption(), Option::inProgress);
    EXPECT_EQ(x.shown(), (std::vector<std::string>{"2024-03", "2024-02", "2024-01"}));
    // Applying the option in force again does nothing but its event.
    x.model->input().applySortTap.onNext(Option::inProgress);
    // No settle() comes first, so the event is sent during the tap itself. Both taps are counted,
    // the one that left the order alone and the repeated one.
    EXPECT_EQ(applied.values.size(), 2u);
    x.model->input().applySortTap.onNext(Option::oldest);
    x.settle();
    EXPECT_EQ(x.shown(), (std::vector<std::string>{"2024-01", "2024-02", "2024-03"}));
    // A new engine list keeps the applied order.
    x.months.onNext({x.make("2023-05", 1, 0, 0), x.make("2024-04", 1, 0, 0)});
    x.settle();
    // The default newest order would put 2024-04 first, so this shows that the choice outlives the
    // list it was made on.
    EXPECT_EQ(x.shown(), (std::vector<std::string>{"2023-05", "2024-04"}));
}

TEST(SwipeCalendarViewModel, ReturningFromAMonthReSortsByProgress) {
    CalendarFixture x;
    x.open();
    auto a = x.make("2024-01", 2, 1, 0);
    auto b = x.make("2024-02", 2, 0, 0);
    // Month is a pointer, and the list shares its objects with a and b. The change made to b below
    // therefore reaches the model without a new list.
    x.months.onNext({a, b});
    x.settle();
    x.model->input().applySortTap.onNext(Option::notStarted);
    x.settle();
    EXPECT_EQ(x.shown(), (std::vector<std::string>{"2024-02", "2024-01"}));
    // "2024-02" is swiped: both photos kept.
    b->likedAssetsIds = b->modelIdsSet;
    // Changing the month in place sends no signal; this input is what makes the model sort again.
    // Progress is now 2/2 for 2024-02 against 1/2 for 2024-01, so the two change places.
    x.model->input().cellAfterSwipeHasBeenUpdated.onNext({});
    x.settle();
    EXPECT_EQ(x.model->sortOption(), Option::notStarted);
    EXPECT_EQ(x.shown(), (std::vector<std::string>{"2024-01", "2024-02"}));
}

// Every appearance without access says so again; the calendar's analytics log it once.
TEST(SwipeCalendarViewModel, NoAccessOnEveryAppearanceIsLoggedOnce) {
    CalendarFixture x;
    x.access = false;
    x.open();
    auto analytics = AnalyticsService::make();
    analytics->bindSwipeCalendarAnalytics(*x.model);
    Recorder<State> states(x.model->emptyStates());
    // Cleared after the analytics are bound, so only calls caused by the appearances below are
    // counted.
    sdk::ServiceLog::shared().clear();
    for (int i = 0; i < 3; ++i) {
        x.model->input().onViewWillAppear.onNext({});
        x.settle();
    }
    // The state is repeated for each appearance, so logging it once has to be ensured on the
    // analytics side and not by the model's stream.
    EXPECT_EQ(states.values, (std::vector<State>(3, State::noAccess)));
    int logged = 0;
    for (const auto& call : sdk::ServiceLog::shared().calls("amplitude"))
        if (call.call == "logEvent" && call.arguments["name"] == "no_access_swipe_calendar_screen") ++logged;
    EXPECT_EQ(logged, 1);
}

TEST(SwipeCalendarViewModel, TheOnboardingIsDueUntilShown) {
    CalendarFixture x;
    x.open();
    Recorder<Unit> first(x.model->output().showSwipeOnboarding);
    EXPECT_EQ(first.values.size(), 1u);
    x.model->input().onboardingWasShown.onNext({});
    EXPECT_TRUE(x.defaults->boolForKey(isCalendarSwipeOnboardingShownKey));
    // A new model over the same storage: the onboarding stays away because of the saved flag, not
    // because of something the first model remembers.
    x.open();
    Recorder<Unit> second(x.model->output().showSwipeOnboarding);
    EXPECT_TRUE(second.values.empty());
}

TEST(SwipeCalendarViewModel, LoadingFinishedArrivesOnALaterTurn) {
    CalendarFixture x;
    x.open();
    Recorder<bool> finished(x.model->output().assetFetchingFinished);
    x.loaded.onNext(false);
    x.loaded.onNext(true);
    // Both values have been sent by now, yet only a single false is recorded. The true waits for
    // the turn that settle() runs.
    EXPECT_EQ(finished.values, (std::vector<bool>{false}));
    x.settle();
    EXPECT_EQ(finished.values, (std::vector<bool>{false, true}));
}

TEST(SwipeCalendarCell, Texts) {
    struct Case {
        const char* name;
        int photos, kept, deleted;
        std::string title, subtitle;
    };
    const Case cases[] = {
        {"all deleted: the name alone", 0, 0, 5, "March", "5/5 photos"},
        {"kept and deleted", 40, 10, 2, "March, 2024", "12/42 photos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture for each case, so the kept and deleted sets of one month do not leak into the
        // next.
        CalendarFixture x;
        auto month = x.make("2024-03", c.photos, c.kept, c.deleted);
        // make() passes the id as the name too, so the month is built again with a real name. The
        // id and storage are the same, which keeps the kept and deleted sets; the lower-case
        // "march" comes out capitalised.
        auto named = MonthAssetsCalendarModel::make("2024-03", "march", month->assetModels, x.storage);
        EXPECT_EQ(SwipeCalendarCell::titleText(*named), c.title);
        EXPECT_EQ(SwipeCalendarCell::subtitleText(*named), c.subtitle);
    }
}

TEST(SwipeCalendarCell, CleanedGigabytes) {
    // At most two decimals, with zeros after the point dropped: 3.999 rounds to 4.00 and shows as
    // "4 GB", while the zero of 10 stays.
    const std::pair<float, const char*> cases[] = {{0, "0 GB"}, {1.5f, "1.5 GB"}, {2.25f, "2.25 GB"}, {3.999f, "4 GB"},
                                                   {10, "10 GB"}, {0.1f, "0.1 GB"}, {12, "12 GB"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(cleanedGigabytesText(value), text) << value;
}

TEST(SwipeCalendarView, EmptyGalleryThenNoAccess) {
    CalendarFixture x;
    x.open();
    auto view = SwipeCalendarView::make(x.model);
    // Until the first list arrives the screen counts as loading: the spinner runs and the empty
    // state stays hidden.
    EXPECT_TRUE(view->progressIndicator->isAnimating());
    EXPECT_TRUE(view->emptyStateView->isHidden());
    x.months.onNext({});
    x.settle();
    EXPECT_FALSE(view->emptyStateView->isHidden());
    EXPECT_EQ(view->emptyStateView->titleLabel->text(), "No Media");
    EXPECT_EQ(view->emptyStateView->descriptionLabel->text(), "Seems like you have no media yet to display here");
    EXPECT_TRUE(view->emptyStateView->settingsButton->isHidden());
    EXPECT_FALSE(view->progressIndicator->isAnimating());
    EXPECT_FALSE(view->calendarTableView->isScrollEnabled());
    // No access afterwards changes only the picture: the gallery's texts and the hidden button stay.
    x.access = false;
    x.model->input().onViewWillAppear.onNext({});
    x.settle();
    // Compared by asset name, so it does not matter whether the two calls give the same image
    // object.
    EXPECT_EQ(view->emptyStateView->previewImageView->image()->assetName(), UIImage::themed("illustrationNoAccess")->assetName());
    EXPECT_EQ(view->emptyStateView->titleLabel->text(), "No Media");
    EXPECT_TRUE(view->emptyStateView->settingsButton->isHidden());
    EXPECT_FALSE(view->emptyStateView->isHidden());
}

// The first-run tips never show over the empty gallery or the no-access state, and stay due.
TEST(SwipeCalendarViewController, NoTipsOverAnEmptyState) {
    for (const bool access : {true, false}) {
        SCOPED_TRACE(access ? "empty gallery" : "no access");
        CalendarFixture x;
        // The tips must be due, or their absence below would prove nothing.
        x.storage->setIsCalendarSwipeOnboardingShown(false);
        x.access = access;
        x.open();
        auto screen = std::make_shared<SwipeCalendarViewController>(x.model);
        screen->loadViewIfNeeded();
        // Each case reaches its empty state by its own road: an empty list when access is given,
        // an appearance when it is not.
        if (access) x.months.onNext({});
        else x.model->input().onViewWillAppear.onNext({});
        // A full second, so that a tip shown with a delay would be there to be found.
        x.advance(1);
        const auto& shown = screen->view()->subviews();
        EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](const auto& view) {
            return std::dynamic_pointer_cast<SwipeTipHolderView>(view) != nullptr;
        }));
        EXPECT_TRUE(screen->calendarView().sortButton->isUserInteractionEnabled());
        EXPECT_FALSE(x.storage->isCalendarSwipeOnboardingShown());
    }
}

// The finished-month pop-up: the close button (24 points, tinted) right over the picture, 16 points
// under the title and under the text, and "Organize other month" in a row of its own.
TEST(FinishedCalendarSwipeMonthView, Layout) {
    SwipeFixture fixture;
    auto popup = makeView<FinishedCalendarSwipeMonthView>();
    popup->setFrame({0, 0, 390, 640});
    popup->layoutIfNeeded();
    auto close = popup->closeButton;
    EXPECT_EQ(close->frame().size, (foundation::CGSize{24, 24}));
    ASSERT_TRUE(close->image());
    EXPECT_EQ(close->image()->assetName(), "icon24PxClose");
    EXPECT_EQ(close->image()->tintColor(), UIColor::themed("iconIconDefault"));
    const auto closeRow = close->superview();
    const auto container = closeRow->superview();
    const auto organizeRow = popup->organizeButton->superview();
    ASSERT_TRUE(container && organizeRow);
    // The button sits in a wrapper that is itself a direct child of the container, not in the
    // container directly.
    EXPECT_NE(organizeRow, container);
    EXPECT_EQ(organizeRow->superview(), container);
    const auto& parts = container->subviews();
    // Stops here on a mismatch, as parts[1], the picture, is indexed next.
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_DOUBLE_EQ(parts[1]->frame().minY(), closeRow->frame().maxY());
    // Frames are relative to the superview, so these differences are real gaps only while the
    // labels and the button's row are siblings.
    EXPECT_DOUBLE_EQ(popup->subtitleLabel->frame().minY() - popup->titleLabel->frame().maxY(), 16);
    EXPECT_DOUBLE_EQ(organizeRow->frame().minY() - popup->subtitleLabel->frame().maxY(), 16);
    EXPECT_DOUBLE_EQ(popup->organizeButton->frame().height(), 48);
    // On a narrow screen the button's title shrinks to fit on its one line.
    popup->setFrame({0, 0, 200, 640});
    popup->layoutIfNeeded();
    const auto title = popup->organizeButton->titleLabel();
    EXPECT_LT(title->actualScaleFactor(), 1);
    EXPECT_LE(title->frame().maxX(), popup->organizeButton->bounds().width());
}

TEST(SwipeCalendarView, RewardCounterMovesByOne) {
    CalendarFixture x;
    x.open();
    auto view = SwipeCalendarView::make(x.model);
    x.months.onNext({x.make("2024-01", 0, 0, 5), x.make("2024-02", 3, 1, 0), x.make("2024-03", 2, 0, 0)});
    x.settle();
    // Only 2024-01, with no photo left, is finished: one month of three.
    EXPECT_EQ(view->rewordCounterView->subTitle->text(), "1/3");
    // Moves the finished count in the label by one without a new list; true adds and false takes
    // away. The total stays at 3.
    view->updateRewardCounter(true);
    EXPECT_EQ(view->rewordCounterView->subTitle->text(), "2/3");
    view->updateRewardCounter(false);
    EXPECT_EQ(view->rewordCounterView->subTitle->text(), "1/3");
}

TEST(CalendarProgressView, SetLaterAndClamped) {
    SwipeFixture x;
    auto bar = CalendarProgressView::make();
    bar->setFrame({0, 0, 200, 5});
    bar->layoutIfNeeded();
    // Out of range on purpose: 1.5 is cut to 1. The bar is not filled during the call, so fill()
    // still reads 0 on the next line and reaches 1.0 only after the advance.
    bar->setProgress(1.5f);
    EXPECT_EQ(bar->fill(), 0);
    x.advance(0.1);
    EXPECT_EQ(bar->progress(), 1.0f);
    EXPECT_EQ(bar->fill(), 1.0);
    // Returning from a month animates from the fill shown to the new value; the kept progress stays.
    bar->animateProgress(0.25f);
    // Read with no time passed: fill() already gives the value the animation is heading for.
    EXPECT_EQ(bar->fill(), 0.25);
    EXPECT_EQ(bar->progress(), 1.0f);
    // A later layout pass keeps the fill.
    bar->setFrame({0, 0, 300, 5});
    bar->layoutIfNeeded();
    // The fill is a share of the width, so going from 200 to 300 points leaves it at 0.25.
    EXPECT_EQ(bar->fill(), 0.25);
}

TEST(SwipeCalendarCell, LooksFollowTheMonth) {
    CalendarFixture x;
    auto cell = std::make_shared<SwipeCalendarCell>(ui::TableViewCellStyle::defaultStyle, "SwipeCalendarCell");
    // Declared before the bag, so the subscription ends before the vector it appends to is
    // destroyed.
    std::vector<std::optional<bool>> looks;
    rx::DisposeBag bag;
    cell->completionRelay.asObservable().subscribe([&](const std::optional<bool>& v) { looks.push_back(v); }).disposed(bag);
    cell->configure(x.make("2024-01", 0, 0, 5), {81, 81});
    EXPECT_EQ(cell->mainIcon->alpha(), 0.3);
    // The check mark is shown by being in the view tree, so the superview is tested and not
    // isHidden(). The same holds for the reused cell below.
    EXPECT_TRUE(cell->mainIconCheckImage->superview());
    // The check mark takes the view's tint.
    EXPECT_EQ(cell->mainIconCheckImage->image()->assetName(), "icon48PxCheckDone");
    EXPECT_EQ(cell->mainIconCheckImage->image()->renderingMode(), ui::ImageRenderingMode::alwaysTemplate);
    EXPECT_EQ(cell->subTitle->text(), "5/5 photos");
    // Reused for a month in progress: full opacity, no check mark.
    cell->prepareForReuse();
    cell->configure(x.make("2024-02", 40, 10, 2), {81, 81});
    EXPECT_EQ(cell->mainIcon->alpha(), 1.0);
    EXPECT_FALSE(cell->mainIconCheckImage->superview());
    EXPECT_EQ(cell->subTitle->text(), "12/42 photos");
    x.advance(0.1);
    // The bar fills on a later turn, hence the advance before this. Progress is passed as a float,
    // so 12/42 is compared with a tolerance.
    EXPECT_NEAR(cell->progressView->fill(), 12.0 / 42, 1e-6);
    // One nullopt comes before the first month's true. Reuse adds no value of its own between that
    // and the false of the month in progress.
    EXPECT_EQ(looks, (std::vector<std::optional<bool>>{std::nullopt, true, false}));
}

TEST(CalendarSortView, RowsAndTicks) {
    SwipeFixture x;
    auto sheet = makeView<CalendarSortView>(Option::maxNumberOfPhotos);
    // One row for each option. The order checked below is fixed and does not follow the option in
    // force, which is the last one here.
    ASSERT_EQ(sheet->rows.size(), 5u);
    std::vector<Option> order;
    for (const auto& row : sheet->rows) order.push_back(row->sortOption);
    EXPECT_EQ(order, (std::vector<Option>{Option::newest, Option::oldest, Option::inProgress, Option::notStarted,
                                          Option::maxNumberOfPhotos}));
    auto ticked = [&] {
        std::vector<Option> out;
        for (const auto& row : sheet->rows)
            if (!row->tickIcon->isHidden()) out.push_back(row->sortOption);
        return out;
    };
    EXPECT_EQ(ticked(), (std::vector<Option>{Option::maxNumberOfPhotos}));
    // A row's title keeps to one line before the tick, shrinking where it does not fit.
    sheet->setFrame({0, 0, 220, 560});
    sheet->layoutIfNeeded();
    const auto& longest = sheet->rows.back();
    EXPECT_EQ(longest->title->numberOfLines(), 1);
    EXPECT_LT(longest->title->actualScaleFactor(), 1);
    EXPECT_LE(longest->title->frame().maxX(), longest->tickIcon->frame().minX());
}

}  // namespace
}  // namespace vevizor
