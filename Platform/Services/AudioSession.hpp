#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

namespace sdk {

enum class AudioSessionCategory { ambient, soloAmbient, playback, record, playAndRecord };
enum class AudioSessionMode { default_, moviePlayback, videoRecording, spokenAudio };
namespace AudioSessionOptions {
constexpr uint32_t mixWithOthers = 1, duckOthers = 2, allowBluetooth = 4, defaultToSpeaker = 8;
}

// The app's audio session: category, mode, options and activation, recorded; a failure can be
// injected per operation (the setters then throw foundation::Error).
class AudioSession {
public:
    enum class Operation { setCategory, setActive };

    // One per device.
    static std::shared_ptr<AudioSession> sharedInstance();

    AudioSessionCategory category() const;
    AudioSessionMode mode() const;
    uint32_t categoryOptions() const;
    bool isActive() const;

    void setCategory(AudioSessionCategory category, AudioSessionMode mode = AudioSessionMode::default_,
                     uint32_t options = 0);
    void setActive(bool active);

    void injectFailure(Operation operation, bool fails = true);

private:
    void check(Operation operation) const;
    mutable std::mutex mutex_;
    AudioSessionCategory category_ = AudioSessionCategory::soloAmbient;
    AudioSessionMode mode_ = AudioSessionMode::default_;
    uint32_t options_ = 0;
    bool active_ = false;
    std::set<Operation> failing_;
};

}  // namespace sdk
