/*
 * Tests an image cache and the loader that fills image views through it. The cache tests check
 * which images stay in memory under cost and count limits, and that the disk store keeps out of a
 * caches folder that is a link. The loader tests use a fixture with its own cache and temporary
 * folder: a load is started, the main run loop is run until the completion fires, and then the
 * view, the caches and the record of lookups are compared. Sources are local files or a server on
 * the loopback interface.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/UI/ImageCache.hpp"
#include "Platform/UI/ImageLoader.hpp"
#include "Platform/UI/ImageView.hpp"
#include "UITestSupport.hpp"
#include "Platform/Foundation/ReadBounds.hpp"
#include "tests/Support/HostileFiles.hpp"
#include "tests/Support/LoopbackServer.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using namespace ui;
using Source = ImageCache::Source;

// Encodes a real PNG, so the loads in these tests go through actual decoding.
std::vector<uint8_t> png(int width, int height) {
    return imaging::encodePNG(imaging::PixelBuffer::make(width, height, 200));
}

std::shared_ptr<Image> pixels(int width, int height) {  // width × height × 4 bytes of cost
    ImagePixels p;
    p.width = width;
    p.height = height;
    p.rgba.assign(static_cast<size_t>(width * height * 4), 0);
    return Image::fromPixels(std::move(p));
}

struct Eviction {
    const char* name;
    // The cost is counted in bytes of pixels, and 0 means no limit for either.
    size_t costLimit, countLimit;
    std::vector<std::string> steps;  // "+key" stores a 10×10 image, "?key" reads it from memory
    // The keys still in memory, in alphabetical order, because the test probes them in that order.
    std::vector<std::string> kept;
};

TEST(ImageCache, memoryLimitsEvictTheLeastRecentlyUsed) {
    nimbora::testing::TemporaryDirectory folder;
    // Each image costs 10 × 10 × 4 = 400. In "cost" the third makes 1200, over 1000, so a goes. In
    // "countAfterUse" reading a leaves b the oldest, and c pushes b out. In "bothLimits" d pushes
    // out a, reading b leaves c the oldest, and e pushes out c; the cost stays at 1200, under
    // 2000, so the count decides.
    const Eviction cases[] = {
        {"count", 0, 2, {"+a", "+b", "+c"}, {"b", "c"}},
        {"countAfterUse", 0, 2, {"+a", "+b", "?a", "+c"}, {"a", "c"}},
        {"cost", 1000, 0, {"+a", "+b", "+c"}, {"b", "c"}},
        {"bothLimits", 2000, 3, {"+a", "+b", "+c", "+d", "?b", "+e"}, {"b", "d", "e"}},
        {"noLimits", 0, 0, {"+a", "+b", "+c"}, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The keys repeat from case to case, so each case gets a new cache with an empty memory
        // store.
        ImageCache cache(folder.path());
        cache.setTotalCostLimit(c.costLimit);
        cache.setCountLimit(c.countLimit);
        for (const auto& step : c.steps) {
            if (step[0] == '+') cache.store(step.substr(1), pixels(10, 10));
            else cache.memoryImage(step.substr(1));
        }
        std::vector<std::string> kept;
        // These reads count as use too, but they store nothing, so they cannot evict anything
        // while the survivors are collected.
        for (const char* key : {"a", "b", "c", "d", "e"})
            if (cache.memoryImage(key)) kept.push_back(key);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(cache.memoryCost(), kept.size() * 400);
    }
    // Lowering a limit evicts at once.
    ImageCache cache(folder.path());
    for (const char* key : {"a", "b", "c"}) cache.store(key, pixels(10, 10));
    // No store follows: setting the limit must itself evict down to the newest image, c.
    cache.setCountLimit(1);
    EXPECT_EQ(cache.memoryCount(), 1u);
    EXPECT_TRUE(cache.memoryImage("c"));
}

// The caches folder is the device's own: with Library/Caches a link to a folder outside, the disk store
// is refused (and logged), nothing is written, read or removed there, and the memory store still serves.
TEST(ImageCache, aCachesFolderThatIsALinkIsRefusedAndNothingOutsideIsTouched) {
    nimbora::testing::TemporaryDirectory outside;
    std::filesystem::create_directories(outside / "ImageCache");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // cache is created.
    std::ofstream(outside / "ImageCache" / "keep.txt") << "keep";
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    device::TestDevice device;
    const auto caches = device.folder().cachesDirectory(device::ProcessRole::app);
    // A link cannot be created where a folder already stands, so the device's own one is removed
    // first.
    std::filesystem::remove_all(caches);
    std::filesystem::create_symlink(outside.path(), caches);
    // Made without a folder, so it takes the current device's caches folder; the link has to be in
    // place before this line.
    ImageCache cache;
    const auto bytes = png(4, 4);
    cache.store("key", pixels(4, 4), &bytes);
    EXPECT_FALSE(cache.isCachedOnDisk("key"));
    EXPECT_FALSE(cache.diskData("key"));
    // Removes a different key, so that the memory image stored under "key" is still there for the
    // check below. Removing and clearing are tried because they too could reach through the link.
    cache.removeImage("other");
    cache.clearDiskCache();
    EXPECT_TRUE(cache.memoryImage("key"));
    std::vector<std::string> names;
    // Lists everything below the linked folder. Exactly the two entries made at the start may be
    // there, so both a written and a deleted file would show.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outside.path()))
        names.push_back(std::filesystem::relative(entry.path(), outside.path()).string());
    EXPECT_EQ(names, (std::vector<std::string>{"ImageCache", "ImageCache/keep.txt"}));
    EXPECT_TRUE(log.contains("The image cache: ")) << testing::PrintToString(log.lines());
}

class Loading : public testing::Test {
protected:
    uitest::Stage stage;
    nimbora::testing::TemporaryDirectory folder;
    // Initialised from folder, so it has to stay declared after it: members are constructed in the
    // order of their declaration.
    ImageCache cache{folder / "cache"};
    std::shared_ptr<ImageView> view = ImageView::make();
    // Tests compare the view's image with this pointer, so they can tell the placeholder from a
    // loaded picture whatever its pixels are.
    std::shared_ptr<Image> placeholder = pixels(1, 1);
    ImageLoadOptions options;

    void SetUp() override {
        // Points the loads at the fixture's cache, which starts empty for each test and whose
        // lookups can be compared exactly.
        options.cache = &cache;
        foundation::fileio::writeFile(folder / "photo.png", png(100, 80));
    }
    foundation::URL photo() { return foundation::URL::fileURL(folder / "photo.png"); }
    // Runs the main run loop until the condition holds. Completions arrive through it, so a test
    // that merely looped on a flag would not see them.
    void waitFor(const std::function<bool()>& done) { foundation::RunLoop::main().runUntil(done); }
};

TEST_F(Loading, aFileShowsAfterThePlaceholderAndComesFromTheCachesAfterwards) {
    int completions = 0;
    // Counts only completions that bring an image, so a failed load cannot satisfy the wait below.
    ImageLoader::setImage(*view, photo(), placeholder, options, [&](auto image, auto) { completions += image ? 1 : 0; });
    EXPECT_EQ(view->image(), placeholder);
    waitFor([&] { return completions == 1; });
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (CGSize{100, 80}));

    auto second = ImageView::make();
    ImageLoader::setImage(*second, photo(), placeholder, options);
    EXPECT_EQ(second->image(), view->image());  // from memory, at once
    // Empties memory but not disk, so the next load has to find the picture in the disk store.
    cache.clearMemoryCache();
    ImageLoader::setImage(*second, photo(), placeholder, options, [&](auto image, auto) { completions += image ? 1 : 0; });
    waitFor([&] { return completions == 2; });
    std::string key = photo().absoluteString();
    // The three loads in order: found nowhere, found in memory, found on disk. All of them use the
    // file's URL as the key, as no downsampling is asked for.
    EXPECT_EQ(cache.lookups(), (std::vector<ImageCache::Lookup>{{key, Source::none}, {key, Source::memory}, {key, Source::disk}}));
}

TEST_F(Loading, downsamplingShrinksAndCanKeepTheOriginal) {
    options.downsampleSize = CGSize{20, 20};
    options.scale = 2;
    options.cacheOriginalImage = true;
    options.fadeDuration = 0.3;
    bool done = false;
    ImageLoader::setImage(*view, photo(), placeholder, options, [&](auto, auto) { done = true; });
    waitFor([&] { return done; });
    ASSERT_TRUE(view->image()->pixels());
    // 20 points at scale 2 allow 40 × 40 pixels. The 100 × 80 picture keeps its proportions, so
    // the factor is 0.4 and the result 40 × 32.
    EXPECT_EQ(view->image()->pixels()->width, 40);
    EXPECT_EQ(view->image()->pixels()->height, 32);
    // The original is kept under the plain URL and the thumbnail under the key made from the
    // options, so the two do not overwrite each other.
    EXPECT_TRUE(cache.isCachedOnDisk(photo().absoluteString()));
    EXPECT_TRUE(cache.isCachedOnDisk(ImageLoader::cacheKey(photo(), options)));
    EXPECT_EQ(AnimationLog::shared().records("fade").size(), 1u);
}

// Memory only: nothing of the picture goes to the disk store (neither its thumbnail nor, though asked,
// its original), and what the disk store holds under its key is neither served nor replaced.
TEST_F(Loading, aMemoryOnlyLoadLeavesTheDiskStoreAlone) {
    options.downsampleSize = CGSize{20, 20};
    options.cacheOriginalImage = true;
    options.memoryCacheOnly = true;
    const std::string key = ImageLoader::cacheKey(photo(), options);
    const auto stale = png(5, 5);
    // Puts a different picture on disk under the very key the load will use. The null image keeps
    // it out of the memory store.
    cache.store(key, nullptr, &stale);
    bool done = false;
    ImageLoader::setImage(*view, photo(), placeholder, options, [&](auto, auto) { done = true; });
    waitFor([&] { return done; });
    ASSERT_TRUE(view->image());
    // The factor is 20 / 100 = 0.2, giving 20 × 16. Had the entry on disk been served, the size
    // would be 5 × 5.
    EXPECT_EQ(view->image()->size(), (CGSize{20, 16}));
    EXPECT_EQ(cache.diskData(key), stale);
    EXPECT_FALSE(cache.isCachedOnDisk(photo().absoluteString()));
    auto second = ImageView::make();
    ImageLoader::setImage(*second, photo(), placeholder, options);
    EXPECT_EQ(second->image(), view->image()) << "from memory, at once";
    // The first lookup reports none although the disk store holds that key, so the disk was not
    // consulted.
    EXPECT_EQ(cache.lookups(), (std::vector<ImageCache::Lookup>{{key, Source::none}, {key, Source::memory}}));
}

TEST_F(Loading, aReusedViewShowsOnlyItsLatestImageAndNoSourceShowsThePlaceholder) {
    foundation::fileio::writeFile(folder / "other.png", png(30, 30));
    std::vector<std::string> completed;
    ImageLoader::setImage(*view, photo(), placeholder, options, [&](auto, auto) { completed.push_back("first"); });
    // Starts before the run loop has run, so the first load is still pending for the same view.
    // The newer request replaces it, and the first completion must not run at all.
    ImageLoader::setImage(*view, foundation::URL::fileURL(folder / "other.png"), placeholder, options,
                          [&](auto, auto) { completed.push_back("second"); });
    waitFor([&] { return !completed.empty(); });
    // Gives a late result of the first load the chance to arrive, so that the checks below would
    // catch it.
    stage.settle();
    EXPECT_EQ(completed, (std::vector<std::string>{"second"}));
    EXPECT_EQ(view->image()->size(), (CGSize{30, 30}));
    // Without a source there is nothing to wait for: the placeholder is back as soon as the call
    // returns.
    ImageLoader::setImage(*view, std::nullopt, placeholder, options);
    EXPECT_EQ(view->image(), placeholder);
}

TEST_F(Loading, downloadsComeFromTheNetworkAndFailuresKeepThePlaceholder) {
    nimbora::testing::LoopbackServer server;
    auto body = png(12, 12);
    server.routes().Get("/avatar.png", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(body.begin(), body.end()), "image/png");
    });
    // Answers with a status and no picture, which the loader has to report as an error.
    server.routes().Get("/gone.png", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    server.start();
    struct Case {
        std::string path;
        bool loads;
    };
    for (const auto& c : {Case{"/avatar.png", true}, Case{"/gone.png", false}}) {
        bool done = false;
        std::exception_ptr error;
        auto target = ImageView::make();
        ImageLoader::setImage(*target, foundation::URL::string(server.url(c.path)), placeholder, options,
                              [&](auto, std::exception_ptr e) {
                                  error = e;
                                  done = true;
                              });
        waitFor([&] { return done; });
        // The error is null exactly when the picture loads, and the view leaves its placeholder in
        // just that case, so an outcome that is half success and half failure does not pass.
        EXPECT_EQ(error == nullptr, c.loads) << c.path;
        EXPECT_EQ(target->image() != placeholder, c.loads) << c.path;
    }
}

// A file in place of a picture (a vault item) that is not one fails the load and keeps the placeholder:
// a FIFO never holds the loader, no link is followed out, and nothing past the bound is read.
TEST_F(Loading, aHostileFileFailsTheLoadAndKeepsThePlaceholder) {
    const auto picture = png(8, 8);
    // The content handed over is a real picture, so a link that was followed would show up as a
    // load that succeeds. The size passed is one byte past the bound for image files, the smallest
    // that must be refused.
    const auto hostile = nimbora::testing::hostileFiles(folder / "elsewhere" / "secret.png", std::string(picture.begin(), picture.end()),
                                                        foundation::readbounds::imageFile + 1);
    for (size_t i = 0; i < hostile.size(); ++i) {
        const auto place = folder / ("item-" + std::to_string(i) + ".png");
        // Puts the case's file where the picture is expected. Each case has its own name, so none
        // can be answered from an earlier one's cache entry.
        hostile[i].make(place);
        bool done = false;
        std::exception_ptr error;
        auto target = ImageView::make();
        ImageLoader::setImage(*target, foundation::URL::fileURL(place), placeholder, options, [&](auto, std::exception_ptr e) {
            error = e;
            done = true;
        });
        // Returns only if the load finishes, so a loader stuck on opening or reading the file
        // would hang here.
        waitFor([&] { return done; });
        EXPECT_TRUE(error) << hostile[i].what;
        EXPECT_EQ(target->image(), placeholder) << hostile[i].what;
    }
}

}  // namespace
