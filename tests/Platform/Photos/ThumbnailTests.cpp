/*
 * Checks that a photo library keeps a small picture beside its originals and answers 200 x 200
 * requests from it. Test pictures are written into the fixture's device folder, enter the library
 * from there, and are then requested through the image manager. The result is compared with two
 * references: the pixels the kept thumbnail's bytes scale to, and a fresh decode of the library's
 * own copy of the original. Other tests damage the thumbnail, make a library change fail half way,
 * or drive the store by itself, and then look at which files are left on disk.
 */
#include <gtest/gtest.h>

#include <map>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Photos/ChangeRequest.hpp"
#include "Platform/Photos/ImageManager.hpp"
#include "Platform/Photos/ThumbnailStore.hpp"
#include "Platform/Vision/GenerateImageFeaturePrintRequest.hpp"
#include "Platform/Vision/ImageRequestHandler.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"
#include "ImageFixtures.hpp"
#include "PhotosTestSupport.hpp"

namespace photos {
namespace {

using testing::LibraryFixture;
namespace fs = std::filesystem;
using imaging::PixelBuffer;
using imaging::PixelSize;

// A camera-like JPEG of a real photograph (sensor noise, chroma halved as phones write it).
void writePhoto(const fs::path& path, std::size_t scene, int width, int height) {
    // The list and the decoded pictures live as long as the process and have no lock, so the
    // helper is to be called from one thread at a time. Scene numbers wrap round the list: with
    // four samples, scene 5 would use sample 1.
    static const auto sources = imagefixtures::samplePhotos();
    static std::map<std::size_t, PixelBuffer> decoded;  // the photographs are large: each is decoded once
    // Looking up a new scene inserts an empty buffer, and emptiness is the mark that it still has
    // to be decoded. The reference stays good because a std::map does not move its entries when
    // others are added.
    auto& source = decoded[scene % sources.size()];
    if (source.empty()) source = imaging::thumbnailFromFile(sources.at(scene % sources.size()), {1600, 1600}, imaging::ContentMode::aspectFill);
    imagefixtures::ShotVariation grain;
    grain.noiseSigma = 2.0;
    const PixelBuffer photo = imagefixtures::applyVariation(imagefixtures::resized(source, width, height), grain, scene);
    const auto bytes = imaging::encodeJPEG(photo, 92, {}, imaging::ChromaSubsampling::halved);
    // Callers name folders that do not exist yet, such as Camera or incoming, so the parents have
    // to be made before the write.
    fs::create_directories(path.parent_path());
    foundation::fileio::writeFile(path, bytes);
}

// Reads the result as soon as perform returns, without waiting. Calling front() needs at least one
// observation, so the image must be one the request can handle.
std::shared_ptr<vision::FeaturePrintObservation> printOf(const PixelBuffer& image) {
    auto request = vision::GenerateImageFeaturePrintRequest::make();
    vision::ImageRequestHandler(image).perform({request});
    return request->results()->front();
}

// The manager is built from f.library in its initializer, so f has to stay declared above it:
// members are initialized in the order they are declared.
struct ThumbnailTests : ::testing::Test {
    LibraryFixture f;
    std::shared_ptr<ImageManager> manager = ImageManager::make(f.library);

    // The identifier must already be in the library, because the first object of the fetch is
    // taken without looking at the count.
    AssetPtr asset(const std::string& id) { return f.library->fetchAssets(std::vector<std::string>{id})->objectAt(0); }
    fs::path originalOf(const std::string& id) { return *f.library->fileOf(*asset(id), AssetResourceType::photo); }

