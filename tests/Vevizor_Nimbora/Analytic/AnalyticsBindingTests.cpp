/*
 * Checks which analytics events get logged when a screen's view model emits. Fake view models
 * expose their streams as rx subjects, an AnalyticsService subscribes to them through a bind
 * method, and the test pushes values by hand and then reads the recorded event calls back as text
 * lines. Those calls sit in a log shared by the whole process, so the fixture empties it before a
 * test body runs. Most subjects keep nothing for late subscribers, so binding has to come before
 * pushing, except where a replaying subject is used on purpose. Expected lines stand in the order
 * of the pushes, so reordering pushes in a test means reordering its expectations.
 */
#include "Vevizor_Nimbora/Services/Analytic/AllContactsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnimationsAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnimationsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CompressingAnalitycPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ContactsBackupAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/EmailVevizorAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewCompressVideoAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewMergeContactsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewOrganizeContactsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsAnalyticPresentable.hpp"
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
#include "tests/Vevizor_Nimbora/Analytic/SliderPage.hpp"

namespace vevizor {
namespace {

using sdk::ServiceLog;

// Turns the recorded calls into lines of the form name, space, JSON properties, in the order they
// were made. The properties come out with their keys in alphabetical order, so an expected string
// must put a new property in its sorted place: "count" goes before "screen_name", "size" after it.
// The vector is built afresh on every call, so a test can call it midway and again later.
std::vector<std::string> logged() {
    std::vector<std::string> lines;
    for (const auto& call : ServiceLog::shared().calls("amplitude")) {
        // Other kinds of call recorded for the same service are skipped, so sizes and indexes in
        // the tests count events alone.
        if (call.call == "logEvent") {
            lines.push_back(call.arguments["name"].get<std::string>() + " " + call.arguments["eventProperties"].dump());
        }
    }
    return lines;
}

// Stands apart from Shown because a slider has no single showing to report: its view events come
// from the page stream instead.
struct Slider final : SliderAnalyticPresentable {
    rx::Observable<SliderEvent::Page> currentItem() const override { return page; }
    rx::Observable<rx::Unit> skipTaps() const override { return skip; }
    rx::Observable<rx::Unit> continueTaps() const override { return next; }
    rx::Observable<SlideDirection> slides() const override { return slide; }
    // Publishes without replay or initial value, so until a page is pushed a subscriber has no
    // current page. The slider test depends on that for its first two pushes.
    rx::PublishSubject<SliderEvent::Page> page;
    rx::PublishSubject<rx::Unit> skip, next;
    rx::PublishSubject<SlideDirection> slide;
};

// The screen-shown half every fake view model shares.
struct Shown : virtual AnalyticPresentable {
    // Tests push a showing through this observer, and the binding receives it through
    // viewObservable(), both ends of one subject. Shown inherits its interface virtually, which
    // lets these two overrides also serve a screen interface that shares the same virtual base.
    rx::AnyObserver<rx::Unit> onView() const override { return viewSubject.asObserver(); }
    rx::Observable<rx::Unit> viewObservable() const override { return viewSubject; }
    // Replays the latest showing to a late subscriber, so a screen shown before its binding is
    // still reported. With a buffer of one, two showings before the binding would arrive as a
    // single one.
    rx::ReplaySubject<rx::Unit> viewSubject{1};
};

struct VideoDetails final : Shown, VideoDetailsAnalyticsPresentable {
    rx::Observable<Tap> tapObservable() const override { return taps; }
    rx::PublishSubject<Tap> taps;
};

// The count is the state here and the rest are momentary requests. A test pushes a count first and
// then a tap, and the binding has to join the tap with the count in force.
struct TrashBin final : Shown, SwipeTrashBinAnalyticPresentable {
    rx::Observable<int64_t> itemCount() const override { return count; }
    rx::Observable<rx::Unit> closeTaps() const override { return close; }
    rx::Observable<rx::Unit> cellTaps() const override { return cell; }
    rx::Observable<rx::Unit> emptyTrashTaps() const override { return empty; }
    rx::Observable<rx::Unit> restoreAllTaps() const override { return restoreAll; }
    rx::Observable<rx::Unit> deleteAssetsRequests() const override { return deleteAssets; }
    rx::Observable<bool> photosDeleted() const override { return deleted; }
    // Has no value until the first push, unlike a BehaviorSubject, and then hands the latest one
    // to late subscribers: after 7 and 6, a new subscriber gets 6.
    rx::ReplaySubject<int64_t> count{1};
    rx::PublishSubject<rx::Unit> close, cell, empty, restoreAll, deleteAssets;
    rx::PublishSubject<bool> deleted;
};

// A gallery over the app's base view model, whose alert answers the binding reads.
struct Gallery final : BaseViewModel, WidgetsAnalyticPresentable {
    // The alert streams this fake needs, onAlertAction() among them, come from BaseViewModel, so
    // the selection stream is all it has to add.
    rx::Observable<WidgetDetailSelection> detailSelections() const override { return details; }
    rx::PublishSubject<WidgetDetailSelection> details;
};

// Mixes momentary taps with three streams that hold state: selecting, pin and noAccess. The
// binding's answer to a tap or an appearance depends on the latest value of those, so the order in
// which a test pushes them decides what is logged.
struct VaultGrid final : Shown, SecretStorageAnalyticPresentable {
    rx::Observable<Tap> taps() const override { return tap; }
    rx::Observable<bool> pinSet() const override { return pin; }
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
    // Starts with a value, so an item tapped before any push already counts as tapped outside
    // selection mode.
    rx::BehaviorSubject<bool> selecting{false};
    // Starts as not set, so the first lock tap can be reported without a push on this stream.
    rx::BehaviorSubject<bool> pin{false};
    rx::PublishSubject<rx::Unit> gallery, confirmed, appear, settings;
    // Starts without a value, which is how a binding can tell that access has not been refused so
    // far. Giving it an initial value would make the first appearance in the grid test look like
    // one after a refusal.
    rx::ReplaySubject<rx::Unit> noAccess{1};
    rx::PublishSubject<GalleryAlertTap> alert;
    rx::PublishSubject<SecretToolbarTap> toolbar;
    rx::PublishSubject<int64_t> added;
};

struct Pin final : Shown, PinViewModelAnalyticPresentable {
    // Fixed to the reset mode, for which the test expects the showing to be logged as
    // change_pin_screen_view.
    PINMode pinMode() const override { return PINMode::reset; }
    rx::Observable<rx::Unit> pinSavedObservable() const override { return saved; }
    rx::PublishSubject<rx::Unit> saved;
};

// Cuts each line at its first space, which is the separator logged() puts after the name, so
// "set_pin_success {}" becomes "set_pin_success". Tests use it where the sequence matters, and
// look at single lines of logged() for the properties they care about.
std::vector<std::string> names() {
    std::vector<std::string> result;
    for (const auto& line : logged()) result.push_back(line.substr(0, line.find(' ')));
    return result;
}

// Gives each test an empty log and a device whose time the test moves itself. GoogleTest builds a
// new fixture object for each test, so the clearing and the device setup are repeated every time.
class AnalyticsBindingTests : public ::testing::Test {
protected:
    // The log is a shared singleton, so lines from an earlier test would otherwise still be there.
    // Members are constructed before this body runs, so anything logged while the device was being
    // set up is cleared as well.
    AnalyticsBindingTests() { ServiceLog::shared().clear(); }
    // The manual clock keeps delayed events under the test's control: waiting is done by calling
    // advance(), not by letting real time pass.
    device::TestDevice device{device::TestDevice::Options{.manualClock = true}};
    // Moves the clock first and then runs the main loop until nothing is left to do, so that work
    // which has just become due is finished before the caller looks at the log. In the opposite
    // order the loop would run with the old time and the due work would stay pending.
    void advance(double seconds) {
        device.clock()->advance(seconds);
        foundation::RunLoop::main().runUntilIdle();
    }
};

// The showing is pushed before either service exists, so a line can appear only because the
// subject replays it. Both services subscribe to the same stream and each gets its own replay.
TEST_F(AnalyticsBindingTests, AScreenShownBeforeItsBindingIsLoggedOncePerBinding) {
    rx::ReplaySubject<rx::Unit> viewSubject(1);
    viewSubject.onNext(rx::Unit{});
    // The mapping turns a showing into the event to log, so what the service subscribes to is a
    // stream of events and not of units.
    const auto views = viewSubject.asObservable().map([](const rx::Unit&) { return AnimationsEvent::view(); });

    auto first = AnalyticsService::make();
    first->bind(views);
    // The first service stays alive here, so its line is already in the log when the second binds.
    // Two lines in total also show that the second binding did not make the first one report
    // again.
    auto second = AnalyticsService::make();
    second->bind(views);
    // The count form of the vector constructor builds two equal lines, one for each binding.
    EXPECT_EQ(logged(), (std::vector<std::string>(2, R"(animations_screen_view {"screen_name":"animations_screen"})")));
}

// Covers both generic ways to bind: bind() with a stream of one event type, and bindEvents() with
// a stream of pointers to the event base class, through which different event types can pass.
TEST_F(AnalyticsBindingTests, TapsAreNeverMergedAndBindingsEndWithTheirService) {
    rx::PublishSubject<std::string> taps;
    auto service = AnalyticsService::make();
    // Watches the service without owning it, so that the reset below can show whether anything
    // else still holds a strong reference.
    std::weak_ptr<AnalyticsService> watched = service;
    service->bind(taps.asObservable().map([](const std::string& name) { return AnimationsEvent::animationTap(name); }));
    rx::PublishSubject<std::shared_ptr<const AnalyticsEvent>> mixed;
    service->bindEvents(mixed);

    taps.onNext("dream");
    // Two equal values in a row must give two lines. A filter for repeated values in the binding
    // would drop the second tap and fail the comparison.
    taps.onNext("dream");
    mixed.onNext(std::make_shared<ExtraToolMainEvent>(ExtraToolMainEvent::widget()));
    const std::string dream = R"(animation_tap {"name":"dream","screen_name":"animations_screen"})";
    EXPECT_EQ(logged(), (std::vector<std::string>{dream, dream, R"(widgets_tap {"screen_name":"extra_tools_screen"})"}));

    // Drops the one strong reference the test holds. If a subscription captured the service
    // strongly, the weak pointer would not expire and the pushes below would still be logged.
    service.reset();
    EXPECT_TRUE(watched.expired()) << "a binding does not keep its service alive";
    taps.onNext("stars");
    mixed.onNext(std::make_shared<ExtraToolMainEvent>(ExtraToolMainEvent::view()));
    // Both subjects outlive the service, so the pushes of "stars" and the tool screen's view are
    // valid but find no subscriber. The three lines from before the reset remain the whole log.
    EXPECT_EQ(logged().size(), 3u);
}

// Follows a slider from before its first page to the end of its bindings. What is logged for a tap
// or a swipe depends on the page pushed last.
TEST_F(AnalyticsBindingTests, SliderReportsThePageOnScreenAndNothingBeforeThereIsOne) {
    Slider slider;
    auto service = AnalyticsService::make();
    // Held by pointer so that the test can destroy the bag, and with it the subscriptions, while
    // the slider and the service are still alive.
    auto bag = std::make_unique<rx::DisposeBag>();
    service->bindSliderViewModelAnalytics(slider, *bag);

    slider.slide.onNext(SlideDirection::left);
    // A swipe and a skip without a page are dropped, not saved up: the list compared after the
    // page arrives holds four lines, and neither of these two is among them.
    slider.skip.onNext(rx::Unit{});
    EXPECT_TRUE(logged().empty()) << "no page yet";

    // Pushing a page is itself the showing, so it logs a line whose name is built from the page's:
    // "two_onboarding" gives two_onboarding_screen_view.
    slider.page.onNext(std::make_shared<SliderPage>("two_onboarding"));
    slider.next.onNext(rx::Unit{});
    slider.slide.onNext(SlideDirection::right);
    // The page ends up in a different place for each event. For a continue tap it is part of the
    // event name, for a swipe it is the onboarding_item property, and for a skip it becomes the
    // screen name, two_onboarding_screen, where the other three use screen_onboarding.
    slider.skip.onNext(rx::Unit{});
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            R"(two_onboarding_screen_view {"screen_name":"screen_onboarding"})",
                            R"(two_onboarding_continue_tap {"screen_name":"screen_onboarding"})",
                            R"(swipe_onboarding {"direction":"right","onboarding_item":"two_onboarding","screen_name":"screen_onboarding"})",
                            R"(skip_onboarding_tap {"screen_name":"two_onboarding_screen"})"}));
    // The service is still alive at this point, so the silence after the next tap comes from the
    // bag alone. Whoever passes a bag decides how long these bindings last.
    bag.reset();
    slider.next.onNext(rx::Unit{});
    EXPECT_EQ(logged().size(), 4u) << "the bindings end with the bag they were given";
}

