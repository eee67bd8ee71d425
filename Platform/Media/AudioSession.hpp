#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Foundation/Object.hpp"

namespace media {

// The app's audio session. Nothing is played on Linux: the session only records what the app asked
// for, and a test can make the next call of an operation fail.
class AudioSession : public foundation::Object {
public:
    enum class Category { ambient, soloAmbient, playback };
    enum class Mode { default_, moviePlayback };
    // Option bits.
    static constexpr std::uint64_t mixWithOthers = 1;

    static std::shared_ptr<AudioSession> sharedInstance();

    // Throw foundation::Error when a failure was injected; the session is then unchanged.
    void setCategory(Category category, Mode mode = Mode::default_, std::uint64_t options = 0);
    void setActive(bool active);

    Category category() const;
    Mode mode() const;
    std::uint64_t categoryOptions() const;
    bool isActive() const;

    // Test hooks: the next call of the operation throws an error with `message`; reset() restores a
    // fresh session (solo ambient, default mode, inactive) and drops pending failures.
    enum class Operation { setCategory, setActive };
    void failNext(Operation operation, std::string message = "The operation couldn't be completed.");
    void reset();

    std::string description() const override { return "<AudioSession>"; }

private:
    void check(Operation operation);

    mutable std::mutex mutex_;
    Category category_ = Category::soloAmbient;
    Mode mode_ = Mode::default_;
    std::uint64_t options_ = 0;
    bool active_ = false;
    std::optional<std::string> categoryFailure_;
    std::optional<std::string> activeFailure_;
};

}  // namespace media
