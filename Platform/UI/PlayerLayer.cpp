#include "Platform/UI/PlayerLayer.hpp"

#include <cmath>

#include "Platform/Media/Asset.hpp"
#include "Platform/Media/Player.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Media/URLAsset.hpp"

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

void PlayerViewController::loadView() {
    auto view = PlayerView::make();
    view->accessibilityIdentifier = "PlayerView";
    setView(view);
}

void PlayerViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    auto& layer = std::static_pointer_cast<PlayerView>(view())->playerLayer();
    layer.setPlayer(player);
    layer.videoGravity = videoGravity;
}

}  // namespace ui
