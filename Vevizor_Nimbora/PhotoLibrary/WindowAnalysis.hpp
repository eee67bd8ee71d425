#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"

namespace vevizor {

// The records a run reuses, by identifier (the first record of an identifier wins), over a list the
// caller keeps alive and unchanged; nothing is copied.
template <class Record>
class ReusableRecords {
public:
    ReusableRecords() = default;
    explicit ReusableRecords(const std::vector<Record>& records) {
        index_.reserve(records.size());
        for (const auto& record : records) add(record);
    }
    void reserve(size_t count) { index_.reserve(count); }
    // `record` must stay alive and unchanged as long as this index.
    void add(const Record& record) { index_.emplace(std::string_view(record.id), &record); }
    bool contains(std::string_view id) const { return index_.contains(id); }
    const Record* find(std::string_view id) const {
        auto found = index_.find(id);
        return found == index_.end() ? nullptr : found->second;
    }
    bool empty() const { return index_.empty(); }

private:
    std::unordered_map<std::string_view, const Record*> index_;
};

// The photo analysis of one run of either engine: every photo to analyse, of every window, is a job
// of its own, taken in window order by one worker per processor (at most 30) on the platform's global
// queue of the run's priority, so the photos of one window are analysed side by side and a worker
// never waits for another. A window is handed on as soon as its last photo is analysed.
struct WindowAnalysis {
    // The analysed records of window `window`: its photos to analyse in the order the library's
    // fetch by identifiers returns them, those that cannot be analysed left out.
    using WindowDone = std::function<void(size_t window, std::vector<GalleryAsset> analysed)>;

    // Where the windows with nothing to analyse are handed on: on the workers, side by side (for a
    // `done` that does the window's work itself), or on the calling thread before `start` returns
    // (for a `done` that only hands the window over).
    enum class IdleWindows { onWorkers, onCaller };

    // `fresh[w]` holds the identifiers of window w to analyse (an identifier the library no longer
    // knows is skipped). Returns at once. `done` runs once per window, on a worker
    // or as `idleWindows` says; windows end in any order.
    // `finished` runs once after the last `done` has returned. Once `alive` answers false, nothing
    // more starts and neither runs again. `analysed` counts the photos handed to the analysis.
    static constexpr size_t maxWorkers = 30;
    static void start(const std::vector<std::vector<std::string>>& fresh, WindowDone done,
                      std::function<void()> finished, std::function<bool()> alive,
                      std::atomic<size_t>& analysed,
                      foundation::QualityOfService priority = foundation::QualityOfService::userInteractive,
                      IdleWindows idleWindows = IdleWindows::onWorkers);

    // The same, waiting, at user-initiated priority: `done` runs on the calling thread, in the order
    // the windows end.
    static void run(const std::vector<std::vector<std::string>>& fresh, const WindowDone& done,
                    std::atomic<size_t>& analysed);

    // Per window, in window order, the identifiers of its photos that `known` (anything with
    // `contains(id)`) holds no record of: what a run analyses.
    template <class Window, class Known>
    static std::vector<std::vector<std::string>> toAnalyse(const std::vector<Window>& windows, const Known& known) {
        std::vector<std::vector<std::string>> fresh;
        fresh.reserve(windows.size());
        for (const auto& window : windows) {
            auto& ids = fresh.emplace_back();
            for (const auto& slice : window.slices)
                if (!known.contains(slice.id)) ids.push_back(slice.id);
        }
        return fresh;
    }

    // How the library's windows stand against stored results: whether any photo is in neither the
    // grouped nor the not-relevant ones, and the grouped ones that left the library.
    struct Standing {
        bool anyNew = false;
        std::set<std::string> gone;
    };
    template <class Window>
    static Standing standing(const std::vector<Window>& windows, const std::set<std::string>& grouped,
                             const std::set<std::string>& notRelevant) {
        Standing result;
        std::set<std::string> library;
        for (const auto& window : windows)
            for (const auto& slice : window.slices) {
                library.insert(slice.id);
                result.anyNew = result.anyNew || (!grouped.contains(slice.id) && !notRelevant.contains(slice.id));
            }
        for (const auto& id : grouped)
            if (!library.contains(id) && !notRelevant.contains(id)) result.gone.insert(id);
        return result;
    }
};

}  // namespace vevizor
