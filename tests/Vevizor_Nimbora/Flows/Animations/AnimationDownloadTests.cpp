#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/AnimationPreviewViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationProvider.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animations/AnimationsViewModel.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "tests/Vevizor_Nimbora/Flows/Animations/AnimationStage.hpp"

namespace vevizor {
namespace {

namespace fs = std::filesystem;
using Answer = nimbora::testing::LoopbackServer::Answer;

// What one preview's outputs said, in order: the pop-ups and the video in `events`, the loader apart.
// The outputs keep only their last value for a late subscriber, and the download starts in the
// initialiser: a fast failure may already have turned the loader off when the record subscribes.
struct PreviewRecord {
    std::vector<std::string> events;
    std::vector<bool> loading;
    std::vector<float> progress;
    std::optional<foundation::URL> video;
    rx::DisposeBag bag;

    explicit PreviewRecord(const AnimationPreviewViewModel& model) {
        const auto& out = model.output;
        out.showLoading.subscribe([this](const bool& on) { loading.push_back(on); }).disposed(bag);
        out.showInternetConnectionPopup.subscribe([this](const rx::Unit&) { events.push_back("offline"); }).disposed(bag);
        out.showDownloadErrorPopup.subscribe([this](const rx::Unit&) { events.push_back("error"); }).disposed(bag);
        out.progress.subscribe([this](const float& value) { progress.push_back(value); }).disposed(bag);
        out.videoURL.subscribe([this](const foundation::URL& url) {
            events.push_back("video");
            video = url;
        }).disposed(bag);
    }
    bool ended() const {
        return video || std::find(events.begin(), events.end(), "error") != events.end();
    }
};

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string clipBytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

struct IgnoringDownload : foundation::URLSessionDownloadDelegate {
    void didFinishDownloadingTo(foundation::URLSession&, foundation::URLSessionDownloadTask&, const fs::path&) override {}
};

class AnimationDownloadTests : public ::testing::Test {
protected:
    testing::AnimationStage stage;
    rx::BehaviorSubject<bool> reachable{true};

