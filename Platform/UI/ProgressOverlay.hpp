#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/UI/View.hpp"

namespace ui {

// The ready-made progress overlay: a card in the middle of the screen, over every window, with a
// status text and a progress bar (or a spinner while the progress is unknown). Showing again
// updates it; main thread only.
class ProgressOverlay {
public:
    static void show(std::optional<std::string> status = std::nullopt);
    static void showProgress(double progress, std::optional<std::string> status = std::nullopt);
    static void dismiss();

    static bool isVisible();
    // None while the overlay spins.
    static std::optional<double> progress();
    static std::optional<std::string> status();
    // The card, while visible.
    static std::shared_ptr<View> view();
};

}  // namespace ui
