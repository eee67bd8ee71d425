#pragma once

namespace vevizor {

// How far a load has come: the items it has in all and those done.
struct LoadingSnapshot {
    long countToLoad = 0;
    long currentLoadCount = 0;
    bool operator==(const LoadingSnapshot&) const = default;
};

// A load's progress as the onboarding's pages and the photo engine's fetchers report it.
struct LoadingState {
    enum class Kind { processing, finished, undefined };
    Kind kind = Kind::undefined;
    LoadingSnapshot snapshot;

    static LoadingState undefined() { return {}; }
    static LoadingState processing(LoadingSnapshot snapshot) { return {Kind::processing, snapshot}; }
    static LoadingState finished(LoadingSnapshot snapshot) { return {Kind::finished, snapshot}; }
    bool isProcessing() const { return kind == Kind::processing; }
    bool operator==(const LoadingState&) const = default;
};

}  // namespace vevizor
