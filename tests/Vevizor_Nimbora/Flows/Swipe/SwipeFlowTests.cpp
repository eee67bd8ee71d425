#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

#include "Platform/Device/Device.hpp"
#include "Platform/Render/ViewRenderer.hpp"

#include "Platform/Services/ServiceLog.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressController.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/DeletedHistory.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeCardView.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/TrashBin/SwipeTrashBinViewController.hpp"
#include "Vevizor_Nimbora/Flows/SwipeCalendar/CalendarSortView.hpp"
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarViewController.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/FlatAllKindOfImagesFetcher.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Vevizor_Nimbora/Flows/Swipe/SwipeFixture.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"

namespace vevizor {
namespace {

using testing::SwipeFixture;
using testing::utc;
using ui::Interaction;
using ui::ViewQuery;

// The swipe tab on a key window: the calendar over the classic engine's months of this device.
class SwipeFlowTests : public ::testing::Test, protected SwipeFixture {
protected:
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::make();
    std::shared_ptr<RouterImp> router = RouterImp::make(navigation);
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<SwipeCalendarCoordinator> coordinator;
    rx::DisposeBag bag;
    std::vector<std::string> ids;

    void SetUp() override {
        ui::Application::shared().reset();
        ui::Application::shared().launch();
        RemoteConfigService::shared()->setup(std::make_shared<testing::FakeRemoteConfig>(), false, std::nullopt,
                                             ProjectVersion{2, 5, 1});
        // Both onboardings were seen on an earlier launch.
        storage->setIsSwipeOnboardingShown(true);
        storage->setIsCalendarSwipeOnboardingShown(true);
        for (int i = 0; i < 3; ++i) ids.push_back(add(picture("p" + std::to_string(i), utc(2024, 3, 1 + i), 60 + 40 * i)));
        AssetsFacade::shared()->allKindOfImagesFetcher()->fetch();
        settle();
        window = ui::Window::make();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        sdk::ServiceLog::shared().clear();
        start();
    }
    void start() {
        coordinator = std::make_shared<SwipeCalendarCoordinator>(router);
        coordinator->start().subscribe([](const int64_t&) {}).disposed(bag);
        advance(1);
    }
    void TearDown() override {
        ui::MessagePresenter::shared().reset();
        bag = rx::DisposeBag();
        coordinator.reset();
        window->setRootViewController(nullptr);
        window->resignVisible();
        settle();
        ui::Application::shared().reset();
    }
    void tap(const std::string& target) {
        auto done = Interaction::tap(target);
        ASSERT_TRUE(done) << target << ": " << done.reason << "\n" << Interaction::outline(true);
        advance(0.6);
    }
    // The library identifier of the card on top.
    static std::string frontCard() {
        auto card = std::dynamic_pointer_cast<SwipeCardView>(Interaction::find("swipe.card"));
        return card ? card->cardModel->id() : "<none>";
    }
    std::string text(const std::string& identifier) const {
        auto label = std::dynamic_pointer_cast<ui::Label>(Interaction::find(identifier));
        return label && label->text() ? *label->text() : "<none>";
    }
    static std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        for (const auto& call : sdk::ServiceLog::shared().calls("amplitude"))
            if (call.call == "logEvent") names.push_back(call.arguments["name"].get<std::string>());
        return names;
    }
    bool inLibrary(const std::string& id) const { return library->fetchAssets({id})->count() == 1; }
    int trashScreens() const {
        int count = 0;
        for (auto shown = navigation->presentedViewController(); shown; shown = shown->presentedViewController())
            if (std::dynamic_pointer_cast<SwipeTrashBinViewController>(shown)) ++count;
        return count;
    }
    // A tap handled at once, without letting the main loop run on: the next one comes in the same turn.
    static void press(const std::string& identifier) {
        auto found = Interaction::find(identifier);
        if (auto stack = std::dynamic_pointer_cast<StackButton>(found)) return stack->tapSubject.onNext({});
        auto control = std::dynamic_pointer_cast<ui::Control>(found);
        ASSERT_TRUE(control) << identifier << "\n" << Interaction::outline();
        control->sendActions(ui::touchUpInside);
    }
    // p2 kept and p1 discarded, then p0 discarded and the trash bar tapped while its card still flies off.
    void tapTheTrashAsTheLastCardGoes() {
        tap("calendar.month.2024-03");
        tap("swipe.keep");
        tap("swipe.discard");
        ASSERT_TRUE(Interaction::tap("swipe.discard"));
        ASSERT_TRUE(Interaction::tap("swipe.openTrash")) << Interaction::outline();
    }
    // Delete on the trash's question, the system's prompt allowed, the result screen closed.
    void confirmEmptying() {
        ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::delete_())) << Interaction::outline();
        advance(0.6);
        ASSERT_TRUE(Interaction::tapAlertAction("Delete")) << Interaction::outline();
        advance(3);
        ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::gotit())) << Interaction::outline();
        advance(3);
    }
    bool recentlyDeleted(const std::string& id) const {
        return std::filesystem::exists(library->recentlyDeletedFolder() / id);
    }
};

