/*
 * Exercises how files on disk become library assets, through a folder import and through the share
 * sheet's save action. The tests lay out real pictures and clips, along with files that cannot be
 * read, in a test device's folder, run the operation and read the library back, often through
 * seen(), which reduces assets to comparable rows. Repeats are treated differently: importing a
 * folder again adds nothing, while saving the same shared file twice makes two assets. The last
 * test runs this program again as a child that is killed during a save, then checks what remains
 * after the next launch.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "ImageFixtures.hpp"
#include "PhotosTestSupport.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"
#include "tests/Support/ChildProcess.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace photos {
namespace {

using testing::LibraryFixture;
using testing::RecordingObserver;
namespace fs = std::filesystem;
namespace S = AssetMediaSubtype;

// One asset as the tests compare it. Rows are filled by position, so the order of the fields
// matters to the expected values below.
struct Seen {
    std::string name;
    AssetMediaType type;
    int64_t subtypes;
    int64_t width, height;
    std::optional<foundation::Date> created;
    size_t resources;
    bool operator==(const Seen&) const = default;
};

// The creation date is not printed, so two rows that differ in nothing else look alike in a
// failure message.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << s.name << " type " << static_cast<int>(s.type) << " subtypes " << s.subtypes << " " << s.width << "x"
               << s.height << " resources " << s.resources;
}

// An asset goes by the name of its first resource, or by an empty name when it has none, so a
// photo with a paired video appears once, under the photo's name.
std::vector<Seen> seen(Library& library) {
    std::vector<Seen> out;
    auto result = library.fetchAssets();
    for (const auto& asset : result->objects()) {
        auto resources = library.assetResources(*asset);
        out.push_back({resources.empty() ? "" : resources[0]->originalFilename(), asset->mediaType(), asset->mediaSubtypes(),
                       asset->pixelWidth(), asset->pixelHeight(), asset->creationDate(), resources.size()});
    }
    // Sorting makes the index checks independent of the fetch order. Rows with equal names have no
    // fixed order among themselves.
    std::sort(out.begin(), out.end(), [](const Seen& a, const Seen& b) { return a.name < b.name; });
    return out;
}

TEST(ImportTests, RealFilesBecomeAssetsOnceEach) {
    LibraryFixture f;
    fs::path folder = f.device.folder().root / "Camera";
    testing::writeImage(folder / "IMG_0001.JPG", 40, 30, false, testing::takenAt(2023, 5, 1, 12));
    std::ofstream(folder / "IMG_0001.MOV") << "clip";                                       // pairs by name
    testing::writeImage(folder / "screen.png", 1170, 2532, true);                            // the device's screen size
    testing::writeImage(folder / "marked.png", 20, 20, true, testing::takenAt(2023, 5, 2, 8, true));
    testing::writeImage(folder / "sub" / "deep.jpg", 16, 16);
    std::ofstream(folder / "clip.mp4") << "movie";
    // An image suffix without image bytes is reported as unreadable and adds no asset. clip.mp4
    // above holds no movie either, yet it still becomes a video asset.
    std::ofstream(folder / "broken.jpg") << "not an image";
    std::ofstream(folder / "notes.txt") << "ignored";
    auto observer = std::make_shared<RecordingObserver>();
    f.library->registerChangeObserver(observer);

    auto report = f.library->import(folder);
    // Eight files were written: six make up five assets, the photo and its .MOV being one,
    // broken.jpg is unreadable and notes.txt is passed over.
    EXPECT_EQ(report.addedIdentifiers.size(), 5u);
    // The report gives resolved paths, so the expected one is resolved too, in case the temporary
    // folder is reached through a link.
    EXPECT_EQ(report.unreadable, std::vector<fs::path>{fs::weakly_canonical(folder) / "broken.jpg"});
    // The two takenAt times read as UTC: 2 May 2023 at 08:00, then 1 May at 12:00.
    auto may2 = foundation::Date::fromTimeIntervalSince1970(1683014400);
    auto dated = foundation::Date::fromTimeIntervalSince1970(1682942400);
    auto all = seen(*f.library);
    ASSERT_EQ(all.size(), 5u);  // sorted by name: IMG_0001.JPG clip.mp4 deep.jpg marked.png screen.png
    EXPECT_EQ(all[0], (Seen{"IMG_0001.JPG", AssetMediaType::image, S::photoLive, 40, 30, dated, 2}));
    EXPECT_EQ(all[1].type, AssetMediaType::video) << all[1];
    EXPECT_TRUE(all[1].created) << "an unreadable video is dated by its file";
    EXPECT_EQ(all[2].subtypes, 0) << all[2];
    EXPECT_EQ(all[3], (Seen{"marked.png", AssetMediaType::image, S::photoScreenshot, 20, 20, may2, 1}));
    // This picture carries no embedded date, so its own value is put in the expected row to leave
    // the date out of the comparison. It counts as a screenshot by its size, without the mark that
    // marked.png has.
    EXPECT_EQ(all[4], (Seen{"screen.png", AssetMediaType::image, S::photoScreenshot, 1170, 2532, all[4].created, 1}));
    // Copies: the source folder is untouched and the library holds its own files.
    EXPECT_TRUE(fs::exists(folder / "IMG_0001.JPG"));
    // The notice arrives through the main run loop. Waiting for it here keeps it from being
    // mistaken for one caused by the second import.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return observer->count() == 1; }));

    auto again = f.library->import(folder);
    EXPECT_TRUE(again.addedIdentifiers.empty());
    EXPECT_EQ(again.skipped.size(), 5u);
    EXPECT_EQ(f.library->fetchAssets()->count(), 5u);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(observer->count(), 1u) << "an import that adds nothing changes nothing";
}

TEST(ImportTests, VideosGetTheirDurationUprightSizeAndDateFromTheContainer) {
    LibraryFixture f;
    fs::path folder = f.device.folder().root / "Camera";
    fs::create_directories(folder);
    mediafixtures::ClipSettings clip;
    clip.width = 64;
    clip.height = 48;
    clip.duration = 1.5;
    clip.rotation = 90;  // a phone held upright
    clip.creationDate = foundation::Date::fromTimeIntervalSince1970(1700000000);
    mediafixtures::writeClip(folder / "upright.mp4", clip);

    f.library->import(folder);
    auto result = f.library->fetchAssets();
    ASSERT_EQ(result->count(), 1u);
    const auto& video = *result->objects().front();
    EXPECT_EQ(video.mediaType(), AssetMediaType::video);
    EXPECT_NEAR(video.duration(), 1.5, 0.05);
    EXPECT_EQ(video.pixelWidth(), 48);
    EXPECT_EQ(video.pixelHeight(), 64);
    EXPECT_EQ(video.creationDate(), clip.creationDate);
}

TEST(ImportTests, FilesInsideTheLibraryAreTakenInPlaceAndDeletedOnesStayDeleted) {
    LibraryFixture f;
    fs::path dcim = f.library->folder() / "DCIM";
    testing::writeImage(dcim / "a.jpg", 8, 8);
    testing::writeImage(dcim / "b.jpg", 8, 8);
    ASSERT_EQ(f.library->import(f.library->folder()).addedIdentifiers.size(), 2u);
    EXPECT_EQ(testing::filesBelow(f.library->folder() / "Originals"), std::vector<std::string>{}) << "nothing copied";

    // Relies on a.jpg being first in the fetch order, as the check on its file below shows.
    auto a = f.library->fetchAssets()->objectAt(0);
    f.library->edit([&](LibraryEditor& editor) { editor.remove(a->localIdentifier()); });
    EXPECT_FALSE(fs::exists(dcim / "a.jpg"));
    // The scan covers the whole library folder, where the removed picture still lies among the
    // recently deleted, and b.jpg is already an asset; neither may be added.
    EXPECT_TRUE(f.library->import(f.library->folder()).addedIdentifiers.empty())
        << "the recently-deleted folder is not imported again";
    EXPECT_EQ(f.library->fetchAssets()->count(), 1u);
}

// The share sheet's saving: photos and videos shared as files or a picture's bytes become new assets
// (the same file saved twice is two), titled as the phone's sheet does; what is no media is not offered.
TEST(ImportTests, TheShareSheetsSaveAddsWhatIsSharedAsNewAssets) {
    LibraryFixture f;
    fs::path folder = f.device.folder().root / "Shared";
    testing::writeImage(folder / "a.jpg", 8, 8);
    testing::writeImage(folder / "b.png", 6, 4);
    mediafixtures::ClipSettings clip;
    clip.width = 16;
    clip.height = 16;
    clip.duration = 0.5;
    mediafixtures::writeClip(folder / "c.mp4", clip);
    auto activities = f.device.device().shareActivities();
    ASSERT_EQ(activities.size(), 1u);
    const auto& save = activities.front();
    auto file = [&](const char* name) { return foundation::Value(foundation::URL::fileURL(folder / name).absoluteString()); };
    std::ifstream in(folder / "b.png", std::ios::binary);
    const foundation::Value bytes{foundation::Data(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}))};
    using Items = std::vector<foundation::Value>;
    // The title takes its noun from the items when they are of one kind and says "Items" when they
    // are mixed. No title means that saving is not offered, and one piece of plain text beside a
    // picture is enough for that.
    const std::pair<Items, std::optional<std::string>> titles[] = {
        {{file("a.jpg")}, "Save Image"},
        {{bytes}, "Save Image"},
        {{file("c.mp4"), file("c.mp4")}, "Save 2 Videos"},
        {{file("a.jpg"), file("c.mp4"), bytes}, "Save 3 Items"},
        {{foundation::Value(std::string("https://store.example/app"))}, std::nullopt},
        {{file("a.jpg"), foundation::Value(std::string("a caption"))}, std::nullopt},
    };
    for (const auto& [items, title] : titles) EXPECT_EQ(save.title(items), title) << items.size();

    ASSERT_TRUE(save.perform({file("a.jpg"), bytes}));
    ASSERT_TRUE(save.perform({file("a.jpg")}));
    auto all = seen(*f.library);
    ASSERT_EQ(all.size(), 3u);
    // The pictures are told apart by width, 8 for a.jpg and 6 for the one shared as bytes.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Seen& s) { return s.width == 8; }), 2) << "a.jpg twice";
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Seen& s) { return s.width == 6; }), 1);
    EXPECT_TRUE(fs::exists(folder / "a.jpg")) << "the app's own file stays";
    // No such file exists, so the save reports failure and the count stays at 3.
    EXPECT_FALSE(save.perform({file("gone.jpg")}));
    EXPECT_EQ(f.library->fetchAssets()->count(), 3u);
}


// The share sheet's Save Image copies the picture (a vault photo's, in the clear) into the app's
// temporary folder before the library takes it in. A kill while the library writes or places its own
// copy leaves both; the next launch removes the temporary copy and the library's unfinished one, and
// the library holds what it held. The child is this test run afresh, on the same device.
TEST(ImportTests, AKillWhileSavingWhatIsSharedLeavesNoCopyAtTheNextLaunch) {
    // The parent names a kill point by its index and the child opens its library with this same
    // list, so both have to see the same order.
    const std::vector<FaultPoint> points{FaultPoint::afterNewFilesWritten, FaultPoint::afterNewFilesPlaced};
    // Taken in the child process alone. It does not fall through to the parent's part: either the
    // kill or _exit ends the process.
    if (auto argument = nimbora::testing::childArgument()) {
        auto library = testing::openLibraryToBeKilled(*argument, points);
        auto device = device::Device::current();
        const auto bytes = foundation::fileio::readFile(device->folder().root / "secret.png");
        device->shareActivities().front().perform({foundation::Value(foundation::Data(bytes))});
        ::_exit(3);  // the kill point was never reached
    }
    LibraryFixture f;
    TestAsset held;
    held.record.localIdentifier = "held";
    held.record.mediaType = AssetMediaType::image;
    f.add(held);
    const fs::path picture = f.device.folder().root / "secret.png";
    testing::writeImage(picture, 6, 4, true);
    const std::string secret = nimbora::testing::fileContents(picture);
    // Taken before the first kill. Every round has to come back to this list, which also gives the
    // next round the same starting state.
    const auto libraryFiles = testing::filesBelow(f.library->folder());
    const fs::path temporary = foundation::environment().homeDirectory / "tmp";
    // Counts copies by content, so the name of the temporary file does not matter. A missing
    // folder sets the error code and counts as no copies instead of throwing.
    auto copies = [&] {
        size_t found = 0;
        std::error_code missing;
        for (fs::recursive_directory_iterator it(temporary, missing), end; !missing && it != end; it.increment(missing))
            if (it->is_regular_file() && nimbora::testing::fileContents(it->path()) == secret) ++found;
        return found;
    };
    for (size_t index = 0; index < points.size(); ++index) {
        SCOPED_TRACE(index);
        const int status = nimbora::testing::runChild(testing::killArgument(index, f.device));
        // Death by SIGKILL is the one accepted outcome. A child that passed its kill point exits
        // with 3, which the failure message then shows.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        // The leftovers must be there before the relaunch, or finding none afterwards would prove
        // nothing.
        ASSERT_EQ(copies(), 1u) << "the picture waits in the clear";
        ASSERT_GT(testing::filesBelow(f.library->folder()).size(), libraryFiles.size()) << "and half in the library";
        // The next launch.
        f.device.device().install(device::ProcessRole::app, {});
        // Checked before the library is opened again, so the relaunch alone must have removed the
        // temporary copy.
        EXPECT_EQ(copies(), 0u);
        // Opened from disk instead of going through f.library, so the checks see what the killed
        // child left there and not the state held in memory.
        auto reopened = Library::open(f.library->folder(), f.device.shared());
        EXPECT_EQ(testing::filesBelow(reopened->folder()), libraryFiles);
        EXPECT_EQ(f.ids(reopened->fetchAssets()), std::vector<std::string>{"held"});
    }
}

}  // namespace
}  // namespace photos
