#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"

namespace vevizor {

// The photo analysis of one run of either engine: every photo to analyse, of every window, is a job
// of its own, taken in window order by one worker per processor on the platform's global queue, so
// the photos of one window are analysed side by side and a worker never waits for another. A window
// is handed on as soon as its last photo is analysed.
struct WindowAnalysis {
    // The analysed records of window `window`: its photos to analyse in window order, those that
    // cannot be analysed left out.
    using WindowDone = std::function<void(size_t window, std::vector<GalleryAsset> analysed)>;

    // `fresh[w]` holds the identifiers of window w to analyse, in window order (an identifier the
    // library no longer knows is skipped). Returns at once. `done` runs once per window, on a worker
    // or, for a window with nothing to analyse, on the calling thread; windows end in any order.
    // `finished` runs once after the last `done` has returned. Once `alive` answers false, nothing
    // more starts and neither runs again. `analysed` counts the photos handed to the analysis.
    static void start(const std::vector<std::vector<std::string>>& fresh, WindowDone done,
                      std::function<void()> finished, std::function<bool()> alive,
                      std::atomic<size_t>& analysed);

    // The same, waiting: `done` runs on the calling thread, in the order the windows end.
    static void run(const std::vector<std::vector<std::string>>& fresh, const WindowDone& done,
                    std::atomic<size_t>& analysed);
};

}  // namespace vevizor