TEST_F(AnalyticsBindingTests, VideoDetailsScreen) {
    VideoDetails model;
    // Pushed ahead of the binding on purpose: the replay in Shown delivers it on subscription, so
    // the view line still comes first.
    model.onView().onNext(rx::Unit{});
    auto service = AnalyticsService::make();
    service->bindVideoDetailsAnalytics(model);
    model.taps.onNext(VideoDetails::Tap::compress);
    model.taps.onNext(VideoDetails::Tap::delete_);
    // Begins with the space that logged() writes between name and properties, so an event name can
    // be joined to it directly.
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
    // Logs nothing at once. The count of 7 is pushed after the showing and still ends up in the
    // view event, which is what the delay is for.
    model.onView().onNext(rx::Unit{});
    model.count.onNext(7);
    // The two steps enclose the delay: at 0.04 seconds the log must be empty, and after 0.01 more,
    // at 0.05, the view line must be there. Changing the settling time in the binding means
    // changing these steps too.
    advance(0.04);
    EXPECT_TRUE(logged().empty());
    advance(0.01);
    model.cell.onNext(rx::Unit{});
    // A new count logs nothing by itself. It replaces 7 as the value that the restore-all and
    // empty taps below report, while the view line keeps its 7.
    model.count.onNext(6);
    model.restoreAll.onNext(rx::Unit{});
    model.empty.onNext(rx::Unit{});
    model.deleteAssets.onNext(rx::Unit{});
    // The answer to the deletion request picks the event: false gives the don't-allow line, true
    // the delete line.
    model.deleted.onNext(false);
    model.deleted.onNext(true);
    model.close.onNext(rx::Unit{});
    const std::string plain = R"( {"screen_name":"swipe_trash_screen"})";
    // Builds a line that carries a quantity, placed before the screen name to keep the sorted key
    // order. Called with 7 for the showing and with 6 for the two bulk taps.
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
    // Uses the gallery declared above, with the alert streams of the app's base view model, since
    // the answers about adding a widget arrive there and not on a stream of the gallery's own.
    auto gallery = std::make_shared<Gallery>();
    auto service = AnalyticsService::make();
    service->bindWidgetsAnalytics(*gallery);
    gallery->onView().onNext(rx::Unit{});
    gallery->details.onNext({WidgetContentKind::clock, 3, DetailType::more});
    // Three answers go in and two events come out: ok is ignored, howToAdd gives the go tap and
    // cancel gives the cancel tap. Because ok is pushed first, an event logged for it would shift
    // the list and show up at once.
    for (const auto& action : {Action::ok(), Action::howToAdd(), Action::cancel()}) gallery->onAlertAction().onNext(action);
    EXPECT_EQ(names(), (std::vector<std::string>{"widgets_screen_view", "widgets_preview_tap", "widgets_how_to_add_go_tap",
                                                 "widgets_how_to_add_cancel_tap"}));
    // Index 1 is the preview tap, after the screen view. Only the part of its properties that
    // comes from DetailType::more is looked at, so the other properties can change without
    // touching this test.
    EXPECT_NE(logged()[1].find(R"("type":"more")"), std::string::npos) << logged()[1];
}

