#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace vevizor {

class ViewController;

// The one-time rating of swipe cleaning that tab screens offer when they appear: a 1-to-5 sheet,
// a comment sheet after a low rating, and the thank-you toast.
class SwipeRatingPrompt {
public:
    // Whether any month of the swipe calendar holds a photo kept or discarded by swiping; none while
    // the photo library has published no month list yet (the prompt then waits for a later visit).
    using SwipedPhotosCheck = std::function<std::optional<bool>()>;
    // The check in use: anyMonthSwiped unless replaced.
    static SwipedPhotosCheck& swipedPhotosCheck();
    // Reads the latest month list of the classic engine's all-images fetcher.
    static std::optional<bool> anyMonthSwiped();

    // Shows the sheet from `controller` when it is due.
    static void showIfNeeded(const std::shared_ptr<ViewController>& controller);
    // Makes showIfNeeded what opted-in tab screens show after appearing; the app does it at launch.
    static void install();
};

}  // namespace vevizor
