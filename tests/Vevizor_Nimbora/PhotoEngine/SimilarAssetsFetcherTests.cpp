#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "BurstLibrary.hpp"
#include "MemoryStorage.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Tools/ImageFixtures/Bombs.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/CleanPhotosStorage.hpp"

namespace vevizor {
namespace {

using testing::BurstLibrary;
using testing::MemoryStorage;
using SimilarFetcher = AssetsFacade::SimilarFetcher;
using Ids = std::vector<std::string>;

std::vector<Ids> groupsOf(const std::vector<Section<GalleryAsset>>& sections) {
    std::vector<Ids> out;
    for (const auto& s : sections) {
        Ids ids;
        for (const auto& v : s.values) ids.push_back(v.id);
        std::ranges::sort(ids);
        out.push_back(ids);
    }
    return out;
}

Ids sortedIds(const std::vector<GalleryAsset>& records) {
    Ids ids;
    for (const auto& r : records) ids.push_back(r.id);
    std::ranges::sort(ids);
    return ids;
}

void settle() { foundation::RunLoop::main().runUntilSettled(); }

// Holds the first thread that passes until released; the test waits for it to arrive.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = true, arrived = false, open = false;
    void pass() {
        std::unique_lock lock(mutex);
        if (!armed) return;
        armed = false;
        arrived = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
    }
    void waitForArrival() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return arrived; });
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// Each photo in at most one group.
bool disjoint(const std::vector<Section<GalleryAsset>>& sections) {
    std::set<std::string> seen;
    for (const auto& section : sections)
        for (const auto& member : section.values)
            if (!seen.insert(member.id).second) return false;
    return true;
}

// Two bursts and two lone shots: a burst of three at 1000 s, a lone shot 20 s later (same window, other
// scene), a burst of two at 5000 s and a lone shot in a window of its own.
struct Library : BurstLibrary {
    std::shared_ptr<MemoryStorage> storage = std::make_shared<MemoryStorage>();
    Library() {
        addBurst("a", 4, 3, 1000);
        addSingle("lone", 6, 1024);
        addBurst("b", 9, 2, 5000);
        addSingle("alone", 2, 9000);
    }
    std::shared_ptr<SimilarFetcher> make() {
        return SimilarFetcher::make(SimilarFetcher::FetchType::photo, AssetsFacade::prepareSection,
                                    std::make_shared<AssetFetcher>(), storage);
    }
    std::shared_ptr<SimilarFetcher> analysed() {
        auto fetcher = make();
        fetcher->fetch();
        settle();
        return fetcher;
    }
};

TEST(SimilarAssetsFetcher, FirstRunGroupsBurstsNewestFirstAndCachesTheResult) {
    Library l;
    auto fetcher = l.analysed();
    EXPECT_EQ(groupsOf(fetcher->internalSections()), (std::vector<Ids>{{"b0", "b1"}, {"a0", "a1", "a2"}}));
    // Windows of one photo are never analysed.
    EXPECT_EQ(fetcher->analysedCount(), 6u);
    EXPECT_EQ(sortedIds(fetcher->notRelevantAssets()), (Ids{"lone"}));
    EXPECT_EQ(fetcher->loadingStateSubject().value(), LoadingState::finished({6, 6}));
    EXPECT_EQ(l.storage->version_, 3);
    EXPECT_EQ(groupsOf(l.storage->similarPhotos_), groupsOf(fetcher->internalSections()));
    EXPECT_EQ(sortedIds(l.storage->notRelevantPhotos_), (Ids{"lone"}));
    EXPECT_EQ(l.storage->similarLivePhotosWrites + l.storage->notRelevantLivePhotosWrites, 0);

    auto shown = fetcher->externalSections();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& section : shown) {
        EXPECT_TRUE(section.values[0]->isBestResult() && !section.values[0]->isSelected());
        for (size_t i = 1; i < section.values.size(); ++i) {
            EXPECT_FALSE(section.values[i]->isBestResult());
            EXPECT_TRUE(section.values[i]->isSelected());
            EXPECT_GE(section.values[i - 1]->variance(), section.values[i]->variance());
        }
    }
}

