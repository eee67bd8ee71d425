#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Photos/Index.hpp"
#include "ImageFixtures.hpp"
#include "PhotosTestSupport.hpp"
#include "tests/Support/ChildProcess.hpp"

namespace photos {
namespace {

using testing::filesBelow;
using testing::LibraryFixture;
namespace fs = std::filesystem;
namespace S = AssetMediaSubtype;

struct Held {
    std::string file;  // the main resource's path in the library
    AssetMediaType type;
    int64_t subtypes;
    int64_t width, height;
    std::optional<foundation::Date> created;
    size_t resources;
    bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Held& h) {
    return out << h.file << " type " << static_cast<int>(h.type) << " subtypes " << h.subtypes << " " << h.width << "x"
               << h.height << " resources " << h.resources;
}

// What the library holds, by file, with the identifiers of the assets whose files are originals.
std::pair<std::vector<Held>, std::set<std::string>> holdings(Library& library) {
    std::vector<Held> held;
    std::set<std::string> originals;
    const auto result = library.fetchAssets();
    for (const auto& asset : result->objects()) {
        const auto resources = library.assetResources(*asset);
        auto file = library.fileOf(*asset, asset->mediaType() == AssetMediaType::video ? AssetResourceType::video
                                                                                          : AssetResourceType::photo);
        const std::string relative = file ? file->lexically_relative(library.folder()).string() : "";
        if (relative.rfind("Originals/", 0) == 0) originals.insert(asset->localIdentifier());
        held.push_back({relative.rfind("Originals/", 0) == 0 ? fs::path(relative).filename().string() : relative,
                        asset->mediaType(), asset->mediaSubtypes(), asset->pixelWidth(), asset->pixelHeight(),
                        asset->creationDate(), resources.size()});
    }
    std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) { return a.file < b.file; });
    return {held, originals};
}

// A library with photos imported from outside (copied in), a live photo, a screenshot, a video, a file
// found in place inside the library folder, an asset another app added, and a deleted photo.
void fill(LibraryFixture& f) {
    const fs::path camera = f.device.folder().root / "Camera";
    testing::writeImage(camera / "IMG_0001.JPG", 40, 30, false, testing::takenAt(2023, 5, 1, 12));
    std::ofstream(camera / "IMG_0001.MOV") << "clip";
    testing::writeImage(camera / "IMG_0002.JPG", 64, 48, false, testing::takenAt(2023, 5, 3, 9));
    testing::writeImage(camera / "screen.png", 1170, 2532, true, testing::takenAt(2023, 5, 2, 8));
    std::ofstream(camera / "clip.mp4") << "movie";
    ASSERT_EQ(f.library->import(camera).addedIdentifiers.size(), 4u);
    testing::writeImage(f.library->folder() / "DCIM" / "found.jpg", 32, 32, false, testing::takenAt(2022, 1, 1, 10));
    ASSERT_EQ(f.library->import(f.library->folder()).addedIdentifiers.size(), 1u);
    testing::writeImage(f.device.folder().root / "other.jpg", 50, 20, false, testing::takenAt(2021, 7, 4, 18));
    TestAsset other;
    other.record.localIdentifier = "from-another-app";
    other.record.mediaType = AssetMediaType::image;
    other.record.pixelWidth = 50;
    other.record.pixelHeight = 20;
    other.record.creationDate = testing::takenAt(2021, 7, 4, 18).dateTimeOriginal->date();
    other.main.source = f.device.folder().root / "other.jpg";
    f.add(other);
    testing::writeImage(f.device.folder().root / "gone.jpg", 20, 20);
    TestAsset gone = other;
    gone.record.localIdentifier = "deleted";
    gone.main.source = f.device.folder().root / "gone.jpg";
    f.add(gone);
    f.library->edit([](LibraryEditor& editor) { editor.remove("deleted"); });
}

void rewrite(const fs::path& file, const std::function<void(std::vector<std::uint8_t>&)>& change) {
    auto bytes = foundation::fileio::readFile(file);
    change(bytes);
    foundation::fileio::writeFile(file, bytes);
}

