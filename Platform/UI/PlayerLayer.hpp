#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Layer.hpp"
#include "Platform/UI/View.hpp"
#include "Platform/UI/ViewController.hpp"

namespace media {
class Player;
}

namespace ui {

enum class VideoGravity { resize, resizeAspect, resizeAspectFill };

// Shows a media player's picture: what is shown and where; the renderer draws the frame.
class PlayerLayer : public Layer {
public:
    static std::shared_ptr<PlayerLayer> make(std::shared_ptr<media::Player> player = nullptr);

    std::shared_ptr<media::Player> player() const { return player_; }
    void setPlayer(std::shared_ptr<media::Player> player) { player_ = std::move(player); }
    VideoGravity videoGravity = VideoGravity::resizeAspect;
    // True once the player's current item is ready to play (a failed or missing file shows nothing).
    bool isReadyForDisplay() const;
    // Where the picture lands in the bounds under the gravity; zero without a picture.
    CGRect videoRect() const;
    // The picture's size upright (the video track's size under its display matrix).
    CGSize presentationSize() const;

    std::string className() const override { return "PlayerLayer"; }

protected:
    PlayerLayer() = default;

private:
    std::shared_ptr<media::Player> player_;
};

// A view whose own layer is a player layer.
class PlayerView : public View {
public:
    explicit PlayerView(const CGRect& frame = CGRect());
    static std::shared_ptr<PlayerView> make(const CGRect& frame = CGRect()) { return std::make_shared<PlayerView>(frame); }

    PlayerLayer& playerLayer() const;
    std::shared_ptr<media::Player> player() const { return playerLayer().player(); }
    void setPlayer(std::shared_ptr<media::Player> player) { playerLayer().setPlayer(std::move(player)); }

    std::string className() const override { return "PlayerView"; }
    std::string outlineText() const override;
    std::vector<std::string> outlineStates() const override;
};

class Button;

// The system's full-screen player screen: a player view with the standard controls, a close button
// ("Close") at the top and a play/pause button ("Play" or "Pause", as the player's rate says) in the
// middle; a swipe down closes it too. Closing dismisses the screen and pauses its player.
class PlayerViewController : public ViewController {
public:
    std::shared_ptr<media::Player> player;
    bool showsPlaybackControls = true;
    bool entersFullScreenWhenPlaybackBegins = false;
    bool exitsFullScreenWhenPlaybackEnds = false;
    VideoGravity videoGravity = VideoGravity::resizeAspect;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "PlayerViewController"; }

    const std::shared_ptr<Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<Button>& playPauseButton() const { return playPauseButton_; }
    // What the close button and the swipe down do.
    void close();

private:
    void showRate(float rate);

    std::shared_ptr<Button> closeButton_;
    std::shared_ptr<Button> playPauseButton_;
    std::shared_ptr<void> rateObservation_;
};

}  // namespace ui
