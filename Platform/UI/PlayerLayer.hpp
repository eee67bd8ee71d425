#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/UI/Layer.hpp"
#include "Platform/UI/View.hpp"
#include "Platform/UI/ViewController.hpp"

namespace media {
class Player;
}

namespace foundation {
class Timer;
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
class Label;

// The player screen's position bar: a track that fills as the item plays; dragging along it moves
// the player there. Read out as "Playback position", its value the time of the duration.
class PlayerScrubber final : public View {
public:
    PlayerScrubber();  // use make
    static std::shared_ptr<PlayerScrubber> make();
    // Where the fill ends, 0 to 1, and what the value reads.
    void show(double fraction, std::string value);
    double fraction() const { return fraction_; }
    // Called with the fraction a drag along the track ended at.
    std::function<void(double fraction)> onScrub;

    void layoutSubviews() override;
    std::string className() const override { return "PlayerScrubber"; }

private:
    std::shared_ptr<View> track_;
    std::shared_ptr<View> fill_;
    double fraction_ = 0;
};

// The system's full-screen player screen: a player view with the standard controls, a close button
// ("Close") at the top, a play/pause button ("Play" or "Pause", as the player's rate says) in the
// middle and, along the bottom, the position bar between the time played and the time left; a swipe
// down closes it too. Closing dismisses the screen and pauses its player.
class PlayerViewController : public ViewController {
public:
    std::shared_ptr<media::Player> player;
    bool showsPlaybackControls = true;
    bool entersFullScreenWhenPlaybackBegins = false;
    bool exitsFullScreenWhenPlaybackEnds = false;
    VideoGravity videoGravity = VideoGravity::resizeAspect;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "PlayerViewController"; }

    const std::shared_ptr<Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<Button>& playPauseButton() const { return playPauseButton_; }
    const std::shared_ptr<PlayerScrubber>& scrubber() const { return scrubber_; }
    const std::shared_ptr<Label>& elapsedLabel() const { return elapsedLabel_; }
    const std::shared_ptr<Label>& remainingLabel() const { return remainingLabel_; }
    // What the close button and the swipe down do.
    void close();

private:
    void showRate(float rate);
    // The times and the bar as the player's position is now.
    void showPosition();

    std::shared_ptr<Button> closeButton_;
    std::shared_ptr<Button> playPauseButton_;
    std::shared_ptr<PlayerScrubber> scrubber_;
    std::shared_ptr<Label> elapsedLabel_;
    std::shared_ptr<Label> remainingLabel_;
    std::shared_ptr<void> rateObservation_;
    std::shared_ptr<foundation::Timer> positionTimer_;
};

}  // namespace ui
