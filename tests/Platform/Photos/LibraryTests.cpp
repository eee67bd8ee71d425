/*
 * Drives the photo library through its public calls on a simulated device: fetching, change
 * notifications, deletion with consent, access rights, resource sizes and change requests. A test
 * typically fills a LibraryFixture, acts, turns the main run loop until background work has
 * reported, and then compares identifiers and the files on disk. Several tests open a second
 * Library on the same folder to see what was really stored. Interrupted work is produced either by
 * a fault hook that stops the library inside the test process or by a child process that is
 * killed, and the next open has to put things right.
 */
#include <gtest/gtest.h>

#include "Platform/Device/PromptAlert.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Photos/ChangeRequest.hpp"
#include "ImageFixtures.hpp"
#include "PhotosTestSupport.hpp"
#include "tests/Support/ChildProcess.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace photos {
namespace {

using testing::filesBelow;
using testing::LibraryFixture;
using testing::RecordingObserver;
namespace S = AssetMediaSubtype;
namespace fs = std::filesystem;
using Ids = std::vector<std::string>;

// The date is in seconds after the start of 2001, so small numbers are enough to give assets a
// known order.
TestAsset image(std::string id, double created, int64_t subtypes = 0) {
    TestAsset a;
    a.record.localIdentifier = std::move(id);
    a.record.mediaType = AssetMediaType::image;
    a.record.mediaSubtypes = subtypes;
    a.record.creationDate = foundation::Date(created);
    return a;
}

// Starts as an image and then changes the type, so the identifier and date are set in one place
// and the subtypes stay 0.
TestAsset video(std::string id, double created, double duration) {
    TestAsset a = image(std::move(id), created);
    a.record.mediaType = AssetMediaType::video;
    a.record.duration = duration;
    return a;
}

// The cleaning categories, as the app asks for them.
std::shared_ptr<FetchResult> fetchCategory(Library& library, const std::string& category) {
    FetchOptions options;
    // Newest first. The videos branch below replaces this with longest first.
    options.sortDescriptors = {SortDescriptor("creationDate", false)};
    if (category == "screenshots") {
        options.predicate = Predicate::format("burstIdentifier == nil && mediaType == %d && mediaSubtype == %d",
                                              {int64_t{1}, int64_t{4}});
    } else if (category == "other") {
        // An asset passes only if all four clauses are false. In the sample, p1 and p2 remain: s1
        // and s2 fall out by subtype, v1 and v2 by media type.
        options.predicate = Predicate::format(
            "NOT (((mediaSubtype & %d) != 0) || ((mediaSubtype & %d) != 0) || (burstIdentifier != nil) || (mediaType == %d))",
            {int64_t{8}, int64_t{4}, int64_t{2}});
    } else if (category == "videos") {
        options.sortDescriptors = {SortDescriptor("duration", false)};
        return library.fetchAssets(AssetMediaType::video, &options);
    } else if (category == "images") {
        return library.fetchAssets(AssetMediaType::image, &options);
    }
    // A name that matches no branch, such as "all", arrives here without a predicate and gets
    // every visible asset by date.
    return library.fetchAssets(&options);
}

// p1 s1 p2 v1 s2 v2 in library order: photos, screenshots and videos with dates and durations.
void addSample(LibraryFixture& f) {
    // Dates do not follow the order of adding: newest first gives s2 p2 s1 p1 v2 v1. A result in
    // library order can therefore be told from a sorted one.
    for (auto asset : {image("p1", 100), image("s1", 200, S::photoScreenshot), image("p2", 300), video("v1", 50, 10),
                       image("s2", 400, S::photoScreenshot), video("v2", 60, 30)})
        f.add(asset);
}

// Each case gets a fresh library, takes one fetch per category, makes one edit, and then asks the
// single change it produced for its details against each earlier fetch. The same edit can be a
// removal for one fetch, an insertion for another and nothing for a third.
TEST(ChangeDetailsTests, DeleteInsertAndEditAgainstSeveralFetches) {
    struct Expectation {
        const char* category;
        // When false, the change must give no details at all for that fetch, and the lists after
        // it are not looked at.
        bool touched;
        Ids removed, inserted, changed;
        Ids after;
    };
    struct Case {
        const char* name;
        std::function<void(Library&)> mutate;
        std::vector<Expectation> expectations;
    };
    // The expected order follows each category's sort. The new v3 lasts 20 seconds, so it lands
    // between v2 with 30 and v1 with 10, although its date is later than both.
    const std::vector<Case> cases = {
        {"delete a screenshot",
         [](Library& l) { l.edit([](LibraryEditor& e) { e.remove("s1"); }); },
         {{"screenshots", true, {"s1"}, {}, {}, {"s2"}},
          {"images", true, {"s1"}, {}, {}, {"s2", "p2", "p1"}},
          {"videos", false},
          {"other", false}}},
        {"insert a video between the others",
         [](Library& l) { l.edit([](LibraryEditor& e) { e.add(video("v3", 70, 20)); }); },
         {{"videos", true, {}, {"v3"}, {}, {"v2", "v3", "v1"}}, {"images", false}, {"screenshots", false}}},
        {"favourite a plain photo",
         [](Library& l) { l.edit([](LibraryEditor& e) { e.update("p1", [](AssetRecord& r) { r.favorite = true; }); }); },
         {{"other", true, {}, {}, {"p1"}, {"p2", "p1"}}, {"screenshots", false}, {"videos", false}}},
        {"a photo becomes a screenshot",
         [](Library& l) {
             // Changing the subtype moves p2 from one category to another, so it counts as removed
             // in "other" and inserted in "screenshots", and as changed in neither. Its date of
             // 300 puts it between s2 at 400 and s1 at 200.
             l.edit([](LibraryEditor& e) { e.update("p2", [](AssetRecord& r) { r.mediaSubtypes = S::photoScreenshot; }); });
         },
         {{"other", true, {"p2"}, {}, {}, {"p1"}}, {"screenshots", true, {}, {"p2"}, {}, {"s2", "p2", "s1"}}}},
        {"hiding removes from every fetch",
         [](Library& l) { l.edit([](LibraryEditor& e) { e.update("v2", [](AssetRecord& r) { r.hidden = true; }); }); },
         {{"videos", true, {"v2"}, {}, {}, {"v1"}}, {"all", true, {"v2"}, {}, {}, {"s2", "p2", "s1", "p1", "v1"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryFixture fresh;
        addSample(fresh);
        auto observer = std::make_shared<RecordingObserver>();
        fresh.library->registerChangeObserver(observer);
        std::map<std::string, std::shared_ptr<FetchResult>> before;
        // These have to be fetched before the edit, since the details describe the way from this
        // result to the one after it.
        for (const auto& e : c.expectations) before[e.category] = fetchCategory(*fresh.library, e.category);
        c.mutate(*fresh.library);
        // Observers are called on another thread, so the test waits here. Stopping on failure also
        // protects the read of changes[0] below.
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return observer->count() == 1; }));
        auto change = observer->changes[0];
        for (const auto& e : c.expectations) {
            SCOPED_TRACE(e.category);
            auto details = change->changeDetails(before[e.category]);
            // An untouched fetch yields a null pointer, not empty details, so callers have to
            // check before using it.
            ASSERT_EQ(details != nullptr, e.touched);
            if (!details) continue;
            // The helper that lists identifiers takes a fetch result, so the plain object lists
            // are wrapped in one.
            EXPECT_EQ(fresh.ids(std::make_shared<FetchResult>(details->removedObjects(), std::nullopt)), e.removed);
            EXPECT_EQ(fresh.ids(std::make_shared<FetchResult>(details->insertedObjects(), std::nullopt)), e.inserted);
            EXPECT_EQ(fresh.ids(std::make_shared<FetchResult>(details->changedObjects(), std::nullopt)), e.changed);
            EXPECT_EQ(fresh.ids(details->fetchResultAfterChanges()), e.after);
            // The after result is what a new fetch gives.
            EXPECT_EQ(fresh.ids(details->fetchResultAfterChanges()), fresh.ids(fetchCategory(*fresh.library, e.category)));
            // Indexes point at the objects they name.
            for (size_t i = 0; i < details->removedIndexes().size(); ++i)
                EXPECT_EQ(before[e.category]->objectAt(details->removedIndexes()[i])->localIdentifier(), e.removed[i]);
        }
    }
}

// One observer is registered twice and another is released straight after registering. Two edits
// must then bring exactly two calls: a second entry for the same observer would make it four.
TEST(ChangeDetailsTests, ObserversAreWeakIdempotentAndCalledOffMain) {
    LibraryFixture f;
    addSample(f);
    auto kept = std::make_shared<RecordingObserver>();
    auto released = std::make_shared<RecordingObserver>();
    f.library->registerChangeObserver(kept);
    f.library->registerChangeObserver(kept);
    f.library->registerChangeObserver(released);
    // A weak pointer watches the observer without owning it, so it expires on the reset below only
    // if the library holds no strong reference.
    std::weak_ptr<RecordingObserver> weak = released;
    released.reset();
    EXPECT_TRUE(weak.expired()) << "the library must not keep an observer alive";

    f.library->edit([](LibraryEditor& e) { e.remove("p1"); });
    f.library->edit([](LibraryEditor& e) { e.remove("p2"); });
    // Waits for at least two calls and then empties the loop, so that a surplus call has a chance
    // to arrive before the exact count is checked.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return kept->count() >= 2; }));
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(kept->count(), 2u);
    EXPECT_FALSE(kept->onMain);
    // The label belongs to the queue the call came in on. Both calls have to come from the
    // library's notification queue.
    EXPECT_EQ(kept->labels, (Ids{"photos.notifications", "photos.notifications"}));

    f.library->unregisterChangeObserver(kept);
    f.library->edit([](LibraryEditor& e) { e.remove("s1"); });
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(kept->count(), 2u);
}

// For each answer the outcome, the notifications, the fetch and the files on disk must agree. Only
// "allow" changes anything. "deny" reports an error, while "fail" reports failure without one, so
// a caller cannot rely on the error alone to notice that nothing was deleted.
TEST(DeletionTests, ConsentDecidesAndDenyLeavesEveryFileInPlace) {
    struct Case {
        const char* answer;
        bool success;
        bool error;
        bool deleted;
    };
    const Case cases[] = {{"allow", true, false, true}, {"deny", false, true, false}, {"fail", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        LibraryFixture f(c.answer);
        TestAsset live = image("live", 10);
        // The second file makes this a live photo on disk, so a deletion that moved only the main
        // resource would show up in the file lists below.
        live.pairedVideo = TestFile{std::nullopt, 300, "IMG_1.MOV"};
        live.main.originalFilename = "IMG_1.JPG";
        f.add(live);
        f.add(image("other", 20));
        auto filesBefore = filesBelow(f.library->folder());
        auto observer = std::make_shared<RecordingObserver>();
        f.library->registerChangeObserver(observer);

        // The library holds no "gone", so the fetch leaves it out and the request carries only
        // "live".
        auto outcome = f.change([&] { AssetChangeRequest::deleteAssets(*f.library->fetchAssets(Ids{"live", "gone"})); });
        EXPECT_EQ(outcome.success, c.success);
        EXPECT_EQ(outcome.error != nullptr, c.error);
        EXPECT_FALSE(outcome.onMain);
        ASSERT_EQ(f.device.device().promptLog().size(), 1u);
        EXPECT_EQ(f.device.device().promptLog()[0].kind, device::PromptKind::photoDeletion);

        foundation::RunLoop::main().runUntilIdle();
        // The loop was drained first, so a count of 0 means that no notification came and not that
        // one is still on its way.
        EXPECT_EQ(observer->count(), c.deleted ? 1u : 0u);
        EXPECT_EQ(f.ids(f.library->fetchAssets()), c.deleted ? Ids{"other"} : (Ids{"live", "other"}));
        if (c.deleted) {
            // Nothing lost: both files of the live photo sit in the recently-deleted folder.
            EXPECT_EQ(filesBelow(f.library->recentlyDeletedFolder()), (Ids{"live/IMG_1.JPG", "live/IMG_1.MOV"}));
            // A second library on the same folder has to take its answer from what was stored,
            // which shows that the deletion was committed.
            auto reopened = Library::open(f.library->folder(), f.device.shared());
            EXPECT_EQ(f.ids(reopened->fetchAssets()), Ids{"other"});
        } else {
            EXPECT_EQ(filesBelow(f.library->folder()), filesBefore);
        }
    }
}

// The system's prompt says what the change deletes, as a phone's does; identifiers the library does
// not hold are not counted.
TEST(DeletionTests, ThePromptSaysHowManyItemsItDeletes) {
    // One item is "this photo" or "this video", several of one kind are counted by kind, and a
    // mixture becomes "items": p1, v1 and s2 are two photos and a video, hence "3 items". A
    // screenshot counts as a photo.
    const std::vector<std::pair<Ids, std::string>> cases{
        {{"p1"}, "this photo"},           {{"p1", "s1", "gone"}, "2 photos"}, {{"v1"}, "this video"},
        {{"v1", "v2"}, "2 videos"},      {{"p1", "v1", "s2"}, "3 items"},
    };
    for (const auto& [ids, items] : cases) {
        SCOPED_TRACE(items);
        // The prompt is recorded whatever the answer, and a refusal is enough here because only
        // its wording matters.
        LibraryFixture f("deny");
        addSample(f);
        f.change([&] { AssetChangeRequest::deleteAssets(*f.library->fetchAssets(ids)); });
        ASSERT_EQ(f.device.device().promptLog().size(), 1u);
        const auto title = device::promptAlert(f.device.device().promptLog()[0]).title;
        // Only the end of the title is compared, so the wording before it can differ without
        // failing the test.
        EXPECT_TRUE(title.ends_with(" to delete " + items + "?")) << title;
    }
}

// Identifiers become folder names, so the path characters in them must not steer where files go,
// either when an asset is added or when deletion moves it.
TEST(DeletionTests, IdentifiersNeverLeadFilesOutOfTheLibrary) {
    LibraryFixture f("allow");
    fs::path outside = f.device.folder().root / "outside";
    // Read as a path below Originals, the first identifier would climb two levels, and the second
    // would make a folder inside a folder.
    f.add(image("../../outside", 1));
    f.add(image("a/b", 2));
    EXPECT_FALSE(fs::exists(outside));
    auto outcome = f.change([&] { AssetChangeRequest::deleteAssets(*f.library->fetchAssets()); });
    ASSERT_TRUE(outcome.success);
    EXPECT_FALSE(fs::exists(outside));
    // Each asset has one file, so two files here and none left below Originals account for
    // everything.
    EXPECT_EQ(filesBelow(f.library->recentlyDeletedFolder()).size(), 2u);
    EXPECT_TRUE(filesBelow(f.library->folder() / "Originals").empty());
}

// The fixture would refuse if it were asked, so success already shows that the prompt was skipped.
// The empty log confirms it.
TEST(DeletionTests, EmptyListCommitsWithoutAsking) {
    LibraryFixture f("deny");
    f.add(image("a", 1));
    auto observer = std::make_shared<RecordingObserver>();
    f.library->registerChangeObserver(observer);
    auto outcome = f.change([] { AssetChangeRequest::deleteAssets(std::vector<AssetPtr>{}); });
    EXPECT_TRUE(outcome.success);
    EXPECT_TRUE(f.device.device().promptLog().empty());
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return observer->count() == 1; }));
    // The commit is still announced, but it touches no asset, so it has no details for any fetch
    // of this library.
    EXPECT_EQ(observer->changes[0]->changeDetails(f.library->fetchAssets()), nullptr);
}