// A photo in a burst's window whose header claims 60000 x 60000 pixels is refused by the codec before
// anything is decoded: it never groups, is kept among the not-relevant records, and the next run (a new
// engine over the cache, as at a relaunch) does not ask for it again.
TEST(SimilarAssetsFetcher, APhotoTheCodecRefusesIsAnalysedOnceAndNeverGrouped) {
    Library l;
    const auto bomb = imagefixtures::jpegClaiming(60000, 60000, true);
    auto asset = BurstLibrary::image("bomb", 1001);
    asset.main.source = (l.folder / "bomb.jpg").string();
    std::ofstream(*asset.main.source, std::ios::binary).write(reinterpret_cast<const char*>(bomb.data()), std::streamsize(bomb.size()));
    l.add(std::move(asset));
    auto fetcher = l.analysed();
    EXPECT_EQ(groupsOf(fetcher->internalSections()), (std::vector<Ids>{{"b0", "b1"}, {"a0", "a1", "a2"}}));
    EXPECT_EQ(fetcher->analysedCount(), 7u);
    EXPECT_EQ(sortedIds(l.storage->notRelevantPhotos_), (Ids{"bomb", "lone"}));
    auto next = l.make();
    next->restoreFromCache();
    next->fetch();
    settle();
    EXPECT_EQ(next->analysedCount(), 0u);
    EXPECT_EQ(groupsOf(next->internalSections()), groupsOf(fetcher->internalSections()));
}

TEST(SimilarAssetsFetcher, AStartReusesEveryCachedAnalysisOfTheCurrentVersionOnly) {
    Library l;
    l.analysed();
    struct Case {
        const char* name;
        int64_t version;
        size_t analysed;
    };
    for (const Case& c : {Case{"current version", 3, 0}, Case{"older version", 2, 6}, Case{"no version", 0, 6}}) {
        l.storage->version_ = c.version;
        auto fetcher = l.make();
        fetcher->restoreFromCache();
        int loaded = 0;
        auto s = fetcher->assetsLoaded().subscribe([&](rx::Unit) { ++loaded; });
        fetcher->fetch();
        settle();
        EXPECT_EQ(loaded, 1) << c.name;
        EXPECT_EQ(fetcher->analysedCount(), c.analysed) << c.name;
        EXPECT_EQ(groupsOf(fetcher->internalSections()), (std::vector<Ids>{{"b0", "b1"}, {"a0", "a1", "a2"}})) << c.name;
        if (c.analysed == 0) {
            EXPECT_EQ(fetcher->loadingStateSubject().value(), LoadingState::undefined()) << c.name;
        }
    }
}

TEST(SimilarAssetsFetcher, ARestoreAndTheFirstRunTakeTurnsOnTheFetchersQueue) {
    Library l;
    l.analysed();
    const std::vector<Ids> expected{{"b0", "b1"}, {"a0", "a1", "a2"}};

    // The restore is held while it reads the cache; a start requested meanwhile waits for it and
    // reuses what it restored.
    {
        auto fetcher = l.make();
        Gate gate;
        l.storage->beforeRead = [&](std::string_view getter) {
            if (getter == "similarPhotos") gate.pass();
        };
        std::thread restore([&] { fetcher->restoreFromCache(); });
        gate.waitForArrival();
        fetcher->fetch();
        gate.release();
        restore.join();
        settle();
        l.storage->beforeRead = nullptr;
        EXPECT_EQ(fetcher->analysedCount(), 0u);
        EXPECT_EQ(groupsOf(fetcher->internalSections()), expected);
        EXPECT_EQ(fetcher->externalSections().size(), 2u);
    }

    // A restore that comes once the first run has begun (here while its start is held) leaves the
    // run's groups alone: a stale cache neither replaces nor doubles them.
    {
        auto stale = l.storage->similarPhotos_;
        stale.push_back(Section<GalleryAsset>("stale", stale[0].date, {stale[0].values[0], stale[1].values[0]}));
        l.storage->similarPhotos_ = stale;
        auto fetcher = l.make();
        Gate gate;
        l.storage->beforeRead = [&](std::string_view getter) {
            if (getter == "lastCachedAlgorithmVersion") gate.pass();
        };
        fetcher->fetch();
        gate.waitForArrival();
        std::thread restore([&] { fetcher->restoreFromCache(); });
        gate.release();
        restore.join();
        settle();
        l.storage->beforeRead = nullptr;
        EXPECT_EQ(fetcher->analysedCount(), 6u);
        EXPECT_EQ(groupsOf(fetcher->internalSections()), expected);
        EXPECT_TRUE(disjoint(fetcher->internalSections()));
        EXPECT_EQ(fetcher->externalSections().size(), 2u);
        EXPECT_EQ(groupsOf(l.storage->similarPhotos_), expected);
    }
}

