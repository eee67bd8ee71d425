#include "Platform/Foundation/URLSession.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <unistd.h>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "tests/Support/LoopbackServer.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

namespace fs = std::filesystem;
using foundation::Data;
using foundation::HTTPURLResponse;
using foundation::URLError;
using foundation::URLRequest;
using foundation::URLResponse;
using foundation::URLSession;

// What a data task delivered.
struct Outcome {
    bool done = false;
    bool onMain = false;
    std::optional<Data> data;
    std::shared_ptr<URLResponse> response;
    std::optional<URLError> error;

    std::shared_ptr<HTTPURLResponse> http() const { return std::dynamic_pointer_cast<HTTPURLResponse>(response); }
    std::string body() const { return data ? std::string(data->stringView()) : "<none>"; }
};

std::string pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7) % 26);
    return bytes;
}

class URLSessionTests : public ::testing::Test {
protected:
    void SetUp() override {
        auto& routes = server.routes();
        routes.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.status = 201;
            response.set_header("X-Custom", "first");
            response.set_content("hello world", "text/plain");
        });
        routes.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_header("X-Method", request.method);
            response.set_header("X-Token", request.get_header_value("x-token"));
            response.set_content(request.body, "application/octet-stream");
        });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("nope", "text/plain");
        });
        routes.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/hello");
        });
        routes.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            server.waitForRelease();
            response.set_content("late", "text/plain");
        });
        // One byte per step of the test's current trickle.
        routes.Get("/trickle", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(pattern(100'000), "application/octet-stream");
            nimbora::testing::LoopbackServer::Trickle::pace(currentTrickle(), response);
        });
        routes.Get("/file", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(pattern(200'000), "application/octet-stream");
        });
        routes.Get("/chunked", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/octet-stream",
                                                  [](size_t offset, httplib::DataSink& sink) {
                                                      if (offset >= 90'000) {
                                                          sink.done();
                                                      } else {
                                                          auto piece = pattern(90'000).substr(offset, 30'000);
                                                          sink.write(piece.data(), piece.size());
                                                      }
                                                      return true;
                                                  });
        });
        server.start();
    }

    // Runs a data task on a session delivering on main and pumps main until it ends.
    Outcome load(URLRequest request, std::shared_ptr<URLSession> session = nullptr) {
        if (!session) session = URLSession::make({}, nullptr, foundation::DispatchQueue::main());
        auto outcome = std::make_shared<Outcome>();
        session->dataTask(std::move(request), [outcome](auto data, auto response, auto error) {
                    outcome->done = true;
                    outcome->onMain = foundation::isMainThread();
                    outcome->data = std::move(data);
                    outcome->response = std::move(response);
                    outcome->error = std::move(error);
                })->resume();
        EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return outcome->done; }, 10));
        return *outcome;
    }

    using Trickle = nimbora::testing::LoopbackServer::Trickle;
    // A trickle of its own for the next answer: an earlier answer still waiting for its steps ends.
    std::shared_ptr<Trickle> newTrickle() {
        std::lock_guard lock(trickleMutex);
        if (trickle) trickle->close();
        return trickle = std::make_shared<Trickle>();
    }
    std::shared_ptr<Trickle> currentTrickle() {
        std::lock_guard lock(trickleMutex);
        return trickle;
    }
    std::mutex trickleMutex;
    std::shared_ptr<Trickle> trickle;
    nimbora::testing::LoopbackServer server;
    void TearDown() override {
        if (auto last = currentTrickle()) last->close();
        foundation::Clock::setCurrent(nullptr);  // a test may have installed a manual one
    }
};

TEST_F(URLSessionTests, DataTasksDeliverStatusHeadersAndBody) {
    URLRequest post(server.url("/echo"));
    post.httpMethod = "POST";
    post.httpBody = Data::fromString("payload");
    post.setValue("secret-1", "X-Token");

    struct Case {
        URLRequest request;
        int64_t status;
        std::string body;
        std::string header, value;
        std::string finalPath;
    };
    const std::vector<Case> cases = {
        {server.url("/hello"), 201, "hello world", "x-custom", "first", "/hello"},
        {post, 200, "payload", "X-TOKEN", "secret-1", "/echo"},
        {server.url("/missing"), 404, "nope", "Content-Type", "text/plain", "/missing"},  // a status, not an error
        {server.url("/moved"), 201, "hello world", "X-Custom", "first", "/hello"},      // redirects are followed
    };
    for (const auto& c : cases) {
        auto outcome = load(c.request);
        ASSERT_FALSE(outcome.error) << c.request.url << ": " << outcome.error->localizedDescription();
        ASSERT_TRUE(outcome.http()) << c.request.url;
        EXPECT_TRUE(outcome.onMain);
        EXPECT_EQ(outcome.http()->statusCode(), c.status) << c.request.url;
        EXPECT_EQ(outcome.body(), c.body) << c.request.url;
        EXPECT_EQ(outcome.http()->value(c.header), c.value) << c.request.url;
        EXPECT_EQ(outcome.http()->url(), server.url(c.finalPath));
        EXPECT_EQ(outcome.http()->expectedContentLength(), static_cast<int64_t>(c.body.size()));
    }
    auto logged = server.requests();
    auto echo = std::find_if(logged.begin(), logged.end(), [](const auto& r) { return r.path == "/echo"; });
    ASSERT_NE(echo, logged.end());
    EXPECT_EQ(echo->method, "POST");
    EXPECT_EQ(echo->body, "payload");
}

