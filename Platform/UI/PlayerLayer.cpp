#include "Platform/UI/PlayerLayer.hpp"

#include <cmath>

#include "Platform/Media/Asset.hpp"
#include "Platform/Media/Player.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/GestureRecognizer.hpp"

namespace ui {

std::shared_ptr<PlayerLayer> PlayerLayer::make(std::shared_ptr<media::Player> player) {
    auto layer = std::shared_ptr<PlayerLayer>(new PlayerLayer());
    layer->player_ = std::move(player);
    return layer;
}

bool PlayerLayer::isReadyForDisplay() const {
    auto item = player_ ? player_->currentItem() : nullptr;
    return item && item->status() == media::PlayerItemStatus::readyToPlay && presentationSize().width > 0;
}

CGSize PlayerLayer::presentationSize() const {
    auto item = player_ ? player_->currentItem() : nullptr;
    if (!item || !item->asset()) return {};
    for (const auto& track : item->asset()->tracks(media::MediaType::video)) {
        const auto& t = track.preferredTransform;
        CGSize n = track.naturalSize;
        return {std::fabs(t.a * n.width + t.c * n.height), std::fabs(t.b * n.width + t.d * n.height)};
    }
    return {};
}

CGRect PlayerLayer::videoRect() const {
    if (!isReadyForDisplay()) return {};
    CGRect b = bounds();
    CGSize picture = presentationSize();
    if (videoGravity == VideoGravity::resize || picture.width <= 0 || picture.height <= 0) return b;
    double fit = std::fmin(b.width() / picture.width, b.height() / picture.height);
    double fill = std::fmax(b.width() / picture.width, b.height() / picture.height);
    double scale = videoGravity == VideoGravity::resizeAspect ? fit : fill;
    CGSize size{picture.width * scale, picture.height * scale};
    return CGRect(b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height);
}

PlayerView::PlayerView(const CGRect& frame) : View(frame, PlayerLayer::make()) {}

PlayerLayer& PlayerView::playerLayer() const { return static_cast<PlayerLayer&>(*layer()); }

std::string PlayerView::outlineText() const {
    auto p = player();
    auto item = p ? p->currentItem() : nullptr;
    auto asset = item ? std::dynamic_pointer_cast<media::URLAsset>(item->asset()) : nullptr;
    if (!asset) return {};
    auto parts = asset->url().pathComponents();
    return parts.empty() ? std::string() : parts.back();
}

std::vector<std::string> PlayerView::outlineStates() const {
    auto p = player();
    if (!p || !p->currentItem()) return {"empty"};
    std::vector<std::string> states{p->rate() != 0 ? "playing" : "paused"};
    if (p->isMuted()) states.push_back("muted");
    if (!playerLayer().isReadyForDisplay()) states.push_back("nothing shown");
    return states;
}

namespace {

// How far down a swipe on the player goes (or how fast) before it closes the screen.
constexpr CGFloat playerCloseDistance = 100;
constexpr CGFloat playerCloseSpeed = 800;

}  // namespace

void PlayerViewController::loadView() {
    auto view = PlayerView::make();
    view->accessibilityIdentifier = "PlayerView";
    view->setBackgroundColor(Color::black());
    setView(view);
    std::weak_ptr<PlayerViewController> weak = weakAs<PlayerViewController>();

    closeButton_ = Button::make(ButtonType::close);
    closeButton_->accessibilityIdentifier = "PlayerView.close";
    closeButton_->accessibilityLabel = "Close";
    closeButton_->setTintColor(Color::whiteColor());
    closeButton_->setFrame(CGRect(16, 56, 44, 44));
    closeButton_->autoresizingMask = flexibleRightMargin | flexibleBottomMargin;
    closeButton_->addTarget([weak](Control&) {
        if (auto self = weak.lock()) self->close();
    }, ControlEvent::touchUpInside);

    playPauseButton_ = Button::make();
    playPauseButton_->accessibilityIdentifier = "PlayerView.playPause";
    playPauseButton_->setTintColor(Color::whiteColor());
    playPauseButton_->setFrame(CGRect(0, 0, 64, 64));
    playPauseButton_->autoresizingMask = flexibleLeftMargin | flexibleRightMargin | flexibleTopMargin | flexibleBottomMargin;
    playPauseButton_->addTarget([weak](Control&) {
        auto self = weak.lock();
        if (!self || !self->player) return;
        if (self->player->rate() != 0) self->player->pause();
        else self->player->play();
    }, ControlEvent::touchUpInside);
    showRate(0);

    for (const auto& control : {closeButton_, playPauseButton_}) {
        control->setHidden(!showsPlaybackControls);
        view->addSubview(control);
    }
    view->addGestureRecognizer(PanGestureRecognizer::make([weak](GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (!self || recognizer.state() != GestureState::ended) return;
        auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
        if (pan.translation(nullptr).y >= playerCloseDistance || pan.velocity(nullptr).y >= playerCloseSpeed) self->close();
    }));
}

void PlayerViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    auto& view = static_cast<PlayerView&>(*this->view());
    view.playerLayer().setPlayer(player);
    view.playerLayer().videoGravity = videoGravity;
    CGRect bounds = view.bounds();
    playPauseButton_->setFrame(CGRect(bounds.midX() - 32, bounds.midY() - 32, 64, 64));
    for (const auto& control : {closeButton_, playPauseButton_}) control->setHidden(!showsPlaybackControls);
    std::weak_ptr<PlayerViewController> weak = weakAs<PlayerViewController>();
    rateObservation_ = player ? player->observeRate([weak](float rate) {
        if (auto self = weak.lock()) self->showRate(rate);
    }) : nullptr;
    showRate(player ? player->rate() : 0);
}

void PlayerViewController::showRate(float rate) {
    const bool playing = rate != 0;
    playPauseButton_->setImage(Image::systemNamed(playing ? "pause.fill" : "play.fill"));
    playPauseButton_->accessibilityLabel = playing ? "Pause" : "Play";
}

void PlayerViewController::close() {
    if (player) player->pause();
    if (presentingViewController() && !isBeingDismissed()) dismiss(true);
}

}  // namespace ui
