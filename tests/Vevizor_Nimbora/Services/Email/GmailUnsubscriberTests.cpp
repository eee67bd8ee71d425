#include "Vevizor_Nimbora/Services/Email/GmailUnsubscriber.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <numeric>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Net/NetError.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/FileManagerCommunicator.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsServiceProtocol.hpp"
#include "Vevizor_Nimbora/Services/Analytic/InstallTimeTracker.hpp"
#include "Vevizor_Nimbora/Services/Email/EmailVevizorStorage.hpp"
#include "Vevizor_Nimbora/Services/GoogleAuthorizer.hpp"
#include "tests/Platform/Services/ServicesTestSupport.hpp"
#include "tests/Support/ChildProcess.hpp"
#include "tests/Support/GmailLoopbackServer.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using foundation::Task;
using vevizor::EmailMessage;
using vevizor::EmailMessagesList;
using vevizor::GmailUnsubscriber;

struct RecordingAnalytics final : vevizor::AnalyticsServiceProtocol {
    void application(const std::shared_ptr<foundation::Object>&, const foundation::Value::Dictionary&) override {}
    void setUserIdentity(const vevizor::AuthorizationUserInfo&) override {}
    void handleAuthorizedUser(const vevizor::AuthorizationUserInfo&) override {}
    void setUserProperty(vevizor::UserProperty property, const foundation::Value& value) override {
        lines.push_back("set " + vevizor::userPropertyName(property) + " " + value.description());
    }
    void incrementUserProperty(vevizor::UserProperty property) override {
        lines.push_back("add " + vevizor::userPropertyName(property));
    }
    std::vector<std::string> lines;
};

struct SettingsStore final : vevizor::EmailVevizorStorage {
    vevizor::EmailUnsubscribeSettings settings;
    vevizor::EmailUnsubscribeSettings emailUnsubscribeSettings() const override { return settings; }
    void setEmailUnsubscribeSettings(const vevizor::EmailUnsubscribeSettings& value) override { settings = value; }
    bool userWasSignedInWithGoogle() const override { return false; }
    void setUserWasSignedInWithGoogle(bool) override {}
};

std::string senderOf(const std::string& id) { return "s" + std::to_string(std::stoi(id.substr(1)) % 7) + "@x.test"; }

// A mailbox behind the four operations: ids "m0".."mN" in pages, each from senderOf(id). Every call is
// written down with the clock's time.
struct FakeGmail {
    // How pages go on: as they should; every page naming the same next token; or new tokens past the
    // end listing the last page again.
    enum class Paging { normal, stuckToken, endless };
    std::vector<std::string> ids;
    Paging paging = Paging::normal;
    int listCalls = 0;
    std::optional<std::string> failListAtToken;
    bool failFilter = false;
    std::vector<std::string> calls;
    std::vector<double> getTimes;
    std::vector<std::size_t> trashSizes;
    std::mutex mutex;

    void fill(int count) {
        ids.clear();
        for (int i = 0; i < count; ++i) ids.push_back("m" + std::to_string(i));
    }
    EmailMessagesList page(int64_t size, const std::optional<std::string>& query, const std::optional<std::string>& token) {
        std::vector<std::string> matching;
        for (const auto& id : ids)
            if (!query || *query == "from:" + senderOf(id)) matching.push_back(id);
        std::size_t offset = std::min(matching.size(), token ? std::stoul(token->substr(1)) : 0);
        EmailMessagesList list;
        auto end = std::min(matching.size(), offset + static_cast<std::size_t>(size));
        list.ids.assign(matching.begin() + static_cast<long>(offset), matching.begin() + static_cast<long>(end));
        if (end < matching.size()) list.nextPageToken = "p" + std::to_string(end);
        if (paging == Paging::stuckToken) list.nextPageToken = "p" + std::to_string(size);
        if (paging == Paging::endless) {
            if (list.ids.empty()) list.ids.assign(matching.end() - std::min<long>(size, matching.size()), matching.end());
            list.nextPageToken = "p" + std::to_string(offset + size);
        }
        return list;
    }

    GmailUnsubscriber::Operations operations(std::shared_ptr<foundation::ManualClock> clock) {
        GmailUnsubscriber::Operations ops;
        ops.messageIDsLister = [this](std::string, int64_t size, std::optional<std::string> query,
                                      std::optional<std::string> token) -> Task<EmailMessagesList> {
            {
                std::lock_guard lock(mutex);
                calls.push_back("list " + std::to_string(size) + " " + query.value_or("-") + " " + token.value_or("-"));
                // A listing that does not end is the fault under test: stop it rather than hang.
                if (++listCalls > 50) throw foundation::Error("test", 9, "the listing does not end");
            }
            if (failListAtToken && token == failListAtToken) throw foundation::Error("test", 7, "list failed");
            co_return page(size, query, token);
        };
        ops.messagesGetter = [this, clock](std::string, std::vector<std::string> chunk) -> Task<std::vector<EmailMessage>> {
            std::vector<EmailMessage> messages;
            for (const auto& id : chunk) {
                auto email = senderOf(id);
                messages.push_back({id, {email, "Name " + email, "x.test"}, foundation::Date(100), {}});
            }
            std::lock_guard lock(mutex);
            calls.push_back("get " + std::to_string(chunk.size()));
            getTimes.push_back(clock->now());
            co_return messages;
        };
        ops.filterCreator = [this](std::string user, std::string query) -> Task<void> {
            {
                std::lock_guard lock(mutex);
                calls.push_back("filter " + user + " " + query);
            }
            if (failFilter) throw foundation::Error("test", 8, "filter failed");
            co_return;
        };
        ops.batchTrashModifier = [this](std::string, std::vector<std::string> chunk) -> Task<void> {
            std::lock_guard lock(mutex);
            calls.push_back("trash " + std::to_string(chunk.size()));
            trashSizes.push_back(chunk.size());
            co_return;
        };
        return ops;
    }
};

