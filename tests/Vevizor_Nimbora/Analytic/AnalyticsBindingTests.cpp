#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnimationsAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnimationsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ExtraToolMainEvent.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SecretStorageAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeTrashBinAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/WidgetsAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/VideoDetailsAnalyticsPresentable.hpp"

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {
namespace {

using sdk::ServiceLog;

std::vector<std::string> logged() {
    std::vector<std::string> lines;
    for (const auto& call : ServiceLog::shared().calls("amplitude")) {
        if (call.call == "logEvent") {
            lines.push_back(call.arguments["name"].get<std::string>() + " " + call.arguments["eventProperties"].dump());
        }
    }
    return lines;
}

struct Page final : CardSliderItemAnalyticPresentable {
    explicit Page(std::string title) : title(std::move(title)) {}
    std::string analyticTitle() const override { return title; }
    std::string screenName() const override { return "screen_onboarding"; }
    std::string title;
};

struct Slider final : SliderAnalyticPresentable {
    rx::Observable<SliderEvent::Page> currentItem() const override { return page; }
    rx::Observable<rx::Unit> skipTaps() const override { return skip; }
    rx::Observable<rx::Unit> continueTaps() const override { return next; }
    rx::Observable<SlideDirection> slides() const override { return slide; }
    rx::PublishSubject<SliderEvent::Page> page;
    rx::PublishSubject<rx::Unit> skip, next;
    rx::PublishSubject<SlideDirection> slide;
};

// The screen-shown half every fake view model shares.
struct Shown : virtual AnalyticPresentable {
    rx::AnyObserver<rx::Unit> onView() const override { return viewSubject.asObserver(); }
    rx::Observable<rx::Unit> viewObservable() const override { return viewSubject; }
    rx::ReplaySubject<rx::Unit> viewSubject{1};
};

struct VideoDetails final : Shown, VideoDetailsAnalyticsPresentable {
    rx::Observable<Tap> tapObservable() const override { return taps; }
    rx::PublishSubject<Tap> taps;
};

struct TrashBin final : Shown, SwipeTrashBinAnalyticPresentable {
    rx::Observable<int64_t> itemCount() const override { return count; }
    rx::Observable<rx::Unit> closeTaps() const override { return close; }
    rx::Observable<rx::Unit> cellTaps() const override { return cell; }
    rx::Observable<rx::Unit> emptyTrashTaps() const override { return empty; }
    rx::Observable<rx::Unit> restoreAllTaps() const override { return restoreAll; }
    rx::Observable<rx::Unit> deleteAssetsRequests() const override { return deleteAssets; }
    rx::Observable<bool> photosDeleted() const override { return deleted; }
    rx::ReplaySubject<int64_t> count{1};
    rx::PublishSubject<rx::Unit> close, cell, empty, restoreAll, deleteAssets;
    rx::PublishSubject<bool> deleted;
};

// A gallery over the app's base view model, whose alert answers the binding reads.
struct Gallery final : BaseViewModel, WidgetsAnalyticPresentable {
    rx::Observable<WidgetDetailSelection> detailSelections() const override { return details; }
    rx::PublishSubject<WidgetDetailSelection> details;
};

struct VaultGrid final : Shown, SecretStorageAnalyticPresentable {
    rx::Observable<Tap> taps() const override { return tap; }
    rx::Observable<foundation::IndexPath> selectedIndexPaths() const override { return item; }
    rx::Observable<bool> isSelecting() const override { return selecting; }
    rx::Observable<rx::Unit> galleryViews() const override { return gallery; }
    rx::Observable<GalleryAlertTap> galleryAlertTaps() const override { return alert; }
    rx::Observable<SecretToolbarTap> toolbarTaps() const override { return toolbar; }
    rx::Observable<int64_t> addedItemCounts() const override { return added; }
    rx::Observable<rx::Unit> deleteConfirmations() const override { return confirmed; }
    rx::Observable<rx::Unit> viewWillAppear() const override { return appear; }
    rx::Observable<rx::Unit> noPhotoAccess() const override { return noAccess; }
    rx::Observable<rx::Unit> permissionsSettingsTaps() const override { return settings; }
    rx::PublishSubject<Tap> tap;
    rx::PublishSubject<foundation::IndexPath> item;
    rx::BehaviorSubject<bool> selecting{false};
    rx::PublishSubject<rx::Unit> gallery, confirmed, appear, settings;
    rx::ReplaySubject<rx::Unit> noAccess{1};
    rx::PublishSubject<GalleryAlertTap> alert;
    rx::PublishSubject<SecretToolbarTap> toolbar;
    rx::PublishSubject<int64_t> added;
};

struct Pin final : Shown, PinViewModelAnalyticPresentable {
    PINMode pinMode() const override { return PINMode::reset; }
    rx::Observable<rx::Unit> pinSavedObservable() const override { return saved; }
    rx::PublishSubject<rx::Unit> saved;
};

std::vector<std::string> names() {
    std::vector<std::string> result;
    for (const auto& line : logged()) result.push_back(line.substr(0, line.find(' ')));
    return result;
}

class AnalyticsBindingTests : public ::testing::Test {
protected:
    AnalyticsBindingTests() { ServiceLog::shared().clear(); }
    device::TestDevice device{device::TestDevice::Options{.manualClock = true}};
    void advance(double seconds) {
        device.clock()->advance(seconds);
        foundation::RunLoop::main().runUntilIdle();
    }
};

TEST_F(AnalyticsBindingTests, AScreenShownBeforeItsBindingIsLoggedOncePerBinding) {
    rx::ReplaySubject<rx::Unit> viewSubject(1);
    viewSubject.onNext(rx::Unit{});
    const auto views = viewSubject.asObservable().map([](const rx::Unit&) { return AnimationsEvent::view(); });

    auto first = AnalyticsService::make();
    first->bind(views);
    auto second = AnalyticsService::make();
    second->bind(views);
    EXPECT_EQ(logged(), (std::vector<std::string>(2, R"(animations_screen_view {"screen_name":"animations_screen"})")));
}

TEST_F(AnalyticsBindingTests, TapsAreNeverMergedAndBindingsEndWithTheirService) {
    rx::PublishSubject<std::string> taps;
    auto service = AnalyticsService::make();
    std::weak_ptr<AnalyticsService> watched = service;
    service->bind(taps.asObservable().map([](const std::string& name) { return AnimationsEvent::animationTap(name); }));
    rx::PublishSubject<std::shared_ptr<const AnalyticsEvent>> mixed;
    service->bindEvents(mixed);

    taps.onNext("dream");
    taps.onNext("dream");
    mixed.onNext(std::make_shared<ExtraToolMainEvent>(ExtraToolMainEvent::widget()));
    const std::string dream = R"(animation_tap {"name":"dream","screen_name":"animations_screen"})";
    EXPECT_EQ(logged(), (std::vector<std::string>{dream, dream, R"(widgets_tap {"screen_name":"extra_tools_screen"})"}));

    service.reset();
    EXPECT_TRUE(watched.expired()) << "a binding does not keep its service alive";
    taps.onNext("stars");
    mixed.onNext(std::make_shared<ExtraToolMainEvent>(ExtraToolMainEvent::view()));
    EXPECT_EQ(logged().size(), 3u);
}

TEST_F(AnalyticsBindingTests, SliderReportsThePageOnScreenAndNothingBeforeThereIsOne) {
    Slider slider;
    auto service = AnalyticsService::make();
    service->bindSliderAnalytics(slider);

    slider.slide.onNext(SlideDirection::left);
    slider.skip.onNext(rx::Unit{});
    EXPECT_TRUE(logged().empty()) << "no page yet";

    slider.page.onNext(std::make_shared<Page>("two_onboarding"));
    slider.next.onNext(rx::Unit{});
    slider.slide.onNext(SlideDirection::right);
    slider.skip.onNext(rx::Unit{});
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            R"(two_onboarding_screen_view {"screen_name":"screen_onboarding"})",
                            R"(two_onboarding_continue_tap {"screen_name":"screen_onboarding"})",
                            R"(swipe_onboarding {"direction":"right","onboarding_item":"two_onboarding","screen_name":"screen_onboarding"})",
                            R"(skip_onboarding_tap {"screen_name":"two_onboarding_screen"})"}));
}

