/*
 * Plays one clip in a player view and ties its playback to app-wide notifications. Both setup
 * overloads end in the URL one, which builds the player, keeps the item and URL, and registers for
 * the background, foreground and interruption notifications. play() then starts the clip and
 * registers for its end, so setup has to come first. The handlers fetch the player through
 * player() each time and leave playback alone when there is none. The destructor drops every
 * registration made for this view.
 */
#include "Vevizor_Nimbora/Views/UIKit/VideoPlayerView.hpp"

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Media/Player.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Media/PlayerLooper.hpp"
#include "Platform/Media/QueuePlayer.hpp"
#include "Platform/Media/URLAsset.hpp"

namespace vevizor {

using foundation::NotificationCenter;

VideoPlayerView::VideoPlayerView(const foundation::CGRect& frame) : PlayerView(frame) {}

VideoPlayerView::~VideoPlayerView() { NotificationCenter::defaultCenter()->removeObserver(this); }

void VideoPlayerView::setup(const foundation::URL& url, bool looped, bool muted) {
    auto item = media::PlayerItem::make(media::URLAsset::make(url));
    std::shared_ptr<media::Player> player;
    if (looped) {
        auto queuePlayer = media::QueuePlayer::make({item});
        // Looping lasts only as long as the looper object lives, so the view holds it in a member
        // rather than a local. The queue starts with the same item the looper takes as its
        // template.
        videoLooper = media::PlayerLooper::make(queuePlayer, item);
        player = queuePlayer;
    } else {
        player = media::Player::make(item);
    }
    setPlayer(player);
    player->setMuted(muted);
    currentPlayerItem = item;
    currentVideoURL = url;
    observeAppState();
}

void VideoPlayerView::setup(const std::string& videoName, bool looped, bool muted, const std::string& fileExtension) {
    auto path = foundation::Bundle::main()->url(videoName, fileExtension);
    if (!path) foundation::fatalError("Can't find video with name: " + videoName);
    setup(foundation::URL::fileURL(*path), looped, muted);
}

void VideoPlayerView::play() {
    if (auto current = player()) current->play();
    NotificationCenter::defaultCenter()->addObserver(sharedAs<VideoPlayerView>(), &VideoPlayerView::playerDidFinishPlaying,
                                                    foundation::AVPlayerItemDidPlayToEndTimeNotification);
}

void VideoPlayerView::playerDidFinishPlaying(const foundation::Notification& notification) {
    // play() registers without naming an item, so the end of a clip in another player arrives here
    // too; only the item stored by setup gets past this check.
    if (!currentPlayerItem || notification.object != currentPlayerItem) return;
    if (videoCompleted) videoCompleted();
    NotificationCenter::defaultCenter()->removeObserver(this, foundation::AVPlayerItemDidPlayToEndTimeNotification);
}

void VideoPlayerView::observeAppState() {
    auto center = NotificationCenter::defaultCenter();
    auto self = sharedAs<VideoPlayerView>();
    center->addObserver(self, &VideoPlayerView::didEnterBackground, foundation::UIApplicationDidEnterBackgroundNotification);
    center->addObserver(self, &VideoPlayerView::willEnterForeground, foundation::UIApplicationWillEnterForegroundNotification);
    center->addObserver(self, &VideoPlayerView::handleInterruption, foundation::AVAudioSessionInterruptionNotification);
}

void VideoPlayerView::didEnterBackground() {
    if (auto current = player()) current->pause();
}

void VideoPlayerView::willEnterForeground() {
    auto current = player();
    if (!current) return;
    current->seek(current->currentTime());
    // Goes straight to the player instead of through the view's play(), so returning to the
    // foreground adds no further end-of-clip registration.
    current->play();
}

void VideoPlayerView::handleInterruption(const foundation::Notification& notification) {
    auto* type = notification.userInfoValue(foundation::AVAudioSessionInterruptionTypeKey);
    auto* options = notification.userInfoValue(foundation::AVAudioSessionInterruptionOptionKey);
    if (!type || !options || !type->int64Value() || !options->int64Value()) return;
    if (*type->int64Value() != static_cast<int64_t>(foundation::AVAudioSessionInterruptionType::ended)) return;
    // The options are a bit mask, so the flag is tested with & and other bits may be set beside
    // it. Options of 0 give 0, and the clip stays paused.
    if ((*options->int64Value() & foundation::AVAudioSessionInterruptionOptionShouldResume) == 0) return;
    if (auto current = player()) current->play();
}

}  // namespace vevizor
