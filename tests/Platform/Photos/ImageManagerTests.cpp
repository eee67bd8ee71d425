/*
 * Drives the image manager against a library of real picture and clip files, checking what a
 * request delivers, how often and on which thread or queue. The fixture adds assets and hands out
 * a recorder that turns handler calls into Delivery values; waitFor runs the main run loop until
 * enough have come, then returns the list and empties it. Comparing whole lists shows a missing or
 * surplus call as well as a wrong size or flag. Other tests cover screen-sized requests, video and
 * live photo handles, prepared thumbnails, and a request that outlasts its device being the
 * current one.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Imaging/ImagingError.hpp"
#include "Platform/Imaging/PixelBuffer.hpp"
#include "Platform/Photos/ImageManager.hpp"
#include "Platform/Photos/ThumbnailStore.hpp"
#include "ImageFixtures.hpp"
#include "Tools/ImageFixtures/LargePictures.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"
#include "PhotosTestSupport.hpp"

namespace photos {
namespace {

using testing::LibraryFixture;
namespace fs = std::filesystem;

// What one handler call showed, as plain values, so that lists of calls can be compared with ==.
// The expected rows below fill it by position (width, height, hasImage, degraded, cancelled,
// inCloud, error, onMain, queue), so moving or inserting a field silently changes what those rows
// mean.
struct Delivery {
    int width = 0, height = 0;
    bool hasImage = false;
    bool degraded = false, cancelled = false, inCloud = false, error = false;
    bool onMain = false;
    std::string queue;
    bool operator==(const Delivery&) const = default;
};

// Gives readable output when a comparison fails. hasImage is not printed, but a call without an
// image shows as 0x0.
std::ostream& operator<<(std::ostream& out, const Delivery& d) {
    return out << "{" << d.width << "x" << d.height << (d.degraded ? " degraded" : "") << (d.cancelled ? " cancelled" : "")
               << (d.inCloud ? " inCloud" : "") << (d.error ? " error" : "") << (d.onMain ? " main" : "") << " " << d.queue << "}";
}

struct ImageManagerTests : ::testing::Test {
    LibraryFixture f;
    // Built from f.library, and members are initialised in the order they are declared, so f has
    // to stay above it.
    std::shared_ptr<ImageManager> manager = ImageManager::make(f.library);
    // Guards deliveries: handlers append from the manager's queue while the test reads from the
    // main thread.
    std::mutex mutex;
    std::vector<Delivery> deliveries;

    // Writes a gradient JPEG, registers it under the id and returns the asset as fetched back from
    // the library. The file is on disk in either case; cloud changes the record's flag alone.
    AssetPtr addPhoto(const std::string& id, int width, int height, bool cloud = false) {
        fs::path file = f.device.folder().root / (id + ".jpg");
        testing::writeImage(file, width, height);
        TestAsset asset;
        asset.record.localIdentifier = id;
        asset.record.mediaType = AssetMediaType::image;
        asset.record.pixelWidth = width;
        asset.record.pixelHeight = height;
        asset.record.cloudOnly = cloud;
        asset.main.source = file;
        f.add(asset);
        return f.library->fetchAssets(std::vector<std::string>{id})->objectAt(0);
    }

    // A two-second 64 × 48 clip of numbered frames, turned by `rotation` when shown.
    AssetPtr addVideo(const std::string& id, int rotation = 0, bool cloud = false) {
        fs::path file = f.device.folder().root / (id + ".mp4");
        mediafixtures::ClipSettings clip;
        clip.duration = 2;
        clip.rotation = rotation;
        mediafixtures::writeClip(file, clip);
        TestAsset asset;
        asset.record.localIdentifier = id;
        asset.record.mediaType = AssetMediaType::video;
        // The recorded size is the upright one. A quarter turn swaps the sides: 90 % 180 is 90, so
        // 48 × 64 is recorded, while 180 % 180 is 0 and keeps 64 × 48.
        asset.record.pixelWidth = rotation % 180 ? 48 : 64;
        asset.record.pixelHeight = rotation % 180 ? 64 : 48;
        asset.record.duration = 2;
        asset.record.cloudOnly = cloud;
        asset.main.source = file;
        f.add(asset);
        return f.library->fetchAssets(std::vector<std::string>{id})->objectAt(0);
    }

    // The thread and queue are read inside the call, so they tell where the manager ran the
    // handler. The lambda holds a pointer to the fixture, so a request must have finished before
    // the test ends.
    ImageManager::ImageHandler recorder() {
        return [this](Image image, const ImageResultInfo& info) {
            Delivery d{image ? image->width : 0, image ? image->height : 0, image != nullptr, info.degraded,
                       info.cancelled, info.inCloud, info.error != nullptr, foundation::isMainThread(),
                       foundation::currentQueueLabel()};
            std::lock_guard lock(mutex);
            deliveries.push_back(d);
        };
    }
    // Waits for count results, then lets the main loop go idle so that a surplus call arriving by
    // then is in the list too. A timeout is not reported here; it shows as a list shorter than
    // expected. The exchange empties the list, so results of one request don't leak into the next
    // comparison.
    std::vector<Delivery> waitFor(size_t count) {
        // The bound only guards against a hang; slow builds (sanitizers) need more than the default.
        foundation::RunLoop::main().runUntil(
            [&] {
                std::lock_guard lock(mutex);
                return deliveries.size() >= count;
            },
            120);
        foundation::RunLoop::main().runUntilIdle();
        std::lock_guard lock(mutex);
        return std::exchange(deliveries, {});
    }
};

// The queue label seen when a handler runs off the main thread; a synchronous request made on the
// main thread shows "main" instead.
constexpr const char* imageQueue = "photos.imageManager";

// The rows share one manager and one photo and depend on their order: the second repeats the first
// request and expects a single result because the 200 × 150 image has been kept by then.
TEST_F(ImageManagerTests, DeliveryModesSizesAndThreads) {
    auto photo = addPhoto("p", 800, 600);
    using Mode = ImageRequestOptionsDeliveryMode;
    using Resize = ImageRequestOptionsResizeMode;
    struct Case {
        const char* name;
        Mode mode;
        Resize resize;
        TargetSize size;
        ImageContentMode contentMode;
        std::vector<Delivery> expected;
    };
    // The photo is 800 × 600. Fitted to 200 × 200 it scales by 200/800 to 200 × 150; filling 600 ×
    // 600 takes the larger ratio, 600/600, so it stays 800 × 600 and is not cut under fast
    // resizing. The degraded images measure a quarter of the fitted size: 50 × 38 for 200 × 150,
    // with 37.5 rounded up, and 100 × 75 for 400 × 300.
    const Case cases[] = {
        {"opportunistic: degraded first, then final", Mode::opportunistic, Resize::fast, {200, 200}, ImageContentMode::aspectFit,
         {{50, 38, true, true, false, false, false, false, imageQueue}, {200, 150, true, false, false, false, false, false, imageQueue}}},
        {"opportunistic with the final cached: final only", Mode::opportunistic, Resize::fast, {200, 200}, ImageContentMode::aspectFit,
         {{200, 150, true, false, false, false, false, false, imageQueue}}},
        {"high quality: one final", Mode::highQualityFormat, Resize::fast, {600, 600}, ImageContentMode::aspectFill,
         {{800, 600, true, false, false, false, false, false, imageQueue}}},
        {"fast: one quick image", Mode::fastFormat, Resize::fast, {400, 400}, ImageContentMode::aspectFit,
         {{100, 75, true, true, false, false, false, false, imageQueue}}},
        {"exact fill is cut to the target", Mode::highQualityFormat, Resize::exact, {360, 170}, ImageContentMode::aspectFill,
         {{360, 170, true, false, false, false, false, false, imageQueue}}},
        {"zero size: fitted to the screen, never enlarged", Mode::highQualityFormat, Resize::fast, {0, 0}, ImageContentMode::aspectFit,
         {{800, 600, true, false, false, false, false, false, imageQueue}}},
    };
    for (const auto& c : cases) {
        ImageRequestOptions options;
        options.deliveryMode = c.mode;
        options.resizeMode = c.resize;
        manager->requestImage(photo, c.size, c.contentMode, &options, recorder());
        // Finishing each row before the next begins keeps their results apart and makes sure the
        // second row finds the first one's final image.
        EXPECT_EQ(waitFor(c.expected.size()), c.expected) << c.name;
    }

    // Synchronous: exactly one call, made before the request returns, on the caller's thread.
    ImageRequestOptions synchronous;
    synchronous.synchronous = true;
    // Opportunistic delivery brought two images in the first row; a synchronous request must bring
    // the final one alone.
    synchronous.deliveryMode = Mode::opportunistic;
    manager->requestImage(photo, {100, 100}, ImageContentMode::aspectFit, &synchronous, recorder());
    std::vector<Delivery> seen;
    {
        // Read directly, because waitFor would run the loop and could no longer show that the call
        // came before the request returned. The list is copied, not taken, so the result is still
        // there for the waitFor below.
        std::lock_guard lock(mutex);
        seen = deliveries;
    }
    EXPECT_EQ(seen, (std::vector<Delivery>{{100, 75, true, false, false, false, false, true, "main"}}));
    // The one result is still in the list, so the wait ends at once; the loop then runs to idle,
    // and a second arrival would make the size 2.
    EXPECT_EQ(waitFor(1).size(), 1u) << "no further result arrives later";

    // Atomic because the handler may run on another thread. It is set as the handler's last step,
    // so the wait below cannot end before the checks inside have run.
    std::atomic<bool> done = false;
    manager->requestImageDataAndOrientation(photo, nullptr, [&](std::optional<foundation::Data> data, std::string uti,
                                                                int orientation, const ImageResultInfo& info) {
        // A missing value counts as 0 bytes and so fails the comparison instead of being
        // dereferenced.
        EXPECT_EQ(data ? data->count() : 0, fs::file_size(f.device.folder().root / "p.jpg"));
        EXPECT_EQ(uti, "public.jpeg");
        EXPECT_EQ(orientation, 1);
        EXPECT_FALSE(info.error);
        done = true;
    });
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return done.load(); }));
}

// No size (zero, or the maximum) is served fitted to the device's screen in pixels whatever the content
// mode, by the reduced decode: a photo too large to decode whole (105 megapixels) still shows, at the
// screen's size, and a small one comes as it is. The screen is the device's as it is at the request.
TEST_F(ImageManagerTests, NoSizeIsServedFittedToTheScreen) {
    const fs::path file = f.device.folder().root / "large.jpg";
    const auto bytes = imagefixtures::largeJpeg(10240, 10240);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A precondition for the rest: if the whole decode worked, a delivered image would not show
    // that the reduced decode was used.
    ASSERT_THROW(imaging::decodeFile(file), imaging::ImagingError) << "a whole decode is refused";
    TestAsset asset;
    asset.record.localIdentifier = "large";
    asset.record.mediaType = AssetMediaType::image;
    asset.record.pixelWidth = asset.record.pixelHeight = 10240;
    asset.main.source = file;
    f.add(asset);
    const auto large = f.library->fetchAssets(std::vector<std::string>{"large"})->objectAt(0);
    const auto small = addPhoto("small", 800, 600);

    ImageRequestOptions options;
    options.deliveryMode = ImageRequestOptionsDeliveryMode::highQualityFormat;
    // Turns one asynchronous request into a return value. High quality delivery brings a single
    // result, so the first call already carries the final image. The image is stored before done
    // is set, so it is complete when the waiting thread sees the flag.
    auto deliver = [&](const AssetPtr& photo, TargetSize size, ImageContentMode mode) {
        Image result;
        std::atomic<bool> done = false;
        manager->requestImage(photo, size, mode, &options, [&](Image image, const ImageResultInfo&) {
            result = image;
            done = true;
        });
        foundation::RunLoop::main().runUntil([&] { return done.load(); }, 120);
        return result;
    };
    struct Case {
        const char* what;
        AssetPtr photo;
        TargetSize size;
        ImageContentMode mode;
        int width, height;
    };
    // The square photo fitted to the 1170 × 2532 screen scales by 1170/10240 to 1170 × 1170;
    // filling the screen would give a side of 2532, so the first row shows that the fill mode is
    // passed over. The small photo is inside the screen on both sides and keeps its 800 × 600.
    const Case cases[] = {
        {"zero, filled", large, {0, 0}, ImageContentMode::aspectFill, 1170, 1170},
        {"the maximum", large, maximumSize, ImageContentMode::aspectFit, 1170, 1170},
        {"a small photo", small, {0, 0}, ImageContentMode::aspectFill, 800, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Image image = deliver(c.photo, c.size, c.mode);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        // In a gradient from 0 to 255 red is about 31 at an eighth of the width and about 223 at
        // seven eighths. The bounds 64 and 192 leave room for JPEG loss and still catch a blank or
        // mirrored picture.
        EXPECT_LT(image->pixel(image->width / 8, image->height / 2)[0], 64) << "red rises from left to right";
        EXPECT_GT(image->pixel(image->width * 7 / 8, image->height / 2)[0], 192);
    }
    // 200 × 100 at scale 2 is 400 × 200 pixels, so the square photo now fits as 200 × 200. The
    // manager is the same one as before, so a screen size remembered from an earlier request would
    // fail here.
    f.device.device().update([](device::DeviceSettings& settings) { settings.screen = {200, 100, 2}; });
    const Image image = deliver(large, {0, 0}, ImageContentMode::aspectFill);
    ASSERT_TRUE(image);
    EXPECT_EQ((std::pair{image->width, image->height}), (std::pair{200, 200}));
}

TEST_F(ImageManagerTests, CancellationCloudAndErrors) {
    auto photo = addPhoto("p", 320, 240);
    auto cloud = addPhoto("c", 320, 240, true);
    auto clock = f.device.clock();

    // Cancelled before its delivery: one result, marked, without an image.
    manager->setDeliveryDelay(1);
    ImageRequestID id = manager->requestImage(photo, {100, 100}, ImageContentMode::aspectFit, nullptr, recorder());
    manager->cancelImageRequest(id);
    clock->advance(1);
    EXPECT_EQ(waitFor(1), (std::vector<Delivery>{{0, 0, false, false, true, false, false, false, imageQueue}}));
    // The cancelled request stays in the log. The size is asserted first because the next line
    // indexes into it.
    ASSERT_EQ(manager->requestLog().size(), 1u);
    EXPECT_TRUE(manager->requestLog()[0].cancelled);
    // Without this the requests below would wait for a clock that is not advanced again.
    manager->setDeliveryDelay(0);

    ImageRequestOptions options;
    options.deliveryMode = ImageRequestOptionsDeliveryMode::highQualityFormat;
    // These options do not grant network access, so the answer is inCloud with neither an image
    // nor an error.
    manager->requestImage(cloud, {100, 100}, ImageContentMode::aspectFit, &options, recorder());
    EXPECT_EQ(waitFor(1), (std::vector<Delivery>{{0, 0, false, false, false, true, false, false, imageQueue}}));

    std::vector<double> progress;
    options.networkAccessAllowed = true;
    options.progressHandler = [&](double value, std::exception_ptr, bool&, const ImageResultInfo&) { progress.push_back(value); };
    manager->requestImage(cloud, {100, 100}, ImageContentMode::aspectFit, &options, recorder());
    // 320 × 240 fitted to 100 × 100 scales by 100/320 to 100 × 75. inCloud stays set although the
    // image arrived, so the flag alone does not mean that a request failed.
    EXPECT_EQ(waitFor(1), (std::vector<Delivery>{{100, 75, true, false, false, true, false, false, imageQueue}}));
    EXPECT_EQ(progress, (std::vector<double>{0.0, 0.5, 1.0}));

    // The error is tied to the asset's id. The handler is still called once, with the error and no
    // image, so a caller waiting for its answer is not left hanging.
    manager->injectError("p", std::make_exception_ptr(foundation::Error("broken")));
    manager->requestImage(photo, {50, 50}, ImageContentMode::aspectFit, &options, recorder());
    EXPECT_EQ(waitFor(1), (std::vector<Delivery>{{0, 0, false, false, false, false, true, false, imageQueue}}));
}

TEST_F(ImageManagerTests, VideosAndLivePhotosComeAsFileHandles) {
    // Used twice: its file still.jpg is the live photo's main source, and the asset itself is the
    // table's row that asks for a video from a picture.
    auto still = addPhoto("still", 64, 48);
    TestAsset live;
    live.record.localIdentifier = "live";
    live.record.mediaType = AssetMediaType::image;
    live.main.source = f.device.folder().root / "still.jpg";
    live.pairedVideo = TestFile{std::nullopt, 100, "LIVE.MOV"};
    f.add(live);
    TestAsset plainVideo, slowMotion;
    plainVideo.record = {"video", AssetMediaType::video};
    slowMotion.record = {"slowmo", AssetMediaType::video, AssetMediaSubtype::videoHighFrameRate};
    f.add(plainVideo);
    f.add(slowMotion);
    auto fetch = [&](const char* id) { return f.library->fetchAssets(std::vector<std::string>{id})->objectAt(0); };

    struct Case {
        const char* id;
        VideoRequestOptionsVersion version;
        bool handle, urlAsset, error;
    };
    // Slow motion differs by version: the current one comes as a handle that is not a URL asset,
    // the original as a plain one. A picture gives an error and a null handle.
    const Case cases[] = {{"video", VideoRequestOptionsVersion::current, true, true, false},
                          {"slowmo", VideoRequestOptionsVersion::current, true, false, false},
                          {"slowmo", VideoRequestOptionsVersion::original, true, true, false},
                          {"still", VideoRequestOptionsVersion::current, false, false, true}};
    for (const auto& c : cases) {
        std::atomic<bool> done = false;
        std::shared_ptr<VideoHandle> handle;
        ImageResultInfo info;
        VideoRequestOptions options;
        options.version = c.version;
        manager->requestAVAsset(fetch(c.id), &options, [&](std::shared_ptr<VideoHandle> h, const ImageResultInfo& i) {
            handle = h;
            info = i;
            done = true;
        });
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return done.load(); }));
        EXPECT_EQ(handle != nullptr, c.handle) << c.id;
        EXPECT_EQ(info.error != nullptr, c.error) << c.id;
        if (handle) {
            EXPECT_EQ(handle->isURLAsset(), c.urlAsset) << c.id;
            // This holds for the slow-motion handle too: although it is not a URL asset, its url
            // must name a file that exists.
            EXPECT_TRUE(fs::exists(handle->url().path()));
        }
    }

    std::atomic<bool> done = false;
    std::shared_ptr<LivePhoto> livePhoto;
    manager->requestLivePhoto(fetch("live"), {32, 32}, ImageContentMode::aspectFill, nullptr,
                              [&](std::shared_ptr<LivePhoto> l, const ImageResultInfo&) {
                                  livePhoto = l;
                                  done = true;
                              });
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return done.load(); }));
    ASSERT_TRUE(livePhoto);
    EXPECT_EQ(fs::path(livePhoto->pairedVideoURL().path()).filename(), "LIVE.MOV");
    // Filling 32 × 32 from the 64 × 48 file is governed by the shorter side: the larger ratio is
    // 32/48, which brings the height to 32.
    EXPECT_EQ(livePhoto->still()->height, 32);
    (void)still;
}

// A video's still is its upright frame at one second, cut to the size asked like a photo's.
TEST_F(ImageManagerTests, AVideosStillIsItsPosterFrameAtTheSizeAsked) {
    auto plain = addVideo("v"), turned = addVideo("turned", 90);
    struct Case {
        AssetPtr asset;
        TargetSize size;
        ImageContentMode mode;
        ImageRequestOptionsResizeMode resize;
        int width, height;
    };
    // The plain clip is 64 × 48: fitted to 32 × 32 it halves to 32 × 24, and an exact fill is cut
    // to the full square. The turned one shows as 48 × 64, so fitting 24 × 24 scales by 24/64 to
    // 18 × 24.
    const Case cases[] = {{plain, {32, 32}, ImageContentMode::aspectFit, ImageRequestOptionsResizeMode::fast, 32, 24},
                          {plain, {32, 32}, ImageContentMode::aspectFill, ImageRequestOptionsResizeMode::exact, 32, 32},
                          {plain, maximumSize, ImageContentMode::aspectFit, ImageRequestOptionsResizeMode::fast, 64, 48},
                          {turned, {24, 24}, ImageContentMode::aspectFit, ImageRequestOptionsResizeMode::fast, 18, 24},
                          {turned, maximumSize, ImageContentMode::aspectFit, ImageRequestOptionsResizeMode::fast, 48, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asset->localIdentifier() + " " + std::to_string(c.size.width));
        ImageRequestOptions options;
        // The handler has run by the time requestImage returns, so the plain locals below need
        // neither a lock nor a wait.
        options.synchronous = true;
        options.resizeMode = c.resize;
        Image result;
        ImageResultInfo info;
        manager->requestImage(c.asset, c.size, c.mode, &options, [&](Image image, const ImageResultInfo& i) {
            result = image;
            info = i;
        });
        ASSERT_TRUE(result);
        EXPECT_FALSE(info.error);
        EXPECT_EQ(result->width, c.width);
        EXPECT_EQ(result->height, c.height);
        if (c.size == maximumSize) {
            if (c.asset == plain) {
                // Number 30 is the frame at one second, which tells it from the clip's first
                // frame.
                EXPECT_EQ(mediafixtures::frameNumber(*result), 30);
            }
            // The marker sits top left in the plain clip, and a quarter turn clockwise carries it
            // to the top right. Size alone could not tell this from a turn the other way, which
            // also gives 48 × 64.
            EXPECT_EQ(mediafixtures::markerCorner(*result), c.asset == plain ? mediafixtures::Corner::topLeft : mediafixtures::Corner::topRight);
        }
    }
    // Opportunistic delivery of a size not asked before: the quick image, then the final one.
    manager->requestImage(plain, {40, 40}, ImageContentMode::aspectFit, nullptr, recorder());
    auto delivered = waitFor(2);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_TRUE(delivered[0].degraded && delivered[0].hasImage);
    EXPECT_EQ(delivered[1], (Delivery{40, 30, true, false, false, false, false, false, imageQueue}));

    // A video only in the cloud gives no still without the network, and its frame with it.
    auto cloud = addVideo("cloud", 0, true);
    manager->requestImage(cloud, {32, 32}, ImageContentMode::aspectFit, nullptr, recorder());
    EXPECT_EQ(waitFor(1), (std::vector<Delivery>{{0, 0, false, false, false, true, false, false, imageQueue}}));
    ImageRequestOptions network;
    network.networkAccessAllowed = true;
    network.deliveryMode = ImageRequestOptionsDeliveryMode::highQualityFormat;
    manager->requestImage(cloud, {32, 32}, ImageContentMode::aspectFit, &network, recorder());
    EXPECT_EQ(waitFor(1), (std::vector<Delivery>{{32, 24, true, false, false, true, false, false, imageQueue}}));

    // A video whose file is written anew (an edit) gets stills of its own, not the ones kept before.
    mediafixtures::ClipSettings wider;
    wider.duration = 2;
    wider.width = 96;
    wider.height = 48;
    // Writes over the file the library names for this asset, without a library edit. The record
    // was made with 64 × 48, so a width of 96 has to come from the new file and not from the
    // record or a kept still.
    mediafixtures::writeClip(*f.library->fileOf(*plain, AssetResourceType::video), wider);
    ImageRequestOptions again;
    again.synchronous = true;
    Image edited;
    manager->requestImage(plain, maximumSize, ImageContentMode::aspectFit, &again, [&](Image image, const ImageResultInfo&) { edited = image; });
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->width, 96);

    // The caching manager prepares video stills as it does photo thumbnails.
    auto caching = CachingImageManager::make(f.library);
    caching->startCachingImages({plain, turned}, {24, 24}, ImageContentMode::aspectFill, nullptr);
    // Lets the preparation finish. A request made earlier could bring a quick image as well, and
    // the single expected result would no longer match.
    foundation::RunLoop::main().runUntilIdle();
    caching->requestImage(turned, {24, 24}, ImageContentMode::aspectFill, nullptr, recorder());
    // Filling without an exact resize is not cut to the target: 48 × 64 scales by 24/48 to 24 ×
    // 32.
    EXPECT_EQ(waitFor(1), (std::vector<Delivery>{{24, 32, true, false, false, false, false, false, imageQueue}}))
        << "prepared: the final image at once";
}

// A result served from the kept thumbnail stays cached (the next opportunistic request gets the final
// image only) and is served again alike, also once the thumbnail file is lost and remade.
TEST_F(ImageManagerTests, ResultsFromTheKeptThumbnailAreServedAgainAlike) {
    auto photo = addPhoto("k", 800, 600);
    ImageRequestOptions synchronous;
    synchronous.synchronous = true;
    auto request = [&](TargetSize size) {
        Image result;
        manager->requestImage(photo, size, ImageContentMode::aspectFit, &synchronous,
                              [&](Image image, const ImageResultInfo&) { result = image; });
        return result;
    };
    // This request leaves the final image behind, which is why the opportunistic requests in the
    // loop can expect one result instead of two.
    auto first = request({200, 200});
    ASSERT_TRUE(first);
    ASSERT_EQ(first->width, 200);
    // The first pass runs with the thumbnail file in place; the second removes it beforehand and
    // must still give the same answers.
    for (bool lost : {false, true}) {
        if (lost) fs::remove(*f.library->thumbnails().fileOf("k"));
        manager->requestImage(photo, {200, 200}, ImageContentMode::aspectFit, nullptr, recorder());
        EXPECT_EQ(waitFor(1), (std::vector<Delivery>{{200, 150, true, false, false, false, false, false, imageQueue}}))
            << (lost ? "thumbnail lost" : "thumbnail kept");
        auto again = request({200, 200});
        ASSERT_TRUE(again);
        // Compares the images themselves, not just their sizes, so a remade thumbnail has to lead
        // to the same picture.
        EXPECT_EQ(*again, *first) << (lost ? "thumbnail lost" : "thumbnail kept");
    }
    // The last pass removed the file, so finding it here shows that it was written again.
    EXPECT_TRUE(fs::exists(*f.library->thumbnails().fileOf("k")));
}

TEST_F(ImageManagerTests, CachingManagerPreparesThumbnails) {
    auto a = addPhoto("a", 300, 300), b = addPhoto("b", 300, 300);
    auto caching = CachingImageManager::make(f.library);
    caching->startCachingImages({a, b}, {200, 200}, ImageContentMode::aspectFill, nullptr);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(caching->cachedImageCount(), 2u);
    // Prepared: an opportunistic request gives the final image at once.
    caching->requestImage(a, {200, 200}, ImageContentMode::aspectFill, nullptr, recorder());
    EXPECT_EQ(waitFor(1), (std::vector<Delivery>{{200, 200, true, false, false, false, false, false, imageQueue}}));
    // Stopping repeats the size and mode that caching was started with. The entry for a goes and
    // the one for b stays, which brings the count from 2 to 1.
    caching->stopCachingImages({a}, {200, 200}, ImageContentMode::aspectFill, nullptr);
    EXPECT_EQ(caching->cachedImageCount(), 1u);
}

// A manager of the current device's library queues a request; the device goes (as a test's does when
// it ends) before the queue runs it. The request is still served from the library it was asked of.
TEST(ImageManagerQueueing, ARequestQueuedOnADeviceIsServedFromItsLibraryAfterTheDeviceHasGone) {
    // The manual clock lets the test decide when the delayed delivery becomes due.
    device::TestDevice device(device::TestDevice::Options{.manualClock = true});
    auto library = Library::shared();
    library->setAuthorization(AuthorizationStatus::authorized);
    const fs::path file = device.folder().root / "p.jpg";
    testing::writeImage(file, 320, 240);
    TestAsset photo;
    photo.record.localIdentifier = "p";
    photo.record.mediaType = AssetMediaType::image;
    photo.record.pixelWidth = 320;
    photo.record.pixelHeight = 240;
    photo.main.source = file;
    library->edit([&](LibraryEditor& editor) { editor.add(std::move(photo)); });
    auto asset = library->fetchAssets(std::vector<std::string>{"p"})->objectAt(0);

    // Made without naming a library, so it takes the current device's; this has to come before
    // setCurrent(nullptr) below.
    auto manager = ImageManager::make();
    manager->setDeliveryDelay(1);
    std::atomic<bool> delivered = false, withImage = false;
    manager->requestImage(asset, {100, 100}, ImageContentMode::aspectFit, nullptr, [&](Image image, const ImageResultInfo& info) {
        // A degraded image is passed over, so delivered stands for the final call, with or without
        // an image. withImage is stored first and is settled once delivered is seen.
        if (info.degraded) return;
        withImage = image != nullptr;
        delivered = true;
    });
    // The request is still held by the delay at this point. The TestDevice object itself lives
    // until the test ends, so its clock can still be advanced on the next line.
    device::Device::setCurrent(nullptr);
    device.clock()->advance(1);
    foundation::RunLoop::main().runUntil([&] { return delivered.load(); }, 120);
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(withImage);
}

}  // namespace
}  // namespace photos