TEST_F(SwipeFlowTests, SwipingAMonthThenEmptyingItsTrashDeniedAndAllowed) {
    tap("calendar.month.2024-03");
    EXPECT_EQ(text("swipe.counter"), "0/3");
    // Newest first: p2 is kept with its button, p1 discarded with its button, p0 swiped away.
    ASSERT_EQ(frontCard(), "p2");
    // Read out as a person hears it: the kind and the date, never the library's identifier.
    const std::string label = Interaction::find("swipe.card")->accessibilityLabel.value_or("");
    EXPECT_EQ(label.rfind("Photo, Mar ", 0), 0u) << label;
    EXPECT_NE(label.find(", 2024, "), std::string::npos) << label;
    EXPECT_EQ(Interaction::find("swipe.keep")->accessibilityLabel, L10n::keep());
    EXPECT_EQ(Interaction::find("swipe.discard")->accessibilityLabel, L10n::Button::Title::delete_());
    tap("swipe.keep");
    ASSERT_EQ(frontCard(), "p1");
    tap("swipe.discard");
    EXPECT_EQ(text("swipe.trashCount"), "1");
    auto swiped = Interaction::swipe(*Interaction::find("swipe.card"), -250, 0);
    ASSERT_TRUE(swiped) << swiped.reason;
    advance(1);
    EXPECT_EQ(stored(likedDictAssetsByMonthIdsKey), (Ids{"p2"}));
    EXPECT_EQ(stored(dislikedDictAssetsByMonthIdsKey), (Ids{"p0", "p1"}));

    // The last card opens the trash bin, which lists both discarded photos.
    ASSERT_TRUE(Interaction::find("trashBin.grid")) << Interaction::outline();
    EXPECT_TRUE(Interaction::find("p0"));
    EXPECT_TRUE(Interaction::find("p1"));
    tap("trashBin.empty");
    ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::delete_())) << Interaction::outline();
    advance(0.6);
    auto refused = Interaction::tapAlertAction("Don't Allow");
    ASSERT_TRUE(refused) << refused.reason << Interaction::outline();
    advance(2);
    // Nothing moved, nothing recorded; with no card left the flow is back on the calendar.
    for (const auto& id : {"p0", "p1", "p2"}) {
        EXPECT_TRUE(inLibrary(id)) << id;
        EXPECT_FALSE(recentlyDeleted(id)) << id;
    }
    EXPECT_TRUE(DefaultStorage::shared()->deletedHistory().empty());
    EXPECT_EQ(stored(dislikedDictAssetsByMonthIdsKey), (Ids{"p0", "p1"}));
    EXPECT_TRUE(stored(deletedDictAssetsByMonthIdsKey).empty());
    ASSERT_TRUE(Interaction::find("calendar.month.2024-03")) << Interaction::outline();
    EXPECT_FALSE(Interaction::find("trashBin.grid"));

    // Opened again, the month has nothing to swipe: its trash bin opens by itself.
    tap("calendar.month.2024-03");
    advance(1);
    ASSERT_TRUE(Interaction::find("trashBin.grid")) << Interaction::outline();
    tap("trashBin.empty");
    ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::delete_())) << Interaction::outline();
    advance(0.6);
    auto allowed = Interaction::tapAlertAction("Delete");
    ASSERT_TRUE(allowed) << allowed.reason << Interaction::outline();
    advance(3);
    ASSERT_TRUE(Interaction::find("deletedAssets.storageOptimized")) << Interaction::outline();
    ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::gotit()));
    advance(3);

    for (const auto& id : {"p0", "p1"}) {
        EXPECT_FALSE(inLibrary(id)) << id;
        EXPECT_TRUE(recentlyDeleted(id)) << id;
    }
    EXPECT_TRUE(inLibrary("p2"));
    auto history = DefaultStorage::shared()->deletedHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].assetsCount, 2);
    EXPECT_EQ(defaults->integerForKey("deletedPhotosCount"), 2);
    EXPECT_GT(defaults->floatForKey(deletedAssetsSizeCountKey), 0.0f);
    EXPECT_EQ(stored(deletedDictAssetsByMonthIdsKey), (Ids{"p0", "p1"}));
    EXPECT_TRUE(stored(dislikedDictAssetsByMonthIdsKey).empty());
    // Every photo decided: the month is finished, and the calendar says so.
    auto finished = std::dynamic_pointer_cast<ui::Label>(Interaction::find("finishedMonth.subtitle"));
    ASSERT_TRUE(finished) << Interaction::outline();
    EXPECT_EQ(finished->attributedText()->string(), "You finished March 2024 ");
    EXPECT_EQ(Interaction::outline().find("illustrationReward"), std::string::npos) << "read out by its image's name";
    tap("finishedMonth.close");
    EXPECT_FALSE(Interaction::find("finishedMonth.subtitle"));
    // The finished month's tick and cup are decoration too.
    for (const auto* image : {"icon48PxCheckDone", "icon48PxRewardOn"})
        EXPECT_EQ(Interaction::outline().find(image), std::string::npos) << image << " is read out by its name";
    EXPECT_EQ(text("calendar.rewards.value"), "1/1");
    const auto allEvents = eventNames();
    // A few kilobytes freed: to the hundredth of a gigabyte, none yet.
    EXPECT_EQ(text("calendar.cleaned.value"), "0 GB");
    sdk::ServiceLog::shared().clear();
    tap("calendar.rewards");
    tap("calendar.cleaned");
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"swipe_rewards_plate_tap", "swipe_cleaned_plate_tap"}));

    const auto events = allEvents;
    for (const auto* name : {"swipe_main_screen_view", "swipe_main_action", "swipe_trash_screen_view",
                             "confirm_deleting_alert_screen_view", "delete_tap", "swipe_done_screen_view", "swipe_done_tap"})
        EXPECT_NE(std::find(events.begin(), events.end(), name), events.end()) << name;
}

// The user stops waiting while the system still asks; the library then deletes: the deletion is
// recorded once, the deleted photos leave the trash, and no result screen follows.
TEST_F(SwipeFlowTests, ADeletionAllowedAfterTheUserStoppedWaitingIsRecordedOnce) {
    tap("calendar.month.2024-03");
    tap("swipe.discard");
    tap("swipe.keep");
    tap("swipe.discard");
    advance(1);
    tap("trashBin.empty");
    ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::delete_())) << Interaction::outline();
    advance(0.6);
    std::shared_ptr<AssetsDeletingProgressController> progress;
    for (auto shown = navigation->presentedViewController(); shown; shown = shown->presentedViewController())
        if (auto found = std::dynamic_pointer_cast<AssetsDeletingProgressController>(shown)) progress = found;
    ASSERT_TRUE(progress) << Interaction::outline();
    // Back, then Terminate on the sheet that asks, while the system's prompt is still open.
    progress->backButton->sendActions(ui::touchUpInside);
    advance(0.6);
    auto terminate = Interaction::find(ViewQuery::byText(L10n::AssetsDeleting::terminate()));
    ASSERT_TRUE(terminate) << Interaction::outline();
    std::static_pointer_cast<ui::Control>(terminate)->sendActions(ui::touchUpInside);
    advance(1);
    // The answer comes from the system, whatever is on screen now.
    auto pending = device::Device::current()->pendingPrompts();
    ASSERT_EQ(pending.size(), 1u);
    device::Device::current()->answer(pending[0].identifier, "allow");
    advance(3);
    EXPECT_FALSE(Interaction::find("deletedAssets.storageOptimized"));
    EXPECT_TRUE(recentlyDeleted("p2"));
    EXPECT_TRUE(recentlyDeleted("p0"));
    auto history = DefaultStorage::shared()->deletedHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].assetsCount, 2);
    EXPECT_EQ(defaults->integerForKey("deletedPhotosCount"), 2);
    EXPECT_EQ(stored(deletedDictAssetsByMonthIdsKey), (Ids{"p0", "p2"}));
    // The deleted photos are not handed back as still in the trash.
    EXPECT_TRUE(stored(dislikedDictAssetsByMonthIdsKey).empty());
    ASSERT_TRUE(Interaction::find("calendar.month.2024-03")) << Interaction::outline();
}

TEST_F(SwipeFlowTests, ADragDecidesOnlyPastItsThreshold) {
    struct Case {
        double dx;
        Ids kept, discarded;
    };
    // A small drag returns the card; far enough either way it flies off and decides.
    const Case cases[] = {{30, {}, {}}, {-30, {}, {}}, {250, {"p2"}, {}}, {-250, {"p2"}, {"p1"}}};
    tap("calendar.month.2024-03");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        auto card = Interaction::find("swipe.card");
        ASSERT_TRUE(card);
        auto done = Interaction::swipe(*card, c.dx, 0);
        ASSERT_TRUE(done) << done.reason;
        advance(1);
        EXPECT_EQ(stored(likedDictAssetsByMonthIdsKey), c.kept);
        EXPECT_EQ(stored(dislikedDictAssetsByMonthIdsKey), c.discarded);
    }
    // A returned card is back in its place.
    auto front = Interaction::find("swipe.card");
    EXPECT_EQ(front->frame(), Interaction::find("swipe.stack")->bounds());
    const auto events = eventNames();
    EXPECT_EQ(std::count(events.begin(), events.end(), "swipe_main_action"), 2);
}

