/*
 * Runs a provider against a local HTTP server and checks both ends: the result handed to the
 * completion and the request the server received. The tests cover URL, header, query and multipart
 * encoding, the callback queue, validation, downloads and the kinds of error. Those that use the
 * server register their routes, start it and only then build targets, since a target takes its
 * base from the server's URL.
 */
#include "Platform/Net/Provider.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/URLSession.hpp"
#include "tests/Platform/Net/NetTestSupport.hpp"
#include "tests/Support/LoopbackServer.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using foundation::Data;
using net::Method;
using net::NetError;
using net::Provider;
using net::Task;
using nimbora::testing::LoopbackServer;
using nimbora::testing::send;
using nimbora::testing::TestTarget;

class ProviderTests : public ::testing::Test {
protected:
    TestTarget target(std::string path, Method method = Method::get, Task task = Task::requestPlain()) {
        TestTarget t;
        t.base = server.url("");
        t.route = std::move(path);
        t.verb = method;
        t.work = std::move(task);
        return t;
    }
    LoopbackServer server;
};

TEST_F(ProviderTests, SendsTheTargetsRequestAndHandsBackStatusHeadersAndBody) {
    server.answer("GET", "/v3/user", LoopbackServer::Answer::json(201, R"({"ok":true})"));
    server.answer("POST", "/v3/signup", LoopbackServer::Answer::json(500, "oops"));
    server.answer("GET", "/gmail/v1/users/me/messages", LoopbackServer::Answer::json(200, "{}"));
    server.answer("PUT", "/", LoopbackServer::Answer::text(204, ""));
    server.start();

    auto withHeaders = target("v3/user");
    // The small t differs from the usual Content-Type; the count at the end shows that one header
    // is sent, not one for each spelling.
    withHeaders.fields = foundation::HTTPHeaders{{"Content-type", "application/json"}, {"X-Trace", "abc"}};
    auto gmail = target("me/messages", Method::get,
                        Task::requestParameters({{"maxResults", 500}, {"pageToken", nullptr}},
                                                net::ParameterEncoding::urlQuery));
    gmail.base = server.url("/gmail/v1/users");
    struct Case {
        TestTarget target;
        int64_t status;
        std::string body;
        // What the server has to have seen. An empty loggedContentType means the header is not
        // checked, not that it has to be absent.
        std::string loggedPath, loggedBody, loggedContentType;
    };
    // JSON keys are expected in sorted order, so timeZone comes before uuid although it was passed
    // second. The logged path is without the query, so maxResults=500 does not show in the gmail
    // row.
    const std::vector<Case> table = {
        {withHeaders, 201, R"({"ok":true})", "/v3/user", "", "application/json"},
        // Validation none: a 500 is a response, not an error. A JSON body gets its content type.
        {target("v3/signup", Method::post, Task::requestJSON({{"uuid", "u-1"}, {"timeZone", -3600}})), 500, "oops",
         "/v3/signup", R"({"timeZone":-3600,"uuid":"u-1"})", "application/json"},
        // The path follows the base URL's own path after one slash; an absent item is left out.
        {gmail, 200, "{}", "/gmail/v1/users/me/messages", "", ""},
        // An empty path keeps the base URL.
        {target("", Method::put), 204, "", "/", "", ""},
    };

    Provider<TestTarget> provider;
    for (const auto& c : table) {
        auto result = send(provider, c.target);
        ASSERT_TRUE(result && result->isSuccess()) << c.loggedPath;
        EXPECT_EQ(result->response()->statusCode, c.status) << c.loggedPath;
        EXPECT_EQ(std::string(result->response()->data.stringView()), c.body) << c.loggedPath;
        // The response carries the request that produced it; checked first because the next line
        // reads through it.
        ASSERT_TRUE(result->response()->request);
        EXPECT_EQ(result->response()->request->httpMethod, net::methodName(c.target.verb));
    }
    auto logged = server.requests();
    // send waits for an answer before the next request goes out, so entry i of the log belongs to
    // row i. Equal sizes also keep the index below in range.
    ASSERT_EQ(logged.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(logged[i].path, table[i].loggedPath);
        EXPECT_EQ(logged[i].body, table[i].loggedBody) << table[i].loggedPath;
        if (!table[i].loggedContentType.empty()) {
            EXPECT_EQ(logged[i].headers.find("Content-Type")->second, table[i].loggedContentType);
        }
    }
    EXPECT_EQ(logged[0].headers.count("Content-Type"), 1u) << "the target's own Content-type is not doubled";
    EXPECT_EQ(logged[0].headers.find("X-Trace")->second, "abc");
}