    // The engine's analysis request: 200 x 200, aspect fit, synchronous.
    PixelBuffer analysisImage(const std::string& id) {
        ImageRequestOptions options;
        // The callback writes into a local through a reference. Without the synchronous option it
        // could run after this function has returned, and the result would be read too early.
        options.synchronous = true;
        Image result;
        manager->requestImage(asset(id), {200, 200}, ImageContentMode::aspectFit, &options,
                              [&](Image image, const ImageResultInfo&) { result = image; });
        // An empty buffer stands for a request that brought no image, so a test can check for it
        // with empty().
        return result ? *result : PixelBuffer{};
    }
    // What the same request gives from the original.
    PixelBuffer fromOriginal(const std::string& id, PixelSize target = {200, 200},
                             imaging::ContentMode mode = imaging::ContentMode::aspectFit) {
        return imaging::thumbnailFromFile(originalOf(id), target, mode);
    }
    // The store is given the current original along with the identifier, so the answer depends on
    // both files. The case where the original is replaced relies on this.
    std::optional<ThumbnailStore::Kept> kept(const std::string& id) {
        return f.library->thumbnails().read(id, originalOf(id));
    }
};

// Whichever way an image enters the library, it has its thumbnail at once, and the analysis request is
// served from it with a print close to the original's; larger requests still read the original.
TEST_F(ThumbnailTests, EveryWayInMakesAThumbnailThatServesTheAnalysis) {
    const fs::path outside = f.device.folder().root / "Camera";
    writePhoto(outside / "imported.jpg", 0, 1024, 768);
    const auto report = f.library->import(outside);
    ASSERT_EQ(report.addedIdentifiers.size(), 1u);

    // The second way in is a creation request inside a library change. The identifier is not
    // chosen by the test, so it is carried out of the block through the captured string.
    writePhoto(f.device.folder().root / "created.jpg", 1, 768, 1024);
    std::string created;
    ASSERT_TRUE(f.change([&] {
                     created = AssetChangeRequest::creationRequestForAssetFromImage(
                                   foundation::URL::fileURL(f.device.folder().root / "created.jpg"))
                                   ->placeholderForCreatedAsset();
                 }).success);

    // The third way adds a ready-made record through the fixture. Its pixel sizes are typed by
    // hand and have to match the 1280 x 720 file written just before.
    writePhoto(f.device.folder().root / "added.jpg", 2, 1280, 720);
    TestAsset added;
    added.record.localIdentifier = "added";
    added.record.mediaType = AssetMediaType::image;
    added.record.pixelWidth = 1280;
    added.record.pixelHeight = 720;
    added.main.source = f.device.folder().root / "added.jpg";
    f.add(added);

    // Expected sizes come from fitting the picture into 200 x 200 with its shape kept. 1024 x 768
    // gives 200 x 150, 768 x 1024 gives 150 x 200, and 1280 x 720 gives 200 x 112.5, which is
    // expected as 113.
    struct Case {
        std::string id;
        PixelSize thumbnail;
        PixelSize analysed;
    };
    const Case cases[] = {
        {report.addedIdentifiers[0], {200, 150}, {200, 150}},
        {created, {150, 200}, {150, 200}},
        {"added", {200, 113}, {200, 113}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto thumbnail = kept(c.id);
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->size, c.thumbnail);
        // Byte for byte what the library's own copy of the original makes.
        const fs::path file = *f.library->thumbnails().fileOf(c.id);
        // The bytes have to be read before make runs again, since that writes the same file.
        // Equality then also shows that making a thumbnail twice from one original gives the same
        // bytes.
        const auto madeOnEntry = foundation::fileio::readFile(file);
        ASSERT_TRUE(f.library->thumbnails().make(c.id, originalOf(c.id)));
        EXPECT_EQ(foundation::fileio::readFile(file), madeOnEntry);
        // Exact equality with the scaled thumbnail shows where the pixels came from. The
        // original's pixels may differ slightly, so that comparison uses the distance between
        // feature prints, which must stay below 0.05.
        const PixelBuffer served = analysisImage(c.id);
        EXPECT_EQ(served, imaging::scaledFromData(thumbnail->encoded, c.analysed)) << "served from the thumbnail";
        const PixelBuffer original = fromOriginal(c.id);
        EXPECT_EQ((PixelSize{original.width, original.height}), c.analysed);
        EXPECT_LT(printOf(served)->computeDistance(*printOf(original)), 0.05f);
        // Larger than the thumbnail: from the original.
        ImageRequestOptions options;
        options.synchronous = true;
        Image large;
        manager->requestImage(asset(c.id), {600, 600}, ImageContentMode::aspectFill, &options,
                              [&](Image image, const ImageResultInfo&) { large = image; });
        ASSERT_TRUE(large);
        EXPECT_EQ(*large, fromOriginal(c.id, {600, 600}, imaging::ContentMode::aspectFill));
    }
}

// A thumbnail that is gone, damaged or made from another file is never served: the request reads the
// original, the thumbnail is made again, and the next request is served from the new one.
TEST_F(ThumbnailTests, LostOrDamagedThumbnailsFallBackToTheOriginalAndAreRemade) {
    // Each damage function gets both paths, because one case leaves the thumbnail alone and
    // replaces the original instead.
    struct Case {
        const char* name;
        std::function<void(const fs::path& thumbnail, const fs::path& original)> damage;
    };
    auto rewrite = [](const fs::path& file, const std::function<void(std::vector<std::uint8_t>&)>& change) {
        auto bytes = foundation::fileio::readFile(file);
        change(bytes);
        foundation::fileio::writeFile(file, bytes);
    };
    const Case cases[] = {
        {"missing", [](const fs::path& thumbnail, const fs::path&) { fs::remove(thumbnail); }},
        {"zero bytes", [&](const fs::path& thumbnail, const fs::path&) { rewrite(thumbnail, [](auto& b) { b.clear(); }); }},
        {"cut short", [&](const fs::path& thumbnail, const fs::path&) { rewrite(thumbnail, [](auto& b) { b.resize(b.size() / 2); }); }},
        {"bytes changed in the image data",
         [&](const fs::path& thumbnail, const fs::path&) {
             rewrite(thumbnail, [](auto& b) {
                 // XOR with a value other than zero changes each of the 16 bytes for certain,
                 // while the file keeps its length, so the size alone cannot give the damage away.
                 // The thumbnail must be at least 32 bytes long for the loop to stay inside it.
                 for (std::size_t i = b.size() / 2; i < b.size() / 2 + 16; ++i) b[i] ^= 0x5A;
             });
         }},
        {"garbage", [&](const fs::path& thumbnail, const fs::path&) {
             rewrite(thumbnail, [](auto& b) { std::fill(b.begin(), b.end(), std::uint8_t{0xA7}); });
         }},
        {"made from another file",
         [](const fs::path&, const fs::path& original) { writePhoto(original, 5, 1024, 768); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one library, so each gets its own identifier and starts with an
        // undamaged thumbnail.
        const std::string id = "photo" + std::to_string(n++);
        writePhoto(f.device.folder().root / (id + ".jpg"), 3, 1024, 768);
        TestAsset photo;
        photo.record.localIdentifier = id;
        photo.record.mediaType = AssetMediaType::image;
        photo.record.pixelWidth = 1024;
        photo.record.pixelHeight = 768;
        photo.main.source = f.device.folder().root / (id + ".jpg");
        f.add(photo);
        const auto file = f.library->thumbnails().fileOf(id);
        ASSERT_TRUE(file && fs::exists(*file));
        c.damage(*file, originalOf(id));
        // This has to come before the request below, which makes the thumbnail again and would
        // hide whether the damage was noticed.
        EXPECT_FALSE(kept(id)) << "told from a good one";

        const PixelBuffer served = analysisImage(id);
        ASSERT_FALSE(served.empty());
        // The original is read again here. In the last case it is now scene 5 with the same 1024 x
        // 768 size, so a picture served from the old scene 3 thumbnail would be compared with a
        // different photograph.
        EXPECT_LT(printOf(served)->computeDistance(*printOf(fromOriginal(id))), 0.05f);
        auto remade = kept(id);
        ASSERT_TRUE(remade) << "made again";
        EXPECT_EQ(remade->size, (PixelSize{200, 150}));
        manager = ImageManager::make(f.library);  // nothing from the first request's cache
        EXPECT_EQ(analysisImage(id), imaging::scaledFromData(remade->encoded, {200, 150}));
    }
}

// A change that fails leaves no file and no thumbnail of its own, though its decodes ran beside the
// copies, and takes nothing from the asset it collided with.
TEST_F(ThumbnailTests, AFailedChangeLeavesNothingBehind) {
    const fs::path outside = f.device.folder().root / "incoming";
    for (int scene = 0; scene < 3; ++scene) writePhoto(outside / ("p" + std::to_string(scene) + ".jpg"), scene, 1024, 768);
    // Builds a record for one of the three files written above. Different identifiers may share a
    // scene, and the file name stays empty unless a case needs a particular one.
    auto photo = [&](const std::string& id, int scene, std::string name = {}) {
        TestAsset asset;
        asset.main.originalFilename = std::move(name);
        asset.record.localIdentifier = id;
        asset.record.mediaType = AssetMediaType::image;
        asset.record.pixelWidth = 1024;
        asset.record.pixelHeight = 768;
        asset.main.source = outside / ("p" + std::to_string(scene) + ".jpg");
        return asset;
    };
    f.add(photo("kept", 0));
    const auto keptOriginal = foundation::fileio::readFile(originalOf("kept"));
    const auto keptThumbnail = foundation::fileio::readFile(*f.library->thumbnails().fileOf("kept"));
    // A plain file where the asset's folder would go: its copy cannot be placed.
    foundation::fileio::writeFile(f.library->folder() / "Originals" / "blocked", std::vector<std::uint8_t>{1});

    // Lists the regular files by relative path, sorted because directory iteration has no fixed
    // order. Names that start with Photos.sqlite are skipped, which also covers companions such as
    // a -wal file that can come and go with transactions.
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(f.library->folder()))
            if (entry.is_regular_file() && entry.path().filename().string().rfind("Photos.sqlite", 0) != 0)
                names.push_back(entry.path().lexically_relative(f.library->folder()).string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = listing();
    struct Case {
        const char* name;
        std::vector<TestAsset> assets;
    };
    // In the first two cases good photos come before the one that fails, so there is earlier work
    // to undo. The second brings photo 2 under the file name p0.jpg, the name of the source "kept"
    // came from, so an overwrite would show in the bytes compared below.
    const Case cases[] = {
        {"a copy that cannot be placed", {photo("first", 1), photo("second", 2), photo("blocked", 1)}},
        {"an identifier taken already", {photo("fresh", 1), photo("kept", 2, "p0.jpg")}},
        {"one identifier twice", {photo("twice", 1), photo("twice", 2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(f.library->edit([&](LibraryEditor& editor) {
                         for (const auto& asset : c.assets) editor.add(asset);
                     }),
                     LibraryError);
        EXPECT_EQ(listing(), before);
        // A count of one shows that the records were undone along with the files.
        EXPECT_EQ(f.library->fetchAssets()->count(), 1u);
        EXPECT_EQ(foundation::fileio::readFile(originalOf("kept")), keptOriginal);
        EXPECT_EQ(foundation::fileio::readFile(*f.library->thumbnails().fileOf("kept")), keptThumbnail);
    }
}

// Files made ahead for thumbnails are written into when there are some, and the unused ones go.
TEST_F(ThumbnailTests, FilesMadeAheadAreTakenOrLetGo) {
    const fs::path root = f.device.folder().root / "ahead";
    writePhoto(root / "photo.jpg", 1, 1024, 768);
    auto names = [&] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(root / "Thumbnails")) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    {
        ThumbnailStore store(root / "Thumbnails");
        // Three files exist before any thumbnail does. If make added files instead of taking
        // these, the count after two calls would be 5 and not 3.
        store.prepareFiles(3);
        EXPECT_EQ(names().size(), 3u);
        ASSERT_TRUE(store.make("a", root / "photo.jpg"));
        ASSERT_TRUE(store.make("b", root / "photo.jpg"));
        EXPECT_EQ(names().size(), 3u) << "two taken, one left";
        EXPECT_TRUE(store.read("a", root / "photo.jpg"));
        store.discardPreparedFiles();
        EXPECT_EQ(names(), (std::vector<std::string>{"a.thumb", "b.thumb"}));
        ASSERT_TRUE(store.make("c", root / "photo.jpg")) << "none made ahead: made then";
        // These two are still unused when the block ends, so the check after it shows that
        // destroying the store removes them and leaves the three thumbnails.
        store.prepareFiles(2);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"a.thumb", "b.thumb", "c.thumb"})) << "a store lets its own go";
}

// Images with transparency keep it in their thumbnail; images too small to shrink are served as they are.
TEST_F(ThumbnailTests, TransparencyAndSmallImages) {
    auto pixels = PixelBuffer::make(600, 400, 255);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x) pixels.pixel(x, y)[3] = 0;  // left half transparent
    // PNG is needed here because JPEG has no alpha channel to carry the transparent half.
    foundation::fileio::writeFile(f.device.folder().root / "clear.png", imaging::encodePNG(pixels));
    testing::writeImage(f.device.folder().root / "tiny.jpg", 120, 90);
    for (const char* name : {"clear.png", "tiny.jpg"}) {
        TestAsset asset;
        asset.record.localIdentifier = fs::path(name).stem().string();
        asset.record.mediaType = AssetMediaType::image;
        asset.main.source = f.device.folder().root / name;
        f.add(asset);
    }
    const PixelBuffer clear = analysisImage("clear");
    ASSERT_EQ((PixelSize{clear.width, clear.height}), (PixelSize{200, 133}));
    // After scaling from 600 to 200 the border between the halves lies at x = 100. Columns 20 and
    // 180 are far enough from it that blending at the border does not reach them.
    EXPECT_EQ(clear.pixel(20, 60)[3], 0);
    EXPECT_EQ(clear.pixel(180, 60)[3], 255);
    EXPECT_EQ(kept("clear")->size, (PixelSize{200, 133}));

    // Both sides are already under 200, so the thumbnail keeps 120 x 90 and is not enlarged.
    EXPECT_EQ(kept("tiny")->size, (PixelSize{120, 90}));
    EXPECT_EQ(analysisImage("tiny"), fromOriginal("tiny")) << "nothing to shrink: the original itself";
}

}  // namespace
}  // namespace photos