// Deletion moves files before it commits the index. A stop between the two leaves three files in
// the recently-deleted folder, two of "live" and one of "other", while the index still lists both
// assets at their old places. The next open has to move the files back.
TEST(DeletionTests, ACrashBetweenFileMoveAndIndexCommitIsUndoneAtNextOpen) {
    LibraryFixture f("allow");
    TestAsset live = image("live", 10);
    live.pairedVideo = TestFile{std::nullopt, 300, "IMG_1.MOV"};
    f.add(live);
    f.add(image("other", 20));
    auto filesBefore = filesBelow(f.library->folder());
    std::atomic<bool> crashed = false;
    // Returning true stops the library at that point. The assignment also records whether the
    // wanted point was the one reached.
    f.library->setFaultHook([&](FaultPoint point) { return crashed = point == FaultPoint::afterFileMoves; });
    f.library->performChanges([&] { AssetChangeRequest::deleteAssets(*f.library->fetchAssets(Ids{"live", "other"})); },
                              [](bool, std::exception_ptr) { ADD_FAILURE() << "a crashed library reports nothing"; });
    // The completion handler is never called on this path, so the stopped state is the only thing
    // to wait for.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return f.library->hasStopped(); }));
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(crashed);
    // The files moved, the index did not commit.
    EXPECT_EQ(filesBelow(f.library->recentlyDeletedFolder()).size(), 3u);

    auto reopened = Library::open(f.library->folder(), f.device.shared());
    EXPECT_EQ(filesBelow(reopened->folder()), filesBefore);
    EXPECT_EQ(f.ids(reopened->fetchAssets()), (Ids{"live", "other"}));
    // "live" was added first and so is at index 0. Both its photo and its paired video have to be
    // found again.
    EXPECT_EQ(reopened->assetResources(*reopened->fetchAssets()->objectAt(0)).size(), 2u);
}