// An index that cannot be read is kept aside, said so in the log and in the library's report, and the
// library is rebuilt from its files: every photo and video is back, with its identifier when it is an
// original, its date from its metadata, its kind from its file. So is one that is missing while the
// library holds originals, which a new library does not.
TEST(IndexRecoveryTests, EveryDamageOfTheIndexRebuildsTheLibraryFromItsFiles) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;  // none: the index is removed
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"cut short", [](auto& b) { b.resize(4096 + 100); }},
        {"filled with garbage", [](auto& b) { std::fill(b.begin(), b.end(), std::uint8_t{0x6B}); }},
        {"a damaged page", [](auto& b) {
             ASSERT_GT(b.size(), 3 * 4096u);
             for (std::size_t i = 4096; i < 3 * 4096; ++i) b[i] = static_cast<std::uint8_t>(i * 131);
         }},
        {"zero bytes", [](auto& b) { b.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryFixture f;
        fill(f);
        const auto before = holdings(*f.library);
        ASSERT_EQ(before.first.size(), 6u);
        const fs::path folder = f.library->folder();
        const auto files = filesBelow(folder);
        EXPECT_FALSE(f.library->indexRecovery());
        f.library.reset();  // closed: everything is in the main file
        ASSERT_FALSE(fs::exists(folder / "Photos.sqlite-wal"));
        if (c.damage) rewrite(folder / "Photos.sqlite", c.damage);
        else fs::remove(folder / "Photos.sqlite");
        const auto damaged = c.damage ? foundation::fileio::readFile(folder / "Photos.sqlite") : std::vector<std::uint8_t>{};

        foundation::LogCapture log(foundation::LogChannel::systemLog);
        auto reopened = Library::open(folder, f.device.shared());
        auto recovery = reopened->indexRecovery();
        ASSERT_TRUE(recovery) << "the damage is noticed";
        EXPECT_EQ(recovery->rebuiltAssets, 6u);
        if (c.damage) {
            EXPECT_EQ(foundation::fileio::readFile(recovery->keptAs), damaged) << "the unreadable index is kept as it was";
            EXPECT_EQ(recovery->keptAs.parent_path(), folder);
        } else {
            EXPECT_EQ(recovery->keptAs, fs::path()) << "there was nothing to keep";
        }
        EXPECT_EQ(recovery->error().code(), LibraryError::indexRebuilt);
        EXPECT_TRUE(log.contains(recovery->error().localizedDescription())) << "and said in the log";
        EXPECT_EQ(filesBelow(folder), files) << "no file is removed";

        EXPECT_EQ(reopened->authorizationStatus(), AuthorizationStatus::authorized) << "the app's access survives";
        EXPECT_EQ(holdings(*reopened), before) << "no photo drops out";
        EXPECT_EQ(reopened->fetchAssets(std::vector<std::string>{"deleted"})->count(), 0u) << "a deleted one stays deleted";

        reopened.reset();
        auto again = Library::open(folder, f.device.shared());
        EXPECT_FALSE(again->indexRecovery()) << "the rebuilt index reads";
        EXPECT_EQ(holdings(*again).first, before.first);
    }
}

// A library with no index and no originals is a new one: it opens empty, with nothing to report, even
// when its Originals folder holds an empty folder and a file that is no photo.
TEST(IndexRecoveryTests, ALibraryWithoutOriginalsOpensAsANewOne) {
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    LibraryFixture f;
    EXPECT_FALSE(f.library->indexRecovery());
    const fs::path folder = f.library->folder();
    f.library.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(folder.string() + "/Photos.sqlite" + suffix);
    fs::create_directories(folder / "Originals" / "empty");
    fs::create_directories(folder / "Originals" / "notes");
    std::ofstream(folder / "Originals" / "notes" / "notes.txt") << "no photo";
    auto reopened = Library::open(folder, f.device.shared());
    EXPECT_FALSE(reopened->indexRecovery());
    EXPECT_EQ(reopened->fetchAssets()->count(), 0u);
    EXPECT_TRUE(fs::exists(folder / "Originals" / "notes" / "notes.txt"));
    EXPECT_FALSE(log.contains("rebuilt"));
}

// A limited choice survives a rebuild too, with its subset (by identifier, which originals keep).
TEST(IndexRecoveryTests, TheAppsLimitedAccessSurvivesARebuild) {
    LibraryFixture f;
    fill(f);
    const auto all = f.library->fetchAssets();
    ASSERT_GE(all->count(), 2u);
    std::string chosen;
    for (const auto& asset : all->objects())
        if (asset->localIdentifier() != "deleted") chosen = asset->localIdentifier();
    f.library->setAuthorization(AuthorizationStatus::limited, {chosen});
    const fs::path folder = f.library->folder();
    f.library.reset();
    rewrite(folder / "Photos.sqlite", [](auto& b) { b.resize(4096 + 100); });
    auto reopened = Library::open(folder, f.device.shared());
    ASSERT_TRUE(reopened->indexRecovery());
    EXPECT_EQ(reopened->authorizationStatus(), AuthorizationStatus::limited);
}


// What the folder keeps of unreadable indexes (their files and log files), by content, sorted.
std::vector<std::string> keptAside(const fs::path& folder) {
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("Photos.sqlite.unreadable-", 0) == 0)
            kept.push_back(nimbora::testing::fileContents(entry.path()));
    std::sort(kept.begin(), kept.end());
    return kept;
}

