// An account's e-mail cache coming back at launch: the engine reading the senders file (N senders
// of two messages each, as the scan writes it), the screen model making its rows from the map, and
// the model's next rebuild when a page brings one more message (the rows kept by address).
#include <benchmark/benchmark.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/FileManagerCommunicator.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/InstallTimeTracker.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/Email/GmailUnsubscriber.hpp"
#include "bench/QuietAnalytics.hpp"

namespace {

using foundation::Task;
using vevizor::GmailUnsubscriber;

using nimbora::bench::QuietAnalytics;

// Stands in for the account service: it emits one default state, and signing in finishes at once
// without touching its argument.
struct NoAccount final : vevizor::GoogleAccountProviding {
    rx::Observable<vevizor::GoogleAccountState> accounts() const override { return rx::Observable<vevizor::GoogleAccountState>::just(vevizor::GoogleAccountState{}); }
    Task<void> signIn(std::shared_ptr<foundation::Object>) override { co_return; }
};

// N senders, two messages each, the shapes the scan stores.
GmailUnsubscriber::Senders sampleSenders(int count) {
    GmailUnsubscriber::Senders senders;
    for (int i = 0; i < count; ++i) {
        // Adding 1000000 and dropping the leading 1 pads the number to six digits: 42 becomes
        // 1000042, then "000042". Addresses stay distinct for counts up to 1000000; at i = 1000000
        // the digits would be "000000" again and overwrite the first sender.
        auto digits = std::to_string(1000000 + i).substr(1);
        auto email = "sender" + digits + "@shop" + digits + ".test";
        vevizor::EmailMessage::Sender sender{email, "Shop " + digits, "shop" + digits + ".test"};
        // The "b" message is the later of the two for every count used here. The gap is 10000000 -
        // 2i, so it narrows as i grows, and the latest date differs from sender to sender.
        senders[email] = {{"a" + digits, sender, foundation::Date(700000000.0 + i), {}},
                          {"b" + digits, sender, foundation::Date(710000000.0 - i), {}}};
    }
    return senders;
}

// What the benchmarks share: a device on a manual clock, declared first so that it is built before
// the file communicator and outlives it, and makers for the engine and the model.
struct Fixture {
    device::TestDevice device{device::TestDevice::Options{.manualClock = true}};
    std::shared_ptr<vevizor::FileManagerCommunicator> files = std::make_shared<vevizor::FileManagerCommunicator>();

    // Each call makes a new engine over the same file communicator, so a later engine can read
    // what was saved earlier yet starts without the senders another one loaded. The operations are
    // left at their defaults, since these benchmarks only read the cache or build rows.
    std::shared_ptr<GmailUnsubscriber> engine() const {
        return GmailUnsubscriber::make(vevizor::DefaultStorage::shared(), std::make_shared<vevizor::LoadingTimeTracker>(),
                                       std::make_shared<QuietAnalytics>(), files, GmailUnsubscriber::Operations{});
    }
    std::shared_ptr<vevizor::EmailVevizorViewModel> model(std::shared_ptr<GmailUnsubscriber> engine) const {
        return std::make_shared<vevizor::EmailVevizorViewModel>(vevizor::EmailVevizorViewModel::Services{
            .storage = vevizor::DefaultStorage::shared(),
            .engine = std::make_shared<vevizor::GmailEngine>(std::move(engine)),
            .accounts = std::make_shared<NoAccount>(),
            .reachability = rx::Observable<bool>::just(true),
            .analytics = nullptr,
            .faviconBaseURL = std::string("http://127.0.0.1:9"),
        });
    }
    static void finish(const Task<void>& task) {
        // Drives the main run loop from this thread until the task reports it is finished, with
        // 600 as the limit; only then is the result taken.
        foundation::RunLoop::main().runUntil([&] { return task.isFinished(); }, 600);
        task.result();
    }
};

void BM_LoadCache(benchmark::State& state) {
    Fixture fixture;
    const auto count = static_cast<int>(state.range(0));
    // Saved once, ahead of the timing. The name is the account's address followed by "-senders",
    // so the address must match the one given to loadCache below.
    fixture.files->save(sampleSenders(count), "bench@mail.test-senders");
    for (auto _ : state) {
        // A new engine for each pass, so that each load starts from the file and not from senders
        // already in memory. Making the engine is part of the measured time.
        auto engine = fixture.engine();
        Fixture::finish(Task<void>::run([engine]() -> Task<void> { co_await engine->loadCache("bench@mail.test"); }));
        benchmark::DoNotOptimize(engine->senders().size());
    }
    // Items are senders, not messages: at 10000 senders a pass reads 20000 messages and counts
    // 10000.
    state.SetItemsProcessed(state.iterations() * count);
}
// Wall-clock time also covers waiting in the run loop, which this thread's CPU time would miss.
BENCHMARK(BM_LoadCache)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first rows of a map, from none.
void BM_RowsFromCache(benchmark::State& state) {
    Fixture fixture;
    const auto count = static_cast<int>(state.range(0));
    const auto senders = sampleSenders(count);
    auto model = fixture.model(fixture.engine());
    for (auto _ : state) {
        std::vector<vevizor::EmailVevizorViewModel::Row> made;
        // The empty second argument means there are no earlier rows to keep, so each pass builds
        // the full set.
        benchmark::DoNotOptimize(model->rows(senders, {}, made).items.size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RowsFromCache)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The next map (one sender with one more message), over the rows of the last.
void BM_RowsUpdated(benchmark::State& state) {
    Fixture fixture;
    const auto count = static_cast<int>(state.range(0));
    auto senders = sampleSenders(count);
    auto model = fixture.model(fixture.engine());
    std::vector<vevizor::EmailVevizorViewModel::Row> made;
    // Must be taken before the map grows below, so that these rows describe the earlier state.
    const auto current = model->rows(senders, {}, made).items;
    auto& grown = senders.begin()->second;
    // Appends a copy of the sender's own first message, taking that sender from two messages to
    // three while every other entry stays as it was.
    grown.push_back(grown.front());
    for (auto _ : state) {
        std::vector<vevizor::EmailVevizorViewModel::Row> more;
        // The same earlier rows go in on every pass and the new ones are not fed back, so each
        // pass repeats the same one-message update.
        benchmark::DoNotOptimize(model->rows(senders, current, more).items.size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RowsUpdated)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
