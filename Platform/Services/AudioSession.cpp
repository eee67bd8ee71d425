/*
 * Keeps the audio session's category, mode, options and activation as plain state. Each setter
 * first records the call, then lets check() throw if a failure was injected for that operation,
 * and only then stores the new values under mutex_. Getters lock for one value at a time, so two
 * in a row may see different sides of a concurrent setCategory.
 */
#include "Platform/Services/AudioSession.hpp"

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Services/ServiceLog.hpp"

namespace sdk {

namespace {
const char* categoryName(AudioSessionCategory category) {
    switch (category) {
        case AudioSessionCategory::ambient: return "ambient";
        case AudioSessionCategory::soloAmbient: return "soloAmbient";
        case AudioSessionCategory::playback: return "playback";
        case AudioSessionCategory::record: return "record";
        case AudioSessionCategory::playAndRecord: return "playAndRecord";
    }
    // Reached only by a value outside the enumerators; the fallback matches the category a new
    // session starts with.
    return "soloAmbient";
}
const char* modeName(AudioSessionMode mode) {
    switch (mode) {
        case AudioSessionMode::default_: return "default";
        case AudioSessionMode::moviePlayback: return "moviePlayback";
        case AudioSessionMode::videoRecording: return "videoRecording";
        case AudioSessionMode::spokenAudio: return "spokenAudio";
    }
    return "default";
}
}  // namespace

std::shared_ptr<AudioSession> AudioSession::sharedInstance() {
    static foundation::PerEnvironment<AudioSession> instances;
    return instances.get([] { return std::make_shared<AudioSession>(); });
}

AudioSessionCategory AudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}
AudioSessionMode AudioSession::mode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}
uint32_t AudioSession::categoryOptions() const {
    std::lock_guard lock(mutex_);
    return options_;
}
bool AudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

// Takes mutex_ itself, so a caller must not hold it: the mutex is not recursive.
void AudioSession::check(Operation operation) const {
    std::lock_guard lock(mutex_);
    if (failing_.count(operation))
        throw foundation::Error("sdk.AudioSession", 561017449, "The audio session operation failed");
}

void AudioSession::setCategory(AudioSessionCategory category, AudioSessionMode mode, uint32_t options) {
    ServiceLog::shared().record("audioSession", "setCategory",
                                {{"category", categoryName(category)}, {"mode", modeName(mode)}, {"options", options}});
    // Runs before any field changes, so a throw leaves the old values in place while the log still
    // shows the attempt.
    check(Operation::setCategory);
    std::lock_guard lock(mutex_);
    category_ = category;
    mode_ = mode;
    options_ = options;
}

void AudioSession::setActive(bool active) {
    ServiceLog::shared().record("audioSession", "setActive", {{"active", active}});
    check(Operation::setActive);
    std::lock_guard lock(mutex_);
    active_ = active;
}

// An injected failure lasts until it is cleared; check() does not use it up. Injecting twice
// counts once, so a single call with false clears it.
void AudioSession::injectFailure(Operation operation, bool fails) {
    std::lock_guard lock(mutex_);
    if (fails)
        failing_.insert(operation);
    else
        failing_.erase(operation);
}

}  // namespace sdk