// Before an answer nothing is visible. Two requests made while the question is open share one
// prompt, and both handlers hear the same answer. From then on the stored status decides.
TEST(AuthorizationTests, StatusesGateFetchesAndThePromptIsAskedOnce) {
    struct Case {
        const char* answer;
        AuthorizationStatus status;
        Ids visible;
    };
    const Case cases[] = {{"allow", AuthorizationStatus::authorized, {"a", "b", "c"}},
                          {"limited", AuthorizationStatus::limited, {"a", "c"}},
                          {"deny", AuthorizationStatus::denied, {}},
                          {"restricted", AuthorizationStatus::restricted, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // With "ask" the access prompt stays pending until the test answers it, which leaves room
        // for a second request in between.
        LibraryFixture f("allow", "ask");
        for (auto id : {"a", "b", "c"}) f.add(image(id, 1));
        f.library->setAuthorization(AuthorizationStatus::notDetermined);
        EXPECT_TRUE(f.ids(f.library->fetchAssets()).empty());

        std::atomic<int> answers = 0;
        std::atomic<bool> onMain = false;
        // Called off the main thread, hence the atomics. It captures locals by reference, so the
        // waits below also make sure that the calls have come before the locals go out of scope.
        auto handler = [&](AuthorizationStatus status) {
            EXPECT_EQ(status, c.status);
            onMain = onMain || foundation::isMainThread();
            ++answers;
        };
        f.library->requestAuthorization(AccessLevel::readWrite, handler);
        f.library->requestAuthorization(AccessLevel::readWrite, handler);
        auto pending = f.device.device().pendingPrompts();
        ASSERT_EQ(pending.size(), 1u);
        device::PromptAnswer answer(c.answer);
        // The identifiers are given as c, a and one the library does not hold. The visible result
        // is a, c: the order is the library's, and the unknown one adds nothing.
        if (std::string(c.answer) == "limited") answer.detail = {{"identifiers", {"c", "a", "unknown"}}};
        f.device.device().answer(pending[0].identifier, answer);
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return answers == 2; }));
        EXPECT_FALSE(onMain);
        EXPECT_EQ(f.library->authorizationStatus(), c.status);
        // Limited access shows the chosen subset, in library order.
        EXPECT_EQ(f.ids(f.library->fetchAssets()), c.visible);

        // Determined: later requests answer at once, without a prompt; the status survives reopening.
        f.library->requestAuthorization(AccessLevel::readWrite, handler);
        // The third answer has to come without a pending prompt, since nobody answers one here.
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return answers == 3; }));
        EXPECT_EQ(f.device.device().promptLog().size(), 1u);
        EXPECT_EQ(Library::open(f.library->folder(), f.device.shared())->authorizationStatus(), c.status);
    }
}