TEST(SimilarAssetsFetcher, InsertionsAnalyseOnlyTheNewPhotosAndKeepGroupIdentities) {
    Library l;
    auto fetcher = l.analysed();
    auto before = fetcher->externalSections();
    std::string bId = before[0].id;
    before[0].values[1]->setIsSelected(false);  // the user keeps the second shot of b
    auto shots = imagefixtures::makeBurst(l.scene(4), 5, 99);
    l.addShot("a3", shots[3], 1006);
    l.addShot("a4", shots[4], 1008);
    settle();
    EXPECT_EQ(fetcher->analysedCount(), 8u);
    EXPECT_EQ(groupsOf(fetcher->internalSections()), (std::vector<Ids>{{"b0", "b1"}, {"a0", "a1", "a2", "a3", "a4"}}));
    // Every window is regrouped, so the progress counts every slice of the library's windows.
    EXPECT_EQ(fetcher->loadingStateSubject().value(), LoadingState::finished({8, 8}));
    auto after = fetcher->externalSections();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].id, bId);                // unchanged members keep the group's identity
    EXPECT_NE(after[1].id, before[1].id);       // a grown group is a new one
    // The window without new photos gives back its group: its tiles and the user's choice stay.
    ASSERT_EQ(after[0].values.size(), 2u);
    EXPECT_EQ(after[0].values[0], before[0].values[0]);
    EXPECT_EQ(after[0].values[1], before[0].values[1]);
    EXPECT_FALSE(after[0].values[1]->isSelected());
    EXPECT_EQ(groupsOf(l.storage->similarPhotos_), groupsOf(fetcher->internalSections()));
}

TEST(SimilarAssetsFetcher, DeletionsShrinkOrBreakGroupsAndTheBestShotIsReplaced) {
    Library l;
    auto fetcher = l.analysed();
    auto groupA = fetcher->externalSections()[1];
    auto best = groupA.values[0]->id();
    // Deleting the best shot: the sharpest survivor is the new best and is kept from deletion.
    l.library->edit([&](photos::LibraryEditor& editor) {
        editor.remove(best);
        editor.remove("b0");
    });
    settle();
    auto shown = fetcher->externalSections();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].values.size(), 2u);
    EXPECT_TRUE(shown[0].values[0]->isBestResult());
    EXPECT_FALSE(shown[0].values[0]->isSelected());
    EXPECT_TRUE(shown[0].values[1]->isSelected());
    // A published tile is never written to: the new best shot is a new tile (the screens still holding
    // the old one see it unchanged), the untouched shot is the same tile with the user's selection.
    ASSERT_EQ(groupA.values.size(), 3u);
    EXPECT_EQ(shown[0].values[0]->id(), groupA.values[1]->id());
    EXPECT_NE(shown[0].values[0], groupA.values[1]);
    EXPECT_FALSE(groupA.values[1]->isBestResult());
    EXPECT_TRUE(groupA.values[1]->isSelected());
    EXPECT_EQ(shown[0].values[1], groupA.values[2]);
    EXPECT_EQ(groupsOf(fetcher->internalSections()).size(), 1u);
    // The survivor of the broken pair is neither grouped nor not relevant: it is new at the next start.
    EXPECT_EQ(sortedIds(fetcher->notRelevantAssets()), (Ids{"lone"}));
    EXPECT_EQ(groupsOf(l.storage->similarPhotos_), groupsOf(fetcher->internalSections()));
    l.library->edit([&](photos::LibraryEditor& editor) { editor.remove("lone"); });
    settle();
    EXPECT_EQ(sortedIds(fetcher->notRelevantAssets()), (Ids{"lone"}));
}

