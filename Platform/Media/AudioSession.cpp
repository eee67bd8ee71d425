/*
 * Holds the audio session's category, mode, options and active flag as plain values behind one
 * mutex. The setters store what they are given unless failNext has armed an error for that
 * operation, which they throw instead.
 */
#include "Platform/Media/AudioSession.hpp"

#include "Platform/Foundation/Error.hpp"

namespace media {

std::shared_ptr<AudioSession> AudioSession::sharedInstance() {
    static const std::shared_ptr<AudioSession> instance = std::make_shared<AudioSession>();
    return instance;
}

// Call with mutex_ held. The slot is emptied before the throw, so an armed failure fires once and
// a retry goes through.
void AudioSession::check(Operation operation) {
    auto& failure = operation == Operation::setCategory ? categoryFailure_ : activeFailure_;
    if (!failure) return;
    std::string message = std::move(*failure);
    failure.reset();
    throw foundation::Error("media.audio-session", 1, message);
}

void AudioSession::setCategory(Category category, Mode mode, std::uint64_t options) {
    std::lock_guard lock(mutex_);
    // Runs before the assignments, so a throw leaves the old category, mode and options in place.
    check(Operation::setCategory);
    category_ = category;
    mode_ = mode;
    options_ = options;
}

void AudioSession::setActive(bool active) {
    std::lock_guard lock(mutex_);
    check(Operation::setActive);
    active_ = active;
}

AudioSession::Category AudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

AudioSession::Mode AudioSession::mode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

std::uint64_t AudioSession::categoryOptions() const {
    std::lock_guard lock(mutex_);
    return options_;
}

bool AudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

// Each operation has one slot: arming it twice keeps the later message.
void AudioSession::failNext(Operation operation, std::string message) {
    std::lock_guard lock(mutex_);
    (operation == Operation::setCategory ? categoryFailure_ : activeFailure_) = std::move(message);
}

// Also disarms failures not yet thrown.
void AudioSession::reset() {
    std::lock_guard lock(mutex_);
    category_ = Category::soloAmbient;
    mode_ = Mode::default_;
    options_ = 0;
    active_ = false;
    categoryFailure_.reset();
    activeFailure_.reset();
}

}  // namespace media
