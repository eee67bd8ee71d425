#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <mutex>
#include <utility>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/FileManagerCommunicator.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAssetsFacade.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/CleanPhotosStorage.hpp"
#include "tests/Vevizor_Nimbora/PhotoEngine/BurstLibrary.hpp"

namespace vevizor {
namespace {

using testing::BurstLibrary;
using Ids = std::vector<std::string>;
using SimilarFetcher = MediaAssetsFacade::SimilarFetcher;

void settle() { foundation::RunLoop::main().runUntilSettled(); }

template <class S>
std::vector<Ids> groupsOf(const std::vector<S>& sections) {
    std::vector<Ids> out;
    for (const auto& s : sections) {
        Ids ids;
        for (const auto& v : s.values) ids.push_back(v->id());
        std::ranges::sort(ids);
        out.push_back(ids);
    }
    return out;
}

SimilarFetcher::StoredSections storedForm(const SimilarFetcher::Sections& sections) {
    SimilarFetcher::StoredSections stored;
    for (const auto& section : sections) {
        std::vector<MediaAsset> members;
        for (const auto& tile : section.values) members.push_back(tile->mediaAsset());
        stored.emplace_back(section.id, section.date, members);
    }
    return stored;
}

std::string fileText(const std::string& name) {
    return std::string(foundation::Data::contentsOf(FileManagerCommunicator().fileURL(name)).stringView());
}

void load(const std::shared_ptr<SimilarFetcher>& fetcher) {
    bool done = false;
    auto s = fetcher->fetch().subscribe([&](rx::Unit) { done = true; });
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return done; }, 60));
    settle();
}

TEST(FileManagerCommunicator, StoresJSONFilesInDocumentsAndFailsOnWhatItCannotRead) {
    BurstLibrary l;
    FileManagerCommunicator files;
    using List = std::vector<MediaAsset>;
    EXPECT_FALSE(std::holds_alternative<List>(files.retrieve<List>("videos")));
    EXPECT_TRUE(StorageCommunicator<List>::file("videos").retrieve().empty());
    EXPECT_FALSE(std::filesystem::exists(files.fileURL("videos").path()));

    auto saved = files.save(List{}, "videos");
    ASSERT_TRUE(std::holds_alternative<foundation::URL>(saved));
    EXPECT_EQ(foundation::Data::contentsOf(files.fileURL("videos")).stringView(), "[]");
    List list{{"a", foundation::Date(5), 10, 0, nullptr}};
    files.save(list, "nested/videos");
    EXPECT_EQ(StorageCommunicator<List>::file("nested/videos").retrieve().at(0).size, 10);

    // Another shape, or a file cut short, reads as empty.
    for (const char* text : {"{\"id\":1}", "[{\"id\":\"a\",\"si"}) {
        std::ofstream(files.fileURL("videos").path()) << text;
        EXPECT_TRUE(StorageCommunicator<List>::file("videos").retrieve().empty()) << text;
    }
    for (const char* name : {"../escape", "/etc/passwd", "a/../../b", ""}) {
        EXPECT_THROW(files.fileURL(name), StorageNameError) << name;
        EXPECT_FALSE(std::holds_alternative<foundation::URL>(files.save(list, name))) << name;
    }
}

// Bursts of three and two, a lone shot in the first burst's window and one in no window.
struct Library : BurstLibrary {
    Library() {
        addBurst("a", 4, 3, 1000);
        addSingle("lone", 6, 1024);
        addBurst("b", 9, 2, 5000);
        addSingle("alone", 2, 9000);
    }
};