class GmailUnsubscriberTests : public ::testing::Test {
protected:
    device::TestDevice device{nimbora::testing::deviceWith(
        nlohmann::json::parse(R"({"googleSignIn": {"value": "allow", "email": "me@mail.test"}})"), {}, true)};
    std::shared_ptr<foundation::ManualClock> clock = device.clock();
    FakeGmail gmail;
    std::shared_ptr<SettingsStore> settings = std::make_shared<SettingsStore>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<vevizor::FileManagerCommunicator> files = std::make_shared<vevizor::FileManagerCommunicator>();
    std::shared_ptr<GmailUnsubscriber> engine =
        GmailUnsubscriber::make(settings, std::make_shared<vevizor::LoadingTimeTracker>(), analytics, files,
                                gmail.operations(clock));

    GmailUnsubscriberTests() { sdk::ServiceLog::shared().clear(); }

    // Runs the task to its end, moving the clock on by the engine's pause whenever only sleeps are left.
    template <class T>
    void drive(const Task<T>& task, int limit = 2000) {
        for (int i = 0; i < limit && !task.isFinished(); ++i) {
            foundation::RunLoop::main().runUntilIdle();
            if (!task.isFinished()) clock->advance(GmailUnsubscriber::pauseSeconds);
        }
        ASSERT_TRUE(task.isFinished());
    }
    template <class F>
    Task<void> start(F call) {
        return Task<void>::run([engine = engine, call]() -> Task<void> { co_await call(*engine); });
    }
    void run(std::function<Task<void>(GmailUnsubscriber&)> call) {
        auto task = start(call);
        drive(task);
        task.result();
    }
    // Real requests between the pauses: waits for the task to finish or to park on the clock, then
    // moves the clock on by a pause.
    Task<void> finishLive(std::function<Task<void>()> call) {
        auto task = Task<void>::run([call]() -> Task<void> { co_await call(); });
        for (int i = 0; i < 1000 && !task.isFinished(); ++i) {
            foundation::RunLoop::main().runUntil(
                [&] { return task.isFinished() || foundation::taskReport().parkedOnClock > 0; });
            if (!task.isFinished()) clock->advance(GmailUnsubscriber::pauseSeconds);
        }
        EXPECT_TRUE(task.isFinished());
        return task;
    }
    // Points the Gmail hosts at `server` and signs in with tokens it issues.
    void signInAt(nimbora::testing::GmailLoopbackServer& server) {
        net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(std::map<std::string, std::string>{
            {"gmailUsersBaseURL", server.url("/gmail/v1/users")},
            {"googleAPIsRootURL", server.url("")},
            {"googleTokenURL", server.url("/token")},
            {"mailFallbackDomain", "gmail.com"},
        }));
        finishLive([] { return vevizor::GoogleAuthorizer::shared()->signIn(std::make_shared<foundation::Object>()); }).result();
    }
    std::shared_ptr<GmailUnsubscriber> liveEngine() const {
        return GmailUnsubscriber::make(settings, std::make_shared<vevizor::LoadingTimeTracker>(), analytics, files,
                                       GmailUnsubscriber::Operations::gmail());
    }
    // Starts `server`, signs in there and loads `account` into an engine on the real operations.
    std::shared_ptr<GmailUnsubscriber> liveEngineAt(nimbora::testing::GmailLoopbackServer& server,
                                                    const std::string& account = "me@mail.test") {
        server.start();
        signInAt(server);
        auto live = liveEngine();
        finishLive([live, account] { return live->loadCache(account); }).result();
        return live;
    }
    std::filesystem::path file(const std::string& name) const { return files->fileURL(name).path(); }
    std::string contents(const std::string& name) const { return nimbora::testing::fileContents(file(name)); }
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(file(name).parent_path());
        std::ofstream(file(name)) << text;
    }
    std::vector<std::string> loggedEvents() const {
        std::vector<std::string> lines;
        for (const auto& call : sdk::ServiceLog::shared().calls("amplitude"))
            if (call.call == "logEvent")
                lines.push_back(call.arguments["name"].get<std::string>() + " " + call.arguments["eventProperties"].dump());
        return lines;
    }
    // The newest value a stream holds, read without waiting.
    template <class T>
    std::optional<T> newest(foundation::AsyncStream<T> stream) {
        auto task = Task<std::optional<T>>::run([stream]() -> Task<std::optional<T>> { co_return co_await stream.next(); });
        foundation::RunLoop::main().runUntilIdle();
        if (!task.isFinished()) {
            task.cancel();
            foundation::RunLoop::main().runUntilIdle();
            return std::nullopt;
        }
        return task.result();
    }
};

