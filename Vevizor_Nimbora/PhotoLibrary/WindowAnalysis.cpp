/*
 * Analyses the photos of many windows in parallel and hands each window's records on when its last
 * photo is done. start resolves the identifiers with one fetch, turns the photos found into jobs
 * and queues workers that draw them from a shared atomic index. The run's state sits in one
 * Analysis, kept alive by the workers after start returns. A countdown per window picks the worker
 * that completes it, and a count of open windows tells when to call finished. run builds on start
 * for a caller that waits: finished windows go through a locked queue to the calling thread.
 */
#include "Vevizor_Nimbora/PhotoLibrary/WindowAnalysis.hpp"

#include <algorithm>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/DispatchSemaphore.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Platform/Photos/Library.hpp"

namespace vevizor {

namespace {

// A photo to analyse, or without an asset a window with nothing to analyse, handed on by a worker
// too: the regrouping of the windows of reused records is spread over the workers.
struct Job {
    size_t window;
    size_t slot;
    photos::AssetPtr asset;
};

// The vectors are laid out before the first worker is queued. After that a worker touches only the
// job it drew and that job's slot, so they need no lock.
struct Analysis {
    WindowAnalysis::WindowDone done;
    std::function<void()> finished;
    std::function<bool()> alive;
    std::vector<Job> jobs;
    std::atomic<size_t> next{0};
    // Per window: a slot per photo to analyse, and how many of them are still running or waiting.
    std::vector<std::vector<std::optional<GalleryAsset>>> results;
    std::unique_ptr<std::atomic<size_t>[]> remaining;
    std::atomic<size_t> windowsLeft{0};

    // Runs once per window, when nothing of it is still being analysed. Slots left empty by a
    // failed analysis are dropped and the rest keep their order: with slot 1 of 0 to 2 empty, the
    // records are those of 0 and 2.
    void complete(size_t window) {
        std::vector<GalleryAsset> records;
        for (auto& slot : results[window])
            if (slot) records.push_back(std::move(*slot));
        results[window] = {};
        done(window, std::move(records));
        // fetch_sub returns the value before the subtraction, so 1 marks the last window. Counting
        // down after done has returned keeps finished from overtaking any done.
        if (windowsLeft.fetch_sub(1) == 1) finished();
    }

    void work() {
        for (;;) {
            size_t index = next.fetch_add(1);
            // A job given up here leaves its window uncompleted, so windowsLeft stays above zero
            // and finished is not called.
            if (index >= jobs.size() || !alive()) return;
            auto& job = jobs[index];
            if (!job.asset) {
                complete(job.window);
                continue;
            }
            try {
                results[job.window][job.slot] = GalleryAsset::analysed(job.asset);
            } catch (const std::exception& error) {
                // The slot stays empty, but the countdown below still runs; otherwise one failed
                // photo would keep its window open for good.
                foundation::debugPrint("WindowAnalysis: " + job.asset->localIdentifier() + " not analysed: " + error.what());
            }
            job.asset.reset();
            if (remaining[job.window].fetch_sub(1) == 1) complete(job.window);
        }
    }
};

}  // namespace

void WindowAnalysis::start(const std::vector<std::vector<std::string>>& fresh, WindowDone done,
                           std::function<void()> finished, std::function<bool()> alive,
                           std::atomic<size_t>& analysed, foundation::QualityOfService priority,
                           IdleWindows idleWindows) {
    auto analysis = std::make_shared<Analysis>();
    analysis->done = std::move(done);
    analysis->finished = std::move(finished);
    analysis->alive = std::move(alive);
    // One fetch for the whole run: a fetch by identifiers reads the whole library.
    std::vector<std::string> ids;
    for (const auto& window : fresh) ids.insert(ids.end(), window.begin(), window.end());
    // Each asset with its place in the fetch's (the library's) order.
    std::unordered_map<std::string, std::pair<size_t, photos::AssetPtr>> assets;
    if (!ids.empty()) {
        auto result = photos::Library::shared()->fetchAssets(ids);
        const auto& objects = result->objects();
        for (size_t i = 0; i < objects.size(); ++i) assets.emplace(objects[i]->localIdentifier(), std::pair(i, objects[i]));
    }
    size_t windows = fresh.size();
    analysis->results.resize(windows);
    analysis->remaining = std::make_unique<std::atomic<size_t>[]>(windows);
    analysis->windowsLeft = windows;
    std::vector<Job> idle;
    for (size_t w = 0; w < windows; ++w) {
        std::vector<const std::pair<size_t, photos::AssetPtr>*> found;
        for (const auto& id : fresh[w])
            if (auto at = assets.find(id); at != assets.end()) found.push_back(&at->second);
        // Slots follow the fetch's order, not that of the identifiers: photos at fetch positions 7
        // and 2 get slots 1 and 0. The pointers stay valid because the map no longer changes.
        std::ranges::sort(found, {}, [](const auto* entry) { return entry->first; });
        size_t count = 0;
        for (const auto* entry : found) analysis->jobs.push_back({w, count++, entry->second});
        analysis->results[w].resize(count);
        analysis->remaining[w] = count;
        if (count == 0) idle.push_back({w, 0, nullptr});
    }
    analysed += analysis->jobs.size();
    // Without windows no complete would ever run, so finished has to be called here.
    if (windows == 0) {
        analysis->finished();
        return;
    }
    // The analyses first: they are the long ones, and the quick windows fill in behind them.
    if (idleWindows == IdleWindows::onWorkers) analysis->jobs.insert(analysis->jobs.end(), idle.begin(), idle.end());
    // With 8 processors, 200 jobs get 8 workers and 3 jobs get 3. The floor of 1 is applied before
    // the cast, where a negative count would turn into a huge one.
    auto width = std::min({analysis->jobs.size(), maxWorkers,
                           static_cast<size_t>(std::max<int64_t>(1, foundation::SystemInfo::shared()->processorCount()))});
    auto queue = foundation::DispatchQueue::global(priority);
    for (size_t w = 0; w < width; ++w) queue->async([analysis] { analysis->work(); });
    if (idleWindows == IdleWindows::onWorkers) return;
    // The workers are already running, so done may be called here and on a worker at the same
    // time.
    for (const auto& job : idle) {
        if (!analysis->alive()) return;
        analysis->complete(job.window);
    }
}

void WindowAnalysis::run(const std::vector<std::vector<std::string>>& fresh, const WindowDone& done,
                         std::atomic<size_t>& analysed) {
    struct Handoff {
        std::mutex mutex;
        std::deque<std::pair<size_t, std::vector<GalleryAsset>>> ready;
        foundation::DispatchSemaphore signal;
    };
    // Shared with the callback, since a worker may still be inside signal when the last wait below
    // has returned and run is leaving.
    auto handoff = std::make_shared<Handoff>();
    start(
        fresh,
        [handoff](size_t window, std::vector<GalleryAsset> records) {
            {
                std::lock_guard lock(handoff->mutex);
                handoff->ready.emplace_back(window, std::move(records));
            }
            handoff->signal.signal();
        },
        [] {}, [] { return true; }, analysed, foundation::QualityOfService::userInitiated, IdleWindows::onCaller);
    for (size_t taken = 0; taken < fresh.size(); ++taken) {
        // Each signal follows one push, so the queue holds at least one window after every wait.
        handoff->signal.wait();
        std::pair<size_t, std::vector<GalleryAsset>> next;
        {
            std::lock_guard lock(handoff->mutex);
            next = std::move(handoff->ready.front());
            handoff->ready.pop_front();
        }
        done(next.first, std::move(next.second));
    }
}

}  // namespace vevizor
