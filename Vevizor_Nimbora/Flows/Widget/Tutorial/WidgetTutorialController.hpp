#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/UI/PlayerLayer.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace foundation {
class Timer;
}
namespace media {
class PlayerItem;
class PlayerLooper;
class QueuePlayer;
}  // namespace media
namespace ui {
class ImageView;
}

namespace vevizor {

class SystemLabel;
class WidgetTutorialPresentable;

// The play/pause button under the video: its image names what the next tap does ("Play" while the
// video stands still). Built with makeView.
class PlayButton final : public ImageButton {
public:
    PlayButton();
    bool isPlay() const { return isPlay_; }
    void setIsPlay(bool value);
    void setupView() override;
    std::string className() const override { return "PlayButton"; }

private:
    void updateImage();
    bool isPlay_ = true;
};

// One numbered step of adding a widget: its icon and its text on a dark card.
class WidgetTutorialInstructionView final : public RoundedView {
public:
    // `step` is 0, 1 or 2. Build with makeView.
    explicit WidgetTutorialInstructionView(int step);
    const std::shared_ptr<SystemLabel> title;
    const std::shared_ptr<ui::ImageView> image;
    void setupView() override;
    std::string className() const override { return "WidgetTutorialInstructionView"; }

private:
    int step_;
};

// The video on adding a widget, its play button and the three steps. Playback counts whole seconds on
// a one-second timer that runs only while the video plays; the count goes to the model each time the
// screen disappears. The model must be set before the view loads.
class WidgetTutorialController final : public ViewController {
public:
    WidgetTutorialController();
    ~WidgetTutorialController() override;

    std::shared_ptr<WidgetTutorialPresentable> viewModel;
    const std::shared_ptr<ui::PlayerView> playerView;
    const std::shared_ptr<PlayButton> playButton;
    const std::shared_ptr<VerticalStack> instructionStack;
    const std::shared_ptr<ui::ScrollView> scrollView;

    // Never made: the video does not loop.
    const std::shared_ptr<media::PlayerLooper>& videoLooper() const { return videoLooper_; }
    // Seconds played so far; none before the first tick.
    std::optional<int64_t> videoTime() const { return videoTime_; }
    // The one-second timer while the video plays.
    const std::shared_ptr<foundation::Timer>& timer() const { return timer_; }
    // None when the bundle has no tutorial movie.
    std::shared_ptr<media::QueuePlayer> player() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void setupNavigationBar() override;

    void togglePlayback();
    void playerFinishedPlayItem(const foundation::Notification& notification);
    void handleActiveState();

    std::string className() const override { return "WidgetTutorialController"; }

private:
    void setupPlayer();
    void bindViewModel();
    void playVideo();
    void pauseVideo();
    void stopTimer();

    std::shared_ptr<media::PlayerItem> item_;
    std::shared_ptr<media::PlayerLooper> videoLooper_;
    std::optional<int64_t> videoTime_;
    std::shared_ptr<foundation::Timer> timer_;
};

}  // namespace vevizor