// Three pages from an empty cache: 100 ids a page, unseen ids fetched twenty at a time with half a
// second after each batch, the dealt-with sender left out, the map published and saved page by page,
// "email_loaded" once after the first page.
TEST_F(GmailUnsubscriberTests, ScanWalksEveryPageFetchingUnseenIdsInPausedBatches) {
    gmail.fill(245);
    write("me@mail.test-markedSenderEmails", R"(["s3@x.test"])");
    run([](auto& e) { return e.loadCache("me@mail.test"); });
    EXPECT_TRUE(engine->isCacheEmpty());
    EXPECT_EQ(newest(engine->sendersValues()), GmailUnsubscriber::Senders{});

    double begin = clock->now();
    run([](auto& e) { return e.scan(); });
    std::vector<std::string> expected{"list 100 - -"};
    for (int i = 0; i < 5; ++i) expected.push_back("get 20");
    expected.push_back("list 100 - p100");
    for (int i = 0; i < 5; ++i) expected.push_back("get 20");
    expected.push_back("list 100 - p200");
    expected.insert(expected.end(), {"get 20", "get 20", "get 5"});
    EXPECT_EQ(gmail.calls, expected);
    ASSERT_EQ(gmail.getTimes.size(), 13u);
    for (std::size_t i = 0; i < gmail.getTimes.size(); ++i) EXPECT_DOUBLE_EQ(gmail.getTimes[i] - begin, 0.5 * i);

    const auto& senders = engine->senders();
    EXPECT_EQ(senders.size(), 6u);
    EXPECT_FALSE(senders.count("s3@x.test"));
    std::size_t grouped = 0;
    for (const auto& [email, messages] : senders) {
        for (const auto& message : messages) EXPECT_EQ(message.sender.email, email);
        grouped += messages.size();
    }
    EXPECT_EQ(grouped, 245u - 35u);
    EXPECT_EQ(newest(engine->sendersValues()), senders);
    auto saved = files->retrieve<GmailUnsubscriber::Senders>("me@mail.test-senders");
    ASSERT_TRUE(std::holds_alternative<GmailUnsubscriber::Senders>(saved));
    EXPECT_EQ(std::get<GmailUnsubscriber::Senders>(saved), senders);
    EXPECT_EQ(loggedEvents(), (std::vector<std::string>{R"(email_loaded {"loading_time":"2.5"})"}));
    EXPECT_FALSE(engine->isCacheEmpty());
    EXPECT_FALSE(engine->isScanning());
    EXPECT_EQ(newest(engine->isScanningValues()), false);

    // Scanned again, only the dealt-with sender's ids are unseen: nothing else is fetched.
    gmail.calls.clear();
    run([](auto& e) { return e.scan(); });
    EXPECT_EQ(gmail.calls, (std::vector<std::string>{"list 100 - -", "get 14", "list 100 - p100", "get 15",
                                                     "list 100 - p200", "get 6"}));
    EXPECT_EQ(engine->senders(), senders);
    EXPECT_EQ(loggedEvents().size(), 1u);
}

TEST_F(GmailUnsubscriberTests, AOnePageMailboxLogsNoLoadingTime) {
    gmail.fill(30);
    run([](auto& e) { return e.loadCache("me@mail.test"); });
    run([](auto& e) { return e.scan(); });
    EXPECT_EQ(gmail.calls, (std::vector<std::string>{"list 100 - -", "get 20", "get 10"}));
    EXPECT_TRUE(loggedEvents().empty());
    EXPECT_TRUE(engine->isCacheEmpty());
    EXPECT_FALSE(engine->isScanning());
}

// A failed page keeps what the pages before it did, and the flag comes down (the screen would show
// "scanning" for good otherwise); the next scan fetches only what is still unseen.
TEST_F(GmailUnsubscriberTests, AFailedPageKeepsEarlierPagesAndLowersTheFlag) {
    gmail.fill(150);
    gmail.failListAtToken = "p100";
    run([](auto& e) { return e.loadCache("me@mail.test"); });
    auto task = start([](auto& e) { return e.scan(); });
    drive(task);
    EXPECT_THROW(task.result(), foundation::Error);
    EXPECT_FALSE(engine->isScanning());
    EXPECT_EQ(newest(engine->isScanningValues()), false);
    std::size_t grouped = 0;
    for (const auto& [email, messages] : engine->senders()) grouped += messages.size();
    EXPECT_EQ(grouped, 100u);
    EXPECT_EQ(std::get<GmailUnsubscriber::Senders>(files->retrieve<GmailUnsubscriber::Senders>("me@mail.test-senders")),
              engine->senders());

    gmail.failListAtToken.reset();
    gmail.calls.clear();
    run([](auto& e) { return e.scan(); });
    EXPECT_EQ(gmail.calls, (std::vector<std::string>{"list 100 - -", "list 100 - p100", "get 20", "get 20", "get 10"}));
}