TEST_F(SwipeFlowTests, TheSortSheetReordersTheMonths) {
    add(picture("feb", utc(2024, 2, 10), 90));
    advance(1);
    auto order = [] {
        std::vector<std::string> ids;
        for (const auto& cell : Interaction::findAll(ViewQuery::byType("SwipeCalendarCell")))
            ids.push_back(cell->accessibilityIdentifier);
        return ids;
    };
    EXPECT_EQ(order(), (std::vector<std::string>{"calendar.month.2024-03", "calendar.month.2024-02"}));
    tap("calendar.sort");
    ASSERT_TRUE(Interaction::find("sort.newest")) << Interaction::outline();
    // The ticked row reads out as selected, its tick not by its image's name.
    auto newest = Interaction::find("sort.newest");
    EXPECT_EQ(newest->accessibilityValue, "selected");
    EXPECT_EQ(Interaction::outline().find("icon24PxCheckMark"), std::string::npos) << Interaction::outline();
    // Apply takes the ticked row.
    tap("sort.oldest");
    EXPECT_EQ(Interaction::find("sort.oldest")->accessibilityValue, "selected");
    EXPECT_EQ(newest->accessibilityValue, std::nullopt);
    tap("sort.apply");
    EXPECT_FALSE(Interaction::find("sort.apply"));
    EXPECT_EQ(order(), (std::vector<std::string>{"calendar.month.2024-02", "calendar.month.2024-03"}));
    const auto events = eventNames();
    for (const auto* name : {"swipe_calendar_sort_tap", "swipe_sort_screen_view", "swipe_sort_apply_tap"})
        EXPECT_NE(std::find(events.begin(), events.end(), name), events.end()) << name;
    // The sheet opens again on the applied order.
    tap("calendar.sort");
    auto tick = [](const char* row) {
        auto view = Interaction::find(row);
        return view && !view->subviews().empty() && !view->subviews().back()->isHidden();
    };
    EXPECT_TRUE(tick("sort.oldest"));
    EXPECT_FALSE(tick("sort.newest"));
}

// The sort sheet is shown over the calendar and can be left without Apply, swiped down or by a tap on
// the dim: a row ticked meanwhile changes nothing.
TEST_F(SwipeFlowTests, TheSortSheetLeftWithoutApplyChangesNothing) {
    add(picture("feb", utc(2024, 2, 10), 90));
    advance(1);
    auto calendar = std::dynamic_pointer_cast<SwipeCalendarViewController>(navigation->topViewController());
    ASSERT_TRUE(calendar);
    auto firstMonth = [] { return Interaction::findAll(ViewQuery::byType("SwipeCalendarCell")).front()->accessibilityIdentifier; };
    auto ticked = [](const char* row) {
        auto view = std::dynamic_pointer_cast<SortCellView>(Interaction::find(row));
        return view && !view->tickIcon->isHidden();
    };
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"swiped down", [] {
             auto sheet = Interaction::find(ViewQuery::byType("CalendarSortView"));
             ASSERT_TRUE(sheet);
             auto swiped = Interaction::swipe(*sheet, 0, 300);
             ASSERT_TRUE(swiped) << swiped.reason;
         }},
        {"the dim tapped", [] {
             auto tapped = Interaction::tap("MessageDimmingArea");
             ASSERT_TRUE(tapped) << tapped.reason << Interaction::outline();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sdk::ServiceLog::shared().clear();
        tap("calendar.sort");
        auto sheet = Interaction::find(ViewQuery::byType("CalendarSortView"));
        ASSERT_TRUE(sheet) << Interaction::outline();
        EXPECT_TRUE(sheet->isDescendant(calendar->view().get())) << "shown in the calendar's context";
        tap("sort.oldest");
        EXPECT_TRUE(ticked("sort.oldest"));
        c.leave();
        advance(1);
        EXPECT_FALSE(Interaction::find("sort.apply")) << Interaction::outline();
        EXPECT_EQ(firstMonth(), "calendar.month.2024-03");
        EXPECT_EQ(calendar->viewModel->selectedSortOption.value(), SwipeCalendarSortOption::newest);
        const auto events = eventNames();
        EXPECT_EQ(std::count(events.begin(), events.end(), "swipe_sort_apply_tap"), 0);
        // The calendar takes taps again, and the sheet opens on the order in force.
        tap("calendar.sort");
        EXPECT_TRUE(ticked("sort.newest"));
        EXPECT_FALSE(ticked("sort.oldest"));
        ui::MessagePresenter::shared().hideAll();
        advance(1);
    }
}

// Shown inside the calendar, the sheet sits under the tab container the calendar hears of (its bar and
// banner over the screen's bottom edge): its last row and Apply stay clear of it and take taps.
TEST_F(SwipeFlowTests, TheSortSheetStandsClearOfTheTabContainer) {
    auto calendar = std::dynamic_pointer_cast<SwipeCalendarViewController>(navigation->topViewController());
    ASSERT_TRUE(calendar);
    const double covered = ui::Screen::main().safeAreaInsets().bottom + 108;
    calendar->bottomInsetObserver()->onNext(covered);
    auto container = ui::View::make();
    const auto screen = window->bounds();
    container->setFrame({0, screen.height() - covered, screen.width(), covered});
    window->addSubview(container);
    advance(1);
    tap("calendar.sort");
    tap("sort.maxNumberOfPhotos");
    tap("sort.apply");
    EXPECT_FALSE(Interaction::find("sort.apply"));
    EXPECT_EQ(calendar->viewModel->selectedSortOption.value(), SwipeCalendarSortOption::maxNumberOfPhotos);
}

// The calendar is pushed onto the tab's stack, not set as its only screen, and hides the bar.
TEST_F(SwipeFlowTests, TheCalendarIsPushed) {
    TearDown();
    auto first = std::make_shared<ui::ViewController>();
    navigation->setViewControllers({first}, false);
    window = ui::Window::make();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    start();
    const auto stack = navigation->viewControllers();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0], first);
    EXPECT_TRUE(std::dynamic_pointer_cast<SwipeCalendarViewController>(stack[1]));
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

TEST_F(SwipeFlowTests, TheCalendarScreensTitleSortButtonAndPlates) {
    EXPECT_EQ(text("calendar.title"), "Swipe Photos");
    auto sort = std::dynamic_pointer_cast<ui::Button>(Interaction::find("calendar.sort"));
    ASSERT_TRUE(sort);
    EXPECT_EQ(sort->title(), "Sort");
    EXPECT_EQ(text("calendar.rewards.value"), "0/1");
    EXPECT_EQ(text("calendar.cleaned.value"), "0 GB");
    // The plates' and the months' icons are decoration, not read out by their images' names.
    const auto outline = Interaction::outline();
    for (const auto* image : {"icon40PxReward", "icon40PxSwipeIcon", "icon48PxReward"})
        EXPECT_EQ(outline.find(image), std::string::npos) << image << " is read out by its name\n" << outline;
    // The engine is done: the loading indicator has stopped and left the list.
    auto loading = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(Interaction::find("calendar.loading"));
    EXPECT_TRUE(!loading || !loading->isAnimating());
    // The freed size follows the stored value, whoever writes it.
    std::thread writer([&] { storage->addDeletedAssetsSize(1.5f); });
    writer.join();
    settle();
    EXPECT_EQ(text("calendar.cleaned.value"), "1.5 GB");
}