TEST_F(URLSessionTests, AHeaderValueCannotAddHeadersOfItsOwn) {
    URLRequest request(server.url("/echo"));
    request.httpMethod = "POST";
    request.setValue("a\r\nX-Injected: 1", "X-Token");
    ASSERT_FALSE(load(request).error);
    ASSERT_EQ(server.requests().size(), 1u);
    auto headers = server.requests().back().headers;
    EXPECT_EQ(headers.count("X-Injected"), 0u);
    EXPECT_EQ(headers.count("X-Token"), 0u);
}

// A data task keeps its body in memory: a server cannot make it hold more than the session allows.
TEST_F(URLSessionTests, ABodyPastTheSessionsBoundEndsTheTask) {
    foundation::URLSessionConfiguration configuration;
    configuration.maximumDataTaskBodyBytes = 100'000;
    auto session = URLSession::make(configuration, nullptr, foundation::DispatchQueue::main());
    for (const auto* path : {"/file", "/chunked"}) {  // 200,000 bytes with a length, 90,000 in chunks
        auto outcome = load(URLRequest(server.url(path)), session);
        if (std::string(path) == "/file") {
            ASSERT_TRUE(outcome.error) << path;
            EXPECT_EQ(outcome.error->errorCode(), URLError::dataLengthExceedsMaximum);
            EXPECT_FALSE(outcome.data);
        } else {
            ASSERT_FALSE(outcome.error) << path;
            EXPECT_EQ(outcome.data->count(), 90'000u);
        }
    }
}

TEST_F(URLSessionTests, ARequestWithNothingArrivingTimesOut) {
    URLRequest request(server.url("/slow"));
    request.timeoutInterval = 0.2;
    auto outcome = load(request);
    server.release();
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), -1001);
    EXPECT_EQ(outcome.error->errorCode(), URLError::timedOut);
    EXPECT_EQ(outcome.error->localizedDescription(), "The request timed out.");
    EXPECT_FALSE(outcome.data);
    EXPECT_FALSE(outcome.response);
}

// Every task has an overall deadline on the clock: a peer that trickles (here one byte per second of
// the test's clock, so the idle timeout never fires) is cut off there, whoever set the deadline.
TEST_F(URLSessionTests, ATricklingAnswerEndsAtItsDeadline) {
    auto clock = std::make_shared<foundation::ManualClock>(1000);
    foundation::Clock::setCurrent(clock);
    struct Row {
        const char* name;
        std::optional<double> sessionDeadline, requestDeadline;
        double deadline;
    };
    for (const auto& row : {Row{"the request's own", 20, 5, 5}, Row{"the session's own", 20, std::nullopt, 20},
                            Row{"the default", std::nullopt, std::nullopt, 60}}) {
        SCOPED_TRACE(row.name);
        foundation::URLSessionConfiguration configuration;
        if (row.sessionDeadline) configuration.timeoutIntervalForResource = *row.sessionDeadline;
        auto session = URLSession::make(configuration, nullptr, foundation::DispatchQueue::main());
        auto trickle = newTrickle();
        auto outcome = std::make_shared<Outcome>();
        URLRequest request(server.url("/trickle"));
        request.timeoutIntervalForResource = row.requestDeadline;
        session->dataTask(request, [outcome](auto data, auto, auto error) {
                    outcome->done = true;
                    outcome->data = std::move(data);
                    outcome->error = std::move(error);
                })->resume();
        // Each step of the clock lets one byte out, and the next step waits until it is out.
        size_t sent = 0;
        auto stepOut = [&] {
            trickle->step();
            const auto count = ++sent;
            return foundation::RunLoop::main().runUntil([&] { return trickle->sent() >= count; }, 10);
        };
        ASSERT_TRUE(stepOut());
        for (double moved = 1; moved < row.deadline; moved += 1) {
            clock->advance(1);
            ASSERT_TRUE(stepOut()) << "at " << moved << " s";
        }
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(outcome->done) << "before the deadline";
        clock->advance(1.5);
        trickle->step();
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return outcome->done; }, 10));
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(outcome->error->errorCode(), URLError::timedOut);
        EXPECT_FALSE(outcome->data);
        session->finishTasksAndInvalidate();
    }
}

