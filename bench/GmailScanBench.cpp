// The e-mail engine's scan against the local Gmail stand-in: list pages of 100, metadata batches of
// 20. The engine's half-second pause after each batch runs on a manual clock, so the figure is the
// cost of the requests and the reading; the pauses cap the app at 40 messages a second on top of it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Net/Response.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/API/GmailEndpoint.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/FileManagerCommunicator.hpp"
#include "Vevizor_Nimbora/Services/Analytic/InstallTimeTracker.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/Email/GmailUnsubscriber.hpp"
#include "bench/QuietAnalytics.hpp"
#include "tests/Support/GmailLoopbackServer.hpp"

namespace {

using foundation::Task;
using nimbora::testing::GmailLoopbackServer;
using nimbora::bench::QuietAnalytics;
using vevizor::GmailUnsubscriber;

// A mailbox served by the stand-in, the app's settings and token pointed at it, on a manual clock.
struct ServedMailbox {
    device::TestDevice device{device::TestDevice::Options{.manualClock = true}};
    foundation::LogCapture requestLog{foundation::LogChannel::debugConsole};
    GmailLoopbackServer server;

    explicit ServedMailbox(std::vector<GmailLoopbackServer::Message> mailbox) : server(std::move(mailbox)) {
        server.acceptToken("bench-token");
        server.start();
        net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(std::map<std::string, std::string>{
            {"gmailUsersBaseURL", server.url("/gmail/v1/users")},
            {"googleAPIsRootURL", server.url("")},
            {"mailFallbackDomain", "gmail.com"},
        }));
        vevizor::GmailEndpoint::setAccessTokenProvider([] { return std::optional<std::string>("bench-token"); });
    }
    ~ServedMailbox() {
        vevizor::GmailEndpoint::setAccessTokenProvider([] { return std::optional<std::string>(); });
        net::BuildSettings::setShared(nullptr);
        server.stop();
    }

    // A fresh account's whole scan, each pause played out on the clock; the seconds paused.
    double scan(const std::shared_ptr<GmailUnsubscriber>& engine, const std::string& email) {
        auto task = Task<void>::run([engine, email]() -> Task<void> {
            co_await engine->loadCache(email);
            co_await engine->scan();
        });
        double paused = 0;
        while (!task.isFinished()) {
            foundation::RunLoop::main().runUntil(
                [&] { return task.isFinished() || foundation::taskReport().parkedOnClock > 0; }, 60);
            if (!task.isFinished()) {
                device.clock()->advance(GmailUnsubscriber::pauseSeconds);
                paused += GmailUnsubscriber::pauseSeconds;
            }
        }
        task.result();
        return paused;
    }
};

std::shared_ptr<GmailUnsubscriber> freshEngine() {
    return GmailUnsubscriber::make(vevizor::DefaultStorage::shared(), std::make_shared<vevizor::LoadingTimeTracker>(),
                                   std::make_shared<QuietAnalytics>(), std::make_shared<vevizor::FileManagerCommunicator>(),
                                   GmailUnsubscriber::Operations::gmail());
}

double peakMB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A whole scan of a fresh account (nothing cached): state.range(0) messages from a tenth as many senders.
void BM_ScanAgainstLoopback(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    ServedMailbox served(GmailLoopbackServer::sampleMailbox(count, std::max(1, count / 10)));
    double paused = 0;
    int account = 0;
    for (auto _ : state) {
        auto engine = freshEngine();
        paused += served.scan(engine, "bench" + std::to_string(account++) + "@mail.test");
        benchmark::DoNotOptimize(engine->senders().size());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                      benchmark::Counter::kIsRate);
    state.counters["pause s/scan"] = paused / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScanAgainstLoopback)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A scan of 600 messages from 30 senders whose names are state.range(0) characters long ("Shop"
// and digits when 0): what the engine keeps of the names, and the process's peak memory (run each
// length on its own, --benchmark_filter=BM_ScanLongNames/300000/, for a peak of its own).
void BM_ScanLongNames(benchmark::State& state) {
    const auto length = static_cast<size_t>(state.range(0));
    auto mailbox = GmailLoopbackServer::sampleMailbox(600, 30);
    if (length > 0)
        for (size_t i = 0; i < mailbox.size(); ++i) {
            auto address = GmailLoopbackServer::senderAddress(static_cast<int>(i % 30));
            mailbox[i].from = "\"" + std::string(length, static_cast<char>('a' + i % 26)) + "\" <" + address + ">";
        }
    ServedMailbox served(std::move(mailbox));
    // The stand-in, in the same process, holds the whole mailbox and builds each answer.
    const double mailboxPeak = peakMB();
    int account = 0;
    size_t nameBytes = 0;
    for (auto _ : state) {
        auto engine = freshEngine();
        served.scan(engine, "names" + std::to_string(length) + "-" + std::to_string(account++) + "@mail.test");
        nameBytes = 0;
        for (const auto& [address, messages] : engine->senders())
            for (const auto& message : messages) nameBytes += message.sender.name.size();
    }
    state.counters["name bytes kept"] = static_cast<double>(nameBytes);
    state.counters["peak MB, stand-in set up"] = mailboxPeak;
    state.counters["peak MB"] = peakMB();
}
BENCHMARK(BM_ScanLongNames)->Arg(0)->Arg(300000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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