TEST_F(AnalyticsBindingTests, VideoDetailsScreen) {
    VideoDetails model;
    model.onView().onNext(rx::Unit{});
    auto service = AnalyticsService::make();
    service->bindVideoDetailsAnalytics(model);
    model.taps.onNext(VideoDetails::Tap::compress);
    model.taps.onNext(VideoDetails::Tap::delete_);
    const std::string screen = R"( {"screen_name":"video_preview_screen"})";
    EXPECT_EQ(logged(), (std::vector<std::string>{"video_preview_screen_view" + screen, "compress_video_tap" + screen,
                                                  "delete_video_tap" + screen}));
}

// The trash bin's showing is reported once its grid has settled, with the photos then in it; the
// bulk taps carry the latest count.
TEST_F(AnalyticsBindingTests, SwipeTrashBinScreen) {
    TrashBin model;
    auto service = AnalyticsService::make();
    service->bindSwipeTrashBinAnalytics(model);
    model.onView().onNext(rx::Unit{});
    model.count.onNext(7);
    advance(0.04);
    EXPECT_TRUE(logged().empty());
    advance(0.01);
    model.cell.onNext(rx::Unit{});
    model.count.onNext(6);
    model.restoreAll.onNext(rx::Unit{});
    model.empty.onNext(rx::Unit{});
    model.deleteAssets.onNext(rx::Unit{});
    model.deleted.onNext(false);
    model.deleted.onNext(true);
    model.close.onNext(rx::Unit{});
    const std::string plain = R"( {"screen_name":"swipe_trash_screen"})";
    auto counted = [](const std::string& name, int n) {
        return name + R"( {"quantity":)" + std::to_string(n) + R"(,"screen_name":"swipe_trash_screen"})";
    };
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            counted("swipe_trash_screen_view", 7), "swipe_trash_restore_photo_tap" + plain,
                            counted("swipe_trash_restore_all_tap", 6), counted("swipe_trash_empty_tap", 6),
                            "deleted_photos_screen_view" + plain, "dont_allow_delete_photo_allert_tap" + plain,
                            "delete_photo_allert_tap" + plain, "swipe_trash_close_tap" + plain}));
}