TEST(SimilarAssetsFetcher, AnUpdateRegroupsEveryWindowFromTheRecords) {
    Library l;
    auto fetcher = l.analysed();
    // Group a loses two members: its survivor keeps no record (neither grouped nor not relevant).
    auto a = fetcher->internalSections()[1];
    l.library->edit([&](photos::LibraryEditor& editor) {
        editor.remove(a.values[0].id);
        editor.remove(a.values[1].id);
    });
    settle();
    auto survivor = a.values[2].id;
    EXPECT_EQ(groupsOf(fetcher->internalSections()), (std::vector<Ids>{{"b0", "b1"}}));

    // A new shot in b's window: every window is regrouped, so the survivor is analysed again and,
    // with nobody like it left, becomes not relevant; nothing else is analysed twice.
    size_t before = fetcher->analysedCount();
    l.addShot("b2", imagefixtures::makeBurst(l.scene(9), 3, 31)[2], 5004);
    settle();
    EXPECT_EQ(fetcher->analysedCount() - before, 2u);
    EXPECT_EQ(groupsOf(fetcher->internalSections()), (std::vector<Ids>{{"b0", "b1", "b2"}}));
    Ids notRelevant{"lone", survivor};
    std::ranges::sort(notRelevant);
    EXPECT_EQ(sortedIds(fetcher->notRelevantAssets()), notRelevant);
    EXPECT_EQ(fetcher->loadingStateSubject().value(), LoadingState::finished({5, 5}));
    EXPECT_EQ(groupsOf(l.storage->similarPhotos_), groupsOf(fetcher->internalSections()));
}

// Every field a group is cached with, in order.
std::vector<std::string> described(const std::vector<Section<GalleryAsset>>& sections) {
    std::vector<std::string> out;
    for (const auto& section : sections) {
        auto& text = out.emplace_back(section.id + "@" + std::to_string(section.date.timeIntervalSinceReferenceDate()));
        for (const auto& member : section.values) text += " " + member.id + (member.isBestResult ? "*" : "");
    }
    return out;
}

TEST(SimilarAssetsFetcher, AnUpdateOverManyWindowsGivesBackEveryUntouchedGroupAsItWas) {
    // More windows than workers, so that they are regrouped side by side and end in any order.
    Library l;
    for (int k = 0; k < 10; ++k) l.addBurst("w" + std::to_string(k) + "-", k, 2, 20000 + 300 * k);
    l.addSingle("odd", 11, 20005);
    auto fetcher = l.analysed();
    auto groups = fetcher->internalSections();
    auto shown = fetcher->externalSections();
    auto notRelevant = sortedIds(fetcher->notRelevantAssets());
    ASSERT_EQ(groups.size(), 12u);

    size_t before = fetcher->analysedCount();
    l.addBurst("new", 3, 2, 60000);
    settle();
    EXPECT_EQ(fetcher->analysedCount() - before, 2u);
    auto after = fetcher->internalSections();
    ASSERT_EQ(after.size(), 13u);
    EXPECT_EQ(groupsOf({after[0]}), (std::vector<Ids>{{"new0", "new1"}}));
    EXPECT_EQ(described({after.begin() + 1, after.end()}), described(groups));
    EXPECT_EQ(sortedIds(fetcher->notRelevantAssets()), notRelevant);
    EXPECT_EQ(described(l.storage->similarPhotos_), described(after));
    EXPECT_EQ(sortedIds(l.storage->notRelevantPhotos_), notRelevant);
    // The untouched groups keep their very tiles, each in its own group.
    auto tiles = fetcher->externalSections();
    ASSERT_EQ(tiles.size(), 13u);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(tiles[i + 1].id, shown[i].id);
        EXPECT_EQ(tiles[i + 1].values, shown[i].values) << shown[i].id;
    }
}