TEST_F(ProviderTests, QueryTextIsSentAsEncoded) {
    // Echoes the values as the server decoded them, so the test sees both the encoded URL and what
    // a receiver makes of it.
    server.routes().Get("/list", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.get_param_value("q") + "|" + request.get_param_value("maxResults"), "text/plain");
    });
    server.start();
    Provider<TestTarget> provider;
    // Query items in order, escaped so that no value can add an item of its own.
    auto t = target("list", Method::get,
                    Task::requestParameters({{"maxResults", 20}, {"q", "from:a@b.com&x=1 +y"}, {"flag", true}},
                                            net::ParameterEncoding::urlQuery));
    auto result = send(provider, t);
    ASSERT_TRUE(result && result->isSuccess());
    // The &, = and + inside q become %26, %3D and %2B, and the space %20. Left raw, the & would
    // end q and x=1 would arrive as an item of its own.
    EXPECT_EQ(result->response()->request->url,
              server.url("/list?maxResults=20&q=from%3Aa%40b.com%26x%3D1%20%2By&flag=true"));
    EXPECT_EQ(std::string(result->response()->data.stringView()), "from:a@b.com&x=1 +y|20");
}

TEST_F(ProviderTests, CompletionsRunOnTheCallbackQueueMainByDefault) {
    server.answer("GET", "/ping", LoopbackServer::Answer::json(200, "{}"));
    server.start();
    auto queue = foundation::DispatchQueue::make("net.tests.callbacks");
    struct Seen {
        std::atomic<bool> done{false};
        // Written before done is set and read once done is seen, so the atomic flag also makes the
        // plain string visible to the reading thread.
        std::string label;
    };
    auto onMain = std::make_shared<Seen>();
    auto onQueue = std::make_shared<Seen>();
    Provider<TestTarget> mainProvider;
    Provider<TestTarget> queueProvider(net::ProviderOptions{.callbackQueue = queue});
    mainProvider.request(target("ping"), [onMain](const net::Result&) {
        onMain->label = foundation::currentQueueLabel();
        onMain->done = true;
    });
    queueProvider.request(target("ping"), [onQueue](const net::Result&) {
        onQueue->label = foundation::currentQueueLabel();
        onQueue->done = true;
    });
    // One completion needs main to be pumped, the other runs on its own queue meanwhile; both
    // flags have to be up before the labels are read.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return onMain->done && onQueue->done; }));
    EXPECT_EQ(onMain->label, "main");
    EXPECT_EQ(onQueue->label, "net.tests.callbacks");
}

TEST_F(ProviderTests, TransportFaultsArriveAsUnderlyingErrors) {
    server.answer("GET", "/slow", LoopbackServer::Answer::slow(5, LoopbackServer::Answer::json(200, "late")));
    server.answer("GET", "/dropped", LoopbackServer::Answer::dropped());
    server.start();
    // Timeouts are idle time of the real transport: a short one keeps the test quick.
    auto configuration = foundation::URLSessionConfiguration::defaultConfiguration();
    configuration.timeoutIntervalForRequest = 0.3;
    auto session = foundation::URLSession::make(configuration);
    Provider<TestTarget> provider(
        net::ProviderOptions{.transport = std::make_shared<net::URLSessionTransport>(session)});

    struct Case {
        std::string path;
        // A match with one of these is enough: a dropped connection can surface as lost or as a
        // bad answer.
        std::vector<foundation::URLError::Code> codes;
    };
    const std::vector<Case> cases = {
        {"slow", {foundation::URLError::timedOut}},
        {"dropped", {foundation::URLError::networkConnectionLost, foundation::URLError::badServerResponse}},
    };
    for (const auto& c : cases) {
        auto result = send(provider, target(c.path));
        ASSERT_TRUE(result) << c.path;
        ASSERT_FALSE(result->isSuccess()) << c.path;
        EXPECT_EQ(result->error()->kind(), NetError::Kind::underlying);
        ASSERT_TRUE(result->error()->urlError());
        EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), result->error()->urlError()->errorCode()), c.codes.end())
            << c.path << ": " << result->error()->localizedDescription();
    }
    server.release();
}