// A kill at each step of the rebuild of an unreadable or missing index, then again at the same step of
// the rebuild the next launch runs, loses nothing: the launch after lists every photo, each original
// still in its place, and every unreadable index and log file stays kept aside. The unreadable index
// is an empty file with a log beside it, so that setting it aside has two steps to cut between.
TEST(IndexRecoveryTests, AKillAtEachStepOfTheRebuildLosesNoPhoto) {
    const std::vector<FaultPoint> steps{FaultPoint::rebuildBegun,          FaultPoint::rebuildFilled,
                                        FaultPoint::rebuildClosed,         FaultPoint::unreadableIndexKeptAside,
                                        FaultPoint::unreadableLogKeptAside, FaultPoint::rebuildPlaced};
    if (auto argument = nimbora::testing::childArgument()) {
        testing::openLibraryToBeKilled(*argument, steps);
        ::_exit(3);  // opened without reaching the step
    }
    LibraryFixture f;
    fill(f);
    const auto before = holdings(*f.library);
    ASSERT_EQ(before.first.size(), 6u);
    const fs::path folder = f.library->folder();
    const auto files = filesBelow(folder);
    const std::string log = "not a log a new index may take for its own";
    struct Start {
        const char* name;
        bool index, log;  // an empty index, a log of the old one
    };
    size_t keptIndexes = 0, keptLogs = 0;
    for (const Start& start : {Start{"an empty index with a log", true, true}, Start{"no index", false, false}}) {
        for (size_t step = 0; step < steps.size(); ++step) {
            SCOPED_TRACE(std::string(start.name) + ", killed at step " + std::to_string(step));
            f.library.reset();
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(folder.string() + "/Photos.sqlite" + suffix);
            if (start.index) {
                foundation::fileio::writeFile(folder / "Photos.sqlite", {});
                ++keptIndexes;
            }
            if (start.log) {
                std::ofstream(folder / "Photos.sqlite-wal") << log;
                ++keptLogs;
            }
            for (int launch = 0; launch < 2; ++launch) {
                const int status = nimbora::testing::runChild(testing::killArgument(step, f.device));
                // Once the rebuilt index is in place, the next launch reads it.
                if (launch == 1 && steps[step] == FaultPoint::rebuildPlaced)
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
                else
                    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                        << launch << ": the child ended with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
                EXPECT_EQ(filesBelow(folder), files) << launch;
            }
            f.device.device().install(device::ProcessRole::app, {});
            f.library = Library::open(folder, f.device.shared());
            const auto recovery = f.library->indexRecovery();
            EXPECT_EQ(recovery.has_value(), steps[step] != FaultPoint::rebuildPlaced);
            if (recovery && !start.index) {
                EXPECT_EQ(recovery->keptAs, fs::path()) << "no index an earlier rebuild kept aside is taken for this one's";
            }
            EXPECT_EQ(holdings(*f.library), before) << "every photo is listed, each original by its identifier";
            EXPECT_EQ(filesBelow(folder), files);
            EXPECT_FALSE(fs::exists(folder / "Photos.sqlite.rebuilding"));
            EXPECT_FALSE(fs::exists(folder / "Photos.sqlite-wal") && nimbora::testing::fileContents(folder / "Photos.sqlite-wal") == log)
                << "the old log is not left beside the new index";
            const auto aside = keptAside(folder);
            EXPECT_EQ(aside.size(), keptIndexes + keptLogs) << "nothing kept aside is removed";
            EXPECT_EQ(std::count(aside.begin(), aside.end(), log), static_cast<long>(keptLogs));
            EXPECT_EQ(std::count(aside.begin(), aside.end(), std::string()), static_cast<long>(keptIndexes));
        }
    }
}

// The open removes nothing unless an unfinished change of its own placed it: an index that reads but
// names no photo (made anew where the old one was) leaves every original on disk, and a journal that
// would take more than half of them is refused and said in the log, then cleared.
TEST(IndexRecoveryTests, AnIndexThatNamesTooLittleRemovesNoOriginal) {
    struct Case {
        const char* name;
        bool journal;  // the index's placement journal names every original
    };
    for (const auto& c : {Case{"an empty index", false}, Case{"a journal naming every original", true}}) {
        SCOPED_TRACE(c.name);
        LibraryFixture f;
        fill(f);
        const fs::path folder = f.library->folder();
        const auto files = filesBelow(folder);
        const auto originals = holdings(*f.library).second;
        ASSERT_GE(originals.size(), 4u);
        f.library.reset();
        {
            std::vector<std::string> paths;
            for (const auto& id : originals)
                for (const auto& entry : fs::directory_iterator(folder / "Originals" / id))
                    paths.push_back(entry.path().lexically_relative(folder).string());
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(folder.string() + "/Photos.sqlite" + suffix);
            auto index = Index::open(folder / "Photos.sqlite");
            if (c.journal) index->addPendingPlacements(paths);
        }
        foundation::LogCapture log(foundation::LogChannel::systemLog);
        auto reopened = Library::open(folder, f.device.shared());
        EXPECT_FALSE(reopened->indexRecovery());
        EXPECT_EQ(filesBelow(folder), files);
        EXPECT_FALSE(log.contains("Photos: removed"));
        EXPECT_EQ(log.contains("too many to be its own"), c.journal);
        reopened.reset();
        EXPECT_TRUE(Index::open(folder / "Photos.sqlite")->pendingPlacements().empty());
    }
}

}  // namespace
}  // namespace photos