TEST(SimilarAssetsFetcher, ARemovalWhileAnUpdateRunsLeavesTheRunsRecordsWhole) {
    Library l;
    auto fetcher = l.analysed();
    // The update's first window block holds the fetcher's queue while a photo of a window without
    // new photos leaves the library: the fetcher's lists change while the run still reads them (the
    // two new photos are still being analysed then, as a rule; the outcome is the same either way).
    Gate gate;
    auto held = fetcher->loadingStateSubject().subscribe([&](const LoadingState& state) {
        if (state.isProcessing()) gate.pass();
    });
    size_t before = fetcher->analysedCount();
    std::thread adding([&] { l.addBurst("c", 7, 2, 12000, 2, 0, true); });
    gate.waitForArrival();
    l.library->edit([&](photos::LibraryEditor& editor) { editor.remove("a0"); });
    gate.release();
    adding.join();
    settle();
    held.dispose();
    EXPECT_EQ(fetcher->analysedCount() - before, 2u);
    const std::vector<Ids> expected{{"c0", "c1"}, {"b0", "b1"}, {"a1", "a2"}};
    EXPECT_EQ(groupsOf(fetcher->internalSections()), expected);
    EXPECT_EQ(sortedIds(fetcher->notRelevantAssets()), (Ids{"lone"}));
    EXPECT_EQ(groupsOf(l.storage->similarPhotos_), expected);
    auto shown = fetcher->externalSections();
    ASSERT_EQ(shown.size(), 3u);
    ASSERT_EQ(shown[2].values.size(), 2u);
    EXPECT_TRUE(shown[2].values[0]->isBestResult());
    EXPECT_FALSE(shown[2].values[1]->isBestResult());
}

// Holds the library's notifications (it is told of each change before the observers registered
// after it) from the first change on, until released.
struct HeldNotifications final : photos::ChangeObserver {
    Gate gate;
    void photoLibraryDidChange(const std::shared_ptr<photos::Change>&) override { gate.pass(); }
};

// A photo deleted while an update runs: the fetcher hears of it right after the new photos, so the
// update that began with it is still analysing them. From the fetcher's removal on, no list it
// publishes holds the photo, and the update's end is one list.
TEST(SimilarAssetsFetcher, AnUpdatesEndPublishesOnceWithoutWhatLeftDuringIt) {
    Library l;
    auto notifications = std::make_shared<HeldNotifications>();
    l.library->registerChangeObserver(notifications);
    auto fetcher = l.analysed();
    std::mutex mutex;
    std::vector<Ids> sinceRemoval;
    auto lists = fetcher->sectionsSubject().subscribe(
        [&](const std::vector<Section<std::shared_ptr<CleanAssetsPreviewModel>>>& sections) {
            Ids members;
            for (const auto& section : sections)
                for (const auto& tile : section.values) members.push_back(tile->id());
            std::lock_guard lock(mutex);
            if (!sinceRemoval.empty() || std::ranges::find(members, "a0") == members.end()) sinceRemoval.push_back(members);
        });
    std::thread adding([&] { l.addBurst("c", 7, 2, 12000, 2, 0, true); });
    notifications->gate.waitForArrival();
    l.library->edit([&](photos::LibraryEditor& editor) { editor.remove("a0"); });
    notifications->gate.release();
    adding.join();
    settle();
    lists.dispose();
    ASSERT_FALSE(sinceRemoval.empty());
    // The removal's own list, then the update's.
    EXPECT_LE(sinceRemoval.size(), 2u);
    for (const auto& members : sinceRemoval) EXPECT_FALSE(std::ranges::find(members, "a0") != members.end()) << "a list holds a0";
    EXPECT_EQ(sinceRemoval.back(), (Ids{"c0", "c1", "b0", "b1", "a1", "a2"}));
}