// When asked, the main loop's idle (what a manual clock's advance waits for) includes transfers on
// the network; by default a held answer does not hold it.
TEST_F(URLSessionTests, ATransferInFlightCountsAsBackgroundWorkWhenAsked) {
    auto session = URLSession::make({}, nullptr, foundation::DispatchQueue::main());
    bool slowDone = false;
    session->dataTask(server.url("/slow"), [&](auto, auto, auto) { slowDone = true; })->resume();
    EXPECT_TRUE(foundation::RunLoop::main().runUntilIdle());
    EXPECT_FALSE(slowDone);

    URLSession::setTransfersCountAsWork(true);
    bool done = false;
    session->dataTask(server.url("/hello"), [&](auto, auto, auto) { done = true; })->resume();
    const bool idle = foundation::RunLoop::main().runUntilIdle();
    URLSession::setTransfersCountAsWork(false);
    EXPECT_TRUE(idle);
    EXPECT_TRUE(done);
    server.release();
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return slowDone; }, 10));
}

TEST_F(URLSessionTests, CancellingEndsATaskWithCancelledOnce) {
    auto session = URLSession::make({}, nullptr, foundation::DispatchQueue::main());
    int calls = 0;
    std::optional<URLError> running, suspended;
    auto task = session->dataTask(server.url("/slow"), [&](auto, auto, auto error) {
        ++calls;
        running = error;
    });
    task->resume();
    task->cancel();
    task->cancel();
    auto idle = session->dataTask(server.url("/hello"), [&](auto, auto, auto error) { suspended = error; });
    idle->cancel();
    idle->resume();  // a completed task does not start
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return running && suspended; }, 10));
    server.release();
    EXPECT_EQ(running->code(), -999);
    EXPECT_EQ(suspended->code(), -999);
    EXPECT_EQ(task->state(), foundation::URLSessionTask::State::completed);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 1);
    for (const auto& request : server.requests()) EXPECT_NE(request.path, "/hello");
}

TEST_F(URLSessionTests, TheSharedSessionDeliversOffTheMainThread) {
    std::mutex mutex;
    std::condition_variable delivered;
    std::optional<bool> onMain;
    URLSession::shared()->dataTask(server.url("/hello"), [&](auto, auto, auto) {
        std::lock_guard lock(mutex);
        onMain = foundation::isMainThread();
        delivered.notify_all();
    })->resume();
    std::unique_lock lock(mutex);
    ASSERT_TRUE(delivered.wait_for(lock, std::chrono::seconds(10), [&] { return onMain.has_value(); }));
    EXPECT_FALSE(*onMain);
}

struct DownloadRecorder : foundation::URLSessionDownloadDelegate {
    std::vector<std::string> events;
    std::vector<int64_t> expected;
    int64_t sumOfPieces = 0, total = 0;
    std::string contents, description;
    // What the task reports as its answer while the file is handed over: status, announced length.
    int64_t status = 0, announced = 0;
    fs::path location;
    std::optional<URLError> error;
    bool completed = false;