// The gallery's "how to add" answers are told apart by their action; other answers log nothing.
TEST_F(AnalyticsBindingTests, WidgetsGallery) {
    auto gallery = std::make_shared<Gallery>();
    auto service = AnalyticsService::make();
    service->bindWidgetsAnalytics(*gallery);
    gallery->onView().onNext(rx::Unit{});
    gallery->details.onNext({WidgetContentKind::clock, 3, DetailType::more});
    for (const auto& action : {Action::ok(), Action::howToAdd(), Action::cancel()}) gallery->onAlertAction().onNext(action);
    EXPECT_EQ(names(), (std::vector<std::string>{"widgets_screen_view", "widgets_preview_tap", "widgets_how_to_add_go_tap",
                                                 "widgets_how_to_add_cancel_tap"}));
    EXPECT_NE(logged()[1].find(R"("type":"more")"), std::string::npos) << logged()[1];
}

TEST_F(AnalyticsBindingTests, VaultGrid) {
    VaultGrid grid;
    auto service = AnalyticsService::make();
    service->bindSecretStorageAnalytics(grid);
    auto defaults = foundation::UserDefaults::standard();

    grid.onView().onNext(rx::Unit{});
    grid.tap.onNext(VaultGrid::Tap::lock);
    defaults->set(foundation::Value(true), "isPinSet");
    grid.tap.onNext(VaultGrid::Tap::lock);
    grid.tap.onNext(VaultGrid::Tap::cancel);
    grid.item.onNext({0, 0});  // not selecting: nothing
    grid.selecting.onNext(true);
    grid.item.onNext({1, 0});
    grid.item.onNext({1, 0});  // the same item again: nothing
    grid.item.onNext({2, 0});
    grid.appear.onNext(rx::Unit{});  // photo access not refused yet: nothing
    grid.noAccess.onNext(rx::Unit{});
    grid.appear.onNext(rx::Unit{});
    grid.appear.onNext(rx::Unit{});
    grid.added.onNext(4);
    EXPECT_EQ(names(), (std::vector<std::string>{"secret_storage_screen_view", "secret_folder_open_pin_tap",
                                                 "secret_folder_close_pin_tap", "select_item_secret_media_tap",
                                                 "select_item_secret_media_tap", "no_access_secret_storage_view",
                                                 "no_access_secret_storage_view", "gallery_add_media_tap"}));
    EXPECT_EQ(logged().back(), R"(gallery_add_media_tap {"screen_name":"gallery_screen","selected_counter":4})");
}