// "Limit Access..." asks next which photos the app may see; the answer sets the subset, kept by the library.
TEST(AuthorizationTests, LimitedAccessChosenInTheSelectionPrompt) {
    struct Case {
        const char* what;
        device::PromptAnswer picked;
        Ids visible;
    };
    // An empty choice and a cancelled picker end alike: the access is limited, and no asset is
    // visible.
    const Case cases[] = {
        {"two chosen", device::PromptAnswer("select", {{"identifiers", {"shot", "clip", "unknown"}}}), {"shot", "clip"}},
        {"none chosen", device::PromptAnswer("select", {{"identifiers", nlohmann::json::array()}}), {}},
        {"cancelled", device::PromptAnswer("cancel"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryFixture f("allow", "ask");
        f.add(image("plain", 1000));
        f.add(image("shot", 2000, S::photoScreenshot));
        f.add(image("live", 3000, S::photoLive));
        f.add(video("clip", 4000, 5));
        f.library->setAuthorization(AuthorizationStatus::notDetermined);
        std::atomic<int> answers = 0;
        f.library->requestAuthorization(AccessLevel::readWrite, [&](AuthorizationStatus status) {
            EXPECT_EQ(status, AuthorizationStatus::limited);
            ++answers;
        });
        auto pending = f.device.device().pendingPrompts();
        ASSERT_EQ(pending.size(), 1u);
        // The "choose" detail turns this answer into a first step. It opens the picker and does
        // not settle the status.
        f.device.device().answer(pending[0].identifier, device::PromptAnswer("limited", {{"choose", true}}));
        // Not answered yet: the person picks first.
        pending = f.device.device().pendingPrompts();
        ASSERT_EQ(pending.size(), 1u);
        ASSERT_EQ(pending[0].kind, device::PromptKind::limitedLibraryPicker);
        // Gives an early handler call the chance to arrive, so the zero below means that the
        // request is really still open.
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_EQ(answers, 0);
        EXPECT_EQ(f.library->authorizationStatus(), AuthorizationStatus::notDetermined);
        const auto choices = device::promptAlert(pending[0]).choices;
        ASSERT_EQ(choices.size(), 4u);
        std::vector<std::string> kinds;
        // A label is the kind, a comma and the date, so the part before the first comma is the
        // kind. The choices are in library order, which here is the order of adding.
        for (const auto& choice : choices) kinds.push_back(choice.label.substr(0, choice.label.find(',')));
        EXPECT_EQ(kinds, (Ids{"Photo", "Screenshot", "Live Photo", "Video"}));
        EXPECT_EQ(choices[0].identifier, "plain");
        EXPECT_FALSE(choices[0].selected);
        // The asset was created 1000 seconds, or 16 minutes 40 seconds, after midnight on January
        // 1, 2001, hence 12:16.
        EXPECT_EQ(choices[0].label, "Photo, Jan 1, 2001, 12:16\u202FAM");  // the formatter's narrow space

        f.device.device().answer(pending[0].identifier, c.picked);
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return answers == 1; }));
        EXPECT_EQ(f.library->authorizationStatus(), AuthorizationStatus::limited);
        Ids visible = f.ids(f.library->fetchAssets());
        // Both sides are sorted because this test is about which assets are visible and not about
        // their order.
        std::sort(visible.begin(), visible.end());
        Ids expected = c.visible;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(visible, expected);
        auto reopened = Library::open(f.library->folder(), f.device.shared());
        EXPECT_EQ(reopened->authorizationStatus(), AuthorizationStatus::limited);
        EXPECT_EQ(f.ids(reopened->fetchAssets()), f.ids(f.library->fetchAssets()));
        // The access prompt and the picker are logged as two prompts. Reopening the library adds
        // no third.
        EXPECT_EQ(f.device.device().promptLog().size(), 2u);
    }
}