// A server whose pages never end (the same next token every time, or new tokens over the same ids)
// ends the scan's and the trash listing's walk instead of being asked forever.
TEST_F(GmailUnsubscriberTests, ListingsThatGoRoundEnd) {
    struct Case {
        FakeGmail::Paging paging;
        std::string account;
        std::vector<std::string> scanCalls;
    };
    const std::vector<Case> cases{
        {FakeGmail::Paging::stuckToken, "stuck@mail.test",
         {"list 100 - -", "get 20", "get 20", "get 20", "get 20", "get 20", "list 100 - p100", "get 20", "get 20", "get 10"}},
        {FakeGmail::Paging::endless, "endless@mail.test",
         {"list 100 - -", "get 20", "get 20", "get 20", "get 20", "get 20", "list 100 - p100", "get 20", "get 20", "get 10",
          "list 100 - p200"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        gmail.fill(150);
        gmail.paging = c.paging;
        gmail.calls.clear();
        gmail.listCalls = 0;
        run([account = c.account](auto& e) { return e.loadCache(account); });
        run([](auto& e) { return e.scan(); });
        EXPECT_EQ(gmail.calls, c.scanCalls);
        EXPECT_EQ(engine->senders().size(), 7u);
        EXPECT_FALSE(engine->isScanning());

        gmail.calls.clear();
        gmail.listCalls = 0;
        settings->settings.moveMessagesToTrash = true;
        run([](auto& e) { return e.unsubscribe("s2@x.test"); });
        EXPECT_EQ(gmail.calls, (std::vector<std::string>{"filter me {from: s2@x.test}", "list 500 from:s2@x.test -",
                                                         "list 500 from:s2@x.test p500", "trash 22"}));
        settings->settings.moveMessagesToTrash = false;
    }
}

// A cancelled caller ends the scan at its next pause; the flag comes down with it.
TEST_F(GmailUnsubscriberTests, ACancelledScanEndsAtItsPause) {
    gmail.fill(60);
    run([](auto& e) { return e.loadCache("me@mail.test"); });
    auto task = start([](auto& e) { return e.scan(); });
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(engine->isScanning());
    task.cancel();
    drive(task);
    EXPECT_THROW(task.result(), foundation::CancellationError);
    EXPECT_EQ(gmail.calls, (std::vector<std::string>{"list 100 - -", "get 20"}));
    EXPECT_FALSE(engine->isScanning());
    EXPECT_TRUE(engine->senders().empty());
}

TEST_F(GmailUnsubscriberTests, UnsubscribeMakesTheFilterAndTrashesExistingMailOnlyWhenAsked) {
    gmail.fill(2345 * 7);  // 2,345 messages from each sender
    run([](auto& e) { return e.loadCache("me@mail.test"); });

    run([](auto& e) { return e.unsubscribe("s2@x.test"); });
    EXPECT_EQ(gmail.calls, (std::vector<std::string>{"filter me {from: s2@x.test}"}));

    gmail.calls.clear();
    settings->settings.moveMessagesToTrash = true;
    double begin = clock->now();
    run([](auto& e) { return e.unsubscribe("s2@x.test"); });
    EXPECT_EQ(gmail.calls, (std::vector<std::string>{
                               "filter me {from: s2@x.test}", "list 500 from:s2@x.test -", "list 500 from:s2@x.test p500",
                               "list 500 from:s2@x.test p1000", "list 500 from:s2@x.test p1500",
                               "list 500 from:s2@x.test p2000", "trash 1000", "trash 1000", "trash 345"}));
    EXPECT_DOUBLE_EQ(clock->now() - begin, 1.5);
    EXPECT_EQ(analytics->lines, (std::vector<std::string>{"add email_unsubscribed_count", "add email_unsubscribed_count"}));

    // A refused filter ends it there: no count, no listing, no trash.
    gmail.calls.clear();
    gmail.failFilter = true;
    auto task = start([](auto& e) { return e.unsubscribe("s2@x.test"); });
    drive(task);
    EXPECT_THROW(task.result(), foundation::Error);
    EXPECT_EQ(gmail.calls.size(), 1u);
    EXPECT_EQ(analytics->lines.size(), 2u);
}

// Sender addresses come from headers anyone writes: one that would widen the filter or the trash
// search is refused before any request; plain addresses keep the exact queries.
TEST_F(GmailUnsubscriberTests, AnAddressThatWouldWidenTheQueryIsRefusedBeforeAnyRequest) {
    settings->settings.moveMessagesToTrash = true;
    run([](auto& e) { return e.loadCache("me@mail.test"); });
    for (std::string hostile : {"win@prize.test OR from:*", "a@b.test} OR {from:c", "{a@b.test}", "\"a\"@b.test",
                                "-a@b.test", "a b@c.test", "a@b@c.test", "@b.test", "a@", "a@b.test,c@d.test",
                                "a:b@c.test", "(a)@b.test", "a@b.test\n", "a@b.test\t", "a@b.test;x", "", "*"}) {
        SCOPED_TRACE(hostile);
        EXPECT_FALSE(GmailUnsubscriber::isPlainAddress(hostile));
        auto task = start([hostile](auto& e) { return e.unsubscribe(hostile); });
        drive(task);
        EXPECT_THROW(task.result(), vevizor::UnsafeSenderAddress);
    }
    EXPECT_TRUE(gmail.calls.empty());
    EXPECT_TRUE(analytics->lines.empty());
    for (std::string plain : {"a@b.test", "first.last+tag@sub.example.org", "o'brien@x.test", "x_y-z@a-b.test"}) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(GmailUnsubscriber::isPlainAddress(plain), plain.find('\'') == std::string::npos);
    }
    EXPECT_EQ(GmailUnsubscriber::filterQuery("a@b.test"), "{from: a@b.test}");
    EXPECT_EQ(GmailUnsubscriber::listQuery("a@b.test"), "from:a@b.test");
}

TEST_F(GmailUnsubscriberTests, KeepingASenderDropsItAndSavesBothFiles) {
    gmail.fill(14);
    run([](auto& e) { return e.loadCache("me@mail.test"); });
    run([](auto& e) { return e.scan(); });
    ASSERT_TRUE(engine->senders().count("s1@x.test"));
    run([](auto& e) { return e.markSenderKept("s1@x.test"); });
    run([](auto& e) { return e.markSenderKept("nobody@x.test"); });
    EXPECT_FALSE(engine->senders().count("s1@x.test"));
    EXPECT_EQ(engine->senders().size(), 6u);
    EXPECT_EQ(newest(engine->sendersValues()), engine->senders());
    EXPECT_EQ(nlohmann::json::parse(contents("me@mail.test-markedSenderEmails")),
              nlohmann::json::parse(R"(["nobody@x.test","s1@x.test"])"));
    EXPECT_EQ(std::get<GmailUnsubscriber::Senders>(files->retrieve<GmailUnsubscriber::Senders>("me@mail.test-senders")),
              engine->senders());

    // A later launch starts from the files, with nothing left to fetch.
    auto next = GmailUnsubscriber::make(settings, std::make_shared<vevizor::LoadingTimeTracker>(), analytics, files,
                                        gmail.operations(clock));
    auto task = Task<void>::run([next]() -> Task<void> { co_await next->loadCache("me@mail.test"); });
    drive(task);
    EXPECT_FALSE(next->isCacheEmpty());
    EXPECT_EQ(next->senders(), engine->senders());
    EXPECT_EQ(next->markedSenderEmails(), (std::set<std::string>{"nobody@x.test", "s1@x.test"}));
}

TEST_F(GmailUnsubscriberTests, AnUnreadableCacheIsAnEmptyOne) {
    write("me@mail.test-senders", "{not json");
    write("me@mail.test-markedSenderEmails", "[1, 2]");
    run([](auto& e) { return e.loadCache("me@mail.test"); });
    EXPECT_TRUE(engine->isCacheEmpty());
    EXPECT_TRUE(engine->senders().empty());
    EXPECT_TRUE(engine->markedSenderEmails().empty());
}

// A name a cache holds from before names were bounded is cut as a scan would cut it.
TEST_F(GmailUnsubscriberTests, ALongNameInACacheIsCutAsAScanCutsIt) {
    GmailUnsubscriber::Senders stored;
    stored["s1@x.test"] = {{"m1", {"s1@x.test", std::string(300000, 'x'), "x.test"}, foundation::Date(5), {}}};
    stored["s2@x.test"] = {{"m2", {"s2@x.test", "Shop", "x.test"}, foundation::Date(6), {}}};
    write("me@mail.test-senders", std::string(foundation::JSONEncoder().encode(stored).stringView()));
    run([](auto& e) { return e.loadCache("me@mail.test"); });
    ASSERT_EQ(engine->senders().size(), 2u);
    EXPECT_EQ(engine->senders().at("s1@x.test").front().sender.name, std::string(100, 'x'));
    EXPECT_EQ(engine->senders().at("s2@x.test").front().sender.name, "Shop");
}

// What sits in a cache's place is taken only as a regular file within its bound, no link followed and
// no FIFO waited on: anything else reads as damaged and is moved aside beside it (what a link points to
// untouched), and the account goes on as from an empty cache, its next save a plain file of its own.
TEST_F(GmailUnsubscriberTests, ACacheThatIsNoPlainFileWithinItsBoundIsKeptAsideAndTheAccountGoesOn) {
    namespace fs = std::filesystem;
    nimbora::testing::TemporaryDirectory outside;
    auto text = [](const auto& value) { return std::string(foundation::JSONEncoder().encode(value).stringView()); };
    GmailUnsubscriber::Senders another;
    another["other@phone.test"] = {{"m900", {"other@phone.test", "Another phone", "phone.test"}, foundation::Date(5), {}}};
    const auto outsideCache = outside.path() / "cache.json";
    std::ofstream(outsideCache) << text(another);
    std::ofstream(outside.path() / "marked.json") << R"(["s1@x.test","s3@x.test"])";
    GmailUnsubscriber::Senders large;
    for (int i = 0; i < 60; ++i) large["s" + std::to_string(i) + "@big.test"] = another.begin()->second;
    const GmailUnsubscriber::CacheBounds bounds{.senders = 2048, .marked = 256};
    ASSERT_LT(text(another).size(), bounds.senders);
    ASSERT_GT(text(large).size(), bounds.senders);

    struct Case {
        const char* name;
        const char* file;  // "senders" or "markedSenderEmails"
        std::function<void(const fs::path&)> place;
    };
    const std::vector<Case> cases{
        {"a link out of the device", "senders", [&](const fs::path& at) { fs::create_symlink(outsideCache, at); }},
        {"a link to an endless device", "senders", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
        {"larger than its bound", "senders", [&](const fs::path& at) { std::ofstream(at) << text(large); }},
        {"not a senders map", "senders", [](const fs::path& at) { std::ofstream(at) << "{not json"; }},
        {"a folder", "senders", [](const fs::path& at) { fs::create_directory(at); }},
        {"a FIFO", "senders", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"dealt-with senders behind a link", "markedSenderEmails",
         [&](const fs::path& at) { fs::create_symlink(outside.path() / "marked.json", at); }},
        {"dealt-with senders as a FIFO", "markedSenderEmails", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    gmail.fill(14);
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string account = "case" + std::to_string(i) + "@mail.test";
        const std::string key = account + "-" + c.file;
        fs::create_directories(file(key).parent_path());
        c.place(file(key));
        engine = GmailUnsubscriber::make(settings, std::make_shared<vevizor::LoadingTimeTracker>(), analytics, files,
                                         gmail.operations(clock), bounds);
        run([account](auto& e) { return e.loadCache(account); });
        EXPECT_TRUE(engine->isCacheEmpty());
        EXPECT_TRUE(engine->senders().empty());
        EXPECT_TRUE(engine->markedSenderEmails().empty());
        EXPECT_FALSE(fs::exists(fs::symlink_status(file(key))));
        EXPECT_TRUE(fs::exists(fs::symlink_status(file(key).string() + ".corrupt-1")));

        run([](auto& e) { return e.scan(); });
        run([](auto& e) { return e.markSenderKept("s3@x.test"); });
        EXPECT_EQ(engine->senders().size(), 6u);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file(key))));
        EXPECT_EQ(nimbora::testing::fileContents(outsideCache), text(another));
        EXPECT_EQ(nimbora::testing::fileContents(outside.path() / "marked.json"), R"(["s1@x.test","s3@x.test"])");
    }
}

