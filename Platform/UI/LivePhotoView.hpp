#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/View.hpp"

namespace photos {
class LivePhoto;
}

namespace ui {

enum class LivePhotoViewPlaybackStyle { undefined, full, hint };

// Shows a live photo's still and plays its motion on request. Headless: a playback is recorded and
// counts as running until it is stopped or another live photo is set.
class LivePhotoView : public View {
public:
    using View::View;
    static std::shared_ptr<LivePhotoView> make(const CGRect& frame = CGRect()) { return std::make_shared<LivePhotoView>(frame); }

    const std::shared_ptr<photos::LivePhoto>& livePhoto() const { return livePhoto_; }
    void setLivePhoto(std::shared_ptr<photos::LivePhoto> livePhoto);

    // Without a live photo nothing plays and nothing is recorded.
    void startPlayback(LivePhotoViewPlaybackStyle style);
    void stopPlayback();
    bool isPlaying() const { return playing_; }
    // Every playback started, in order.
    const std::vector<LivePhotoViewPlaybackStyle>& playbacks() const { return playbacks_; }

    std::string className() const override { return "LivePhotoView"; }
    std::vector<std::string> outlineStates() const override;

private:
    std::shared_ptr<photos::LivePhoto> livePhoto_;
    std::vector<LivePhotoViewPlaybackStyle> playbacks_;
    bool playing_ = false;
};

}  // namespace ui