TEST_F(ProviderTests, ValidationTurnsRejectedStatusesIntoErrorsCarryingTheResponse) {
    server.answer("GET", "/denied", LoopbackServer::Answer::json(403, R"({"error":"no"})"));
    server.start();
    Provider<TestTarget> provider;
    auto t = target("denied");
    // Without this the 403 would come back as a success, as the 500 does in the first test. With
    // it the result is an error that still holds the status and the body.
    t.validation = net::ValidationType::successCodes();
    auto result = send(provider, t);
    ASSERT_TRUE(result && !result->isSuccess());
    EXPECT_EQ(result->error()->kind(), NetError::Kind::statusCode);
    ASSERT_TRUE(result->error()->response());
    EXPECT_EQ(result->error()->response()->statusCode, 403);
    EXPECT_EQ(std::string(result->error()->response()->data.stringView()), R"({"error":"no"})");
}

TEST_F(ProviderTests, DownloadsReplaceAnOlderFileAndMakeTheirFolders) {
    server.answer("GET", "/Dream", LoopbackServer::Answer::text(200, "new movie"));
    server.start();
    nimbora::testing::TemporaryDirectory folder;
    auto existing = folder.path() / "Caches" / "Dream.mp4";
    // Neither deep nor er exists yet, so the download has to create both.
    auto nested = folder.path() / "deep" / "er" / "Dream.mp4";
    std::filesystem::create_directories(existing.parent_path());
    // 34 bytes against the 9 of the new content: if the download wrote over the file without
    // emptying it, the old tail would show in the comparison.
    Data::fromString("old movie, longer than the new one").write(existing);

    Provider<TestTarget> provider;
    for (const auto& file : {existing, nested}) {
        auto result = send(provider, target("Dream", Method::get, Task::downloadDestination(file)));
        ASSERT_TRUE(result && result->isSuccess()) << file;
        EXPECT_EQ(result->response()->statusCode, 200);
        auto bytes = foundation::fileio::readFile(file);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new movie") << file;
    }
}

// The fault is reported through the completion like other failures, so send returns a result and
// does not throw or run into its limit.
TEST_F(ProviderTests, ATargetWithoutAUsableURLFailsAsRequestMapping) {
    Provider<TestTarget> provider;
    TestTarget t;
    t.base = "";
    auto result = send(provider, t);
    ASSERT_TRUE(result && !result->isSuccess());
    EXPECT_EQ(result->error()->kind(), NetError::Kind::requestMapping);
}

TEST_F(ProviderTests, MultipartBodiesCarryEveryPartAndRefuseHeaderInjection) {
    // Writes a part as name|filename|type|content, so one string shows what the server parsed.
    server.routes().Post("/upload", [](const httplib::Request& request, httplib::Response& response) {
        std::string seen;
        for (const auto* name : {"note", "file"}) {
            auto part = request.get_file_value(name);
            seen += part.name + "|" + part.filename + "|" + part.content_type + "|" + part.content + ";";
        }
        response.set_content(seen, "text/plain");
    });
    server.start();
    Provider<TestTarget> provider;
    // The first part has no file name or type, which leaves those fields empty: note|||hello. The
    // second has a line break followed by dashes in its content, much like a part delimiter, and
    // has to arrive byte for byte.
    std::vector<net::MultipartFormData> parts{{"note", Data::fromString("hello"), std::nullopt, std::nullopt},
                                              {"file", Data::fromString("PNG\r\n--x"), "a.png", "image/png"}};
    auto result = send(provider, target("upload", Method::post, Task::uploadMultipart(parts)));
    ASSERT_TRUE(result && result->isSuccess());
    EXPECT_EQ(std::string(result->response()->data.stringView()), "note|||hello;file|a.png|image/png|PNG\r\n--x;");

    // The quote would close the quoted name in the part's header and the line break would start a
    // header line of its own, so the request has to fail with parameterEncoding.
    parts[0].name = "x\"\r\nX-Evil: 1";
    auto refused = send(provider, target("upload", Method::post, Task::uploadMultipart(parts)));
    ASSERT_TRUE(refused && !refused->isSuccess());
    EXPECT_EQ(refused->error()->kind(), NetError::Kind::parameterEncoding);
}

}  // namespace