TEST(SimilarMediaAssetsFetcher, LoadsAnalysesOnceAndReusesTheFileCaches) {
    Library l;
    auto facade = MediaAssetsFacade::make();
    auto fetcher = facade->photosFetcher();
    std::vector<int64_t> totals;
    auto s = fetcher->totalBytesSizeSubject().subscribe([&](int64_t t) { totals.push_back(t); });
    load(fetcher);
    EXPECT_EQ(groupsOf(fetcher->sections()), (std::vector<Ids>{{"b0", "b1"}, {"a0", "a1", "a2"}}));
    EXPECT_EQ(fetcher->analysedCount(), 6u);
    ASSERT_EQ(fetcher->notRelevantAssets().size(), 1u);
    EXPECT_EQ(fetcher->notRelevantAssets()[0].id, "lone");
    int64_t expected = 0;
    for (const char* id : {"a0", "a1", "a2", "b0", "b1"}) expected += fileSize(*l.asset(id)).value_or(0);
    EXPECT_GT(expected, 0);
    EXPECT_EQ(totals.back(), expected);
    EXPECT_FALSE(fetcher->isLoadingSubject().value());
    for (const auto& section : fetcher->sections()) {
        EXPECT_TRUE(section.values[0]->isBestResult() && !section.values[0]->isSelected());
        EXPECT_TRUE(section.values[1]->isSelected());
    }

    // The next launch reads the files and analyses nothing. The first engine is gone by then, as
    // after a relaunch: two engines over one cache file would each regroup a changed window under a
    // fresh id, and the file would hold whichever wrote last.
    auto firstGroups = groupsOf(fetcher->sections());
    std::weak_ptr<SimilarFetcher> first = fetcher;
    s.dispose();
    fetcher.reset();
    facade.reset();
    ASSERT_TRUE(first.expired());
    auto next = MediaAssetsFacade::make()->photosFetcher();
    load(next);
    EXPECT_EQ(next->analysedCount(), 0u);
    EXPECT_EQ(groupsOf(next->sections()), firstGroups);

    // One more shot in the first burst's window: only it is analysed; every window is regrouped from
    // the records, the other group comes back as it was (its identifier, its tiles and the user's
    // choice), and the file holds the encoder's bytes.
    auto kept = next->sections()[0];
    kept.values[1]->setIsSelected(false);
    auto shots = imagefixtures::makeBurst(l.scene(4), 4, 77);
    l.addShot("a3", shots[3], 1006);
    settle();
    EXPECT_EQ(next->analysedCount(), 1u);
    auto updated = next->sections();
    EXPECT_EQ(groupsOf(updated), (std::vector<Ids>{{"b0", "b1"}, {"a0", "a1", "a2", "a3"}}));
    EXPECT_EQ(updated[0].id, kept.id);
    EXPECT_EQ(updated[0].values, kept.values);
    EXPECT_FALSE(updated[0].values[1]->isSelected());
    EXPECT_EQ(fileText("photos"), foundation::JSONEncoder().encode(storedForm(updated)).stringView());

    // A corrupt group file is discarded: the groups are found again, the library is untouched.
    std::ofstream(FileManagerCommunicator().fileURL("photos").path()) << "[{\"id\":\"x\",\"date\":";
    auto fresh = MediaAssetsFacade::make()->photosFetcher();
    load(fresh);
    EXPECT_EQ(groupsOf(fresh->sections()), (std::vector<Ids>{{"b0", "b1"}, {"a0", "a1", "a2", "a3"}}));
    EXPECT_EQ(l.library->fetchAssets()->count(), 8u);
}

TEST(SimilarMediaAssetsFetcher, DeletingTheBestShotKeepsASurvivorFromDeletion) {
    Library l;
    auto fetcher = MediaAssetsFacade::make()->photosFetcher();
    load(fetcher);
    auto best = fetcher->sections()[1].values[0]->id();
    l.library->edit([&](photos::LibraryEditor& editor) {
        editor.remove(best);
        editor.remove("b1");
    });
    settle();
    auto sections = fetcher->sections();
    ASSERT_EQ(sections.size(), 1u);
    ASSERT_EQ(sections[0].values.size(), 2u);
    EXPECT_TRUE(sections[0].values[0]->isBestResult());
    EXPECT_FALSE(sections[0].values[0]->isSelected());
    EXPECT_GE(sections[0].values[0]->mediaAsset().variance, sections[0].values[1]->mediaAsset().variance);
    EXPECT_EQ(fetcher->notRelevantAssets().size(), 1u);  // the broken pair's survivor is not added
}