// What a cache could not read back is not written: a map past the bound leaves the file as it was, and
// a sender dealt with since, still in that older file, is not listed again.
TEST_F(GmailUnsubscriberTests, ACacheIsWrittenOnlyWithinTheBoundItIsReadWith) {
    const GmailUnsubscriber::CacheBounds bounds{.senders = 2048, .marked = 2048};
    engine = GmailUnsubscriber::make(settings, std::make_shared<vevizor::LoadingTimeTracker>(), analytics, files,
                                     gmail.operations(clock), bounds);
    gmail.fill(7);
    run([](auto& e) { return e.loadCache("me@mail.test"); });
    run([](auto& e) { return e.scan(); });
    const auto saved = contents("me@mail.test-senders");
    gmail.fill(70);
    run([](auto& e) { return e.scan(); });
    EXPECT_EQ(engine->senders().size(), 7u);
    EXPECT_EQ(contents("me@mail.test-senders"), saved);
    run([](auto& e) { return e.markSenderKept("s1@x.test"); });
    EXPECT_EQ(contents("me@mail.test-senders"), saved);

    auto next = GmailUnsubscriber::make(settings, std::make_shared<vevizor::LoadingTimeTracker>(), analytics, files,
                                        gmail.operations(clock), bounds);
    auto task = Task<void>::run([next]() -> Task<void> { co_await next->loadCache("me@mail.test"); });
    drive(task);
    EXPECT_FALSE(next->isCacheEmpty());
    EXPECT_EQ(next->senders().size(), 6u);
    EXPECT_FALSE(next->senders().count("s1@x.test"));
    EXPECT_EQ(next->markedSenderEmails(), std::set<std::string>{"s1@x.test"});
}