TEST_F(SwipeFlowTests, FirstRunTipsOfTheCalendarAndTheDeck) {
    TearDown();
    storage->setIsSwipeOnboardingShown(false);
    storage->setIsCalendarSwipeOnboardingShown(false);
    window = ui::Window::make();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    coordinator = std::make_shared<SwipeCalendarCoordinator>(router);
    coordinator->start().subscribe([](const int64_t&) {}).disposed(bag);
    settle();
    auto screen = std::dynamic_pointer_cast<SwipeCalendarViewController>(navigation->topViewController());
    ASSERT_TRUE(screen);
    auto& calendar = screen->calendarView();
    const auto root = screen->view();
    auto inRoot = [&](const std::shared_ptr<ui::View>& view) { return view->convertTo(view->bounds(), root.get()); };
    auto bubbleAndPointer = [&] {
        return std::pair{inRoot(Interaction::find("swipe.tip.bubble")), inRoot(Interaction::find("swipe.tip.pointer"))};
    };
    // The sort button and the list are held first; the tip comes 300 ms later.
    EXPECT_FALSE(calendar.sortButton->isUserInteractionEnabled());
    EXPECT_FALSE(calendar.calendarTableView->isScrollEnabled());
    advance(0.25);
    EXPECT_FALSE(Interaction::find("swipe.tip"));
    advance(0.75);

    // The sort tip hangs from the sort button's bottom, its pointer 24 points inside its right edge.
    ASSERT_TRUE(Interaction::find("swipe.tip")) << Interaction::outline();
    EXPECT_TRUE(Interaction::find(ViewQuery::byText(L10n::Swipe::sortYourGalleryHereToSeeWhereYouWouldLikeToBegin())));
    EXPECT_EQ(Interaction::outline().find("illustrationTipsBulb"), std::string::npos) << "the bulb read out by its name";
    auto [sortTip, sortPointer] = bubbleAndPointer();
    EXPECT_EQ(sortPointer.size, (foundation::CGSize{20, 12}));
    EXPECT_DOUBLE_EQ(sortPointer.minY(), calendar.sortButton->frame().maxY());
    EXPECT_DOUBLE_EQ(sortTip.maxX() - sortPointer.maxX(), 24);
    tap("swipe.tip.gotIt");

    // The month tip points at a picture of the first month's card, laid over the dim.
    EXPECT_TRUE(Interaction::find(ViewQuery::byText(L10n::Swipe::selectTheMonthAndYearToOrganizeYourPhotos())));
    auto snapshot = calendar.cellSnapshotViewForTip;
    ASSERT_TRUE(snapshot);
    auto card = std::dynamic_pointer_cast<SwipeCalendarCell>(calendar.calendarTableView->cellForRow(ui::IndexPath{0, 0}));
    ASSERT_TRUE(card);
    EXPECT_EQ(snapshot->frame(), inRoot(card->fullCellStack));
    const auto& layers = root->subviews();
    const auto at = [&](const std::shared_ptr<ui::View>& view) { return std::find(layers.begin(), layers.end(), view) - layers.begin(); };
    EXPECT_GT(at(snapshot), at(Interaction::find("swipe.tip")));
    EXPECT_DOUBLE_EQ(bubbleAndPointer().second.minY(), snapshot->frame().maxY() + 8);
    EXPECT_FALSE(defaults->boolForKey(isCalendarSwipeOnboardingShownKey));
    // A tap on the pointer counts like one on the button; the picture leaves with the tip.
    tap("swipe.tip.pointer");
    EXPECT_FALSE(Interaction::find("swipe.tip"));
    EXPECT_FALSE(snapshot->superview());
    EXPECT_FALSE(calendar.cellSnapshotViewForTip);
    EXPECT_TRUE(calendar.sortButton->isUserInteractionEnabled());
    EXPECT_TRUE(calendar.calendarTableView->isScrollEnabled());
    EXPECT_TRUE(defaults->boolForKey(isCalendarSwipeOnboardingShownKey));

    // The deck: the trash-bin tip stands 8 points over the bar, pointing down at it from the left.
    tap("calendar.month.2024-03");
    ASSERT_TRUE(Interaction::find("swipe.tip")) << Interaction::outline();
    auto deck = navigation->topViewController()->view();
    auto bar = Interaction::find("swipe.trashBar");
    auto pointer = Interaction::find("swipe.tip.pointer");
    const auto trashPointer = pointer->convertTo(pointer->bounds(), deck.get());
    EXPECT_DOUBLE_EQ(trashPointer.maxY(), bar->frame().minY() - 8);
    EXPECT_DOUBLE_EQ(trashPointer.minX(), 16 + 24);
    tap("swipe.tip.gotIt");
    // Then a swipe shown each way, each over its overlay: the arrow, pointing left on the left one.
    auto front = std::dynamic_pointer_cast<SwipeCardView>(Interaction::find("swipe.card"));
    ASSERT_TRUE(front);
    auto arrow = [](const std::shared_ptr<ui::View>& overlay) {
        auto image = std::dynamic_pointer_cast<ui::ImageView>(overlay->subviews().front()->subviews().front());
        return image && image->image() && image->image()->assetName() == "icon56PxSwipeArrow" ? image->transform().a : 0.0;
    };
    EXPECT_TRUE(Interaction::find("swipe.demonstration.right")) << Interaction::outline(true);
    EXPECT_TRUE(Interaction::find(ViewQuery::byText(L10n::Swipe::swipeRightToKeep())));
    EXPECT_DOUBLE_EQ(front->leftSwipeOnboardingView->alpha(), 0);
    EXPECT_DOUBLE_EQ(arrow(front->rightSwipeOnboardingView), 1);
    EXPECT_EQ(Interaction::outline().find("icon56PxSwipeArrow"), std::string::npos) << "the arrow read out by its name";
    advance(1.5);
    EXPECT_FALSE(front->rightSwipeOnboardingView->superview());
    advance(0.5);
    EXPECT_TRUE(Interaction::find("swipe.demonstration.left"));
    EXPECT_DOUBLE_EQ(arrow(front->leftSwipeOnboardingView), -1);
    // Seen 4.3 s after the tap.
    advance(1.6);
    EXPECT_FALSE(defaults->boolForKey(isSwipeOnboardingShownKey));
    advance(0.2);
    EXPECT_TRUE(defaults->boolForKey(isSwipeOnboardingShownKey));
    // The demonstrations decide nothing.
    EXPECT_EQ(text("swipe.counter"), "0/3");
    const auto events = eventNames();
    EXPECT_EQ(std::count(events.begin(), events.end(), "swipe_onboarding_continue_tap"), 3);
}