// The Settings app's "Photos" row shows the access in force and changes it; limited access keeps
// the subset chosen before.
TEST(AuthorizationTests, SettingsRowShowsAndChangesTheAccess) {
    LibraryFixture f;
    f.add(image("a", 1));
    f.add(image("b", 2));
    f.library->setAuthorization(AuthorizationStatus::limited, {"b"});
    // Looks the row up afresh on every call, because its value changes with the access. After a
    // failed search it returns an empty row, so the caller can go on and the test still fails.
    auto photosRow = [&] {
        for (const auto& row : f.device.device().settingsRows())
            if (row.title == "Photos") return row;
        ADD_FAILURE() << "no Photos row";
        return device::SettingsRow{};
    };
    EXPECT_EQ(photosRow().options, (Ids{"None", "Limited Access", "Full Access"}));
    EXPECT_EQ(photosRow().value(), "Limited Access");
    struct Step {
        const char* option;
        AuthorizationStatus status;
        Ids visible;
    };
    // The order matters: limited access comes back last, after full and no access, so seeing only
    // "b" again shows that the subset survived both.
    const Step steps[] = {{"Full Access", AuthorizationStatus::authorized, {"a", "b"}},
                          {"None", AuthorizationStatus::denied, {}},
                          {"Limited Access", AuthorizationStatus::limited, {"b"}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.option);
        photosRow().choose(step.option);
        EXPECT_EQ(f.library->authorizationStatus(), step.status);
        EXPECT_EQ(f.ids(f.library->fetchAssets()), step.visible);
        EXPECT_EQ(photosRow().value(), step.option);
        EXPECT_EQ(Library::open(f.library->folder(), f.device.shared())->authorizationStatus(), step.status);
    }
    // A library that is gone leaves no row behind.
    f.library.reset();
    // The device outlives the library, so a row that stayed here would act on a library that no
    // longer exists.
    for (const auto& row : f.device.device().settingsRows()) EXPECT_NE(row.title, "Photos");
}