// A shot joins the first burst, that burst's first shot goes, a shot joins the second burst: three
// changes that arrive while the first load runs, after it has fetched. Each is measured from what the
// one before left, so the deleted shot leaves its group and both new shots are grouped.
TEST(SimilarMediaAssetsFetcher, ChangesQueuedBehindOneAnotherAreEachTaken) {
    Library l;
    auto fetcher = MediaAssetsFacade::make()->photosFetcher();
    auto x = l.shot("a3", imagefixtures::makeBurst(l.scene(4), 4, 77)[3], 1006);
    auto y = l.shot("b2", imagefixtures::makeBurst(l.scene(9), 3, 77)[2], 5004);
    bool changed = false;
    auto during = fetcher->sectionsSubject().subscribe([&](const auto&) {
        if (std::exchange(changed, true)) return;
        l.add(x);
        l.library->edit([](photos::LibraryEditor& editor) { editor.remove("a0"); });
        l.add(y);
    });
    load(fetcher);
    ASSERT_TRUE(changed);
    EXPECT_EQ(groupsOf(fetcher->sections()), (std::vector<Ids>{{"b0", "b1", "b2"}, {"a1", "a2", "a3"}}));
    for (const auto& section : fetcher->sections()) {
        EXPECT_TRUE(section.values[0]->isBestResult() && !section.values[0]->isSelected()) << section.values[0]->id();
        for (size_t i = 1; i < section.values.size(); ++i) EXPECT_FALSE(section.values[i]->isBestResult());
    }
}

// Two engines over one cache file (a second device in one process, a relaunch that overlaps the old
// engine) both regroup every changed window and write the file in turn: whichever writes last, the
// file must be whole and hold the groups as that engine publishes them.
TEST(SimilarMediaAssetsFetcher, EnginesSharingACacheFileAgreeOnWhatItHolds) {
    Library l;
    auto first = MediaAssetsFacade::make()->photosFetcher();
    auto second = MediaAssetsFacade::make()->photosFetcher();
    load(first);
    load(second);
    EXPECT_EQ(second->analysedCount(), 0u);
    auto shots = imagefixtures::makeBurst(l.scene(4), 6, 77);
    for (int i = 3; i < 6; ++i) {
        l.addShot("a" + std::to_string(i), shots[i], 1000 + 2 * i);
        settle();
        EXPECT_EQ(groupsOf(first->sections()), groupsOf(second->sections())) << i;
        const auto file = fileText("photos");
        EXPECT_TRUE(file == foundation::JSONEncoder().encode(storedForm(first->sections())).stringView() ||
                    file == foundation::JSONEncoder().encode(storedForm(second->sections())).stringView())
            << i << ": " << file.substr(0, 200);
    }
    EXPECT_EQ(first->analysedCount(), 9u);
    EXPECT_EQ(second->analysedCount(), 3u);
    EXPECT_EQ(groupsOf(first->sections()), (std::vector<Ids>{{"b0", "b1"}, {"a0", "a1", "a2", "a3", "a4", "a5"}}));
}