// Walks through the grid's state-dependent events: lock taps by PIN state, item taps by selection
// mode, appearances by photo access. The expected names stay short because several pushes must log
// nothing.
TEST_F(AnalyticsBindingTests, VaultGrid) {
    VaultGrid grid;
    auto service = AnalyticsService::make();
    service->bindSecretStorageAnalytics(grid);
    auto defaults = foundation::UserDefaults::standard();

    grid.onView().onNext(rx::Unit{});
    // The PIN state decides, not the flag in the defaults (which may be there without a PIN).
    defaults->set(foundation::Value(true), "isPinSet");
    // At this moment the stored flag says true while the pin stream still holds false. The
    // open-pin event is expected, and after true is pushed the same tap gives the close-pin event.
    grid.tap.onNext(VaultGrid::Tap::lock);
    grid.pin.onNext(true);
    grid.tap.onNext(VaultGrid::Tap::lock);
    // A cancel tap has no event here: the line after the close-pin tap is already the first item
    // selection.
    grid.tap.onNext(VaultGrid::Tap::cancel);
    grid.item.onNext({0, 0});  // not selecting: nothing
    // Entering selection mode does not bring back the item tapped before it. The two selection
    // lines belong to {1, 0} and {2, 0}, pushed after this point.
    grid.selecting.onNext(true);
    grid.item.onNext({1, 0});
    grid.item.onNext({1, 0});  // the same item again: nothing
    grid.item.onNext({2, 0});
    grid.appear.onNext(rx::Unit{});  // photo access not refused yet: nothing
    // The refusal is remembered but is not an event of its own. It is followed by two appearances,
    // and two no-access lines are expected.
    grid.noAccess.onNext(rx::Unit{});
    grid.appear.onNext(rx::Unit{});
    grid.appear.onNext(rx::Unit{});
    grid.added.onNext(4);
    EXPECT_EQ(names(), (std::vector<std::string>{"secret_storage_screen_view", "secret_folder_open_pin_tap",
                                                 "secret_folder_close_pin_tap", "select_item_secret_media_tap",
                                                 "select_item_secret_media_tap", "no_access_secret_storage_view",
                                                 "no_access_secret_storage_view", "gallery_add_media_tap"}));
    // The number of added items, 4, travels in selected_counter, and the screen named is the
    // gallery from which they were added, not the grid.
    EXPECT_EQ(logged().back(), R"(gallery_add_media_tap {"screen_name":"gallery_screen","selected_counter":4})");
}

// Binds two unrelated screens to one service and checks that their lines arrive side by side
// without mixing. The PIN events are expected with empty properties, so they carry no screen name.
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
    // The toolbar's delete tap and the later confirmation are separate events, so a deletion that
    // is confirmed gives two lines.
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
    // Local to the test, this type hides the Gallery declared earlier for widgets. It needs no
    // alerts, so Shown is enough as its base.
    struct Gallery final : Shown, AnimationsAnalyticPresentable {
        rx::Observable<std::string> animationTaps() const override { return taps; }
        rx::PublishSubject<std::string> taps;
    } gallery;
    struct Preview final : Shown, AnimationPreviewAnalyticPresentable {
        rx::Observable<rx::Unit> setAnimationTaps() const override { return set; }
        rx::PublishSubject<rx::Unit> set;
    } preview;
    // Has no Shown base: a tutorial's showings are reported page by page through pageViews(), with
    // the page name as the value.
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
    // The page name is used twice, in the event name tutorial_one_view and as the screen name. The
    // next, close and skip taps keep fixed event names and carry the page as the screen name only.
    tutorial.pages.onNext("tutorial_one");
    tutorial.next.onNext("tutorial_one");
    // A close tap is logged as back_tap, so the event name to look for differs from the stream's
    // name.
    tutorial.close.onNext("tutorial_two");
    tutorial.skip.onNext("tutorial_two");
    // Pushed last although the preview was bound before the tutorial: lines follow the order of
    // the pushes, not the order of the bind calls.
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

// Checks that a decision is logged as one event with two properties, and that the showing, the
// trash tap and the back request go out with the plain screen name.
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
    // The two decisions differ in both flags: {false, true} must be logged as mode "swipe" with
    // type "delete", and {true, false} as mode "tap" with type "keep".
    swipe.decision.onNext({false, true});
    swipe.decision.onNext({true, false});
    swipe.trash.onNext(rx::Unit{});
    // Leaving this screen is reported as swipe_main_home_tap, not as a back tap like on the
    // contact screens.
    swipe.back.onNext(rx::Unit{});
    // A bare property without braces, because the decision events need "mode" before it and "type"
    // after it to match the sorted keys.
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
    // Takes its showings from viewWillAppear() and so needs no Shown base. That subject does not
    // replay, hence the binding comes before the first appearance.
    struct Calendar final : SwipeCalendarAnalyticPresentable {
        rx::Observable<rx::Unit> viewWillAppear() const override { return appear; }
        rx::Observable<std::string> currentSortOption() const override { return sort; }
        rx::Observable<std::string> appliedSorts() const override { return applied; }
        rx::Observable<std::string> monthTaps() const override { return month; }
        rx::Observable<State> emptyStates() const override { return empty; }
        rx::Observable<rx::Unit> settingsTaps() const override { return settings; }
        rx::PublishSubject<rx::Unit> appear, settings;
        // Holds "newest" from the start, so the first appearance already has a sort to report.
        // With a plain publishing subject there would be no value to combine with that appearance.
        rx::BehaviorSubject<std::string> sort{"newest"};
        rx::PublishSubject<std::string> applied, month;
        rx::PublishSubject<State> empty;
    } calendar;
    auto service = AnalyticsService::make();
    service->bindSwipeCalendarAnalytics(calendar);
    calendar.appear.onNext(rx::Unit{});
    // Applying a sort and the sort in force are two streams. This push logs the apply tap, and the
    // next one changes what the following appearance reports without logging anything.
    calendar.applied.onNext("oldest");
    calendar.sort.onNext("oldest");
    calendar.appear.onNext(rx::Unit{});
    // Five states give two events. The first noAccess is logged, hidden is passed over, the second
    // noAccess equals the last state that counted and is dropped, noPhotos is logged, and its
    // repeat is dropped. Hidden states therefore have to be removed before repeats are compared;
    // in the other order the second noAccess would count as a change.
    for (State state : {State::noAccess, State::hidden, State::noAccess, State::noPhotos, State::noPhotos}) calendar.empty.onNext(state);
    calendar.month.onNext("2026-11");
    EXPECT_EQ(names(), (std::vector<std::string>{"swipe_calendar_screen_view", "swipe_sort_apply_tap",
                                                 "swipe_calendar_screen_view", "no_access_swipe_calendar_screen",
                                                 "no_data_swipe_calendar_screen", "swipe_calendar_month_tap"}));
    // Index 2 is the second appearance, after the first one and the apply tap.
    EXPECT_NE(logged()[2].find(R"("sort_by":"oldest")"), std::string::npos) << logged()[2];
}