// A tip counts every tap it takes (two reach its button in the same turn here, the second as the
// first starts to fade it), and the tips go on once: one month tip follows.
TEST_F(SwipeFlowTests, EveryTapOnATipCountsAndTheTipsGoOnOnce) {
    TearDown();
    storage->setIsCalendarSwipeOnboardingShown(false);
    window = ui::Window::make();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    start();
    auto gotIt = std::dynamic_pointer_cast<ui::Control>(Interaction::find("swipe.tip.gotIt"));
    ASSERT_TRUE(gotIt) << Interaction::outline();
    sdk::ServiceLog::shared().clear();
    gotIt->sendActions(ui::touchUpInside);
    gotIt->sendActions(ui::touchUpInside);
    advance(1);
    auto logged = [](const char* type) {
        int count = 0;
        for (const auto& call : sdk::ServiceLog::shared().calls("amplitude"))
            if (call.call == "logEvent" && call.arguments["name"] == "swipe_onboarding_continue_tap" &&
                call.arguments["eventProperties"]["type"] == type)
                ++count;
        return count;
    };
    EXPECT_EQ(logged("calendar_sort"), 2);
    EXPECT_EQ(Interaction::findAll(ViewQuery::byType("SwipeTipHolderView")).size(), 1u) << Interaction::outline();
    EXPECT_TRUE(Interaction::find(ViewQuery::byText(L10n::Swipe::selectTheMonthAndYearToOrganizeYourPhotos())));
    tap("swipe.tip.gotIt");
    EXPECT_EQ(logged("calendar_month"), 1);
    EXPECT_FALSE(Interaction::find("swipe.tip"));
    EXPECT_TRUE(defaults->boolForKey(isCalendarSwipeOnboardingShownKey));
}

// The card lies on a view that casts its shadow all round.
TEST_F(SwipeFlowTests, TheCardCastsItsShadowAllRound) {
    tap("calendar.month.2024-03");
    auto card = std::dynamic_pointer_cast<SwipeCardView>(Interaction::find("swipe.card"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->swipeView->superview(), card->shadowView);
    EXPECT_EQ(card->shadowView->frame(), card->bounds());
    const auto& shadow = *card->shadowView->layer();
    EXPECT_EQ(shadow.shadowColor, ui::Color::black());
    EXPECT_EQ(shadow.shadowOffset, (foundation::CGSize{0, 0}));
    EXPECT_DOUBLE_EQ(shadow.shadowOpacity, 0.8);
    EXPECT_DOUBLE_EQ(shadow.shadowRadius, 4);
}

// The trash bin's header: the title over the restore hint (the bulb in its own colours on a pill),
// 16 points right of the close button, also where the language reads right to left.
TEST_F(SwipeFlowTests, TheTrashBinsTitleSitsBesideItsCloseButton) {
    struct Case {
        const char* locale;
        bool rightToLeft;
    };
    struct Direction {
        ~Direction() { ui::View::setUserInterfaceLayoutDirectionRightToLeft(false); }
    } restored;
    for (const auto& c : {Case{"en_US", false}, Case{"he_IL", true}}) {
        SCOPED_TRACE(c.locale);
        TearDown();
        device.device().update([&](device::DeviceSettings& settings) { settings.locale = c.locale; });
        ui::View::setUserInterfaceLayoutDirectionRightToLeft(c.rightToLeft);
        // The engine of the changed environment lists the months again.
        AssetsFacade::shared()->allKindOfImagesFetcher()->fetch();
        settle();
        window = ui::Window::make();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        start();
        tap("calendar.month.2024-03");
        tap("swipe.discard");
        tap("swipe.openTrash");
        advance(1);
        auto close = Interaction::find("trashBin.close"), titles = Interaction::find("trashBin.titles");
        auto tip = std::dynamic_pointer_cast<StackButton>(Interaction::find("trashBin.tip"));
        ASSERT_TRUE(close && titles && tip) << Interaction::outline();
        const auto sheet = close->superview();
        const auto header = titles->convertTo(titles->bounds(), sheet.get());
        EXPECT_DOUBLE_EQ(header.minX(), close->frame().maxX() + 16);
        EXPECT_DOUBLE_EQ(header.minY(), 20);
        EXPECT_DOUBLE_EQ(header.midX(), sheet->bounds().midX());
        EXPECT_EQ(titles->subviews().back(), tip);
        EXPECT_EQ(tip->titleLabel->text(), L10n::Swipe::tapOnPhotoToRestore());
        EXPECT_EQ(tip->firstIconView->image()->assetName(), "illustrationTipsBulb");
        EXPECT_FALSE(tip->firstIconView->image()->tintColor());
        EXPECT_EQ(tip->contentView->backgroundColor(), UIColor::themed("backgroundListSmartAnalyzing"));
        EXPECT_DOUBLE_EQ(tip->contentView->layer()->cornerRadius(), 20);
        tap("trashBin.close");
    }
}

// The trash grid: three columns with 8-point gaps inside 16-point margins, filled from the left; each
// photo's corner mark reads "Restore"; a short grid still moves under a vertical drag.
TEST_F(SwipeFlowTests, TheTrashGridFillsThreeColumnsFromTheLeft) {
    const double width = (ui::Screen::main().bounds().size.width - 48) / 3;
    auto frameOf = [](const char* id) {
        auto cell = Interaction::find(id);
        return cell ? cell->frame() : foundation::CGRect{};
    };
    tap("calendar.month.2024-03");
    tap("swipe.discard");
    tap("swipe.openTrash");
    advance(1);
    ASSERT_TRUE(Interaction::find("trashBin.grid")) << Interaction::outline();
    EXPECT_EQ(frameOf("p2"), (foundation::CGRect{16, 16, width, width * 1.3}));
    auto cell = std::dynamic_pointer_cast<SwipeTrashBinPreviewCell>(Interaction::find("p2"));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->checkBoxButton->accessibilityLabel, "Restore");
    const auto outline = Interaction::outline();
    for (const auto* image : {"icon24PxRestorePhoto", "illustrationTipsBulb"})
        EXPECT_EQ(outline.find(image), std::string::npos) << image << " is read out by its name\n" << outline;

    auto grid = std::dynamic_pointer_cast<ui::CollectionView>(Interaction::find("trashBin.grid"));
    auto touch = Interaction::touchDown(*grid);
    ASSERT_TRUE(touch);
    touch->moveBy(0, 60, 6);
    EXPECT_LT(grid->contentOffset().y, 0) << "the short grid bounces";
    touch->lift();
    advance(1);
    // The emptying button's title keeps to the button, shrinking where it is too long for it (as a
    // translation can be).
    auto empty = std::dynamic_pointer_cast<ui::Button>(Interaction::find("trashBin.empty"));
    ASSERT_TRUE(empty);
    empty->setTitle("Empty the trash bin of this month for good", ui::stateNormal);
    advance(1);
    EXPECT_LT(empty->titleLabel()->actualScaleFactor(), 1);
    EXPECT_LE(empty->titleLabel()->frame().maxX(), empty->bounds().width());

    tap("trashBin.close");
    tap("swipe.discard");
    tap("swipe.openTrash");
    advance(1);
    EXPECT_EQ(frameOf("p2").minX(), 16);
    EXPECT_EQ(frameOf("p1"), (foundation::CGRect{16 + width + 8, 16, width, width * 1.3}));
}