TEST(SimilarMediaAssetsFetcher, AnEditAloneIsTakenLikeAnyChange) {
    Library l;
    auto fetcher = MediaAssetsFacade::make()->photosFetcher();
    load(fetcher);
    std::vector<bool> loading;
    auto s = fetcher->isLoadingSubject().subscribe([&](bool v) { loading.push_back(v); });
    for (const char* name : {"photos", "notRelevantPhotos"}) foundation::Data::fromString("[]").write(FileManagerCommunicator().fileURL(name));
    l.library->edit([](photos::LibraryEditor& editor) {
        editor.update("a0", [](photos::AssetRecord& record) { record.favorite = true; });
    });
    settle();
    EXPECT_EQ(loading, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(fetcher->analysedCount(), 6u);
    EXPECT_EQ(fileText("photos"), foundation::JSONEncoder().encode(storedForm(fetcher->sections())).stringView());
    EXPECT_EQ(fileText("notRelevantPhotos"), foundation::JSONEncoder().encode(fetcher->notRelevantAssets()).stringView());
}

TEST(PhotoEngines, BothEnginesFindTheSameGroups) {
    Library l;
    l.addBurst("c", 7, 4, 20000, 5);
    l.addBurst("live", 11, 2, 30000, 3, photos::AssetMediaSubtype::photoLive);
    auto sliced = MediaAssetsFacade::make();
    bool done = false;
    auto s = sliced->loadAssets().subscribe([&](rx::Unit) { done = true; });
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return done; }, 60));

    auto classic = AssetsFacade::make(std::make_shared<UserDefaultsCleanPhotosStorage>(foundation::UserDefaults::standard()));
    classic->photosFetcher()->fetch();
    classic->livePhotosFetcher()->fetch();
    settle();
    auto expected = std::vector<Ids>{{"c0", "c1", "c2", "c3"}, {"b0", "b1"}, {"a0", "a1", "a2"}};
    EXPECT_EQ(groupsOf(sliced->photosFetcher()->sections()), expected);
    EXPECT_EQ(groupsOf(classic->photosFetcher()->externalSections()), expected);
    EXPECT_EQ(groupsOf(sliced->livePhotosFetcher()->sections()), groupsOf(classic->livePhotosFetcher()->externalSections()));
    EXPECT_EQ(groupsOf(sliced->livePhotosFetcher()->sections()), (std::vector<Ids>{{"live0", "live1"}}));
}

// A first analysis publishes each group as it is found: the classic engine appends it (one list with
// it last) and then sorts the list newest first (another); the sliced engine appends it, and sorts
// the list after each window. No group comes in a batch with another.
TEST(PhotoEngines, AFirstAnalysisPublishesEveryGroupAsItIsFound) {
    constexpr size_t bursts = 24;
    BurstLibrary l;
    for (size_t k = 0; k < bursts; ++k) l.addBurst("g" + std::to_string(k) + "-", static_cast<int>(k % 6), 2, 10000 + 100.0 * k);
    // Per list, its groups by their first member.
    std::mutex mutex;
    std::vector<Ids> lists;
    auto record = [&](const auto& sections) {
        Ids firsts;
        for (const auto& section : sections) firsts.push_back(section.values.empty() ? "" : section.values[0]->id());
        std::lock_guard lock(mutex);
        if (!firsts.empty()) lists.push_back(firsts);
    };
    auto check = [&](const char* name, size_t perGroup, size_t sortedAfterEach) {
        std::lock_guard lock(mutex);
        EXPECT_EQ(lists.size(), perGroup * bursts + sortedAfterEach) << name;
        for (size_t i = 1; i < lists.size(); ++i) {
            const auto& before = lists[i - 1];
            const auto& now = lists[i];
            if (now.size() == before.size()) continue;
            ASSERT_EQ(now.size(), before.size() + 1) << name << ": list " << i << " adds more than one group";
            // The new group is last; the ones before keep their order.
            EXPECT_TRUE(std::equal(before.begin(), before.end(), now.begin())) << name << ": list " << i;
        }
        ASSERT_FALSE(lists.empty()) << name;
        EXPECT_EQ(lists.back().size(), bursts) << name;
    };
    {
        auto facade = MediaAssetsFacade::make();
        auto s = facade->photosFetcher()->sectionsSubject().subscribe(record);
        load(facade->photosFetcher());
        // Every window holds one group, so each window's sorted list follows its group's.
        check("sliced", 1, bursts);
    }
    lists.clear();
    auto facade = AssetsFacade::make(std::make_shared<UserDefaultsCleanPhotosStorage>(foundation::UserDefaults::standard()));
    auto s = facade->photosFetcher()->sectionsSubject().subscribe(record);
    facade->photosFetcher()->fetch();
    settle();
    check("classic", 2, 0);
}