using Unit = rx::PublishSubject<rx::Unit>;
// A unit carries no content, so this one constant can be pushed into any stream of units to say
// that something happened.
const rx::Unit tap{};

// The two menus report the row chosen and never its count; the merge screen splits each check-box
// state into its two events and reports a merge with the number of groups selected at the tap.
TEST_F(AnalyticsBindingTests, ContactMenusAndMergeScreen) {
    // Three screens share one service and one log here. Several of their events have the same
    // name, such as back_tap, and the screen name is what tells them apart.
    struct Organize final : Shown, NewOrganizeContactsAnalyticsPresentable {
        rx::Observable<NewOrganizeContactsOption> selectedOption() const override { return option; }
        rx::Observable<rx::Unit> back() const override { return backTaps; }
        rx::PublishSubject<NewOrganizeContactsOption> option;
        Unit backTaps;
    } organize;
    struct Duplicates final : Shown, DuplicateContactsAnalyticsPresentable {
        rx::Observable<DuplicateContactsOption> selectedOption() const override { return option; }
        rx::Observable<rx::Unit> back() const override { return backTaps; }
        rx::PublishSubject<DuplicateContactsOption> option;
        Unit backTaps;
    } duplicates;
    struct Merge final : Shown, NewMergeContactsAnalyticsPresentable {
        // The merge type chooses the screen name: phone gives duplicated_numbers here, and name
        // gives duplicated_names in the merge preview test.
        MergeContactType mergeType() const override { return MergeContactType::phone; }
        rx::Observable<rx::Unit> back() const override { return backTaps; }
        rx::Observable<bool> selectAll() const override { return all; }
        rx::Observable<bool> sectionSelected() const override { return section; }
        rx::Observable<bool> someItemSelected() const override { return item; }
        rx::Observable<rx::Unit> showSystemContactPreview() const override { return contact; }
        rx::Observable<rx::Unit> showMergePreview() const override { return preview; }
        rx::Observable<int64_t> mergeSelectionGroupCount() const override { return groups; }
        Unit backTaps, contact, preview;
        // Each stream carries the new state of its check box, true for selected. True on the
        // select-all stream gives grand_select_all_tap, false on the section stream gives
        // deselect_all_tap, and the item stream gives the select or deselect event of a single
        // contact.
        rx::PublishSubject<bool> all, section, item;
        rx::PublishSubject<int64_t> groups;
    } merge;
    auto service = AnalyticsService::make();
    service->bindNewOrganizeContactsAnalytics(organize);
    service->bindDuplicateContactsAnalytics(duplicates);
    service->bindNewMergeContactsAnalytics(merge);

    organize.onView().onNext(tap);
    // The option carries a count of 5, which must not show up: the expected backup_tap has the
    // screen name as its one property.
    organize.option.onNext({NewOrganizeContactsOption::Kind::backups, 5});
    duplicates.onView().onNext(tap);
    duplicates.option.onNext({DuplicateContactsOption::Kind::duplicatedEmails, 2});
    duplicates.backTaps.onNext(tap);
    merge.onView().onNext(tap);
    // Without a group count there is nothing to combine the tap with, so it is lost for good. It
    // is not reported later, when the counts arrive.
    merge.preview.onNext(tap);  // no selection yet: nothing
    merge.all.onNext(true);
    merge.section.onNext(false);
    merge.item.onNext(true);
    merge.item.onNext(false);
    merge.contact.onNext(tap);
    merge.groups.onNext(4);
    // Of the two counts pushed, the latest wins: the merge tap below reports 2, and neither push
    // logs a line.
    merge.groups.onNext(2);
    merge.preview.onNext(tap);
    merge.backTaps.onNext(tap);
    organize.backTaps.onNext(tap);
    const std::string numbers = R"("screen_name":"duplicated_numbers")";
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            R"(manual_contacts_screen_view {"screen_name":"manual_contacts_screen"})",
                            R"(backup_tap {"screen_name":"manual_contacts_screen"})",
                            R"(duplicates_screen_view {"screen_name":"duplicates_screen"})",
                            R"(duplicated_emails_tap {"screen_name":"duplicates_screen"})",
                            R"(back_tap {"screen_name":"duplicates_screen"})",
                            "merge_contacts_screen_view {" + numbers + "}",
                            "grand_select_all_tap {" + numbers + "}",
                            "deselect_all_tap {" + numbers + "}",
                            "select_contact_tap {" + numbers + "}",
                            "deselect_contact_tap {" + numbers + "}",
                            "contact_tap {" + numbers + "}",
                            R"(merge_selected_contacts_tap {"count":2,)" + numbers + "}",
                            "back_tap {" + numbers + "}",
                            R"(back_tap {"screen_name":"manual_contacts_screen"})"}));
}

