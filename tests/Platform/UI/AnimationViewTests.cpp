/*
 * Tests vector animations from their JSON text to a run on the stage's clock, and the packaged
 * archives that hold them. The text is parsed directly, read by name from a temporary bundle
 * through a shared cache, or loaded from a zip archive built on the spot. Playback moves only as
 * the stage is advanced, so frames and completions can be checked at exact times. The caches and
 * the load failure hook are shared by the whole process, so the tests that use them put them back
 * at their end.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <atomic>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;

// 90 frames at 30 per second: three seconds.
const std::string threeSeconds =
    R"({"v":"5.7.4","nm":"loader","fr":30,"ip":0,"op":90,"w":120,"h":80,"layers":[{},{}],)"
    R"("markers":[{"cm":"intro","tm":18,"dr":10}]})";

void write(const std::filesystem::path& path, const std::string& text) {
    foundation::fileio::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

TEST(VectorAnimation, readsTheTimelineAndRefusesWhatIsNoAnimation) {
    auto animation = VectorAnimation::fromJSON(threeSeconds);
    EXPECT_EQ(animation->name(), "loader");
    EXPECT_EQ(animation->duration(), 3);
    EXPECT_EQ(animation->size(), (CGSize{120, 80}));
    EXPECT_EQ(animation->layerCount(), 2u);
    ASSERT_EQ(animation->markers().size(), 1u);
    EXPECT_EQ(animation->markers()[0].frame, 18);
    // Progress maps onto the frame range: half of the 90 frames from 0 is frame 45.
    EXPECT_EQ(animation->frame(0.5), 45);
    // In turn: text that does not parse, an array in place of an object, no frame rate, a range of
    // no frames (10 to 10), and a frame rate of zero with an otherwise good range.
    for (const char* bad : {"not json", "[]", R"({"ip":0,"op":90})", R"({"fr":30,"ip":10,"op":10})", R"({"fr":0,"ip":0,"op":9})"})
        EXPECT_THROW(VectorAnimation::fromJSON(bad), AnimationError) << bad;
}

TEST(VectorAnimation, namedAnimationsComeFromTheBundleThroughTheCache) {
    nimbora::testing::TemporaryDirectory bundle;
    write(bundle / "loader.json", threeSeconds);
    write(bundle / "broken.json", "{");
    // An entry left under the same name would hide whether the file is read, so the cache starts
    // empty.
    AnimationCache::shared().clear();
    auto first = VectorAnimation::named("loader", bundle.path());
    ASSERT_TRUE(first);
    // The same pointer comes back, which shows the second lookup was answered by the cache and not
    // by parsing the file again.
    EXPECT_EQ(VectorAnimation::named("loader", bundle.path()), first);
    // Lookup by name answers a missing or unreadable file with null, where fromJSON throws.
    EXPECT_FALSE(VectorAnimation::named("missing", bundle.path()));
    EXPECT_FALSE(VectorAnimation::named("broken", bundle.path()));
    // The hook makes the load of this one name fail although its file is good. Once it is taken
    // away the same name loads, so a failure is not remembered in the cache.
    VectorAnimation::setLoadFailure([](const std::string& what) { return what == "offline"; });
    write(bundle / "offline.json", threeSeconds);
    EXPECT_FALSE(VectorAnimation::named("offline", bundle.path()));
    VectorAnimation::setLoadFailure(nullptr);
    EXPECT_TRUE(VectorAnimation::named("offline", bundle.path()));
    AnimationCache::shared().clear();
}

class Playing : public testing::Test {
protected:
    uitest::Stage stage;
    std::shared_ptr<AnimationView> view = AnimationView::make(VectorAnimation::fromJSON(threeSeconds));
    std::vector<bool> completions;
    // The returned closure writes into this fixture, so several runs can share one list and the
    // order and number of their endings can be compared.
    AnimationView::Completion record() {
        return [this](bool finished) { completions.push_back(finished); };
    }
};

TEST_F(Playing, aRunCompletesOnTheClock) {
    view->play(record());
    stage.advance(1.5);
    EXPECT_DOUBLE_EQ(view->currentProgress(), 0.5);
    stage.advance(1.25);
    EXPECT_TRUE(completions.empty());
    stage.advance(0.25);
    EXPECT_EQ(completions, (std::vector<bool>{true}));
    EXPECT_FALSE(view->isAnimationPlaying());
    EXPECT_EQ(view->currentProgress(), 1);

    // Ten frames at 30 per second take a third of a second, and the view stays on the last frame
    // of the range, not of the whole animation.
    view->playFrames(18, 28, LoopMode::playOnce(), record());
    stage.advance(1.0 / 3);
    EXPECT_EQ(completions, (std::vector<bool>{true, true}));
    EXPECT_EQ(view->currentFrame(), 28);

    // At double speed one pass takes 1.5 seconds and two passes take 3, so nothing has completed
    // at 2.5 and the run ends half a second later.
    view->setAnimationSpeed(2);
    view->play(0, 1, LoopMode::repeat(2), record());
    stage.advance(2.5);
    EXPECT_EQ(completions.size(), 2u);
    stage.advance(0.5);
    EXPECT_EQ(completions, (std::vector<bool>{true, true, true}));
}

TEST_F(Playing, loopsRunUntilPausedOrStopped) {
    view->loopMode = LoopMode::loop();
    view->play(record());
    // Four seconds into a three second loop is one second into the second pass: frame 30.
    stage.advance(4);
    EXPECT_TRUE(view->isAnimationPlaying());
    EXPECT_DOUBLE_EQ(view->currentFrame(), 30);
    view->pause();
    stage.advance(1);
    EXPECT_DOUBLE_EQ(view->currentFrame(), 30);
    view->play(record());  // picks up where it paused
    stage.advance(1);
    EXPECT_DOUBLE_EQ(view->currentFrame(), 60);
    view->stop();
    EXPECT_EQ(view->currentFrame(), 0);
    // Neither run reached an end of its own, so each reports false, and reports it once.
    EXPECT_EQ(completions, (std::vector<bool>{false, false}));

    view->play(0, 1, LoopMode::autoReverse());
    stage.advance(4);
    EXPECT_DOUBLE_EQ(view->currentFrame(), 60);  // three seconds out, one back
}

TEST_F(Playing, theBackgroundPausesAndTheForegroundRestores) {
    auto center = foundation::NotificationCenter::defaultCenter();
    struct Case {
        BackgroundBehavior behavior;
        double frameAfterReturn;
        std::vector<bool> completions;
    };
    // Each run is at frame 30 when the app leaves. Restoring holds it there for the five seconds
    // away and plays one more second, to 60, with no completion yet. The others end the run: kept
    // at 30, back at 0, or sent to the last frame, where forceFinish alone reports true.
    for (const auto& c : {Case{BackgroundBehavior::pauseAndRestore, 60, {}}, Case{BackgroundBehavior::pause, 30, {false}},
                          Case{BackgroundBehavior::stop, 0, {false}}, Case{BackgroundBehavior::forceFinish, 90, {true}}}) {
        // The restored run of the first case is still going when the loop comes round. Stopping it
        // before the list is cleared keeps its false out of the next case's completions.
        view->stop();
        completions.clear();
        view->backgroundBehavior = c.behavior;
        view->play(record());
        stage.advance(1);
        center->post(foundation::UIApplicationDidEnterBackgroundNotification);
        stage.advance(5);
        center->post(foundation::UIApplicationWillEnterForegroundNotification);
        stage.advance(1);
        EXPECT_DOUBLE_EQ(view->currentFrame(), c.frameAfterReturn) << static_cast<int>(c.behavior);
        EXPECT_EQ(completions, c.completions) << static_cast<int>(c.behavior);
    }
    completions.clear();
    stage.advance(5);
    EXPECT_TRUE(completions.empty());  // no timer of an earlier run fires
}

TEST(PackagedAnimation, theLoaderReadsArchivesOffMainAndReportsFailures) {
    uitest::Stage stage;
    nimbora::testing::TemporaryDirectory folder;
    auto archive = folder / "card.animation";
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(zip);
    auto add = [&](const char* name, const std::string& text) {
        // With its last argument set to 1, zip_source_buffer hands the buffer to libzip, which
        // releases it with free, hence malloc. The data is read only at zip_close, after this
        // lambda has returned, so it needs a copy that lives that long.
        auto* copy = static_cast<char*>(malloc(text.size()));
        memcpy(copy, text.data(), text.size());
        zip_file_add(zip, name, zip_source_buffer(zip, copy, text.size(), 1), ZIP_FL_OVERWRITE);
    };
    add("manifest.json", R"({"version":"1","animations":[{"id":"card"}]})");
    add("animations/card.json", threeSeconds);
    // The archive is written to disk here, so the loader has nothing to read before this succeeds.
    ASSERT_EQ(zip_close(zip), 0);
    write(folder / "plain.animation", "not a zip");

    struct Outcome {
        std::shared_ptr<PackagedAnimation> archive;
        std::string error;
        // Starts as true, so the later check for false passes only if the completion really ran
        // and wrote it.
        bool onMain = true;
    };
    // Turns the asynchronous load into a blocking one. The flag is captured by reference, which
    // holds because runUntil does not return before it is set; it is set last, so the outcome's
    // fields are written by the time the main thread reads them.
    auto load = [&](const std::filesystem::path& path) {
        auto outcome = std::make_shared<Outcome>();
        std::atomic<bool> done{false};
        PackagedAnimationLoader::load(foundation::URL::fileURL(path), [&, outcome](auto result, std::exception_ptr e) {
            outcome->archive = result;
            outcome->error = e ? foundation::localizedDescription(e) : "";
            outcome->onMain = foundation::isMainThread();
            done = true;
        });
        foundation::RunLoop::main().runUntil([&] { return done.load(); });
        return outcome;
    };
    auto good = load(archive);
    ASSERT_TRUE(good->archive) << good->error;
    EXPECT_FALSE(good->onMain);
    // The name is the id from the manifest, although the JSON inside calls itself "loader".
    EXPECT_EQ(good->archive->animation()->name(), "card");
    EXPECT_EQ(good->archive->animation("card")->duration(), 3);
    EXPECT_EQ(load(archive)->archive, good->archive);  // from the cache
    auto bad = load(folder / "plain.animation");
    EXPECT_FALSE(bad->archive);
    EXPECT_NE(bad->error.find("not an animation archive"), std::string::npos);
    PackagedAnimationLoader::clearCache();
}

}  // namespace