// A second account keeps nothing of the first, and a scan still running for the first neither
// publishes nor saves into the second's files.
TEST_F(GmailUnsubscriberTests, ASecondAccountKeepsNothingOfTheFirst) {
    gmail.fill(40);
    run([](auto& e) { return e.loadCache("first@mail.test"); });
    run([](auto& e) { return e.markSenderKept("s0@x.test"); });
    auto scan = start([](auto& e) { return e.scan(); });
    foundation::RunLoop::main().runUntilIdle();  // parked in the pause after the first batch
    ASSERT_FALSE(scan.isFinished());
    run([](auto& e) { return e.loadCache("second@mail.test"); });
    drive(scan);
    scan.result();

    EXPECT_TRUE(engine->senders().empty());
    EXPECT_TRUE(engine->markedSenderEmails().empty());
    EXPECT_EQ(engine->sendersStorageKey(), "second@mail.test-senders");
    EXPECT_FALSE(std::filesystem::exists(file("second@mail.test-senders")));
    EXPECT_EQ(contents("first@mail.test-senders"), "{}");
    EXPECT_EQ(newest(engine->sendersValues()), GmailUnsubscriber::Senders{});
    EXPECT_FALSE(engine->isScanning());
}

// Cache names are the account's address unless it could leave the Documents folder or hide its file;
// such an account is kept in memory only.
TEST_F(GmailUnsubscriberTests, CacheNamesStayInsideTheDocumentsFolder) {
    struct Row {
        std::string name;
        bool safe;
    };
    for (const auto& row : std::vector<Row>{{"me@mail.test", true}, {"Me.Name+x@mail.test", true},
                                            {"../me@mail.test", false}, {"a/b@mail.test", false},
                                            {"a\\b@mail.test", false}, {".me@mail.test", false},
                                            {std::string("a\0b", 3), false}, {"", false}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GmailUnsubscriber::safeFileName(row.name).has_value(), row.safe);
    }
    gmail.fill(7);
    run([](auto& e) { return e.loadCache("../escaped@mail.test"); });
    EXPECT_FALSE(engine->sendersStorageKey());
    run([](auto& e) { return e.scan(); });
    run([](auto& e) { return e.markSenderKept("s1@x.test"); });
    EXPECT_EQ(engine->senders().size(), 6u);
    auto parent = files->documentsDirectory().path();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(parent).parent_path() / "escaped@mail.test-senders.json"));
    EXPECT_TRUE(!std::filesystem::exists(parent) || std::filesystem::is_empty(parent));
}