// Leaving after a merge is no back tap; every alert is the merge question and only its "cancel"
// answers count as cancelling.
TEST_F(AnalyticsBindingTests, MergePreviewScreen) {
    // Built on BaseViewModel because the merge question and its cancel answer are read from the
    // alert streams. The system's own question and the backup proposal have streams of their own.
    struct Preview final : BaseViewModel, MergeContactPreviewAnalyticsPresentable {
        MergeContactType mergeType() const override { return MergeContactType::name; }
        rx::Observable<bool> backWithPerformedMerge() const override { return backs; }
        rx::Observable<rx::Unit> removePreviewContact() const override { return remove; }
        rx::Observable<rx::Unit> showSystemContactPreview() const override { return contact; }
        rx::Observable<rx::Unit> mergeTap() const override { return mergeTaps; }
        rx::Observable<int64_t> contactsCountAfterMerge() const override { return after; }
        rx::Observable<int64_t> mergeSelected() const override { return selected; }
        rx::Observable<rx::Unit> mergeSystemModalShown() const override { return systemModal; }
        rx::Observable<rx::Unit> mergeConfirmationOnSystemModal() const override { return allowed; }
        rx::Observable<rx::Unit> mergeDeniedOnSystemModal() const override { return denied; }
        rx::Observable<rx::Unit> showBackupProposalModal() const override { return proposal; }
        rx::Observable<bool> resultBackupProposalModal() const override { return proposalAnswer; }
        rx::PublishSubject<bool> backs, proposalAnswer;
        Unit remove, contact, mergeTaps, systemModal, allowed, denied, proposal;
        // Has a starting value of 0, so a next tap could be reported before any contact has been
        // counted. The test replaces it with 7 first, and the tap must carry that 7.
        rx::BehaviorSubject<int64_t> after{0};
        rx::PublishSubject<int64_t> selected;
    };
    auto preview = std::make_shared<Preview>();
    auto service = AnalyticsService::make();
    service->bindMergeContactPreviewAnalytics(*preview);
    preview->onView().onNext(tap);
    preview->backs.onNext(true);  // leaving after a merge: nothing
    preview->remove.onNext(tap);
    preview->contact.onNext(tap);
    preview->after.onNext(7);
    preview->mergeTaps.onNext(tap);
    preview->onAlert().onNext(Alert{});
    // The merge answer logs nothing although it carries a count; just the cancel answer gives an
    // event. The confirmed merge is reported from mergeSelected(), pushed next. Both hold 3, so it
    // is the order that proves the source: cancel_modal_tap comes before
    // merge_selected_contacts_modal_tap.
    for (const auto& answer : {Action::merge(3), Action::cancel()}) preview->onAlertAction().onNext(answer);
    preview->selected.onNext(3);
    preview->systemModal.onNext(tap);
    preview->denied.onNext(tap);
    preview->allowed.onNext(tap);
    preview->proposal.onNext(tap);
    // The answer to the proposal picks the event: false is the discard tap, true the create tap.
    preview->proposalAnswer.onNext(false);
    preview->proposalAnswer.onNext(true);
    // False means that no merge was performed, so this time leaving is reported as a back tap.
    preview->backs.onNext(false);
    EXPECT_EQ(names(), (std::vector<std::string>{
                           "merge_contacts_review_screen_view", "merged_contact_close_tap", "merged_contact_tap",
                           "merge_contacts_review_next_tap", "merge_selected_contacts_modal_view", "cancel_modal_tap",
                           "merge_selected_contacts_modal_tap", "merge_contacts_modal_view", "merge_contacts_denied",
                           "merge_contacts_allowed", "backup_contacts_modal_view", "create_backup_discard_tap",
                           "create_backup_tap", "merged_contacts_back_tap"}));
    // Indexes 3 and 6 are the two events that carry a count, from two different streams: the
    // contacts left after the merge, 7, and the confirmed selection, 3.
    EXPECT_EQ(logged()[3], R"(merge_contacts_review_next_tap {"count":7,"screen_name":"duplicated_names"})");
    EXPECT_EQ(logged()[6], R"(merge_selected_contacts_modal_tap {"count":3,"screen_name":"duplicated_names"})");
}

// Both contact lists: a delete tap reports the rows selected at that moment, and nothing before the
// first selection; the confirmed count comes from the alert answer (incomplete contacts) or from its
// own stream (all contacts).
struct ContactList : BaseViewModel, virtual ContactsListAnalyticsPresentable {
    // The list interface is a virtual base, so these overrides also answer for a more specific
    // list interface that shares it. That is why Incomplete below can be created with an empty
    // body.
    rx::Observable<rx::Unit> back() const override { return backTaps; }
    rx::Observable<bool> selectAll() const override { return all; }
    rx::Observable<bool> someItemSelected() const override { return item; }
    rx::Observable<rx::Unit> deleteTap() const override { return deletes; }
    rx::Observable<int64_t> selectedCount() const override { return selected; }
    Unit backTaps, deletes;
    rx::PublishSubject<bool> all, item;
    rx::PublishSubject<int64_t> selected;

    // Plays the same session on whichever list is bound, so the two lists can be compared. Call it
    // after binding, since the taps and counts are not replayed.
    void useList() {
        onView().onNext(tap);
        deletes.onNext(tap);  // nothing selected yet: nothing
        item.onNext(true);
        selected.onNext(1);
        all.onNext(false);
        // Zero is a count like any other. The delete tap that follows is reported with 0, while
        // the tap at the start, before any count existed, was not reported.
        selected.onNext(0);
        deletes.onNext(tap);
        // The answer that separates the two lists. For incomplete contacts it must log a confirmed
        // deletion with count 4; for all contacts it must log nothing.
        onAlertAction().onNext(Action::deleteCount(4));
        onAlertAction().onNext(Action::cancel());
        backTaps.onNext(tap);
    }
};

TEST_F(AnalyticsBindingTests, ContactLists) {
    struct Incomplete final : ContactList, NewIncompleContactsAnalyticsPresentable {};
    // Adds what the full list has beyond the shared part: its own stream of confirmed deletions
    // and the backup proposal with its answer.
    struct All final : ContactList, AllContactsAnalyticsPresentable {
        rx::Observable<int64_t> deleteContactsModalTap() const override { return confirmed; }
        rx::Observable<rx::Unit> showBackupProposalModal() const override { return proposal; }
        rx::Observable<bool> resultBackupProposalModal() const override { return answer; }
        rx::PublishSubject<int64_t> confirmed;
        Unit proposal;
        rx::PublishSubject<bool> answer;
    };
    auto incomplete = std::make_shared<Incomplete>();
    auto all = std::make_shared<All>();
    auto service = AnalyticsService::make();
    service->bindNewIncompleteContactsAnalytics(*incomplete);
    service->bindAllContactsAnalytics(*all);

    // Both lists are bound to the same service, yet only this one receives pushes, so a line with
    // the other list's screen name would mean that the bindings are crossed.
    incomplete->useList();
    const std::string screen = R"("screen_name":"incompleted_contacts_screen")";
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            "incompleted_contacts_screen_view {" + screen + "}", "select_contact_tap {" + screen + "}",
                            "deselect_all_tap {" + screen + "}", R"(delete_selected_contacts_tap {"count":0,)" + screen + "}",
                            R"(delete_selected_contacts_modal_tap {"count":4,)" + screen + "}",
                            "cancel_modal_tap {" + screen + "}", "back_tap {" + screen + "}"}));

    // Empties the log but leaves the bindings in place, so the second list is compared from its
    // first line.
    ServiceLog::shared().clear();
    all->useList();  // the alert's own count is not the all-contacts list's source
    all->proposal.onNext(tap);
    all->answer.onNext(true);
    // The deletion count for this list. It is pushed after the proposal has been answered, which
    // makes its event the last line, where the check on the count of 9 looks for it.
    all->confirmed.onNext(9);
    EXPECT_EQ(names(), (std::vector<std::string>{"all_contacts_screen_view", "select_contact_tap", "deselect_all_tap",
                                                 "delete_selected_contacts_tap", "cancel_modal_tap", "back_tap",
                                                 "backup_contacts_modal_view", "create_backup_tap",
                                                 "delete_selected_contacts_modal_tap"}));
    EXPECT_EQ(logged().back(), R"(delete_selected_contacts_modal_tap {"count":9,"screen_name":"all_contacts_screen"})");
}