TEST(AuthorizationTests, ChangesWithoutAccessFail) {
    LibraryFixture f;
    f.add(image("a", 1));
    f.library->setAuthorization(AuthorizationStatus::denied);
    // The change block is empty, so the failure can only come from the missing access and not from
    // an edit.
    auto outcome = f.change([] {});
    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error);
    EXPECT_THROW(std::rethrow_exception(outcome.error), LibraryError);
}

// A size can come from the file, from the index or from nowhere. A local file's real size wins, a
// cloud-only asset reports the recorded size, and an unreadable size stays absent and does not
// become 0.
TEST(ResourceTests, TypesAndFileSizesCheckedAgainstTheFiles) {
    LibraryFixture f;
    TestAsset live = image("live", 1);
    live.main.size = 1000;
    live.pairedVideo = TestFile{std::nullopt, 400, "L.MOV"};
    f.add(live);
    TestAsset unreadable = image("unreadable", 2);
    unreadable.sizeUnreadable = true;
    f.add(unreadable);
    TestAsset cloud = video("cloud", 3, 5);
    // Its size is known although it has no local file, so the resource reports 7777 while fileOf
    // finds nothing.
    cloud.record.cloudOnly = true;
    cloud.main.size = 7777;
    f.add(cloud);
    TestAsset none = image("none", 4);
    none.noResources = true;
    f.add(none);
    TestAsset changed = image("changed", 5);
    // The index records 10 bytes. Opening the file for writing below empties it and puts 12 in, so
    // a reported 10 would mean that the index was believed over the file.
    changed.main.size = 10;
    f.add(changed);
    // Another program rewrote the file: its real size wins over the index.
    std::ofstream(*f.library->fileOf(*f.library->fetchAssets(Ids{"changed"})->objectAt(0), AssetResourceType::photo))
        << "twelve bytes";

    struct Case {
        const char* id;
        std::vector<std::pair<AssetResourceType, std::optional<int64_t>>> resources;
    };
    const Case cases[] = {
        {"live", {{AssetResourceType::photo, 1000}, {AssetResourceType::pairedVideo, 400}}},
        {"unreadable", {{AssetResourceType::photo, std::nullopt}}},
        {"cloud", {{AssetResourceType::video, 7777}}},
        {"none", {}},
        {"changed", {{AssetResourceType::photo, 12}}},
    };
    for (const auto& c : cases) {
        auto asset = f.library->fetchAssets(Ids{c.id})->objectAt(0);
        std::vector<std::pair<AssetResourceType, std::optional<int64_t>>> seen;
        // An absent size is kept as an empty optional, so the comparison can tell it from a size
        // of 0.
        for (const auto& r : f.library->assetResources(*asset)) seen.emplace_back(r->type(), r->valueForKey("fileSize"));
        EXPECT_EQ(seen, c.resources) << c.id;
    }
    EXPECT_EQ(f.library->fileOf(*f.library->fetchAssets(Ids{"cloud"})->objectAt(0), AssetResourceType::video), std::nullopt);
}

