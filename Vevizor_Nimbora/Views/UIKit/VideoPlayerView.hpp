#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/UI/PlayerLayer.hpp"

namespace media {
class PlayerItem;
class PlayerLooper;
}  // namespace media

namespace vevizor {

// Shows a short silent clip, from the app's resources by name or from any file, looping without a
// gap when asked. Playback pauses in the background, picks up where it was in the foreground, and
// resumes after an audio interruption that says it should.
class VideoPlayerView : public ui::PlayerView {
public:
    static std::shared_ptr<VideoPlayerView> make(const foundation::CGRect& frame = foundation::CGRect()) {
        return std::make_shared<VideoPlayerView>(frame);
    }
    explicit VideoPlayerView(const foundation::CGRect& frame = foundation::CGRect());
    ~VideoPlayerView() override;

    // Called once when a clip that does not loop reaches its end.
    std::function<void()> videoCompleted;
    std::shared_ptr<media::PlayerLooper> videoLooper;
    std::shared_ptr<media::PlayerItem> currentPlayerItem;
    std::optional<foundation::URL> currentVideoURL;

    // Prepares the clip; the owner starts it with play().
    virtual void setup(const foundation::URL& url, bool looped, bool muted);
    // A clip of the app's resources; a missing one stops the app.
    virtual void setup(const std::string& videoName, bool looped, bool muted, const std::string& fileExtension = "mp4");
    virtual void play();
    virtual void observeAppState();
    virtual void playerDidFinishPlaying(const foundation::Notification& notification);
    virtual void handleInterruption(const foundation::Notification& notification);
    void didEnterBackground();
    void willEnterForeground();

    std::string className() const override { return "VideoPlayerView"; }
};

}  // namespace vevizor