// The backups list reports how many backups it lists when shown; the deletion question's appearance
// is both the delete tap and the question's view. Leaving the restore screen after a restore is no
// back tap.
TEST_F(AnalyticsBindingTests, ContactBackupScreens) {
    // The fake keeps the count as state and the rest as single signals, one for each step of
    // creating, opening or deleting a backup.
    struct Backups final : Shown, ContactsBackupAnalyticsPresentable {
        rx::Observable<int64_t> backupCount() const override { return count; }
        rx::Observable<rx::Unit> back() const override { return backTaps; }
        rx::Observable<rx::Unit> createBackup() const override { return create; }
        rx::Observable<rx::Unit> selectedBackup() const override { return select; }
        rx::Observable<rx::Unit> backupCompletionModalWasShown() const override { return completed; }
        rx::Observable<rx::Unit> backDeletionActionWasRevealed() const override { return revealed; }
        rx::Observable<rx::Unit> backDeletionModalAppeared() const override { return question; }
        rx::Observable<rx::Unit> backupDeletionConfirmationOnSystemModal() const override { return allowed; }
        rx::Observable<rx::Unit> backupDeletionDenialOnSystemModal() const override { return denied; }
        // Starts at 0, so a list shown before its backups are counted still reports a quantity.
        // The test shows the list twice to get both 0 and 3.
        rx::BehaviorSubject<int64_t> count{0};
        Unit backTaps, create, select, completed, revealed, question, allowed, denied;
    } backups;
    struct Contents final : Shown, AllBackupedContactsAnalyticsPresentable {
        rx::Observable<bool> backWithPerformedRestoration() const override { return backs; }
        rx::Observable<rx::Unit> backupRestoreTapped() const override { return restore; }
        rx::Observable<rx::Unit> showSystemRestoreBackupConfirmingModal() const override { return question; }
        rx::Observable<rx::Unit> restoreBackupConfirmationOnSystemModal() const override { return allowed; }
        rx::Observable<rx::Unit> restoreBackupDenialOnSystemModal() const override { return denied; }
        rx::Observable<rx::Unit> backupRestorationCompletionModalWasShown() const override { return restored; }
        rx::Observable<std::string> backupRestorationFailed() const override { return failed; }
        // Carries whether a restore was performed before leaving; only a false value counts as a
        // back tap.
        rx::PublishSubject<bool> backs;
        Unit restore, question, allowed, denied, restored;
        rx::PublishSubject<std::string> failed;
    } contents;
    auto service = AnalyticsService::make();
    service->bindContactsBackupAnalytics(backups);
    service->bindAllBackupedContactsAnalytics(contents);

    backups.onView().onNext(tap);
    backups.count.onNext(3);
    backups.onView().onNext(tap);
    backups.revealed.onNext(tap);
    // One push, two lines: backup_list_delete_tap with the list's screen name and then
    // backup_delete_modal_view with the question's.
    backups.question.onNext(tap);
    backups.denied.onNext(tap);
    backups.create.onNext(tap);
    backups.completed.onNext(tap);
    backups.select.onNext(tap);
    contents.onView().onNext(tap);
    contents.backs.onNext(true);  // leaving after a restore: nothing
    contents.restore.onNext(tap);
    contents.question.onNext(tap);
    contents.allowed.onNext(tap);
    contents.failed.onNext("");
    contents.restored.onNext(tap);
    contents.backs.onNext(false);
    // Asks the deletion question a second time so that the allowing answer is covered as well as
    // the denial above. The pair of lines must be repeated in full.
    backups.question.onNext(tap);
    backups.allowed.onNext(tap);
    backups.backTaps.onNext(tap);
    // Kept without braces because the showing puts a quantity in front of the screen name. The
    // three strings below it are complete property objects, since their events carry nothing else
    // except for the failed restore, which is written out.
    const std::string list = R"("screen_name":"backup_list_screen")";
    const std::string modal = R"( {"screen_name":"backup_delete_modal"})";
    const std::string contentsScreen = R"( {"screen_name":"backup_contacts_screen"})";
    const std::string restoreModal = R"( {"screen_name":"backup_restore_modal"})";
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            R"(backup_list_screen_view {"quantity":0,)" + list + "}",
                            R"(backup_list_screen_view {"quantity":3,)" + list + "}",
                            "backup_list_swipe {" + list + "}", "backup_list_delete_tap {" + list + "}",
                            "backup_delete_modal_view" + modal, "backup_delete_denied" + modal,
                            "backup_list_add_tap {" + list + "}", "backup_list_completed_modal_view {" + list + "}",
                            "backup_list_tap {" + list + "}", "backup_contacts_screen_view" + contentsScreen,
                            "backup_contacts_restore_tap" + contentsScreen, "backup_restore_modal_view" + restoreModal,
                            "backup_restore_allowed" + restoreModal,
                            R"(backup_contacts_restore_fail {"error_details":"","screen_name":"backup_contacts_screen"})",
                            "backup_contacts_restored_modal_view" + contentsScreen, "back_tap" + contentsScreen,
                            "backup_list_delete_tap {" + list + "}", "backup_delete_modal_view" + modal,
                            "backup_delete_allowed" + modal, "back_tap {" + list + "}"}));
}