// One change block may both edit and create, and it succeeds or fails as a whole. The first change
// must reach the observer as a single notification, and the last one must leave no trace of its
// valid half.
TEST(ChangeRequestTests, EditsAndCreationsCommitTogether) {
    LibraryFixture f;
    f.add(image("a", 1));
    fs::path clip = f.device.folder().root / "clip.mp4";
    std::ofstream(clip) << "not really a movie";
    std::string created;
    auto observer = std::make_shared<RecordingObserver>();
    f.library->registerChangeObserver(observer);
    // Taken before the change, because the details below are computed against it.
    auto before = f.library->fetchAssets();
    auto outcome = f.change([&] {
        AssetChangeRequest::changeRequest(f.library->fetchAssets(Ids{"a"})->objectAt(0))->setFavorite(true);
        auto request = AssetChangeRequest::creationRequestForAssetFromVideo(foundation::URL::fileURL(clip));
        request->setHidden(false);
        // The identifier is already known inside the block, before anything is committed, and is
        // kept to find the new asset afterwards.
        created = request->placeholderForCreatedAsset();
    });
    ASSERT_TRUE(outcome.success);
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return observer->count() == 1; }));
    auto details = observer->changes[0]->changeDetails(before);
    ASSERT_TRUE(details);
    // Index 0 is "a", which was edited in place. The new video comes after it in library order, at
    // index 1.
    EXPECT_EQ(details->changedIndexes(), std::vector<size_t>{0});
    EXPECT_EQ(details->insertedIndexes(), std::vector<size_t>{1});
    auto asset = f.library->fetchAssets(Ids{created})->objectAt(0);
    EXPECT_EQ(asset->mediaType(), AssetMediaType::video);
    EXPECT_TRUE(fs::exists(clip)) << "the source stays where it was";
    // The text written to the clip is 18 characters long. The video was accepted although its
    // content is no movie.
    EXPECT_EQ(f.library->assetResources(*asset).at(0)->valueForKey("fileSize"), int64_t{18});

    // A still is read for its size and capture date.
    fs::path still = f.device.folder().root / "still.jpg";
    testing::writeImage(still, 30, 20, false, testing::takenAt(2022, 1, 2, 3));
    ASSERT_TRUE(f.change([&] { created = AssetChangeRequest::creationRequestForAssetFromImage(foundation::URL::fileURL(still))
                                             ->placeholderForCreatedAsset(); })
                    .success);
    asset = f.library->fetchAssets(Ids{created})->objectAt(0);
    EXPECT_EQ(std::pair(asset->pixelWidth(), asset->pixelHeight()), std::pair(int64_t{30}, int64_t{20}));
    // January 1, 2022 at midnight UTC is 1640995200. The still was taken 27 hours later, on
    // January 2 at 3:00, and 27 times 3600 is 97200, which gives 1641092400.
    EXPECT_EQ(asset->creationDate(), foundation::Date::fromTimeIntervalSince1970(1641092400));

    // A file that is not a video fails the whole change; nothing is added.
    outcome = f.change([&] {
        // This edit is valid by itself and comes first, so "a" staying visible shows that the
        // whole block was dropped. No file was ever made at the path used next.
        AssetChangeRequest::changeRequest(f.library->fetchAssets(Ids{"a"})->objectAt(0))->setHidden(true);
        AssetChangeRequest::creationRequestForAssetFromVideo(foundation::URL::fileURL(f.device.folder().root / "missing.mov"));
    });
    EXPECT_FALSE(outcome.success);
    // "a", the clip and the still.
    EXPECT_EQ(f.library->fetchAssets()->count(), 3u);
    EXPECT_FALSE(f.library->fetchAssets(Ids{"a"})->objectAt(0)->isHidden());
}