TEST(ClassicCache, RoundTripsAndDiscardsWhatItCannotRead) {
    Library l;
    auto defaults = foundation::UserDefaults::standard();
    UserDefaultsCleanPhotosStorage storage(defaults);
    auto fetcher = l.analysed();
    storage.setSimilarPhotos(fetcher->internalSections());
    storage.setNotRelevantPhotos(fetcher->notRelevantAssets());
    storage.setLastCachedAlgorithmVersion(3);
    auto groups = storage.similarPhotos();
    EXPECT_EQ(groupsOf(groups), groupsOf(fetcher->internalSections()));
    ASSERT_TRUE(groups[0].values[0].fpo);
    EXPECT_EQ(groups[0].values[0].variance, fetcher->internalSections()[0].values[0].variance);
    EXPECT_EQ(storage.lastCachedAlgorithmVersion(), 3);
    EXPECT_TRUE(storage.similarLivePhotos().empty());

    storage.setScreenshots({});
    EXPECT_EQ(defaults->dataForKey("screenshots")->stringView(), "[]");
    defaults->set(foundation::Value("text"), "videos");
    EXPECT_TRUE(storage.videos().empty());

    // A corrupt group list reads as empty: its photos are analysed again and the library is untouched.
    defaults->set(foundation::Value(foundation::Data::fromString("[{\"id\":")), "similarPhotos");
    EXPECT_TRUE(storage.similarPhotos().empty());
    auto shared = std::make_shared<UserDefaultsCleanPhotosStorage>(defaults);
    auto again = SimilarFetcher::make(SimilarFetcher::FetchType::photo, AssetsFacade::prepareSection,
                                      std::make_shared<AssetFetcher>(), shared);
    again->restoreFromCache();
    EXPECT_TRUE(again->externalSections().empty());
    again->fetch();
    settle();
    // With no group left the start is a first run: every photo of a window is analysed again.
    EXPECT_EQ(again->analysedCount(), 6u);
    EXPECT_EQ(groupsOf(again->internalSections()), groupsOf(fetcher->internalSections()));
    EXPECT_EQ(l.library->fetchAssets()->count(), 7u);
}

TEST(ClassicCache, WritesTheEncodersBytesAndSkipsUnchangedLists) {
    Library l;
    auto defaults = foundation::UserDefaults::standard();
    UserDefaultsCleanPhotosStorage storage(defaults);
    int writes = 0;
    auto observation = defaults->observe("similarPhotos", foundation::KeyValueObservingOptions::none,
                                         [&](const std::optional<foundation::Value>&) { ++writes; });
    auto groups = l.analysed()->internalSections();
    ASSERT_EQ(groups.size(), 2u);
    auto sharper = groups;
    sharper[1].values[0].variance += 1;
    auto regrouped = groups;
    regrouped[0].id = "renamed";
    auto grown = groups;
    grown.push_back(groups[0]);  // the same group twice
    auto twoKinds = grown;
    twoKinds.back().values[0].variance += 2;  // one identifier, two encodings in one list
    auto bothChanged = twoKinds;
    bothChanged[0] = twoKinds.back();
    struct Case {
        const char* name;
        std::vector<Section<GalleryAsset>> list;
        int writes;
    };
    for (const Case& c : {Case{"first", groups, 1}, Case{"unchanged", groups, 1}, Case{"one score", sharper, 2},
                          Case{"one identity", regrouped, 3}, Case{"a repeated group", grown, 4},
                          Case{"a repeated group changed", twoKinds, 5}, Case{"both copies changed", bothChanged, 6},
                          Case{"the first copy again", grown, 7}, Case{"back", groups, 8}, Case{"empty", {}, 9}}) {
        storage.setSimilarPhotos(c.list);
        EXPECT_EQ(defaults->dataForKey("similarPhotos"), foundation::JSONEncoder().encode(c.list)) << c.name;
        EXPECT_EQ(writes, c.writes) << c.name;
    }
    // A value replaced behind the storage's back is written again, though the list is the last one.
    defaults->set(foundation::Value(foundation::JSONEncoder().encode(groups)), "similarPhotos");
    storage.setSimilarPhotos({});
    EXPECT_EQ(writes, 11);
    EXPECT_EQ(defaults->dataForKey("similarPhotos")->stringView(), "[]");
    storage.setSimilarPhotos(groups);
    defaults->set(foundation::Value(foundation::Data::fromString("[]")), "similarPhotos");
    storage.setSimilarPhotos(groups);
    EXPECT_EQ(defaults->dataForKey("similarPhotos"), foundation::JSONEncoder().encode(groups));

    // A fetcher's two lists in one go; unchanged, neither is written again.
    int recordWrites = 0;
    auto records = defaults->observe("notRelevantPhotos", foundation::KeyValueObservingOptions::none,
                                     [&](const std::optional<foundation::Value>&) { ++recordWrites; });
    int before = writes;
    std::vector<GalleryAsset> notRelevant{groups[0].values[0]};
    for (int i = 0; i < 2; ++i) storage.setPhotoAnalysis(sharper, notRelevant);
    EXPECT_EQ(writes - before, 1);
    EXPECT_EQ(recordWrites, 1);
    EXPECT_EQ(defaults->dataForKey("similarPhotos"), foundation::JSONEncoder().encode(sharper));
    EXPECT_EQ(defaults->dataForKey("notRelevantPhotos"), foundation::JSONEncoder().encode(notRelevant));
    EXPECT_TRUE(storage.similarLivePhotos().empty());

    storage.setLastCachedAlgorithmVersion(3);
    storage.setLastCachedAlgorithmVersion(3);
    EXPECT_EQ(storage.lastCachedAlgorithmVersion(), 3);
}