// Cancel on the trash's question: nothing is asked of the system, nothing deleted or recorded, and
// the trash screen stays as it was.
TEST_F(SwipeFlowTests, CancellingTheEmptyingKeepsTheTrash) {
    tap("calendar.month.2024-03");
    tap("swipe.keep");
    tap("swipe.discard");
    tap("swipe.discard");
    advance(1);
    ASSERT_EQ(trashScreens(), 1) << Interaction::outline();
    sdk::ServiceLog::shared().clear();
    tap("trashBin.empty");
    ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::cancel())) << Interaction::outline();
    advance(1);
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
    EXPECT_TRUE(device::Device::current()->pendingPrompts().empty());
    EXPECT_EQ(trashScreens(), 1);
    for (auto shown = navigation->presentedViewController(); shown; shown = shown->presentedViewController())
        EXPECT_FALSE(std::dynamic_pointer_cast<AssetsDeletingProgressController>(shown));
    EXPECT_TRUE(Interaction::find("p0") && Interaction::find("p1"));
    for (const auto& id : {"p0", "p1"}) EXPECT_TRUE(inLibrary(id)) << id;
    EXPECT_TRUE(DefaultStorage::shared()->deletedHistory().empty());
    EXPECT_TRUE(stored(deletedDictAssetsByMonthIdsKey).empty());
    const auto events = eventNames();
    EXPECT_NE(std::find(events.begin(), events.end(), "cancel_tap"), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "delete_tap"), events.end());
}

TEST_F(SwipeFlowTests, SharingTheCardOnTop) {
    tap("calendar.month.2024-03");
    struct Case {
        device::PromptAnswer answer;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"cancel", {"swipe_main_share_tap", "swipe_main_share_screen_view", "swipe_main_share_close_tap"}},
        {device::PromptAnswer("complete", {{"activity", "com.example.save"}}),
         {"swipe_main_share_tap", "swipe_main_share_screen_view", "swipe_main_share_success"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.value);
        sdk::ServiceLog::shared().clear();
        tap("swipe.share");
        advance(1);
        std::shared_ptr<ui::ActivityViewController> sheet;
        for (auto shown = navigation->presentedViewController(); shown; shown = shown->presentedViewController())
            if (auto found = std::dynamic_pointer_cast<ui::ActivityViewController>(shown)) sheet = found;
        ASSERT_TRUE(sheet) << Interaction::outline();
        // One picture, and never "open in Books".
        EXPECT_EQ(sheet->activityItems().size(), 1u);
        EXPECT_EQ(sheet->excludedActivityTypes, (std::vector<std::string>{"com.apple.UIKit.activity.OpenInIBooks"}));
        auto pending = device::Device::current()->pendingPrompts();
        ASSERT_EQ(pending.size(), 1u);
        device::Device::current()->answer(pending[0].identifier, c.answer);
        advance(1);
        EXPECT_EQ(eventNames(), c.events);
    }
    nlohmann::json type;
    for (const auto& call : sdk::ServiceLog::shared().calls("amplitude"))
        if (call.call == "logEvent" && call.arguments["name"] == "swipe_main_share_success") type = call.arguments["eventProperties"]["type"];
    EXPECT_EQ(type, "com.example.save");
}

TEST_F(SwipeFlowTests, WithoutPhotoAccessTheCalendarLeadsToSettings) {
    TearDown();
    library->setAuthorization(photos::AuthorizationStatus::denied);
    window = ui::Window::make();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    start();
    // The panel's own no-access texts over its no-access picture, with its Settings button.
    auto empty = Interaction::find("calendar.empty");
    ASSERT_TRUE(empty && Interaction::isVisible(*empty)) << Interaction::outline();
    EXPECT_TRUE(Interaction::find(ViewQuery::byText(L10n::Permission::Denied::Photos::Information::title())));
    const auto before = ui::Application::shared().openedURLs().size();
    tap("calendar.settings");
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), before + 1);
}

// The header: back on the left, the counter in the middle and "Share" on the right, a capsule with
// its icon 8 points before the title; the deck and the trash bar under it, 32 points apart.
TEST_F(SwipeFlowTests, TheSwipeScreensHeaderDeckAndBar) {
    tap("calendar.month.2024-03");
    auto share = std::dynamic_pointer_cast<ui::Button>(Interaction::find("swipe.share"));
    auto back = Interaction::find("swipe.back"), counter = Interaction::find("swipe.counter");
    auto deck = Interaction::find("swipe.stack"), bar = Interaction::find("swipe.trashBar");
    ASSERT_TRUE(share && back && counter && deck && bar) << Interaction::outline();
    const auto screen = share->superview();
    const auto bounds = screen->bounds();
    const auto safe = screen->safeAreaLayoutGuide()->layoutFrame();

    ASSERT_TRUE(share->configuration());
    EXPECT_EQ(share->configuration()->cornerStyle, ui::ButtonCornerStyle::capsule);
    EXPECT_EQ(share->backgroundColor(), UIColor::darkButtonNavigationControl());
    EXPECT_EQ(share->currentTitleColor(), UIColor::darkTextPrimary());
    EXPECT_EQ(share->currentTitle(), "Share");
    EXPECT_EQ(share->titleLabel()->font(), ui::Font::systemFont(14, ui::FontWeight::medium));
    const auto frame = share->frame();
    EXPECT_DOUBLE_EQ(share->layer()->cornerRadius(), frame.height() / 2);
    const auto icon = share->imageView()->frame(), title = share->titleLabel()->frame();
    EXPECT_EQ(icon.size, (foundation::CGSize{24, 24}));
    EXPECT_DOUBLE_EQ(icon.minX(), 8);
    EXPECT_DOUBLE_EQ(title.minX() - icon.maxX(), 8);
    EXPECT_DOUBLE_EQ(frame.height(), 8 + 24 + 8);
    EXPECT_LE(title.maxX(), frame.width() - 12 + 1);

    EXPECT_DOUBLE_EQ(frame.minY(), safe.minY() + 8);
    EXPECT_DOUBLE_EQ(bounds.maxX() - frame.maxX(), 16);
    EXPECT_DOUBLE_EQ(back->frame().minX(), 16);
    EXPECT_DOUBLE_EQ(back->frame().midY(), frame.midY());
    EXPECT_DOUBLE_EQ(counter->frame().midX(), bounds.midX());
    EXPECT_DOUBLE_EQ(counter->frame().midY(), frame.midY());
    EXPECT_DOUBLE_EQ(deck->frame().minY(), frame.maxY() + 32);
    EXPECT_DOUBLE_EQ(bar->frame().minY(), deck->frame().maxY() + 32);
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), safe.maxY() - 32);
    for (const auto& view : {deck, bar}) {
        EXPECT_DOUBLE_EQ(view->frame().minX(), 16);
        EXPECT_DOUBLE_EQ(bounds.maxX() - view->frame().maxX(), 16);
    }
    // The count stands centred beside its two-line title, at its own height.
    auto count = Interaction::find("swipe.trashCount");
    auto titles = Interaction::find("swipe.trashBar.titles");
    ASSERT_TRUE(count && titles);
    EXPECT_DOUBLE_EQ(count->frame().height(), count->intrinsicContentSize().height);
    EXPECT_DOUBLE_EQ(count->frame().midY(), titles->bounds().midY());
}

