// The e-mail engine's scan against the local Gmail stand-in: list pages of 100, metadata batches of
// 20. The engine's half-second pause after each batch runs on a manual clock, so the figure is the
// cost of the requests and the reading; the pauses cap the app at 40 messages a second on top of it.
#include <benchmark/benchmark.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Net/Response.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/API/GmailEndpoint.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/FileManagerCommunicator.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsServiceProtocol.hpp"
#include "Vevizor_Nimbora/Services/Analytic/InstallTimeTracker.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/Email/GmailUnsubscriber.hpp"
#include "tests/Support/GmailLoopbackServer.hpp"

namespace {

using foundation::Task;
using nimbora::testing::GmailLoopbackServer;
using vevizor::GmailUnsubscriber;

struct QuietAnalytics final : vevizor::AnalyticsServiceProtocol {
    void application(const std::shared_ptr<foundation::Object>&, const foundation::Value::Dictionary&) override {}
    void setUserIdentity(const vevizor::AuthorizationUserInfo&) override {}
    void handleAuthorizedUser(const vevizor::AuthorizationUserInfo&) override {}
    void setUserProperty(vevizor::UserProperty, const foundation::Value&) override {}
    void incrementUserProperty(vevizor::UserProperty) override {}
};

// A whole scan of a fresh account (nothing cached): state.range(0) messages from a tenth as many senders.
void BM_ScanAgainstLoopback(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    device::TestDevice device{device::TestDevice::Options{.manualClock = true}};
    foundation::LogCapture requestLog{foundation::LogChannel::debugConsole};
    GmailLoopbackServer server(GmailLoopbackServer::sampleMailbox(count, std::max(1, count / 10)));
    server.acceptToken("bench-token");
    server.start();
    net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(std::map<std::string, std::string>{
        {"gmailUsersBaseURL", server.url("/gmail/v1/users")},
        {"googleAPIsRootURL", server.url("")},
        {"mailFallbackDomain", "gmail.com"},
    }));
    vevizor::GmailEndpoint::setAccessTokenProvider([] { return std::optional<std::string>("bench-token"); });
    auto clock = device.clock();
    double paused = 0;
    int account = 0;
    for (auto _ : state) {
        auto engine = GmailUnsubscriber::make(vevizor::DefaultStorage::shared(),
                                              std::make_shared<vevizor::LoadingTimeTracker>(),
                                              std::make_shared<QuietAnalytics>(),
                                              std::make_shared<vevizor::FileManagerCommunicator>(),
                                              GmailUnsubscriber::Operations::gmail());
        auto email = "bench" + std::to_string(account++) + "@mail.test";
        auto task = Task<void>::run([engine, email]() -> Task<void> {
            co_await engine->loadCache(email);
            co_await engine->scan();
        });
        while (!task.isFinished()) {
            foundation::RunLoop::main().runUntil(
                [&] { return task.isFinished() || foundation::taskReport().parkedOnClock > 0; }, 60);
            if (!task.isFinished()) {
                clock->advance(GmailUnsubscriber::pauseSeconds);
                paused += GmailUnsubscriber::pauseSeconds;
            }
        }
        task.result();
        benchmark::DoNotOptimize(engine->senders().size());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                      benchmark::Counter::kIsRate);
    state.counters["pause s/scan"] = paused / static_cast<double>(state.iterations());
    vevizor::GmailEndpoint::setAccessTokenProvider([] { return std::optional<std::string>(); });
    net::BuildSettings::setShared(nullptr);
    server.stop();
}
BENCHMARK(BM_ScanAgainstLoopback)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading one answer of twenty metadata parts into messages.
void BM_ReadBatchAnswer(benchmark::State& state) {
    net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(
        std::map<std::string, std::string>{{"mailFallbackDomain", "gmail.com"}}));
    std::string body;
    for (int i = 0; i < 20; ++i) {
        body += "--batch_x\r\nContent-Type: application/http\r\n\r\nHTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n";
        body += nlohmann::json{{"id", "m" + std::to_string(i)}, {"labelIds", {"INBOX"}},
                               {"payload", {{"headers", {{{"name", "From"}, {"value", "\"Shop\" <s@shop.test>"}},
                                                         {{"name", "Date"}, {"value", "Mon, 2 Jun 2025 10:00:00 +0000 (UTC)"}}}}}}}
                    .dump();
        body += "\r\n";
    }
    body += "--batch_x--";
    net::Response response;
    response.statusCode = 200;
    response.data = foundation::Data::fromString(body);
    response.response = std::make_shared<foundation::HTTPURLResponse>(
        "http://127.0.0.1/batch", 200, foundation::HTTPHeaders{{"Content-Type", "multipart/mixed; boundary=batch_x"}},
        static_cast<int64_t>(body.size()));
    for (auto _ : state) benchmark::DoNotOptimize(vevizor::API::messagesFromBatch(response));
    state.SetItemsProcessed(state.iterations() * 20);
    net::BuildSettings::setShared(nullptr);
}
BENCHMARK(BM_ReadBatchAnswer);

}  // namespace