// One engine of either kind over the device's cache: its similar photos as shown, loaded, and the
// same engine made again over what it stored (a relaunch).
struct Engine {
    const char* name;
    std::function<std::function<std::vector<MediaAssetsFacade::Tile>()>()> launch;
    bool sliced;
    // The blur score of the record the engine made the tile from.
    int score(const CleanAssetsPreviewModel& tile) const { return sliced ? tile.mediaAsset().variance : tile.variance(); }
};

std::vector<MediaAssetsFacade::Tile> onlyGroup(const std::vector<std::vector<MediaAssetsFacade::Tile>>& groups,
                                               const std::string& member) {
    for (const auto& group : groups)
        if (std::ranges::any_of(group, [&](const auto& tile) { return tile->id() == member; })) return group;
    return {};
}

template <class Sections>
std::vector<std::vector<MediaAssetsFacade::Tile>> tilesOf(const Sections& sections) {
    std::vector<std::vector<MediaAssetsFacade::Tile>> out;
    for (const auto& section : sections) out.push_back(section.values);
    return out;
}

// Four shots of one burst as sharp as one another (the same picture): the first in library order is
// the best shot, in both engines; an unrelated burst arriving later, and a relaunch, leave that
// group with its best shot and its very tiles.
TEST(PhotoEngines, EquallySharpShotsKeepTheFirstInLibraryOrderAsBest) {
    const std::vector<Engine> engines{
        {"sliced",
         [] {
             auto facade = MediaAssetsFacade::make();
             load(facade->photosFetcher());
             return std::function([facade] { return onlyGroup(tilesOf(facade->photosFetcher()->sections()), "t0"); });
         },
         true},
        {"classic", [] {
             auto facade = AssetsFacade::make(
                 std::make_shared<UserDefaultsCleanPhotosStorage>(foundation::UserDefaults::standard()));
             facade->photosFetcher()->restoreFromCache();
             facade->photosFetcher()->fetch();
             settle();
             return std::function([facade] { return onlyGroup(tilesOf(facade->photosFetcher()->externalSections()), "t0"); });
         },
         false}};
    for (const auto& engine : engines) {
        BurstLibrary l;
        // Added oldest first, so the library's order is t0..t3 and the windows' (newest first) t3..t0.
        for (int i = 0; i < 4; ++i) l.addShot("t" + std::to_string(i), l.scene(4), 1000 + 2 * i);
        auto shown = engine.launch();
        auto group = shown();
        ASSERT_EQ(group.size(), 4u) << engine.name;
        Ids order;
        for (const auto& tile : group) {
            order.push_back(tile->id());
            EXPECT_EQ(engine.score(*tile), engine.score(*group[0])) << engine.name << " " << tile->id();
        }
        EXPECT_EQ(order, (Ids{"t0", "t1", "t2", "t3"})) << engine.name;
        EXPECT_TRUE(group[0]->isBestResult() && !group[0]->isSelected()) << engine.name;

        l.addBurst("u", 9, 2, 5000);
        settle();
        EXPECT_TRUE(shown() == group) << engine.name << ": an unrelated change made the group anew";
        auto relaunched = engine.launch()();
        ASSERT_EQ(relaunched.size(), 4u) << engine.name;
        EXPECT_EQ(relaunched[0]->id(), "t0") << engine.name;
        EXPECT_TRUE(relaunched[0]->isBestResult()) << engine.name;
    }
}

}  // namespace
}  // namespace vevizor