// The bar: the count in bold 26-point digits of one width, and "Open Trash" with the trash icon
// tinted like its title, which looks disabled while the trash is empty but still opens it.
TEST_F(SwipeFlowTests, TheTrashBarLooksDisabledWhileEmptyButStillOpens) {
    tap("calendar.month.2024-03");
    auto button = std::dynamic_pointer_cast<StackButton>(Interaction::find("swipe.openTrash"));
    ASSERT_TRUE(button);
    auto count = std::dynamic_pointer_cast<ui::Label>(Interaction::find("swipe.trashCount"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->font(), ui::Font::monospacedDigitSystemFont(26, ui::FontWeight::bold));
    EXPECT_EQ(button->titleLabel->text(), "Open Trash");
    EXPECT_EQ(button->titleLabel->textColor(), UIColor::themed("textPrimary"));
    EXPECT_EQ(button->titleLabel->font(), ui::Font::systemFont(16, ui::FontWeight::medium));
    ASSERT_TRUE(button->firstIconView->image());
    EXPECT_EQ(button->firstIconView->image()->assetName(), "icon24PxDeleteButtonIcon");
    EXPECT_EQ(button->firstIconView->image()->tintColor(), UIColor::themed("textPrimary"));
    EXPECT_EQ(Interaction::outline().find("icon24PxDeleteButtonIcon"), std::string::npos) << "read out by its image's name";
    EXPECT_EQ(text("swipe.trashCount"), "0");
    EXPECT_DOUBLE_EQ(button->alpha(), 0.8);
    EXPECT_EQ(button->contentView->backgroundColor(), UIColor::themed("textDisableButton"));
    // Tappable at zero: the tap is logged, and an empty trash opens nothing.
    sdk::ServiceLog::shared().clear();
    tap("swipe.openTrash");
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"swipe_main_trash_tap"}));
    EXPECT_FALSE(Interaction::find("trashBin.grid"));
    tap("swipe.discard");
    EXPECT_EQ(text("swipe.trashCount"), "1");
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
    EXPECT_EQ(button->contentView->backgroundColor(), UIColor::themed("buttonBackgroundPrimaryActive"));
    tap("swipe.openTrash");
    EXPECT_TRUE(Interaction::find("trashBin.grid"));
}

// Back while the trash holds a photo: the quit sheet, and what its buttons do.
struct QuitCase {
    const char* button;
    bool leaves;
    bool trashOpens;
    const char* event;
};

class SwipeQuitSheetTests : public SwipeFlowTests, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(SwipeQuitSheetTests, Answers) {
    const auto& c = GetParam();
    tap("calendar.month.2024-03");
    tap("swipe.discard");
    sdk::ServiceLog::shared().clear();
    tap("swipe.back");
    ASSERT_TRUE(Interaction::find(c.button)) << Interaction::outline();
    tap(c.button);
    EXPECT_FALSE(Interaction::find("swipeQuit.quitHome"));
    EXPECT_EQ(Interaction::find("swipe.stack") == nullptr, c.leaves);
    EXPECT_EQ(Interaction::find("trashBin.grid") != nullptr, c.trashOpens);
    const auto events = eventNames();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "swipe_main_home_tap");
    EXPECT_NE(std::find(events.begin(), events.end(), "swipe_quit_screen_view"), events.end());
    if (c.event) EXPECT_NE(std::find(events.begin(), events.end(), c.event), events.end());
    else EXPECT_EQ(events.size(), 2u);
    // The discarded photo stays stored for a later visit.
    EXPECT_EQ(stored(dislikedDictAssetsByMonthIdsKey), (Ids{"p2"}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, SwipeQuitSheetTests,
                         ::testing::Values(QuitCase{"swipeQuit.quitHome", true, false, "swipe_quit_tap"},
                                           QuitCase{"swipeQuit.openTrash", false, true, "swipe_quit_trash_bin_tap"},
                                           QuitCase{"swipeQuit.close", false, false, nullptr}));

// The trash bar tapped while the last card still flies off: the trash opens with what it held, the
// last photo joins it as it lands, and the last card's own opening of the trash 0.1 s later opens no
// second screen. A photo restored in it stays when the rest is deleted.
TEST_F(SwipeFlowTests, OneTrashScreenAtATimeShowingTheTrashAsItIs) {
    tapTheTrashAsTheLastCardGoes();
    advance(1);
    EXPECT_EQ(trashScreens(), 1);
    EXPECT_TRUE(Interaction::find("p0")) << Interaction::outline();
    EXPECT_TRUE(Interaction::find("p1"));
    tap("p1");
    tap("trashBin.empty");
    confirmEmptying();
    EXPECT_EQ(trashScreens(), 0) << Interaction::outline();
    EXPECT_FALSE(inLibrary("p0"));
    EXPECT_TRUE(inLibrary("p1"));
    EXPECT_TRUE(stored(dislikedDictAssetsByMonthIdsKey).empty());
    EXPECT_EQ(frontCard(), "p1") << "the restored photo is to decide again";
}

// Empty Trash tapped while the last card still flies off: the photo joins the trash while the
// question is up, and the answer deletes only what the trash showed when Empty Trash was tapped.
TEST_F(SwipeFlowTests, EmptyingDeletesWhatTheTrashShowedAtTheTap) {
    tapTheTrashAsTheLastCardGoes();
    ASSERT_TRUE(Interaction::tap("trashBin.empty")) << Interaction::outline();
    advance(0.6);
    EXPECT_TRUE(Interaction::find("p0")) << "joined under the question\n" << Interaction::outline();
    confirmEmptying();
    EXPECT_FALSE(inLibrary("p1"));
    EXPECT_TRUE(inLibrary("p0"));
    EXPECT_EQ(stored(deletedDictAssetsByMonthIdsKey), (Ids{"p1"}));
    EXPECT_EQ(stored(dislikedDictAssetsByMonthIdsKey), (Ids{"p0"})) << "still in the trash";
    EXPECT_EQ(DefaultStorage::shared()->deletedHistory().at(0).assetsCount, 1);
}

// A photo of the trash that another app deletes while the trash's question is up is not deleted by the
// change: it is neither counted nor its size freed, and it leaves the trash (it is gone).
TEST_F(SwipeFlowTests, OnlyWhatTheLibraryDeletedIsCountedAndFreed) {
    tap("calendar.month.2024-03");
    for (int i = 0; i < 3; ++i) tap("swipe.discard");
    advance(1);
    ASSERT_TRUE(Interaction::find("trashBin.grid")) << Interaction::outline();
    const int64_t freedBytes = *fileSize(*library->fetchAssets({"p1"})->firstObject()) +
                               *fileSize(*library->fetchAssets({"p2"})->firstObject());
    tap("trashBin.empty");
    library->edit([](photos::LibraryEditor& editor) { editor.remove("p0"); });
    ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::delete_())) << Interaction::outline();
    advance(0.6);
    ASSERT_TRUE(Interaction::tapAlertAction("Delete")) << Interaction::outline();
    advance(3);
    auto freed = std::dynamic_pointer_cast<ui::Label>(Interaction::find("deletedAssets.storageOptimized"));
    ASSERT_TRUE(freed) << Interaction::outline();
    EXPECT_EQ(freed->text(), L10n::DeletedAssets::yourStorageOptimized(cleanAssetsSizeText(freedBytes)));
    EXPECT_FLOAT_EQ(defaults->floatForKey(deletedAssetsSizeCountKey), static_cast<float>(freedBytes) * std::ldexp(1.0f, -30));
    EXPECT_EQ(DefaultStorage::shared()->deletedHistory().at(0).assetsCount, 2);
    EXPECT_EQ(defaults->integerForKey("deletedPhotosCount"), 2);
    EXPECT_EQ(stored(deletedDictAssetsByMonthIdsKey), (Ids{"p1", "p2"}));
    ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::gotit())) << Interaction::outline();
    advance(3);
    EXPECT_TRUE(stored(dislikedDictAssetsByMonthIdsKey).empty());
}