// The screen's showing tells whether an account is signed in, counting an unknown flag as not; rows
// report only their final states; both sheets report every check-box value and the choices confirmed.
TEST_F(AnalyticsBindingTests, EmailVevizorScreens) {
    using Tap = EmailVevizorAnalyticsPresentable::Tap;
    using RowTap = EmailVevizorCellAnalyticsPresentable::Tap;
    using State = EmailVevizorCellAnalyticsPresentable::UnsubscribeState;
    struct Screen final : Shown, EmailVevizorAnalyticsPresentable {
        rx::Observable<bool> isUserAuthorized() const override { return authorized; }
        rx::Observable<Tap> taps() const override { return tapped; }
        rx::Observable<rx::Unit> cellUnsubscribeTaps() const override { return unsubscribe; }
        rx::Observable<bool> signInResults() const override { return signIn; }
        rx::Observable<rx::Unit> signInModalViews() const override { return signInModal; }
        // The sign-in flag has no starting value, so the screen can be shown while it is still
        // unknown. The binding has to supply a default, or that first showing would not be logged.
        rx::PublishSubject<bool> authorized, signIn;
        rx::PublishSubject<Tap> tapped;
        Unit unsubscribe, signInModal;
    } screen;
    struct Row final : EmailVevizorCellAnalyticsPresentable {
        // Inside this struct Tap is looked up in the base class first, so it means the row's own
        // tap type and not the alias for the screen's taps above. Outside the struct the row's
        // type has to be written as RowTap.
        rx::Observable<Tap> taps() const override { return tapped; }
        rx::Observable<UnsubscribeState> unsubscribeStates() const override { return states; }
        rx::PublishSubject<Tap> tapped;
        rx::PublishSubject<UnsubscribeState> states;
    } row;
    struct Confirmation final : Shown, EmailUnsubscribeConfirmationAnalyticsPresentable {
        rx::Observable<bool> isMoveEmailsToTrashSelected() const override { return trash; }
        rx::Observable<bool> isDoNotAskForConfirmationAgainSelected() const override { return noAsk; }
        rx::Observable<rx::Unit> cancelTaps() const override { return cancel; }
        rx::Observable<EmailUnsubscribeChoices> confirmedSettings() const override { return confirmed; }
        rx::PublishSubject<bool> trash, noAsk;
        Unit cancel;
        rx::PublishSubject<EmailUnsubscribeChoices> confirmed;
    } confirmation;
    struct Settings final : Shown, EmailUnsubscribeSettingsAnalyticsPresentable {
        rx::Observable<bool> isMoveEmailsToTrashSelected() const override { return trash; }
        rx::Observable<bool> isDoNotAskForConfirmationAgainSelected() const override { return noAsk; }
        rx::Observable<EmailUnsubscribeChoices> appliedSettings() const override { return applied; }
        rx::PublishSubject<bool> trash, noAsk;
        rx::PublishSubject<EmailUnsubscribeChoices> applied;
    } settings;
    auto service = AnalyticsService::make();
    service->bindEmailVevizorAnalytics(screen);
    // The row's binding takes a bag from the caller, as the slider's does, while the screen and
    // the two sheets are bound through the service alone.
    rx::DisposeBag rowBag;
    service->bindEmailVevizorCellAnalytics(row, rowBag);
    service->bindEmailUnsubscribeConfirmationAnalytics(confirmation);
    service->bindEmailUnsubscribeSettingsAnalytics(settings);

    screen.onView().onNext(tap);
    screen.tapped.onNext(Tap::googleSignIn);
    screen.signInModal.onNext(tap);
    screen.signIn.onNext(false);
    // A successful sign-in logs that access was granted but does not change the status by itself.
    // The status changes with the authorized flag, pushed next, and the second showing then says
    // "logged".
    screen.signIn.onNext(true);
    screen.authorized.onNext(true);
    screen.onView().onNext(tap);
    // A policy tap has no event: the line after the second showing is the one for the fake
    // senders.
    screen.tapped.onNext(Tap::policy);
    screen.tapped.onNext(Tap::fakeSenders);
    screen.unsubscribe.onNext(tap);
    confirmation.trash.onNext(true);
    // Ticking and unticking log the same event without the value, so two pushes give two equal
    // lines. The final choice can be read from the confirmation event instead.
    confirmation.trash.onNext(false);
    confirmation.noAsk.onNext(true);
    // The two choices are passed in order as move to trash and no confirmation, so {true, false}
    // is logged as move_to_trash true and no_confirmation false. The settings sheet below uses the
    // opposite pair, so swapped fields would be noticed.
    confirmation.confirmed.onNext({true, false});
    confirmation.cancel.onNext(tap);
    // Runs through five row states, of which failed and unsubscribed are final and give the fail
    // and success events in that order. Undo, unsubscribing and kept log nothing.
    for (State state : {State::undo, State::unsubscribing, State::failed, State::unsubscribed, State::kept}) row.states.onNext(state);
    for (RowTap rowTap : {RowTap::keep, RowTap::undo, RowTap::tryAgain}) row.tapped.onNext(rowTap);
    screen.tapped.onNext(Tap::settings);
    settings.noAsk.onNext(false);
    // Applying from the settings sheet also carries a screen name, unlike the confirmation sheet's
    // continue event.
    settings.applied.onNext({false, true});
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            R"(email_vevizor_screen_view {"status":"not_logged"})",
                            R"(sign_in_with_google_tap {"screen_name":"email_vevizor_screen"})",
                            "google_sign_in_modal_view {}", "google_sign_in_access_denied {}",
                            "google_sign_in_access_granted {}", R"(email_vevizor_screen_view {"status":"logged"})",
                            R"(fake_emails_tap {"screen_name":"email_vevizor_screen"})", "email_unsubscribe_tap {}",
                            "email_move_to_trash_tap {}", "email_move_to_trash_tap {}", "email_do_not_ask_tap {}",
                            R"(email_unsubscribe_continue_tap {"move_to_trash":true,"no_confirmation":false})",
                            "email_unsubscribe_cancel_tap {}", "email_unsubscribe_fail {}", "email_unsubscribe_success {}",
                            "email_keep_tap {}", "email_unsubscribe_undo_tap {}", "email_unsubscribe_retry_tap {}",
                            "email_vevizor_settings_tap {}", "email_do_not_ask_tap {}",
                            R"(email_settings_apply_tap {"move_to_trash":false,"no_confirmation":true,"screen_name":"email_vevizor_screen"})"}));
}

// Each settings row and what selecting it reports; the e-mail rows report as the e-mail vevizor.
TEST_F(AnalyticsBindingTests, SettingsScreen) {
    using F = SettingsField;
    using C = SettingsField::Case;
    // One stream carries all rows, so the binding has to choose the event by the field's case, and
    // the table below lists what is expected for each.
    struct Screen final : Shown, SettingsAnalyticPresentable {
        rx::Observable<SettingsField> showFieldDetail() const override { return fields; }
        rx::PublishSubject<SettingsField> fields;
    } screen;
    auto service = AnalyticsService::make();
    service->bindSettingsAnalytics(screen);
    screen.onView().onNext(tap);
    // Checked before the table is run, because the loop clears the log at every row.
    EXPECT_EQ(logged(), std::vector<std::string>{R"(settings_screen_view {"screen_name":"settings_screen"})"});

    const std::string screenName = R"({"screen_name":"settings_screen"})";
    // Pairs a row with the full line it must log. An empty string means that selecting the row
    // logs nothing, which holds for the PIN switch and for changing the PIN. A new settings row
    // needs an entry here to be covered.
    const std::vector<std::pair<SettingsField, std::string>> rows = {
        {F::usePin(true), ""},
        {F::appRow(F::App::quillet), R"(app_tap {"app_name":"quillet","screen_name":"settings_screen"})"},
        {F::logIn(false), R"(email_log_in_tap {"user_status":"settings_screen"})"},
        {F::plain(C::siri), "add_siri_tap " + screenName},
        {F::plain(C::about), "about_tap " + screenName},
        {F::plain(C::share), "share_app_tap " + screenName},
        {F::plain(C::feedback), "leave_feedback_tap " + screenName},
        {F::plain(C::rate), "rate_app_tap " + screenName},
        {F::plain(C::terms), "terms_tap " + screenName},
        {F::plain(C::billing), "billing_tap " + screenName},
        {F::plain(C::privacy), "privacy_tap " + screenName},
        {F::plain(C::changePin), ""},
        {F::plain(C::deleteAccount), "delete_account_tap " + screenName},
        {F::plain(C::logOut), R"(email_log_out_tap {"user_status":"settings_screen"})"},
    };
    for (const auto& [field, expected] : rows) {
        // Clearing before each push makes the comparison about this row alone, so one wrong row
        // does not make the rows after it fail.
        ServiceLog::shared().clear();
        screen.fields.onNext(field);
        // An empty expectation has to become an empty vector; wrapping it as it is would ask for
        // one blank line. The row's case number is added to the failure message, since all rows
        // share this one check.
        EXPECT_EQ(logged(), expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected})
            << "row " << static_cast<int>(field.fieldCase);
    }
}

// The settings screen reports its video's size, the initial mode and every later one, and each tap.
TEST_F(AnalyticsBindingTests, CompressionSettingsScreen) {
    struct Settings final : Shown, NewCompressVideoAnalyticsPresentable {
        // Larger than a 32-bit integer can hold, so a size narrowed on its way into the event
        // would change the expected 5000000000.
        int64_t videoSize() const override { return 5'000'000'000; }
        rx::Observable<CompressionMode> selectedCompressionMode() const override { return mode; }
        rx::Observable<rx::Unit> compressTaps() const override { return compress; }
        // The starting mode is delivered on subscription, which is why "medium" is logged although
        // the test does not push it.
        rx::BehaviorSubject<CompressionMode> mode{CompressionMode::medium};
        Unit compress;
    } settings;
    auto service = AnalyticsService::make();
    // Shown before the binding, so both the showing and the starting mode arrive while the service
    // subscribes. The expected order, view first and then "medium", needs the binding to subscribe
    // to the showing before the mode.
    settings.onView().onNext(tap);
    service->bindCompressVideoAnalytics(settings);
    settings.mode.onNext(CompressionMode::max);
    settings.compress.onNext(tap);
    settings.compress.onNext(tap);
    const std::string screen = R"("screen_name":"compression_settings_screen")";
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            "compression_settings_screen_view {" + screen + R"(,"size":5000000000})",
                            R"(compression_settings_ratio_select {"ratio":"medium",)" + screen + "}",
                            R"(compression_settings_ratio_select {"ratio":"max",)" + screen + "}",
                            "compression_settings_compress_tap {" + screen + "}",
                            "compression_settings_compress_tap {" + screen + "}"}));
}