// Replacing a video with its compressed copy saves the copy from a working folder below tmp into the
// library. A kill once the copy is written under its temporary name, or renamed into place, before the
// index names it, leaves nothing at the next launch: the start-up removes the working folder, the
// library's open the original no row names. The child is this test run afresh, on the same device.
TEST(ChangeRequestTests, AKillWhileACopyIsSavedLeavesNothingAtTheNextLaunch) {
    const std::vector<FaultPoint> points{FaultPoint::afterNewFilesWritten, FaultPoint::afterNewFilesPlaced};
    // In the child process this branch does all the work and never returns to the test below. The
    // argument picks the point at which the child is killed.
    if (auto argument = nimbora::testing::childArgument()) {
        auto library = testing::openLibraryToBeKilled(*argument, points);
        auto files = foundation::FileManager::default_();
        auto working = files->url(foundation::SearchPathDirectory::itemReplacementDirectory,
                                  foundation::SearchPathDomainMask::userDomainMask, files->temporaryDirectory(), true);
        const auto copy = fs::path(working.path()) / "CompressedVideo" / "copy.mp4";
        fs::create_directories(copy.parent_path());
        std::ofstream(copy) << "the compressed copy";
        library->performChanges([&] { AssetChangeRequest::creationRequestForAssetFromVideo(foundation::URL::fileURL(copy)); },
                                [](bool, std::exception_ptr) { ::_exit(3); });  // the kill point was never reached
        // The change runs in the background, so the child keeps its loop turning until the kill
        // comes. Exit code 3 means that the change finished first, 4 that a minute passed without
        // either. The parent accepts neither.
        foundation::RunLoop::main().runUntil([] { return false; }, 60);
        ::_exit(4);
    }
    LibraryFixture f;
    f.add(video("original", 1, 10));
    const auto libraryFiles = filesBelow(f.library->folder());
    const auto temporary = foundation::environment().homeDirectory / "tmp";
    // The directory iterator in the helper below throws on a folder that does not exist.
    fs::create_directories(temporary);
    // Lists the regular files below tmp and Originals, each with its top folder's name in front,
    // so the two places cannot be mixed up. Empty folders do not show.
    auto leftovers = [&] {
        std::vector<std::string> found;
        for (const auto& folder : {temporary, f.library->folder() / "Originals"})
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                if (entry.is_regular_file()) found.push_back(entry.path().lexically_relative(folder.parent_path()).string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const auto before = leftovers();
    for (size_t index = 0; index < points.size(); ++index) {
        const int status = nimbora::testing::runChild(testing::killArgument(index, f.device));
        // Being ended by SIGKILL proves that the chosen point was reached. A child that exited by
        // itself would leave nothing to clean up and make the checks below meaningless.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << index << ": the child ended with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        // More than one extra file means at least two: the copy in the working folder and the one
        // the library wrote.
        ASSERT_GT(leftovers().size(), before.size() + 1) << index << ": the copy and its placed file are left";
        // The next launch.
        f.device.device().install(device::ProcessRole::app, {});
        auto reopened = Library::open(f.library->folder(), f.device.shared());
        // Besides checking the clean-up, this gives the next kill point the same starting state.
        EXPECT_EQ(leftovers(), before) << index;
        EXPECT_EQ(filesBelow(reopened->folder()), libraryFiles) << index;
        EXPECT_EQ(f.ids(reopened->fetchAssets()), Ids{"original"}) << index;
    }
}

// The open removes only what an unfinished change of the library's own left, and of that only regular
// files directly in an asset's folder: the copy a change stopped after writing or after placing, and
// then its folder. A file no change placed stays, as do a link put where the placed copy was (and the
// file it points to) and a folder reached through a link.
TEST(ChangeRequestTests, TheOpenRemovesOnlyWhatAnUnfinishedChangeLeft) {
    struct Case {
        const char* name;
        // Where the library stops. At the first point the copy still has its temporary name, at
        // the second its final one, and in both cases the index does not name it.
        FaultPoint stop;
        // Done to the placed copy (or its temporary) before the next open; returns the file outside that
        // a link now leads to, which must stay with the link.
        std::function<fs::path(const fs::path& copy, const fs::path& outside)> meddle;
    };
    const Case cases[] = {
        {"written, not placed", FaultPoint::afterNewFilesWritten, [](const fs::path&, const fs::path&) { return fs::path(); }},
        {"placed, not named", FaultPoint::afterNewFilesPlaced, [](const fs::path&, const fs::path&) { return fs::path(); }},
        {"a link in its place", FaultPoint::afterNewFilesPlaced,
         [](const fs::path& copy, const fs::path& outside) {
             // The real file moves outside and a link takes its path, so a clean-up that went by
             // path alone would remove the link, and one that followed it would reach the file
             // outside.
             fs::rename(copy, outside / "kept.mp4");
             fs::create_symlink(outside / "kept.mp4", copy);
             return outside / "kept.mp4";
         }},
        {"its folder a link", FaultPoint::afterNewFilesPlaced,
         [](const fs::path& copy, const fs::path& outside) {
             // The order matters: the copy has to leave first, because remove takes only an empty
             // folder, and the folder has to be gone before a link can take its name. The
             // journaled path then leads outside through its parent.
             fs::rename(copy, outside / copy.filename());
             fs::remove(copy.parent_path());
             fs::create_symlink(outside, copy.parent_path());
             return outside / copy.filename();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryFixture f;
        // Three finished assets stand beside the unfinished one, so the test can also see that
        // their files are left alone.
        for (const char* id : {"a", "b", "c"}) f.add(video(id, 1, 10));
        const auto originals = f.library->folder() / "Originals";
        const auto outside = f.device.folder().root / "elsewhere";
        fs::create_directories(outside);
        // Lies in the folder of a known asset, but neither the index nor an unfinished change
        // names it.
        std::ofstream(originals / "a" / "B.mp4") << "placed by nobody";
        const auto clip = f.device.folder().root / "clip.mp4";
        std::ofstream(clip) << "a clip";
        // Stops at the case's own point and lets the library run through the others.
        f.library->setFaultHook([&](FaultPoint point) { return point == c.stop; });
        std::string created;
        f.library->performChanges(
            [&] { created = AssetChangeRequest::creationRequestForAssetFromVideo(foundation::URL::fileURL(clip))->placeholderForCreatedAsset(); },
            {});
        // No completion handler is given, so the test watches the stopped state instead. The file
        // checks must wait for it, as the copying happens in the background.
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return f.library->hasStopped(); }));
        auto copy = originals / created / "clip.mp4";
        // Appends to the file name without a separator, giving clip.mp4.partial.
        if (c.stop == FaultPoint::afterNewFilesWritten) copy += ".partial";
        // Makes sure that there is something to clean up. Otherwise its absence after the open
        // would prove nothing.
        ASSERT_TRUE(fs::is_regular_file(copy));
        const fs::path linked = c.meddle(copy, outside);

        auto reopened = Library::open(f.library->folder(), f.device.shared());
        // An empty path from the case means that nothing was tampered with, so the copy and its
        // folder have to be gone.
        if (linked.empty()) {
            EXPECT_FALSE(fs::exists(originals / created)) << "the copy goes, and its folder";
        } else {
            // is_symlink looks at the entry itself and does not follow it. The first check fits
            // the case with a linked file, the second the one with a linked folder.
            EXPECT_TRUE(fs::is_symlink(copy) || fs::is_symlink(copy.parent_path())) << "the link stays";
            EXPECT_EQ(nimbora::testing::fileContents(linked), "a clip") << "and what it leads to";
        }
        EXPECT_EQ(nimbora::testing::fileContents(originals / "a" / "B.mp4"), "placed by nobody");
        EXPECT_EQ(f.ids(reopened->fetchAssets()), (Ids{"a", "b", "c"}));
        // Keeps the fetch result alive while the loop walks through its objects.
        const auto all = reopened->fetchAssets();
        // Being listed is not enough: each of the three assets must still have its video file on
        // disk.
        for (const auto& asset : all->objects())
            EXPECT_TRUE(reopened->fileOf(*asset, AssetResourceType::video)) << asset->localIdentifier();
    }
}

}  // namespace
}  // namespace photos
