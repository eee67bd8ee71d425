#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Foundation/FileManager.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/AnimationPreviewViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationProvider.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animations/AnimationsViewModel.hpp"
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

class AnimationDownloadTests : public ::testing::Test {
protected:
    testing::AnimationStage stage;
    rx::BehaviorSubject<bool> reachable{true};

    std::shared_ptr<AnimationPreviewViewModel> preview(Animation animation) {
        return AnimationPreviewViewModel::make(std::make_shared<AnimationCellViewModel>(animation), reachable);
    }
    static fs::path cacheFolder() { return fs::path(localVideoURL(Animation::dream).path()).parent_path(); }
    // Every file in the caches folder (hidden ones too), sorted.
    static std::vector<std::string> cachedFiles() {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(cacheFolder(), error)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// First open: probe, download with progress, file under the catalogue's name; second open: no network.
TEST_F(AnimationDownloadTests, DownloadsOnceThenPlaysFromTheCache) {
    const auto body = clipBytes(300'000);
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

// A server that gives no length: the bar stays at 0 until the video is there.
TEST_F(AnimationDownloadTests, WithoutALengthTheProgressStaysAtZero) {
    const auto body = clipBytes(90'000);
    stage.server.routes().Get("/animations/Corn", [body](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("video/mp4", [body](size_t offset, httplib::DataSink& sink) {
            if (offset >= body.size()) sink.done();
            else sink.write(body.data() + offset, std::min<size_t>(30'000, body.size() - offset));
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

// Offline at the start: the offline pop-up first, then the failed probe's; a later loss raises it again.
TEST_F(AnimationDownloadTests, OfflineShowsItsPopUpBeforeTheError) {
    stage.start();  // nothing is served: only the network's state decides
    stage.device.device().setValue("network", "none");
    reachable.onNext(false);
    auto model = preview(Animation::triangles);
    PreviewRecord record(*model);
    ASSERT_TRUE(stage.waitFor([&] { return record.ended(); }));
    stage.settle();
    EXPECT_EQ(record.events, (std::vector<std::string>{"offline", "error"}));
    ASSERT_FALSE(record.loading.empty());
    EXPECT_EQ(record.loading.back(), false);
    EXPECT_EQ(stage.requestsFor("Triangles"), 0u);
    reachable.onNext(true);
    reachable.onNext(false);
    stage.settle();
    EXPECT_EQ(record.events.back(), "offline");
    EXPECT_TRUE(cachedFiles().empty());
}

// The set button leads to the tutorial 100 ms later, on the clock.
TEST_F(AnimationDownloadTests, TheSetTapOpensTheTutorialAfterADelay) {
    stage.start();
    fs::create_directories(cacheFolder());
    std::ofstream(localVideoURL(Animation::dream).path()) << "cached";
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