TEST_F(GmailUnsubscriberTests, AScanBeforeAnyAccountFails) {
    auto task = start([](auto& e) { return e.scan(); });
    drive(task);
    EXPECT_THROW(task.result(), vevizor::NoLoadedAccount);
    EXPECT_TRUE(gmail.calls.empty());
}

// The whole road against a server that speaks Gmail's wire: sign in (tokens from its token endpoint),
// scan a few thousand messages from a few hundred senders, unsubscribe one sender with its mail
// trashed. Exactly that sender's mail goes, the filter names exactly it, and a sender whose From
// header is crafted to widen the search changes nothing.
TEST_F(GmailUnsubscriberTests, AgainstTheLoopbackServerOnlyTheUnsubscribedSendersMailIsTrashed) {
    using nimbora::testing::GmailLoopbackServer;
    foundation::LogCapture requestLog{foundation::LogChannel::debugConsole};
    GmailLoopbackServer server(GmailLoopbackServer::sampleMailbox(3000, 300, true));
    server.start();
    net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(std::map<std::string, std::string>{
        {"gmailUsersBaseURL", server.url("/gmail/v1/users")},
        {"googleAPIsRootURL", server.url("")},
        {"googleTokenURL", server.url("/token")},
        {"mailFallbackDomain", "gmail.com"},
    }));
    auto live = liveEngine();
    auto finish = [this](std::function<Task<void>()> call) { return finishLive(std::move(call)); };
    finish([] { return vevizor::GoogleAuthorizer::shared()->signIn(std::make_shared<foundation::Object>()); }).result();
    finish([live] { return live->loadCache("me@mail.test"); }).result();
    finish([live] { return live->scan(); }).result();

    ASSERT_EQ(live->senders().size(), 301u);
    std::size_t grouped = 0;
    for (const auto& [email, messages] : live->senders()) grouped += messages.size();
    EXPECT_EQ(grouped, 3003u);
    auto batches = server.batchSizes();
    EXPECT_EQ(std::accumulate(batches.begin(), batches.end(), std::size_t{0}), 3003u);
    EXPECT_LE(*std::max_element(batches.begin(), batches.end()), GmailUnsubscriber::metadataBatchSize);
    const std::string hostile = "win@prize.test OR from:*";
    ASSERT_TRUE(live->senders().count(hostile));

    settings->settings.moveMessagesToTrash = true;
    const auto sender = GmailLoopbackServer::senderAddress(7);
    finish([live, sender] { return live->unsubscribe(sender); }).result();
    std::vector<std::string> expected;
    for (const auto& message : live->senders().at(sender)) expected.push_back(message.id);
    auto trashed = server.trashedIDs();
    std::sort(trashed.begin(), trashed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected.size(), 10u);
    EXPECT_EQ(trashed, expected);
    EXPECT_EQ(server.filters(), (std::vector<std::string>{"{from: " + sender + "}"}));

    auto refused = finish([live, hostile] { return live->unsubscribe(hostile); });
    EXPECT_THROW(refused.result(), vevizor::UnsafeSenderAddress);
    EXPECT_EQ(server.filters().size(), 1u);
    EXPECT_EQ(server.trashedIDs().size(), 10u);
    server.stop();
    net::BuildSettings::setShared(nullptr);
}