    void didWriteData(URLSession&, foundation::URLSessionDownloadTask&, int64_t written, int64_t totalWritten,
                      int64_t totalExpected) override {
        if (events.empty() || events.back() != "write") events.push_back("write");
        sumOfPieces += written;
        total = totalWritten;
        expected.push_back(totalExpected);
    }
    void didFinishDownloadingTo(URLSession&, foundation::URLSessionDownloadTask& task, const fs::path& at) override {
        events.push_back("finish");
        location = at;
        std::ifstream file(at, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        contents = text.str();
        description = task.taskDescription();
        if (auto http = std::dynamic_pointer_cast<foundation::HTTPURLResponse>(task.response())) {
            status = http->statusCode();
            announced = http->expectedContentLength();
        }
    }
    void didCompleteWithError(URLSession&, foundation::URLSessionTask&, const std::optional<URLError>& e) override {
        events.push_back("complete");
        error = e;
        completed = true;
    }
};

TEST_F(URLSessionTests, DownloadsReportProgressThenTheFileThenCompletion) {
    struct Case {
        const char* path;
        size_t size;
        int64_t expected;
    };
    for (auto c : {Case{"/file", 200'000, 200'000}, Case{"/chunked", 90'000, -1}}) {
        auto recorder = std::make_shared<DownloadRecorder>();
        auto session = URLSession::make({}, recorder, foundation::DispatchQueue::main());
        auto task = session->downloadTask(server.url(c.path));
        task->setTaskDescription("Triangles");
        task->resume();
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return recorder->completed; }, 10)) << c.path;
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"write", "finish", "complete"})) << c.path;
        EXPECT_FALSE(recorder->error);
        EXPECT_EQ(recorder->contents, pattern(c.size)) << c.path;
        EXPECT_EQ(recorder->sumOfPieces, static_cast<int64_t>(c.size));
        EXPECT_EQ(recorder->total, static_cast<int64_t>(c.size));
        for (auto value : recorder->expected) EXPECT_EQ(value, c.expected) << c.path;
        EXPECT_EQ(recorder->description, "Triangles");
        EXPECT_EQ(recorder->status, 200) << c.path;
        EXPECT_EQ(recorder->announced, c.expected) << c.path;
        EXPECT_FALSE(fs::exists(recorder->location)) << "the temporary file outlived the delegate call";
        session->finishTasksAndInvalidate();
    }
}

TEST_F(URLSessionTests, AFailedDownloadReportsOnlyItsError) {
    nimbora::testing::LoopbackServer closed;
    closed.start();
    auto url = closed.url("/file");
    closed.stop();  // nothing listens on that port any more

    auto recorder = std::make_shared<DownloadRecorder>();
    auto session = URLSession::make({}, recorder, foundation::DispatchQueue::main());
    auto task = session->downloadTask(url);
    task->resume();
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return recorder->completed; }, 10));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"complete"}));
    EXPECT_FALSE(task->response()) << "a failed transfer has no answer";
    ASSERT_TRUE(recorder->error);
    EXPECT_EQ(recorder->error->errorCode(), URLError::cannotConnectToHost);
    session->finishTasksAndInvalidate();
}

// A download's file is made only in the device's own tmp: with tmp a link to a folder outside, the
// task fails to make its file (logged) and nothing is written there.
TEST_F(URLSessionTests, ADownloadIsNotMadeThroughALinkedTemporaryFolder) {
    nimbora::testing::TemporaryEnvironment env;
    nimbora::testing::TemporaryDirectory outside;
    const auto tmp = env.environment().homeDirectory / "tmp";
    fs::remove_all(tmp);
    fs::create_symlink(outside.path(), tmp);
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    auto recorder = std::make_shared<DownloadRecorder>();
    auto session = URLSession::make({}, recorder, foundation::DispatchQueue::main());
    session->downloadTask(server.url("/file"))->resume();
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return recorder->completed; }, 10));
    ASSERT_TRUE(recorder->error);
    EXPECT_EQ(recorder->error->errorCode(), URLError::cannotCreateFile);
    EXPECT_TRUE(fs::is_empty(outside.path()));
    EXPECT_TRUE(log.contains("is a link or not a folder")) << testing::PrintToString(log.lines());
    session->finishTasksAndInvalidate();
}

TEST_F(URLSessionTests, WithoutANetworkRequestsFailAtOnceButFilesStillLoad) {
    struct Offline : foundation::HostSystemInfo {
        bool isNetworkReachable() const override { return false; }
    };
    auto previous = foundation::SystemInfo::setShared(std::make_shared<Offline>());
    auto offline = load(server.url("/hello"));
    auto folder = fs::temp_directory_path() / ("nimbora-url-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "note.txt") << "on disk";
    auto file = load("file://" + (folder / "note.txt").string());
    auto missing = load("file://" + (folder / "absent.txt").string());
    auto unsupported = load("ftp://127.0.0.1/x");
    foundation::SystemInfo::setShared(previous);
    fs::remove_all(folder);

    ASSERT_TRUE(offline.error);
    EXPECT_EQ(offline.error->code(), -1009);
    EXPECT_EQ(offline.error->localizedDescription(), "The Internet connection appears to be offline.");
    EXPECT_TRUE(server.requests().empty());

    ASSERT_FALSE(file.error);
    EXPECT_EQ(file.body(), "on disk");
    EXPECT_FALSE(file.http()) << "a file URL has no HTTP response";
    EXPECT_EQ(file.response->expectedContentLength(), 7);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->errorCode(), URLError::fileDoesNotExist);
    ASSERT_TRUE(unsupported.error);
    EXPECT_EQ(unsupported.error->errorCode(), URLError::unsupportedURL);
}

}  // namespace
