/*
 * Works out where a player's picture lands in a layer, and runs the full-screen player with its
 * controls. The layer keeps no picture state: readiness and size are read from the player's
 * current item on each call, so they follow a change of item. The controller builds its controls
 * in loadView, then viewWillAppear hands player and gravity to the layer, so both should be set
 * before the screen appears. From then on a rate observer and a repeating timer feed showRate and
 * showPosition, which write the buttons, times and bar. Callbacks hold the controller weakly, so
 * its own controls don't keep it alive.
 */
#include "Platform/UI/PlayerLayer.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Media/Asset.hpp"
#include "Platform/Media/Player.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Platform/Foundation/Timer.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/GestureRecognizer.hpp"

namespace ui {

// The constructor is protected, which std::make_shared can't reach, so the layer is built with new
// inside this member.
std::shared_ptr<PlayerLayer> PlayerLayer::make(std::shared_ptr<media::Player> player) {
    auto layer = std::shared_ptr<PlayerLayer>(new PlayerLayer());
    layer->player_ = std::move(player);
    return layer;
}

// The width test matters for an item that is ready but has no video track, such as plain sound: it
// has nothing to draw.
bool PlayerLayer::isReadyForDisplay() const {
    auto item = player_ ? player_->currentItem() : nullptr;
    return item && item->status() == media::PlayerItemStatus::readyToPlay && presentationSize().width > 0;
}

CGSize PlayerLayer::presentationSize() const {
    auto item = player_ ? player_->currentItem() : nullptr;
    if (!item || !item->asset()) return {};
    // The loop returns on its first pass, so the first video track decides the size; an asset
    // without one falls through to zero.
    for (const auto& track : item->asset()->tracks(media::MediaType::video)) {
        const auto& t = track.preferredTransform;
        CGSize n = track.naturalSize;
        // The transform's linear part turns the size and fabs drops the sign a rotation brings. A
        // 1920x1080 track under a quarter turn (a 0, b 1, c -1, d 0) gives |-1080| by |1920|, so
        // 1080x1920.
        return {std::fabs(t.a * n.width + t.c * n.height), std::fabs(t.b * n.width + t.d * n.height)};
    }
    return {};
}

CGRect PlayerLayer::videoRect() const {
    if (!isReadyForDisplay()) return {};
    CGRect b = bounds();
    CGSize picture = presentationSize();
    // Plain resize stretches to the bounds whatever the picture's shape. The size tests keep the
    // divisions below from dividing by zero.
    if (videoGravity == VideoGravity::resize || picture.width <= 0 || picture.height <= 0) return b;
    // With bounds of 400x900 and a 1600x900 picture the ratios are 0.25 and 1. Fit takes 0.25:
    // 400x225, starting at y 337.5. Fill takes 1: 1600x900, starting at x -600, so it overhangs
    // the bounds on both sides.
    double fit = std::fmin(b.width() / picture.width, b.height() / picture.height);
    double fill = std::fmax(b.width() / picture.width, b.height() / picture.height);
    double scale = videoGravity == VideoGravity::resizeAspect ? fit : fill;
    CGSize size{picture.width * scale, picture.height * scale};
    return CGRect(b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height);
}

// The layer starts without a player, so player() is null until setPlayer is called.
PlayerView::PlayerView(const CGRect& frame) : View(frame, PlayerLayer::make()) {}

// The cast is unchecked and relies on the view still having the PlayerLayer its constructor passed
// to View.
PlayerLayer& PlayerView::playerLayer() const { return static_cast<PlayerLayer&>(*layer()); }

// Gives the last part of the asset's URL path, so the file name for a file. An asset that isn't a
// URLAsset, or a missing item, gives an empty text.
std::string PlayerView::outlineText() const {
    auto p = player();
    auto item = p ? p->currentItem() : nullptr;
    auto asset = item ? std::dynamic_pointer_cast<media::URLAsset>(item->asset()) : nullptr;
    if (!asset) return {};
    auto parts = asset->url().pathComponents();
    return parts.empty() ? std::string() : parts.back();
}

// "empty" stands alone; otherwise the first state is playing or paused, and the others are added
// to it. An item still loading can read "paused" and "nothing shown" together.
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

// How often the times move on while the screen is up.
constexpr double positionInterval = 0.25;

// "1:05", as the player's time line writes a time.
std::string clockText(double seconds) {
    // Part seconds are cut and negative times become 0. Minutes aren't split into hours: 65.9
    // gives "1:05" and 3725 gives "62:05".
    auto whole = static_cast<long long>(std::floor(std::max(0.0, seconds)));
    std::string secs = std::to_string(whole % 60);
    return std::to_string(whole / 60) + ":" + (secs.size() < 2 ? "0" : "") + secs;
}

Color scrubberTrack() { return Color(1, 1, 1, 0.3); }

// A time's seconds, or 0 while it is not known (an item not yet ready has an indefinite duration).
double knownSeconds(media::Time time) {
    double seconds = time.seconds();
    // Callers take 0 to mean no known length, and showPosition tests for it before dividing.
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

}  // namespace

// Builds the looks alone; dragging is added by make. The track ignores touches so that they belong
// to the scrubber, and it clips the square-ended fill to its rounded corners.
PlayerScrubber::PlayerScrubber() : track_(View::make()), fill_(View::make()) {
    accessibilityLabel = "Playback position";
    track_->setBackgroundColor(scrubberTrack());
    track_->layer()->setCornerRadius(3);
    track_->setClipsToBounds(true);
    track_->setUserInteractionEnabled(false);
    fill_->setBackgroundColor(Color(1, 1, 1, 0.9));
    track_->addSubview(fill_);
    addSubview(track_);
}

std::shared_ptr<PlayerScrubber> PlayerScrubber::make() {
    auto scrubber = std::make_shared<PlayerScrubber>();
    // The recognizer belongs to the scrubber, so a strong pointer in its callback would be a
    // cycle. A weak one needs a shared owner, which doesn't exist yet inside the constructor.
    std::weak_ptr<PlayerScrubber> weak = scrubber;
    scrubber->addGestureRecognizer(PanGestureRecognizer::make([weak](GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (!self || self->bounds().width() <= 0) return;
        const auto state = recognizer.state();
        if (state != GestureState::changed && state != GestureState::ended) return;
        double x = recognizer.location(self.get()).x;
        // A finger may leave the bar during a drag: on a width of 300, x 150 gives 0.5, x -20
        // gives 0 and x 340 gives 1. The width test above rules out a division by zero.
        double fraction = std::clamp(x / self->bounds().width(), 0.0, 1.0);
        // The bar follows the finger but the read-out text stays, since the player isn't asked to
        // move until the drag ends.
        self->show(fraction, self->accessibilityValue.value_or(""));
        if (state == GestureState::ended && self->onScrub) self->onScrub(fraction);
    }));
    return scrubber;
}

void PlayerScrubber::show(double fraction, std::string value) {
    // The finite test comes first because clamping would let a NaN through. The fill itself is
    // resized in the layout pass requested below.
    fraction_ = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
    accessibilityValue = std::move(value);
    setNeedsLayout();
}

void PlayerScrubber::layoutSubviews() {
    View::layoutSubviews();
    CGRect b = bounds();
    // A 6 point track centred on the middle line. The fill is placed in the track's own
    // coordinates: a fraction of 0.25 on a width of 320 makes it 80 wide.
    track_->setFrame(CGRect(0, b.midY() - 3, b.width(), 6));
    fill_->setFrame(CGRect(0, 0, b.width() * fraction_, 6));
}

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
    // Flexible right and bottom margins hold the button at the top left when the view changes
    // size.
    closeButton_->autoresizingMask = flexibleRightMargin | flexibleBottomMargin;
    closeButton_->addTarget([weak](Control&) {
        if (auto self = weak.lock()) self->close();
    }, ControlEvent::touchUpInside);