TEST(AssetsFacade, PreparesGroupsSharpestFirstAndFlagsTheBestShot) {
    // Records are named by their place in the group; equally sharp ones keep it, so the first of them
    // is the best shot whenever they were taken.
    struct Case {
        std::vector<int8_t> scores;
        Ids order;
    };
    const Case cases[] = {
        {{12, -3, 40}, {"2", "0", "1"}},
        {{5, 5, 5}, {"0", "1", "2"}},
        {{5, 9, 5, 9}, {"1", "3", "0", "2"}},
        {{-128, 127}, {"1", "0"}},
    };
    for (const auto& c : cases) {
        std::vector<GalleryAsset> records;
        for (size_t i = 0; i < c.scores.size(); ++i) {
            GalleryAsset r;
            r.id = std::to_string(i);
            r.variance = c.scores[i];
            // Newest last: a tie must not go to the newest.
            r.timestamp = 100.0 * static_cast<double>(i);
            records.push_back(r);
        }
        auto tiles = AssetsFacade::prepareSection(records, SimilarFetcher::FetchType::live);
        Ids order;
        for (size_t i = 0; i < tiles.size(); ++i) {
            order.push_back(tiles[i]->id());
            EXPECT_EQ(tiles[i]->isBestResult(), i == 0);
            EXPECT_EQ(tiles[i]->isSelected(), i != 0);
            EXPECT_EQ(tiles[i]->sectionType(), CleanAssetsSectionItem::livePhotos);
        }
        EXPECT_EQ(order, c.order);
    }
}

TEST(AssetsFacade, RestoresTheCacheBeforeAnyAnalysisAndReportsLoading) {
    Library l;
    l.analysed();
    auto facade = AssetsFacade::make(l.storage);
    std::vector<bool> loading;
    auto s1 = facade->isLoadingSubject().subscribe([&](bool value) { loading.push_back(value); });
    EXPECT_EQ(loading, (std::vector<bool>{false}));
    GalleryAsset shot;
    shot.id = "s";
    l.storage->screenshots_ = {shot};
    bool restored = false;
    auto s2 = facade->restoreCache().subscribe([&](rx::Unit) { restored = true; });
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return restored; }));
    EXPECT_EQ(facade->photosFetcher()->externalSections().size(), 2u);
    EXPECT_EQ(facade->photosFetcher()->analysedCount(), 0u);
    EXPECT_EQ(facade->screenshotsFetcher()->galleryAssets().size(), 1u);

    // A new photo in a burst window starts an update: the flag turns on and off again.
    facade->photosFetcher()->fetch();
    settle();
    l.addShot("a9", imagefixtures::makeBurst(l.scene(4), 1, 5)[0], 1007);
    settle();
    EXPECT_EQ(facade->photosFetcher()->analysedCount(), 1u);
    ASSERT_GE(loading.size(), 3u);
    EXPECT_TRUE(std::ranges::find(loading, true) != loading.end());
    EXPECT_FALSE(loading.back());
}

}  // namespace
}  // namespace vevizor