TEST_F(AnalyticsBindingTests, VaultPreviewAndPinScreen) {
    struct Preview final : Shown, SecretAssetPreviewAnalyticPresentable {
        rx::Observable<SecretToolbarTap> toolbarTaps() const override { return toolbar; }
        rx::Observable<rx::Unit> deleteConfirmations() const override { return confirmed; }
        rx::PublishSubject<SecretToolbarTap> toolbar;
        rx::PublishSubject<rx::Unit> confirmed;
    } preview;
    Pin pin;
    auto service = AnalyticsService::make();
    service->bindSecretAssetPreviewAnalytics(preview);
    service->bindPinAnalytics(pin);
    preview.onView().onNext(rx::Unit{});
    preview.toolbar.onNext(SecretToolbarTap::delete_);
    preview.confirmed.onNext(rx::Unit{});
    pin.onView().onNext(rx::Unit{});
    pin.saved.onNext(rx::Unit{});
    const std::string screen = R"( {"screen_name":"secret_storage_preview_screen"})";
    EXPECT_EQ(logged(), (std::vector<std::string>{"secret_storage_preview_screen_view" + screen,
                                                  "dalete_secret_media_tap" + screen,
                                                  "confirm_delete_secret_media_tap" + screen,
                                                  "change_pin_screen_view {}", "set_pin_success {}"}));
}

// The charging-animations gallery, preview and tutorial; tutorial events name the page they concern.
TEST_F(AnalyticsBindingTests, ChargingAnimationScreens) {
    struct Gallery final : Shown, AnimationsAnalyticPresentable {
        rx::Observable<std::string> animationTaps() const override { return taps; }
        rx::PublishSubject<std::string> taps;
    } gallery;
    struct Preview final : Shown, AnimationPreviewAnalyticPresentable {
        rx::Observable<rx::Unit> setAnimationTaps() const override { return set; }
        rx::PublishSubject<rx::Unit> set;
    } preview;
    struct Tutorial final : AnimationTutorialAnalyticPresentable {
        rx::Observable<std::string> pageViews() const override { return pages; }
        rx::Observable<std::string> nextTaps() const override { return next; }
        rx::Observable<std::string> closeTaps() const override { return close; }
        rx::Observable<std::string> skipTaps() const override { return skip; }
        rx::PublishSubject<std::string> pages, next, close, skip;
    } tutorial;
    auto service = AnalyticsService::make();
    service->bindAnimationsAnalytics(gallery);
    service->bindAnimationPreviewAnalytics(preview);
    service->bindAnimationTutorialAnalytics(tutorial);
    gallery.onView().onNext(rx::Unit{});
    gallery.taps.onNext("Neon");
    preview.onView().onNext(rx::Unit{});
    tutorial.pages.onNext("tutorial_one");
    tutorial.next.onNext("tutorial_one");
    tutorial.close.onNext("tutorial_two");
    tutorial.skip.onNext("tutorial_two");
    preview.set.onNext(rx::Unit{});
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            R"(animations_screen_view {"screen_name":"animations_screen"})",
                            R"(animation_tap {"name":"Neon","screen_name":"animations_screen"})",
                            R"(animation_preview_view {"screen_name":"animation_preview"})",
                            R"(tutorial_one_view {"screen_name":"tutorial_one"})",
                            R"(next_tap {"screen_name":"tutorial_one"})",
                            R"(back_tap {"screen_name":"tutorial_two"})",
                            R"(skip_tap {"screen_name":"tutorial_two"})",
                            R"(set_animation_tap {"screen_name":"animation_preview"})"}));
}