// The compressing screens: the classic one reports its abort question through its alerts and an
// abort with the seconds run at that moment; the newer one through streams of its own.
TEST_F(AnalyticsBindingTests, CompressingScreens) {
    // The abort question and its answers arrive through BaseViewModel's alert streams, and the
    // running time is a separate state stream that the abort has to be joined with.
    struct Classic final : BaseViewModel, CompressingAnalitycPresentable {
        rx::Observable<rx::Unit> back() const override { return backTaps; }
        rx::Observable<double> execution() const override { return seconds; }
        Unit backTaps;
        rx::BehaviorSubject<double> seconds{0};
    };
    struct Newer final : Shown, NewCompressingVideoAnalitycPresentable {
        rx::Observable<rx::Unit> back() const override { return backTaps; }
        rx::Observable<rx::Unit> showAbortCompression() const override { return question; }
        rx::Observable<double> abortTaps() const override { return aborts; }
        rx::Observable<rx::Unit> abortCancelTaps() const override { return cancels; }
        Unit backTaps, question, cancels;
        // The tap brings its own seconds, so the newer screen keeps no running time as state.
        rx::PublishSubject<double> aborts;
    } newer;
    auto classic = std::make_shared<Classic>();
    auto service = AnalyticsService::make();
    service->bindCompressingAnalytics(*classic);
    service->bindCompressingVideoAnalytics(newer);

    classic->onView().onNext(tap);
    classic->backTaps.onNext(tap);
    classic->onAlert().onNext(Alert{});
    classic->onAlertAction().onNext(Action::cancel());
    // Sets the time that the abort below must report. The cancel answer came earlier and carries
    // no time.
    classic->seconds.onNext(12);
    classic->onAlertAction().onNext(Action::stopCompressing());
    newer.onView().onNext(tap);
    newer.backTaps.onNext(tap);
    newer.question.onNext(tap);
    newer.cancels.onNext(tap);
    newer.aborts.onNext(3.5);
    const std::string screen = R"("screen_name":"compression_magic_screen")";
    // The four lines both screens must log alike, whether the question came from an alert or from
    // a stream of its own.
    const std::vector<std::string> shared = {
        "compression_magic_screen_view {" + screen + "}", "compression_magic_back_tap {" + screen + "}",
        "compression_magic_back_modal_view {" + screen + "}", "compressing_cancel_abort_tap {" + screen + "}"};
    auto expected = shared;
    // The time is logged as text with a decimal place, so 12 seconds become "12.0" and the newer
    // screen's 3.5 stay "3.5".
    expected.push_back("compressing_abort_tap {" + screen + R"(,"time":"12.0"})");
    expected.insert(expected.end(), shared.begin(), shared.end());
    expected.push_back("compressing_abort_tap {" + screen + R"(,"time":"3.5"})");
    EXPECT_EQ(logged(), expected);
}

// The result screens: the classic one reports the save and back questions' answers it owns (not
// "don't save") and every saved video with its record; the newer one's two cancels differ by screen.
TEST_F(AnalyticsBindingTests, CompressionResultScreens) {
    using Tap = NewCompressionResultAnalyticsPresentable::Tap;
    // Reads the answers to both of its questions from the one alert stream of BaseViewModel, so
    // the kind of action is what decides which event is logged.
    struct Classic final : BaseViewModel, CompressionResultAnalitycPresentable {
        rx::Observable<rx::Unit> back() const override { return backTaps; }
        rx::Observable<rx::Unit> originalPlayTaps() const override { return original; }
        rx::Observable<rx::Unit> compressedPlayTaps() const override { return compressed; }
        rx::Observable<rx::Unit> saveTaps() const override { return save; }
        rx::Observable<CompressionVideoAnalyticResult> videoSaved() const override { return saved; }
        Unit backTaps, original, compressed, save;
        rx::PublishSubject<CompressionVideoAnalyticResult> saved;
    };
    struct Newer final : Shown, NewCompressionResultAnalyticsPresentable {
        rx::Observable<Tap> taps() const override { return tapped; }
        rx::Observable<rx::Unit> deleteModalViews() const override { return question; }
        rx::Observable<CompressionVideoAnalyticResult> videoSaved() const override { return saved; }
        rx::PublishSubject<Tap> tapped;
        Unit question;
        rx::PublishSubject<CompressionVideoAnalyticResult> saved;
    } newer;
    auto classic = std::make_shared<Classic>();
    auto service = AnalyticsService::make();
    service->bindCompressionResultAnalytics(*classic);
    // Same method name as the line above: the overload is chosen by the interface that the
    // argument implements.
    service->bindCompressionResultAnalytics(newer);

    classic->onView().onNext(tap);
    classic->original.onNext(tap);
    classic->compressed.onNext(tap);
    classic->save.onNext(tap);
    // Four answers, three events: replace, keep both and save are reported, and dontSave is passed
    // over. It stands between two reported answers, so a line logged for it would break the
    // sequence.
    for (const auto& answer : {Action::replace(), Action::keepBoth(), Action::dontSave(), Action::save()})
        classic->onAlertAction().onNext(answer);
    // The record holds 2048 and 1024 as its first two values, and 1024 / 2048 agrees with the
    // "50%" looked for below.
    classic->saved.onNext({2048, 1024, "hevc", "h264", Percent::three, 1});
    classic->backTaps.onNext(tap);
    EXPECT_EQ(names(), (std::vector<std::string>{
                           "compression_result_screen_view", "compression_result_original_play",
                           "compression_result_compressed_play", "compression_result_save", "result_save_replace_tap",
                           "result_save_keep_both_tap", "result_back_save_tap", "compressed_file_save",
                           "compression_result_back_tap"}));
    // Index 7 is compressed_file_save, after the screen view, two plays, the save tap and three
    // answers.
    EXPECT_NE(logged()[7].find(R"("ratio":"50%")"), std::string::npos) << logged()[7];

    ServiceLog::shared().clear();
    newer.onView().onNext(tap);
    // The taps come in two groups with the deletion question pushed between them, so that its view
    // line lands before the answers to it, as it would on screen.
    for (Tap t : {Tap::play, Tap::replace, Tap::keepBoth, Tap::discard, Tap::cancelDiscard}) newer.tapped.onNext(t);
    newer.question.onNext(tap);
    // Cancelling the deletion gives the same event name as cancelling a discard, cancel_tap, but
    // with the screen name confirm_deleting_alert_screen. The confirmed deletion is logged under
    // the result screen's name again.
    for (Tap t : {Tap::deleteCancel, Tap::deleteConfirmed, Tap::back}) newer.tapped.onNext(t);
    const std::string result = R"( {"screen_name":"compression_result_screen"})";
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            "compression_result_screen_view" + result, "compression_result_compressed_play" + result,
                            "result_save_replace_tap" + result, "result_save_keep_both_tap" + result,
                            "discard_tap" + result, "cancel_tap" + result,
                            "confirm_deleting_alert_screen_view" + result,
                            R"(cancel_tap {"screen_name":"confirm_deleting_alert_screen"})", "delete_tap" + result,
                            "compression_result_back_tap" + result}));
}

}  // namespace
}  // namespace vevizor
