#pragma once

// Temporary: the load-progress values of the onboarding framework, until its own land; then this file
// goes and its users include those.

namespace vevizor {

struct LoadingSnapshot {
    long countToLoad = 0;
    long currentLoadCount = 0;
    bool operator==(const LoadingSnapshot&) const = default;
};

struct LoadingState {
    enum class Kind { undefined, processing, finished };
    Kind kind = Kind::undefined;
    LoadingSnapshot snapshot;

    static LoadingState undefined() { return {}; }
    static LoadingState processing(LoadingSnapshot snapshot) { return {Kind::processing, snapshot}; }
    static LoadingState finished(LoadingSnapshot snapshot) { return {Kind::finished, snapshot}; }
    bool isProcessing() const { return kind == Kind::processing; }
    bool operator==(const LoadingState&) const = default;
};

}  // namespace vevizor