// Back while the trash is being prepared (its photos sized off main, not yet shown), then a button
// of the quit sheet: one trash screen for Open Trash, none over the calendar for Quit Home.
struct PreparingCase {
    const char* button;
    int trashScreens;
};

class SwipeBackWhileTheTrashIsPreparedTests : public SwipeFlowTests, public ::testing::WithParamInterface<PreparingCase> {};

TEST_P(SwipeBackWhileTheTrashIsPreparedTests, LeavesOneTrashFlowOrNone) {
    const auto& c = GetParam();
    tap("calendar.month.2024-03");
    tap("swipe.discard");
    press("swipe.openTrash");
    press("swipe.back");
    advance(1);
    ASSERT_TRUE(Interaction::find(c.button)) << Interaction::outline();
    tap(c.button);
    advance(1);
    EXPECT_EQ(trashScreens(), c.trashScreens) << Interaction::outline();
    if (c.trashScreens) {
        tap("trashBin.close");
        EXPECT_EQ(trashScreens(), 0) << Interaction::outline();
        EXPECT_TRUE(Interaction::find("swipe.stack"));
    } else {
        EXPECT_TRUE(Interaction::find("calendar.month.2024-03")) << Interaction::outline();
    }
    EXPECT_EQ(stored(dislikedDictAssetsByMonthIdsKey), (Ids{"p2"}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, SwipeBackWhileTheTrashIsPreparedTests,
                         ::testing::Values(PreparingCase{"swipeQuit.openTrash", 1}, PreparingCase{"swipeQuit.quitHome", 0}),
                         [](const auto& info) { return info.param.trashScreens ? "OpenTrash" : "QuitHome"; });

TEST_F(SwipeFlowTests, BackWithAnEmptyTrashLeavesAtOnce) {
    tap("calendar.month.2024-03");
    tap("swipe.keep");
    sdk::ServiceLog::shared().clear();
    tap("swipe.back");
    EXPECT_FALSE(Interaction::find("swipeQuit.quitHome"));
    EXPECT_FALSE(Interaction::find("swipe.stack"));
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"swipe_main_home_tap", "swipe_calendar_screen_view"}));
    // The calendar shows the kept photo as progress.
    auto cell = Interaction::find("calendar.month.2024-03");
    ASSERT_TRUE(cell);
    EXPECT_TRUE(Interaction::find(ViewQuery::byText("1/3 photos")));
}

// The calendar and the month count apart on purpose: photos waiting in the trash are no progress on
// the calendar's row, while the month's counter counts every decision, the trash beside it.
TEST_F(SwipeFlowTests, TheCalendarRowLeavesOutWhatWaitsInTheTrashAndTheMonthCountsIt) {
    tap("calendar.month.2024-03");
    tap("swipe.keep");
    tap("swipe.discard");
    EXPECT_EQ(text("swipe.counter"), "2/3");
    tap("swipe.back");
    tap("swipeQuit.quitHome");
    advance(1);
    ASSERT_TRUE(Interaction::find("calendar.month.2024-03")) << Interaction::outline();
    EXPECT_TRUE(Interaction::find(ViewQuery::byText("1/3 photos"))) << Interaction::outline();
    tap("calendar.month.2024-03");
    EXPECT_EQ(text("swipe.counter"), "2/3");
    EXPECT_EQ(text("swipe.trashCount"), "1");
}

// A photo added to the library while a month's cards are up (the console's screenshots are): back on
// the calendar, its month's row shows it as every row shows its first photo, filling the picture's
// frame, cut to its round corners. Whether the photo joins a month already listed or makes a new one.
class SwipeThumbnailAfterALibraryChangeTests : public SwipeFlowTests, public ::testing::WithParamInterface<bool> {
protected:
    // A screen-shaped photo of one colour, so that the row shows where it is drawn.
    std::string tallPicture(const std::string& id, double created, std::array<uint8_t, 3> colour) {
        return add(picture(id, created, 390, 844, colour));
    }
};

TEST_P(SwipeThumbnailAfterALibraryChangeTests, TheMonthsRowShowsItsNewFirstPhotoFillingItsRoundedFrame) {
    const bool monthListed = GetParam();
    if (monthListed) {
        tallPicture("a0", utc(2024, 4, 1), {128, 128, 128});
        advance(1);
        ASSERT_TRUE(Interaction::find("calendar.month.2024-04")) << Interaction::outline();
    }
    tap("calendar.month.2024-03");
    const auto added = tallPicture("a1", utc(2024, 4, 2), {230, 40, 40});
    advance(1);
    // The change has reached the calendar under the cards.
    ASSERT_TRUE(Interaction::find("swipe.card"));
    auto calendar = std::dynamic_pointer_cast<SwipeCalendarViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(calendar);
    const auto months = calendar->viewModel->shownMonths();
    ASSERT_FALSE(months.empty());
    ASSERT_EQ(months.front()->id, "2024-04");
    ASSERT_EQ(months.front()->assetModels.front()->localIdentifier(), added);
    tap("swipe.back");
    advance(1);
    auto cell = std::dynamic_pointer_cast<SwipeCalendarCell>(Interaction::find("calendar.month.2024-04"));
    ASSERT_TRUE(cell) << Interaction::outline();
    const auto frame = cell->mainIcon->convertTo(cell->mainIcon->bounds(), window.get());
    const auto screen = render::renderScreen().image();
    const double scale = screen.width / window->bounds().width();
    auto isPhoto = [&](double x, double y) {
        const auto at = (static_cast<size_t>(std::lround((frame.minY() + y) * scale)) * static_cast<size_t>(screen.width) +
                         static_cast<size_t>(std::lround((frame.minX() + x) * scale))) * 4;
        return screen.rgba[at] > 180 && screen.rgba[at + 1] < 90 && screen.rgba[at + 2] < 90;
    };
    const double w = frame.width(), h = frame.height();
    // The new photo, from edge to edge: its middle, and each side's middle a point inside.
    for (const auto& [x, y] : {std::pair{w / 2, h / 2}, {1.0, h / 2}, {w - 1, h / 2}, {w / 2, 1.0}, {w / 2, h - 1}})
        EXPECT_TRUE(isPhoto(x, y)) << "no photo at " << x << ", " << y << " of the " << w << " x " << h << " frame";
    // Its corners cut round: a point in from each corner is the card's.
    for (const auto& [x, y] : {std::pair{1.0, 1.0}, {w - 1, 1.0}, {1.0, h - 1}, {w - 1, h - 1}})
        EXPECT_FALSE(isPhoto(x, y)) << "a square corner at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Months, SwipeThumbnailAfterALibraryChangeTests, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "JoinsAListedMonth" : "MakesANewMonth"; });

}  // namespace
}  // namespace vevizor