// Gmail's error answers are errors, never an empty mailbox, and each fails at once: the refused
// request is not asked again, whatever the refusal, and nothing waits on the clock.
TEST_F(GmailUnsubscriberTests, AGmailRefusalFailsTheScanAtTheRequestItRefused) {
    using nimbora::testing::GmailLoopbackServer;
    using Route = GmailLoopbackServer::Route;
    struct Case {
        std::string name;
        std::function<void(GmailLoopbackServer&)> arrange;
        std::size_t requests;  // the refused one included
    };
    const std::vector<Case> cases{
        {"token revoked", [](GmailLoopbackServer& s) { s.revokeAccessTokens(); }, 1},
        {"rate limited", [](GmailLoopbackServer& s) { s.refuse(Route::list, 429, 1, "1"); }, 1},
        {"rate limited on a batch", [](GmailLoopbackServer& s) { s.refuse(Route::batch, 429, 1); }, 2},
        {"server error", [](GmailLoopbackServer& s) { s.refuse(Route::list, 500, 1); }, 1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        GmailLoopbackServer server(GmailLoopbackServer::sampleMailbox(60, 6));
        auto live = liveEngineAt(server, "case" + std::to_string(i) + "@mail.test");  // each from an empty cache
        c.arrange(server);
        const auto asked = server.requestCount();
        double begin = clock->now();
        auto scan = finishLive([live] { return live->scan(); });
        EXPECT_THROW(scan.result(), net::NetError);
        EXPECT_TRUE(live->senders().empty());
        EXPECT_EQ(server.requestCount() - asked, c.requests);
        EXPECT_DOUBLE_EQ(clock->now(), begin);
        EXPECT_FALSE(live->isScanning());
        server.stop();
    }
    net::BuildSettings::setShared(nullptr);
}

// When the trash listing is refused, the unsubscribe fails: the row must not say it is done.
TEST_F(GmailUnsubscriberTests, AnUnsubscribeWhoseTrashListingIsRefusedFails) {
    using nimbora::testing::GmailLoopbackServer;
    GmailLoopbackServer server(GmailLoopbackServer::sampleMailbox(60, 6));
    auto live = liveEngineAt(server);
    settings->settings.moveMessagesToTrash = true;
    server.refuse(GmailLoopbackServer::Route::search, 500, 1);
    const auto sender = GmailLoopbackServer::senderAddress(2);
    auto refused = finishLive([live, sender] { return live->unsubscribe(sender); });
    EXPECT_THROW(refused.result(), net::NetError);
    EXPECT_EQ(server.filters(), (std::vector<std::string>{"{from: " + sender + "}"}));
    EXPECT_TRUE(server.trashedIDs().empty());

    // Asked again, the filter exists already and the mail goes.
    finishLive([live, sender] { return live->unsubscribe(sender); }).result();
    EXPECT_EQ(server.trashedIDs().size(), 10u);
    server.stop();
    net::BuildSettings::setShared(nullptr);
}

// An unsubscribe killed between its filter and its trash leaves the filter at Gmail, no mail trashed
// and the sender listed at the next launch; unsubscribed again there, the filter that exists counts
// as made, the mail goes and the sender is dealt with for good. The first run is a child process
// killed as the filter's answer arrives.
TEST_F(GmailUnsubscriberTests, ASecondUnsubscribeFinishesOneKilledBetweenTheFilterAndTheTrash) {
    using nimbora::testing::GmailLoopbackServer;
    const auto sender = GmailLoopbackServer::senderAddress(3);
    // One launch of the app: signed in at the server on `port`, its caches read from the Documents.
    auto launch = [this](const std::string& port, GmailUnsubscriber::Operations operations) {
        const std::string base = "http://127.0.0.1:" + port;
        net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(std::map<std::string, std::string>{
            {"gmailUsersBaseURL", base + "/gmail/v1/users"},
            {"googleAPIsRootURL", base},
            {"googleTokenURL", base + "/token"},
            {"mailFallbackDomain", "gmail.com"},
        }));
        settings->settings.moveMessagesToTrash = true;
        finishLive([] { return vevizor::GoogleAuthorizer::shared()->signIn(std::make_shared<foundation::Object>()); }).result();
        auto engine = GmailUnsubscriber::make(settings, std::make_shared<vevizor::LoadingTimeTracker>(), analytics,
                                              std::make_shared<vevizor::FileManagerCommunicator>(), std::move(operations));
        finishLive([engine] { return engine->loadCache("me@mail.test"); }).result();
        return engine;
    };
    if (auto port = nimbora::testing::childArgument()) {
        auto operations = GmailUnsubscriber::Operations::gmail();
        operations.filterCreator = [made = operations.filterCreator](std::string user, std::string query) -> Task<void> {
            co_await made(std::move(user), std::move(query));
            ::kill(::getpid(), SIGKILL);
        };
        auto engine = launch(*port, std::move(operations));
        (void)finishLive([engine, sender] { return engine->unsubscribe(sender); });
        ::_exit(3);  // the kill did not come
    }
    GmailLoopbackServer server(GmailLoopbackServer::sampleMailbox(60, 6));
    server.start();
    const std::string port = std::to_string(server.port());
    auto relaunch = [&] {
        foundation::setEnvironment(foundation::environment());
        return launch(port, GmailUnsubscriber::Operations::gmail());
    };
    auto first = relaunch();
    finishLive([first] { return first->scan(); }).result();
    ASSERT_TRUE(first->senders().count(sender));
    first.reset();

    const int status = nimbora::testing::runChild(port);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::vector<std::string> filter{"{from: " + sender + "}"};
    ASSERT_EQ(server.filters(), filter);
    ASSERT_TRUE(server.trashedIDs().empty());

    auto second = relaunch();
    ASSERT_TRUE(second->senders().count(sender)) << "the sender is listed again";
    std::vector<std::string> expected;
    for (const auto& message : second->senders().at(sender)) expected.push_back(message.id);
    finishLive([second, sender] { return second->unsubscribe(sender); }).result();
    // What the row does once the unsubscription is through.
    finishLive([second, sender] { return second->markSenderKept(sender); }).result();
    auto trashed = server.trashedIDs();
    std::sort(trashed.begin(), trashed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(trashed, expected);
    EXPECT_EQ(trashed.size(), 10u);
    EXPECT_EQ(server.filters(), filter);
    second.reset();
    EXPECT_FALSE(relaunch()->senders().count(sender)) << "dealt with for good";
    server.stop();
    net::BuildSettings::setShared(nullptr);
}

// Ids from the list go back into the batch body: one holding a line break is left out.
TEST_F(GmailUnsubscriberTests, ListedIdsThatAreNoPlainTokensAreNotSentBack) {
    using nimbora::testing::GmailLoopbackServer;
    GmailLoopbackServer server(GmailLoopbackServer::sampleMailbox(30, 3));
    auto live = liveEngineAt(server);
    server.listBrokenIDs();
    finishLive([live] { return live->scan(); }).result();
    EXPECT_EQ(server.batchSizes(), (std::vector<std::size_t>{20, 10}));
    std::size_t grouped = 0;
    for (const auto& [email, messages] : live->senders()) grouped += messages.size();
    EXPECT_EQ(grouped, 30u);
    server.stop();
    net::BuildSettings::setShared(nullptr);
}

}  // namespace