    std::shared_ptr<AnimationPreviewViewModel> preview(Animation animation) {
        return AnimationPreviewViewModel::make(DefaultStorage::shared(), std::make_shared<AnimationCellViewModel>(animation),
                                               std::make_shared<API>(), reachable);
    }
    static fs::path cacheFolder() { return fs::path(localVideoURL(Animation::dream).path()).parent_path(); }
    // Every file in a folder (hidden ones too), sorted.
    static std::vector<std::string> filesIn(const fs::path& folder) {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> cachedFiles() { return filesIn(cacheFolder()); }
    // The app's temporary folder, where a download is written until it is checked.
    static std::vector<std::string> temporaryFiles() { return filesIn(foundation::environment().homeDirectory / "tmp"); }
};

// First open: probe, download with progress, file under the catalogue's name; second open: no network.
TEST_F(AnimationDownloadTests, DownloadsOnceThenPlaysFromTheCache) {
    const auto body = testing::AnimationStage::clip({.duration = 3.0});
    Answer answer = Answer::text(200, body);
    answer.contentType = "video/mp4";
    // A file name the server suggests is never used for the cache.
    answer.headers.emplace("Content-Disposition", "attachment; filename=\"../../evil.mp4\"");
    stage.serve("Lines", answer);
    stage.start();

    auto model = preview(Animation::lines);
    PreviewRecord first(*model);
    ASSERT_TRUE(stage.waitFor([&] { return first.ended(); }));
    EXPECT_EQ(first.events, std::vector<std::string>{"video"});
    EXPECT_EQ(first.loading.back(), false);
    ASSERT_TRUE(first.video);
    EXPECT_EQ(fs::path(first.video->path()).filename(), "Lines.mp4");
    EXPECT_EQ(readFile(first.video->path()), body);
    EXPECT_EQ(cachedFiles(), std::vector<std::string>{"Lines.mp4"});
    EXPECT_FALSE(fs::exists(cacheFolder().parent_path().parent_path() / "evil.mp4"));
    ASSERT_FALSE(first.progress.empty());
    EXPECT_GT(first.progress.front(), 0.0f);
    EXPECT_FLOAT_EQ(first.progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(first.progress.begin(), first.progress.end()));
    EXPECT_EQ(stage.requestsFor("Lines"), 2u) << "the probe, then the download";

    auto again = preview(Animation::lines);
    PreviewRecord second(*again);
    stage.settle();
    EXPECT_EQ(second.events, std::vector<std::string>{"video"});
    EXPECT_TRUE(second.loading.empty()) << "no loader for a cached video";
    EXPECT_EQ(stage.requestsFor("Lines"), 2u) << "a cached video needs no network";
}

// The clips are kept only in the device's own caches folder: with Library/Caches a link to a folder
// outside, the download is not moved there (logged), and the preview does not play it.
TEST_F(AnimationDownloadTests, ALinkedCachesFolderKeepsNoClip) {
    nimbora::testing::TemporaryDirectory outside;
    fs::remove_all(cacheFolder());
    fs::create_symlink(outside.path(), cacheFolder());
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    Answer answer = Answer::text(200, testing::AnimationStage::clip({.duration = 3.0}));
    answer.contentType = "video/mp4";
    stage.serve("Lines", answer);
    stage.start();
    auto model = preview(Animation::lines);
    PreviewRecord first(*model);
    ASSERT_TRUE(stage.waitFor([&] { return first.ended(); }));
    EXPECT_FALSE(first.video);
    EXPECT_TRUE(fs::is_empty(outside.path()));
    EXPECT_TRUE(log.contains("The charging animations: ")) << ::testing::PrintToString(log.lines());
}

// A server that gives no length: the bar stays at 0 until the video is there.
TEST_F(AnimationDownloadTests, WithoutALengthTheProgressStaysAtZero) {
    const auto body = testing::AnimationStage::clip();
    stage.server.routes().Get("/animations/Corn", [body](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("video/mp4", [body](size_t offset, httplib::DataSink& sink) {
            if (offset >= body.size()) sink.done();
            else sink.write(body.data() + offset, std::min<size_t>(body.size() / 3 + 1, body.size() - offset));
            return true;
        });
    });
    stage.start();
    auto model = preview(Animation::corn);
    PreviewRecord record(*model);
    ASSERT_TRUE(stage.waitFor([&] { return record.ended(); }));
    ASSERT_TRUE(record.video);
    EXPECT_EQ(readFile(record.video->path()), body);
    ASSERT_GE(record.progress.size(), 2u);
    for (size_t i = 0; i + 1 < record.progress.size(); ++i) EXPECT_EQ(record.progress[i], 0.0f) << i;
    EXPECT_EQ(record.progress.back(), 1.0f);
}

// Whatever goes wrong, the error pop-up comes, the loader stops, and the cache holds no video.
TEST_F(AnimationDownloadTests, AFailedDownloadLeavesNothingInTheCache) {
    struct Case {
        const char* name;
        Animation animation;
        std::vector<Answer> answers;  // the probe's, then the download's
    };
    Answer truncated = Answer::dropped();
    truncated.headers.emplace("Content-Length", "500000");
    const std::vector<Case> cases{
        {"not found", Animation::space, {Answer::text(404, "<html>Not Found</html>")}},
        {"server error", Animation::peace, {Answer::text(503, "busy")}},
        {"download answered with an error page", Animation::blup, {Answer::text(200, clipBytes(1000)), Answer::text(403, "denied")}},
        {"cut short", Animation::hexagon, {Answer::text(200, clipBytes(1000)), truncated}},
        {"empty", Animation::stars, {Answer::text(200, "")}},
    };
    for (const auto& c : cases)
        for (const auto& answer : c.answers) stage.serve(capitalizedName(c.animation), answer);
    stage.start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = preview(c.animation);
        PreviewRecord record(*model);
        ASSERT_TRUE(stage.waitFor([&] { return record.ended(); }));
        stage.settle();
        EXPECT_EQ(record.events, std::vector<std::string>{"error"});
        ASSERT_FALSE(record.loading.empty());
        EXPECT_EQ(record.loading.back(), false) << "the loader stops";
        EXPECT_FALSE(record.video);
        EXPECT_FALSE(hasCachedVideo(c.animation));
        EXPECT_TRUE(cachedFiles().empty()) << cachedFiles().front();
    }
}

// A 200 that is no clip is never cached as one: the error pop-up comes and neither the caches nor the
// temporary folder keep anything. So also for a body past the byte bound, announced or endless.
TEST_F(AnimationDownloadTests, AnAnswerThatIsNoClipOrTooLargeIsNotKept) {
    const auto clip = testing::AnimationStage::clip();
    const auto audioOnly = testing::AnimationStage::clip({.hasVideo = false, .audio = mediafixtures::Audio::tone});
    constexpr size_t bound = 200'000;
    auto& routes = stage.server.routes();
    // Each route answers the probe with a clip and the download with `download`.
    auto route = [&routes, clip](const std::string& name, std::function<void(httplib::Response&)> download) {
        auto calls = std::make_shared<std::atomic<int>>(0);
        routes.Get("/animations/" + name, [calls, clip, download](const httplib::Request&, httplib::Response& response) {
            if ((*calls)++ == 0) return response.set_content(clip, "video/mp4");
            download(response);
        });
    };
    route("Dream", [](httplib::Response& response) { response.set_content("<html><body>Sale!</body></html>", "text/html"); });
    // Ten bytes announced, the whole clip sent: what is kept is the clip's first ten bytes.
    route("Blup", [clip](httplib::Response& response) {
        response.set_content_provider(10, "video/mp4", [clip](size_t, size_t, httplib::DataSink& sink) {
            return sink.write(clip.data(), clip.size());
        });
    });
    route("Peace", [audioOnly](httplib::Response& response) { response.set_content(audioOnly, "video/mp4"); });
    route("Stars", [](httplib::Response& response) {
        response.set_chunked_content_provider("video/mp4", [](size_t, httplib::DataSink& sink) {
            static const std::string piece(16 * 1024, 'x');
            return sink.is_writable() && sink.write(piece.data(), piece.size());
        });
    });
    route("Space", [](httplib::Response& response) {
        response.set_content_provider(bound + 1, "video/mp4", [](size_t /*offset*/, size_t length, httplib::DataSink& sink) {
            static const std::string piece(16 * 1024, 'x');
            return sink.is_writable() && sink.write(piece.data(), std::min(piece.size(), length));
        });
    });
    // The probe's body is bounded too: an endless probe ends as the download does.
    routes.Get("/animations/Hexagon", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("video/mp4", [](size_t, httplib::DataSink& sink) {
            static const std::string piece(16 * 1024, 'x');
            return sink.is_writable() && sink.write(piece.data(), piece.size());
        });
    });
    stage.start({{SettingKey::animationDownloadMaximumBytes, std::to_string(bound)}});
    const std::vector<std::pair<const char*, Animation>> cases{
        {"an HTML page", Animation::dream},          {"a length shorter than the body", Animation::blup},
        {"a clip without video", Animation::peace},  {"an endless body", Animation::stars},
        {"a length past the bound", Animation::space}, {"an endless probe", Animation::hexagon},
    };
    for (const auto& [name, animation] : cases) {
        SCOPED_TRACE(name);
        auto model = preview(animation);
        PreviewRecord record(*model);
        ASSERT_TRUE(stage.waitFor([&] { return record.ended(); }));
        stage.settle();
        EXPECT_EQ(record.events, std::vector<std::string>{"error"});
        ASSERT_FALSE(record.loading.empty());
        EXPECT_EQ(record.loading.back(), false);
        EXPECT_FALSE(hasCachedVideo(animation));
        EXPECT_TRUE(cachedFiles().empty()) << cachedFiles().front();
        EXPECT_TRUE(temporaryFiles().empty()) << temporaryFiles().front();
    }
}

// A cached file that does not open as a clip counts as missing: it is fetched again and replaced.
TEST_F(AnimationDownloadTests, ACachedFileThatDoesNotPlayIsFetchedAgain) {
    const auto body = testing::AnimationStage::clip();
    stage.serve("Lines", Answer::text(200, body));
    stage.start();
    fs::create_directories(cacheFolder());
    std::ofstream(localVideoURL(Animation::lines).path()) << "<html>an earlier answer</html>";
    EXPECT_FALSE(hasCachedVideo(Animation::lines));
    auto model = preview(Animation::lines);
    PreviewRecord record(*model);
    ASSERT_TRUE(stage.waitFor([&] { return record.ended(); }));
    EXPECT_EQ(record.events, std::vector<std::string>{"video"});
    EXPECT_EQ(readFile(localVideoURL(Animation::lines).path()), body);
    EXPECT_EQ(stage.requestsFor("Lines"), 2u);
}

// A body that trickles in keeps the idle timeout from firing: the deadline on the probe and on the
// download ends it (on the clock), with the error pop-up and nothing kept.
TEST_F(AnimationDownloadTests, ATricklingAnswerEndsAtTheDeadline) {
    const auto clip = testing::AnimationStage::clip();
    // One byte, then nothing until the test lets the server go.
    auto trickle = [this](httplib::Response& response) {
        response.set_chunked_content_provider("video/mp4", [this](size_t offset, httplib::DataSink& sink) {
            if (offset == 0) return sink.write("x", 1);
            stage.server.waitForRelease(60);
            sink.done();
            return true;
        });
    };
    auto& routes = stage.server.routes();
    routes.Get("/animations/Corn", [trickle](const httplib::Request&, httplib::Response& response) { trickle(response); });
    auto calls = std::make_shared<std::atomic<int>>(0);
    routes.Get("/animations/Triangles", [trickle, clip, calls](const httplib::Request&, httplib::Response& response) {
        if ((*calls)++ == 0) return response.set_content(clip, "video/mp4");
        trickle(response);
    });
    constexpr double deadline = 30;
    stage.start({{SettingKey::animationDownloadTimeout, "30"}});
    const std::vector<std::tuple<const char*, Animation, size_t>> cases{
        {"the probe trickles", Animation::corn, 1},
        {"the download trickles", Animation::triangles, 2},
    };
    for (const auto& [name, animation, requests] : cases) {
        SCOPED_TRACE(name);
        auto model = preview(animation);
        PreviewRecord record(*model);
        const auto remote = capitalizedName(animation);
        ASSERT_TRUE(stage.waitFor([&] { return stage.requestsFor(remote) == requests; }));
        stage.advance(deadline - 1);
        EXPECT_TRUE(record.events.empty()) << "before the deadline";
        stage.advance(2);
        ASSERT_TRUE(stage.waitFor([&] { return record.ended(); }));
        stage.settle();
        EXPECT_EQ(record.events, std::vector<std::string>{"error"});
        EXPECT_EQ(record.loading.back(), false);
        EXPECT_TRUE(cachedFiles().empty());
        EXPECT_TRUE(temporaryFiles().empty()) << temporaryFiles().front();
    }
    stage.server.release();
}

// What a download killed in flight left in the temporary folder goes when the app starts again; a
// download under way is named so.
TEST_F(AnimationDownloadTests, ADownloadKilledInFlightLeavesNothingAfterTheNextStart) {
    const auto temporary = foundation::environment().homeDirectory / "tmp";
    const auto leftover = temporary / ".download.tmp-999999999-7-0";  // its process is gone
    std::ofstream(leftover) << "half a clip";
    // The app's process starting on the device again.
    stage.device.device().install(device::ProcessRole::app, NIMBORA_RESOURCES_DIR);
    EXPECT_FALSE(fs::exists(leftover));

    // The file of a running download is one of those.
    auto& routes = stage.server.routes();
    routes.Get("/animations/Dream", [this](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("video/mp4", [this](size_t offset, httplib::DataSink& sink) {
            if (offset == 0) return sink.write("x", 1);
            stage.server.waitForRelease(60);
            return false;
        });
    });
    stage.start();
    foundation::URLSession::make({}, std::make_shared<IgnoringDownload>())->downloadTask(stage.server.url("/animations/Dream"))->resume();
    ASSERT_TRUE(stage.waitFor([&] { return !temporaryFiles().empty(); }));
    const auto names = temporaryFiles();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(foundation::fileio::isTemporaryName(names.front())) << names.front();
    EXPECT_FALSE(foundation::fileio::isLeftoverTemporaryName(names.front())) << "a running download keeps its file";
    stage.server.release();
}

// Offline at the start: the offline pop-up first, then the failed probe's; a later loss raises it
// again. The monitor may say "offline" while the storage still answers: the probe is under way by
// then and is cancelled, so nothing is fetched into the cache either way.
TEST_F(AnimationDownloadTests, OfflineShowsItsPopUpBeforeTheError) {
    Answer clip = Answer::text(200, testing::AnimationStage::clip());
    clip.contentType = "video/mp4";
    stage.serve("Stars", clip);
    stage.start();
    struct Case {
        const char* network;
        Animation animation;
    };
    for (const Case& c : {Case{"none", Animation::triangles}, Case{"wifi", Animation::stars}}) {
        SCOPED_TRACE(c.network);
        stage.device.device().setValue("network", c.network);
        reachable.onNext(false);
        auto model = preview(c.animation);
        PreviewRecord record(*model);
        ASSERT_TRUE(stage.waitFor([&] { return record.ended(); }));
        stage.settle();
        EXPECT_EQ(record.events, (std::vector<std::string>{"offline", "error"}));
        ASSERT_FALSE(record.loading.empty());
        EXPECT_EQ(record.loading.back(), false);
        if (std::string(c.network) == "none") {
            EXPECT_EQ(stage.requestsFor("Triangles"), 0u);
        }
        reachable.onNext(true);
        reachable.onNext(false);
        stage.settle();
        EXPECT_EQ(record.events.back(), "offline");
        EXPECT_TRUE(cachedFiles().empty());
    }
}

// The set button leads to the tutorial 100 ms later, on the clock.
TEST_F(AnimationDownloadTests, TheSetTapOpensTheTutorialAfterADelay) {
    stage.start();
    testing::AnimationStage::cache(Animation::dream);
    auto model = preview(Animation::dream);
    int tutorials = 0;
    rx::DisposeBag bag;
    model->output.showTutorial.subscribe([&](const rx::Unit&) { ++tutorials; }).disposed(bag);
    model->input.getStartedTap.onNext({});
    stage.advance(0.09);
    EXPECT_EQ(tutorials, 0);
    stage.advance(0.02);
    EXPECT_EQ(tutorials, 1);
}

}  // namespace
}  // namespace vevizor