    playPauseButton_ = Button::make();
    playPauseButton_->accessibilityIdentifier = "PlayerView.playPause";
    playPauseButton_->setTintColor(Color::whiteColor());
    // The origin is provisional: viewWillAppear centres the button once the bounds are known, and
    // the four flexible margins then keep it centred.
    playPauseButton_->setFrame(CGRect(0, 0, 64, 64));
    playPauseButton_->autoresizingMask = flexibleLeftMargin | flexibleRightMargin | flexibleTopMargin | flexibleBottomMargin;
    playPauseButton_->addTarget([weak](Control&) {
        auto self = weak.lock();
        if (!self || !self->player) return;
        // The icon isn't touched here; it changes when the rate observer set up in viewWillAppear
        // reports the new rate.
        if (self->player->rate() != 0) self->player->pause();
        else self->player->play();
    }, ControlEvent::touchUpInside);
    // Gives the button its play image and label before a player's rate is known.
    showRate(0);

    for (const auto& control : {closeButton_, playPauseButton_}) {
        control->setHidden(!showsPlaybackControls);
        view->addSubview(control);
    }
    scrubber_ = PlayerScrubber::make();
    scrubber_->accessibilityIdentifier = "PlayerView.position";
    scrubber_->onScrub = [weak](double fraction) {
        auto self = weak.lock();
        // A controller that is gone, a missing player and a missing item all end up as a null
        // item, so one test covers them.
        auto item = self && self->player ? self->player->currentItem() : nullptr;
        if (!item) return;
        // The fraction is turned into time here: 0.5 of a 120 second item seeks to 60. The
        // completion refreshes the times without waiting for the next timer tick.
        self->player->seek(media::Time::makeWithSeconds(fraction * knownSeconds(item->duration())), [weak](bool) {
            if (auto self = weak.lock()) self->showPosition();
        });
    };
    auto timeLabel = [](const char* identifier) {
        auto label = Label::make();
        // Digits of equal width keep the times from shifting sideways as they count.
        label->setFont(Font::monospacedDigitSystemFont(13, FontWeight::medium));
        label->setTextColor(Color(1, 1, 1, 0.7));
        label->accessibilityIdentifier = identifier;
        return label;
    };
    elapsedLabel_ = timeLabel("PlayerView.elapsed");
    remainingLabel_ = timeLabel("PlayerView.remaining");
    remainingLabel_->textAlignment = TextAlignment::right;
    for (const auto& part : std::vector<std::shared_ptr<View>>{scrubber_, elapsedLabel_, remainingLabel_}) {
        part->setHidden(!showsPlaybackControls);
        view->addSubview(part);
    }
    view->addGestureRecognizer(PanGestureRecognizer::make([weak](GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (!self || recognizer.state() != GestureState::ended) return;
        auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
        // Judged once, when the finger lifts, and either measure is enough: a 40 point flick at
        // speed 900 closes, a 60 point drag at 300 doesn't. Upward movement is negative and meets
        // neither.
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
    // Set again here because showsPlaybackControls may have changed since loadView ran.
    for (const auto& control : std::vector<std::shared_ptr<View>>{closeButton_, playPauseButton_, scrubber_, elapsedLabel_, remainingLabel_})
        control->setHidden(!showsPlaybackControls);
    std::weak_ptr<PlayerViewController> weak = weakAs<PlayerViewController>();
    // Assigning releases the handle of an earlier appearance, and a null player leaves no
    // observation. The rate and position are also shown directly below, so the screen is right
    // before the first change.
    rateObservation_ = player ? player->observeRate([weak](float rate) {
        if (auto self = weak.lock()) {
            self->showRate(rate);
            self->showPosition();
        }
    }) : nullptr;
    showRate(player ? player->rate() : 0);
    showPosition();
    // The times follow the position while the screen is up (time passing: nothing waits for it).
    if (positionTimer_) positionTimer_->invalidate();
    // The previous timer was ended just above, so appearing twice in a row still leaves one
    // running.
    positionTimer_ = foundation::Timer::scheduledTimer(positionInterval, true, [weak](const std::shared_ptr<foundation::Timer>&) {
        if (auto self = weak.lock()) self->showPosition();
    });
}

// The controller can outlive its time on screen, so the timer is ended here and not left to the
// destructor. The next viewWillAppear makes a new one.
void PlayerViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (positionTimer_) positionTimer_->invalidate();
    positionTimer_.reset();
}

void PlayerViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    // A layout pass may come before loadView has made the controls, as the view is set first.
    if (!scrubber_) return;
    CGRect bounds = view()->bounds();
    // For a height of 800 with a bottom inset of 34 this is 750: the bar spans 710 to 730 and the
    // times 732 to 750.
    const double bottom = bounds.height() - view()->safeAreaInsets().bottom - 16;
    scrubber_->setFrame(CGRect(16, bottom - 40, bounds.width() - 32, 20));
    elapsedLabel_->setFrame(CGRect(16, bottom - 18, 80, 18));
    remainingLabel_->setFrame(CGRect(bounds.width() - 96, bottom - 18, 80, 18));
}

// Time played is rounded down and time left is taken from the rounded duration, so the two labels
// add up to the total read out. At 30.9 of 90.6 seconds they show "0:30" and "-1:01", read as
// "0:30 of 1:31". The bar uses the unrounded time, so it also moves between whole seconds.
void PlayerViewController::showPosition() {
    auto item = player ? player->currentItem() : nullptr;
    const double duration = item ? knownSeconds(item->duration()) : 0;
    const double now = player ? std::clamp(player->currentTime().seconds(), 0.0, duration) : 0;
    const double played = std::floor(now);
    elapsedLabel_->setText(clockText(played));
    remainingLabel_->setText("-" + clockText(std::max(0.0, std::round(duration) - played)));
    scrubber_->show(duration > 0 ? now / duration : 0, clockText(played) + " of " + clockText(std::round(duration)));
}

// Any rate other than 0 counts as playing, slow or fast. The button shows what a tap will do, not
// the current state.
void PlayerViewController::showRate(float rate) {
    const bool playing = rate != 0;
    playPauseButton_->setImage(Image::systemNamed(playing ? "pause.fill" : "play.fill"));
    playPauseButton_->accessibilityLabel = playing ? "Pause" : "Play";
}

// Pausing comes first and happens even if the screen wasn't presented. The second test keeps a tap
// during the closing animation from dismissing again.
void PlayerViewController::close() {
    if (player) player->pause();
    if (presentingViewController() && !isBeingDismissed()) dismiss(true);
}

}  // namespace ui
