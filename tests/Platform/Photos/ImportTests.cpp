#include <gtest/gtest.h>

#include <fstream>

#include "ImageFixtures.hpp"
#include "PhotosTestSupport.hpp"

namespace photos {
namespace {

using testing::LibraryFixture;
using testing::RecordingObserver;
namespace fs = std::filesystem;
namespace S = AssetMediaSubtype;

struct Seen {
    std::string name;
    AssetMediaType type;
    int64_t subtypes;
    int64_t width, height;
    std::optional<foundation::Date> created;
    size_t resources;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << s.name << " type " << static_cast<int>(s.type) << " subtypes " << s.subtypes << " " << s.width << "x"
               << s.height << " resources " << s.resources;
}

std::vector<Seen> seen(Library& library) {
    std::vector<Seen> out;
    auto result = library.fetchAssets();
    for (const auto& asset : result->objects()) {
        auto resources = library.assetResources(*asset);
        out.push_back({resources.empty() ? "" : resources[0]->originalFilename(), asset->mediaType(), asset->mediaSubtypes(),
                       asset->pixelWidth(), asset->pixelHeight(), asset->creationDate(), resources.size()});
    }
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
    std::ofstream(folder / "broken.jpg") << "not an image";
    std::ofstream(folder / "notes.txt") << "ignored";
    auto observer = std::make_shared<RecordingObserver>();
    f.library->registerChangeObserver(observer);

    auto report = f.library->import(folder);
    EXPECT_EQ(report.addedIdentifiers.size(), 5u);
    EXPECT_EQ(report.unreadable, std::vector<fs::path>{fs::weakly_canonical(folder) / "broken.jpg"});
    auto may2 = foundation::Date::fromTimeIntervalSince1970(1683014400);
    auto dated = foundation::Date::fromTimeIntervalSince1970(1682942400);
    auto all = seen(*f.library);
    ASSERT_EQ(all.size(), 5u);  // sorted by name: IMG_0001.JPG clip.mp4 deep.jpg marked.png screen.png
    EXPECT_EQ(all[0], (Seen{"IMG_0001.JPG", AssetMediaType::image, S::photoLive, 40, 30, dated, 2}));
    EXPECT_EQ(all[1].type, AssetMediaType::video) << all[1];
    EXPECT_TRUE(all[1].created) << "a video without a probe is dated by its file";
    EXPECT_EQ(all[2].subtypes, 0) << all[2];
    EXPECT_EQ(all[3], (Seen{"marked.png", AssetMediaType::image, S::photoScreenshot, 20, 20, may2, 1}));
    EXPECT_EQ(all[4], (Seen{"screen.png", AssetMediaType::image, S::photoScreenshot, 1170, 2532, all[4].created, 1}));
    // Copies: the source folder is untouched and the library holds its own files.
    EXPECT_TRUE(fs::exists(folder / "IMG_0001.JPG"));
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return observer->count() == 1; }));

    auto again = f.library->import(folder);
    EXPECT_TRUE(again.addedIdentifiers.empty());
    EXPECT_EQ(again.skipped.size(), 5u);
    EXPECT_EQ(f.library->fetchAssets()->count(), 5u);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(observer->count(), 1u) << "an import that adds nothing changes nothing";
}

TEST(ImportTests, FilesInsideTheLibraryAreTakenInPlaceAndDeletedOnesStayDeleted) {
    LibraryFixture f;
    fs::path dcim = f.library->folder() / "DCIM";
    testing::writeImage(dcim / "a.jpg", 8, 8);
    testing::writeImage(dcim / "b.jpg", 8, 8);
    ASSERT_EQ(f.library->import(f.library->folder()).addedIdentifiers.size(), 2u);
    EXPECT_EQ(testing::filesBelow(f.library->folder() / "Originals"), std::vector<std::string>{}) << "nothing copied";

    auto a = f.library->fetchAssets()->objectAt(0);
    f.library->edit([&](LibraryEditor& editor) { editor.remove(a->localIdentifier()); });
    EXPECT_FALSE(fs::exists(dcim / "a.jpg"));
    EXPECT_TRUE(f.library->import(f.library->folder()).addedIdentifiers.empty())
        << "the recently-deleted folder is not imported again";
    EXPECT_EQ(f.library->fetchAssets()->count(), 1u);
}

}  // namespace
}  // namespace photos
