/*
 * Keeps a live photo and a flag that says whether it counts as playing; starting a playback adds
 * its style to a list and raises the flag, without running any motion here.
 */
#include "Platform/UI/LivePhotoView.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"

namespace ui {

void LivePhotoView::setLivePhoto(std::shared_ptr<photos::LivePhoto> livePhoto) {
    foundation::assertOnMain("LivePhotoView::setLivePhoto");
    livePhoto_ = std::move(livePhoto);
    // Setting a photo, or null, ends the running playback, while the playbacks already recorded
    // stay listed.
    playing_ = false;
}

void LivePhotoView::startPlayback(LivePhotoViewPlaybackStyle style) {
    foundation::assertOnMain("LivePhotoView::startPlayback");
    if (!livePhoto_) return;
    playbacks_.push_back(style);
    playing_ = true;
}

void LivePhotoView::stopPlayback() { playing_ = false; }

std::vector<std::string> LivePhotoView::outlineStates() const {
    std::vector<std::string> states = View::outlineStates();
    if (livePhoto_) states.push_back("live photo");
    if (playing_) states.push_back("playing");
    return states;
}

}  // namespace ui