TEST_F(AnalyticsBindingTests, SwipeScreen) {
    struct Swipe final : Shown, SwipeAnalyticPresentable {
        rx::Observable<rx::Unit> backRequests() const override { return back; }
        rx::Observable<rx::Unit> trashBinTaps() const override { return trash; }
        rx::Observable<SwipeDecision> decisions() const override { return decision; }
        rx::PublishSubject<rx::Unit> back, trash;
        rx::PublishSubject<SwipeDecision> decision;
    } swipe;
    auto service = AnalyticsService::make();
    service->bindSwipeMainAnalytics(swipe);
    swipe.onView().onNext(rx::Unit{});
    swipe.decision.onNext({false, true});
    swipe.decision.onNext({true, false});
    swipe.trash.onNext(rx::Unit{});
    swipe.back.onNext(rx::Unit{});
    const std::string screen = R"("screen_name":"swipe_main_screen")";
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            "swipe_main_screen_view {" + screen + "}",
                            R"(swipe_main_action {"mode":"swipe",)" + screen + R"(,"type":"delete"})",
                            R"(swipe_main_action {"mode":"tap",)" + screen + R"(,"type":"keep"})",
                            "swipe_main_trash_tap {" + screen + "}", "swipe_main_home_tap {" + screen + "}"}));
}

// The calendar reports the sort in force at each appearance, and an empty state only when it changes
// to another one: hiding in between does not count.
TEST_F(AnalyticsBindingTests, SwipeCalendarScreen) {
    using State = SwipeCalendarEmptyState;
    struct Calendar final : SwipeCalendarAnalyticPresentable {
        rx::Observable<rx::Unit> viewWillAppear() const override { return appear; }
        rx::Observable<std::string> currentSortOption() const override { return sort; }
        rx::Observable<std::string> appliedSorts() const override { return applied; }
        rx::Observable<std::string> monthTaps() const override { return month; }
        rx::Observable<State> emptyStates() const override { return empty; }
        rx::Observable<rx::Unit> settingsTaps() const override { return settings; }
        rx::PublishSubject<rx::Unit> appear, settings;
        rx::BehaviorSubject<std::string> sort{"newest"};
        rx::PublishSubject<std::string> applied, month;
        rx::PublishSubject<State> empty;
    } calendar;
    auto service = AnalyticsService::make();
    service->bindSwipeCalendarAnalytics(calendar);
    calendar.appear.onNext(rx::Unit{});
    calendar.applied.onNext("oldest");
    calendar.sort.onNext("oldest");
    calendar.appear.onNext(rx::Unit{});
    for (State state : {State::noAccess, State::hidden, State::noAccess, State::noPhotos, State::noPhotos}) calendar.empty.onNext(state);
    calendar.month.onNext("2026-11");
    EXPECT_EQ(names(), (std::vector<std::string>{"swipe_calendar_screen_view", "swipe_sort_apply_tap",
                                                 "swipe_calendar_screen_view", "no_access_swipe_calendar_screen",
                                                 "no_data_swipe_calendar_screen", "swipe_calendar_month_tap"}));
    EXPECT_NE(logged()[2].find(R"("sort_by":"oldest")"), std::string::npos) << logged()[2];
}

}  // namespace
}  // namespace vevizor
