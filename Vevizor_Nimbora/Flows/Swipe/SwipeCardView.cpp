/*
 * Shows photos as a stack of cards and turns a drag or a button tap into one keep or discard
 * decision per card. A card flies off, then reports through isLikedSubject into the relay it
 * shares with its stack; the stack removes it, adds the next card at the back and moves the others
 * forward. Only the front card is told, through resetButtonsSubject, to show its buttons. The last
 * subview is the front card throughout, and the stack's counts pick the next model, so both must
 * stay in step with the views. The onboarding demonstration moves a card the same way but reports
 * nothing.
 */
#include "Vevizor_Nimbora/Flows/Swipe/SwipeCardView.hpp"

#include <cmath>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/UI/Animation.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/FeedbackGenerator.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStyling.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
using foundation::CGPoint;
using foundation::CGRect;
using Unit = rx::Unit;
constexpr double pi = 3.14159265358979323846;

// The stamp starts invisible; updateHints fades it in during a drag, and a button tap sets it to
// full at once.
std::shared_ptr<BaseLabel> stamp(const std::string& text, const std::string& colour, double angle) {
    auto made = HeavyLabel::make(CustomFont::FontSize::custom(42));
    made->setText(text);
    made->setTextInset({8, 8, 8, 8});
    made->setNumberOfLines(1);
    made->textAlignment = ui::TextAlignment::center;
    made->setTextColor(UIColor::themed(colour));
    made->layer()->borderWidth = 5;
    made->layer()->borderColor = UIColor::themed(colour);
    made->layer()->setCornerRadius(5);
    made->setAlpha(0);
    made->setTransform(ui::AffineTransform::rotation(angle));
    return made;
}

std::shared_ptr<ui::Button> roundButton(const std::string& identifier, const std::string& label,
                                        std::shared_ptr<ui::Image> image, const std::string& colour) {
    auto made = ui::Button::make();
    made->accessibilityIdentifier = identifier;
    made->accessibilityLabel = label;
    made->setImage(std::move(image));
    made->layer()->masksToBounds = true;
    // Half of the 60 by 60 size that setupView gives the buttons, which makes them round.
    made->layer()->setCornerRadius(30);
    made->setBackgroundColor(UIColor::themed(colour));
    return made;
}

// A demonstration's overlay over the whole card: the arrow of the swipe shown above its text.
std::shared_ptr<ui::View> overlay(const std::string& identifier, const std::string& text, bool pointsLeft) {
    auto made = ui::View::make();
    made->accessibilityIdentifier = identifier;
    made->setBackgroundColor(ui::Color(0, 0, 0, 0.2));
    made->setAlpha(0);
    auto arrow = ui::ImageView::make(UIImage::icon56PxSwipeArrow()->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    arrow->contentMode = ui::ContentMode::scaleAspectFit;
    arrow->accessibilityElementsHidden = true;  // the title says which way
    // A negative horizontal scale mirrors the arrow, so one image serves both directions.
    if (pointsLeft) arrow->setTransform(ui::AffineTransform::scale(-1, 1));
    auto title = swipeStyling::label(CustomFont::FontType::systemBold(), 20, text);
    title->textAlignment = ui::TextAlignment::center;
    auto stack = VerticalStack::make({arrow, title});
    stack->setSpacing(16);
    stack->setDistribution(ui::StackDistribution::equalSpacing);
    stack->setAlignment(ui::StackAlignment::center);
    made->addSubview(stack);
    ui::layout(stack).make([&](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        make.width.equalTo(made).multipliedBy(0.6);
    });
    return made;
}

double clamp01(double value) { return std::clamp(value, 0.0, 1.0); }

// The hints' factors: a drag shows the stamp in full at 4 gaps and hides the button at 2; the
// demonstration's shorter move shows them sooner.
constexpr double dragStampFactor = 3, dragButtonFactor = 1;
// With these the stamp is full at 1.6 gaps, since (1.6 - 1) / 0.6 is 1, and the button is gone at
// 1.2 gaps.
constexpr double demonstrationStampFactor = 0.6, demonstrationButtonFactor = 0.2;
}  // namespace

// The stamps lean 15 degrees in opposite directions, as pi / 12 is 15 degrees. Subviews are only
// created here; nesting, constraints and subscriptions wait for setupView, which needs a weak
// reference to the card.
SwipeCardView::SwipeCardView(std::shared_ptr<CleanAssetsPreviewModel> model, rx::PublishRelay<SwipeCardInteraction> relay)
    : swipeView(ui::View::make()),
      shadowView(ui::View::make()),
      imageView(ui::ImageView::make()),
      likeView(stamp("L I K E", "textOnboardingNoPayment", -pi / 12)),
      dislikeView(stamp("N O P E", "textDestructive", pi / 12)),
      actionsStackView(HorizontalStack::make()),
      dislikeButton(roundButton("swipe.discard", L10n::Button::Title::delete_(), UIImage::icon24PxDeleteButtonIcon(), "textDestructive")),
      likeButton(roundButton("swipe.keep", L10n::keep(), UIImage::icon24PxCheckMark(), "textOnboardingNoPayment")),
      rightSwipeOnboardingView(overlay("swipe.demonstration.right", L10n::Swipe::swipeRightToKeep(), false)),
      leftSwipeOnboardingView(overlay("swipe.demonstration.left", L10n::Swipe::swipeLeftToDelete(), true)),
      cardModel(std::move(model)),
      interactionRelay_(std::move(relay)) {}

SwipeCardView::~SwipeCardView() { foundation::debugPrint("deinit - SwipeCardView " + cardModel->id()); }

void SwipeCardView::setupView() {
    // Placed by the stack's frames, not by constraints.
    setTranslatesAutoresizingMaskIntoConstraints(true);
    // Scripts reach the front card by this; the ones behind are only seen.
    accessibilityIdentifier = "swipe.card.behind";
    accessibilityLabel = cleanAssetsTexts::tileAccessibilityLabel(cardModel->sectionType(), cardModel->createdAt());
    swipeView->layer()->setCornerRadius(15);
    // The body clips its contents to the rounded corners and would clip its own shadow as well, so
    // the shadow belongs to the separate view around it.
    swipeView->setClipsToBounds(true);
    shadowView->setBackgroundColor(ui::Color::clear());
    auto shadow = shadowView->layer();
    shadow->shadowColor = ui::Color::black();
    shadow->shadowOffset = {0, 0};
    shadow->shadowOpacity = 0.8;
    shadow->shadowRadius = 4;
    // The shadow takes the body's rounded outline (the view itself draws nothing).
    shadow->setCornerRadius(15);
    imageView->contentMode = ui::ContentMode::scaleAspectFill;
    addSubview(shadowView);
    ui::layout(shadowView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    shadowView->addSubview(swipeView);
    ui::layout(swipeView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // Later subviews lie on top, so the photo has to come first or it would cover the stamps and
    // buttons. The demonstration overlays are added further down and cover all of these.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{imageView, dislikeView, likeView, actionsStackView})
        swipeView->addSubview(view);
    ui::layout(imageView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    ui::layout(dislikeView).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(32);
        make.right.equalToSuperview().offset(-16);
    });
    ui::layout(likeView).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(32);
        make.left.equalToSuperview().offset(16);
    });
    auto row = std::static_pointer_cast<HorizontalStack>(actionsStackView);
    row->setSpacing(16);
    row->setDistribution(ui::StackDistribution::equalSpacing);
    const auto language = foundation::Locale::current().languageCode().value_or("");
    const bool rightToLeft = language == "ar" || language == "he";
    // A row that runs from right to left puts its first view on the right. Adding keep first in
    // Arabic and Hebrew leaves discard on the left, in line with the swipe directions, which do
    // not change with the language.
    row->addArrangedSubview(rightToLeft ? likeButton : dislikeButton);
    row->addArrangedSubview(rightToLeft ? dislikeButton : likeButton);
    // Hidden until resetButtonsSubject fires, so the cards behind show no buttons.
    row->setAlpha(0);
    ui::layout(row).make([&](ui::ConstraintMaker& make) {
        make.bottom.equalToSuperview().offset(-28);
        make.centerX.equalToSuperview();
        make.width.equalTo(swipeView).multipliedBy(0.6);
    });
    for (const auto& button : {likeButton, dislikeButton})
        ui::layout(button).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{60, 60}); });
    for (const auto& view : {rightSwipeOnboardingView, leftSwipeOnboardingView}) {
        swipeView->addSubview(view);
        ui::layout(view).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    }

    auto weak = weakAs<SwipeCardView>();
    // The subscriptions hold the card weakly, because the card owns their disposeBag and a strong
    // capture would keep both alive for good. The report does carry a strong reference, so the
    // stack can still remove the card.
    isLikedSubject.subscribe([weak](const Liked& liked) {
        auto self = weak.lock();
        if (!self) return;
        self->interactionRelay_.accept(SwipeCardInteraction{self, self->cardModel, liked.isLike, liked.isButtonInteraction});
    }).disposed(disposeBag);
    // The request may deliver more than one picture; each one that is not null replaces the last,
    // on the main thread because it touches a view.
    cardModel->image(foundation::CGSize{0, 0})
        .filter([](const std::shared_ptr<ui::Image>& image) { return image != nullptr; })
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weak](const std::shared_ptr<ui::Image>& image) {
            if (auto self = weak.lock()) self->imageView->setImage(image);
        })
        .disposed(disposeBag);
    // Sent by the stack after each reload and each removal, so a card may get it more than once;
    // repeating it changes nothing.
    resetButtonsSubject.subscribe([weak](const Unit&) {
        auto self = weak.lock();
        if (!self) return;
        self->accessibilityIdentifier = "swipe.card";
        self->actionsStackView->setAlpha(1);
    }).disposed(disposeBag);
    ui::reactive::tap(likeButton).subscribe([weak](const Unit&) {
        auto self = weak.lock();
        if (!self) return;
        self->likeView->setAlpha(1);
        self->dislikeButton->setAlpha(0);
        // The tilt follows the drag formula with the indent in place of the finger's travel. For
        // an indent as wide as the card it is tan(0.5), about 0.55 radians or 31 degrees; the
        // discard button uses the negative value for the mirrored tilt.
        self->flyOff(true, true, {}, std::tan(xAdditionalSwipeIndent / (2 * self->frame().size.width)));
    }).disposed(disposeBag);
    ui::reactive::tap(dislikeButton).subscribe([weak](const Unit&) {
        auto self = weak.lock();
        if (!self) return;
        self->dislikeView->setAlpha(1);
        self->likeButton->setAlpha(0);
        self->flyOff(false, true, {}, std::tan(-xAdditionalSwipeIndent / (2 * self->frame().size.width)));
    }).disposed(disposeBag);
    onboardingRightSubject.subscribe([weak](const Unit&) {
        if (auto self = weak.lock()) self->demonstrate(true);
    }).disposed(disposeBag);
    onboardingLeftSubject.subscribe([weak](const Unit&) {
        if (auto self = weak.lock()) self->demonstrate(false);
    }).disposed(disposeBag);

    setUserInteractionEnabled(true);
    addGestureRecognizer(ui::PanGestureRecognizer::make([weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock()) self->handlePanGesture(static_cast<ui::PanGestureRecognizer&>(recognizer));
    }));
    addGestureRecognizer(ui::TapGestureRecognizer::make([weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock()) self->handleTapGesture(static_cast<ui::TapGestureRecognizer&>(recognizer));
    }));
}

void SwipeCardView::handleTapGesture(ui::TapGestureRecognizer&) {}

// How far the card is from rest: 0 in place, positive to the right. A 300-wide card centred at 210
// gives 60. It uses bounds because the frame of a rotated view grows to its bounding box. It holds
// for a card whose frame starts at the stack's left edge, as the front card's does.
double SwipeCardView::displacement() const {
    return center().x - bounds().size.width / 2;
}

void SwipeCardView::handlePanGesture(ui::PanGestureRecognizer& sender) {
    if (sender.view() != this) return;
    const auto t = sender.translation(this);
    const double w = frame().size.width, h = frame().size.height;
    // The translation counts from the start of the gesture, so it is added to the resting centre
    // and not to the current one. The centre has to be set before the switch, because
    // displacement() reads it in the branches below.
    setCenter(CGPoint{t.x + w / 2, t.y + h / 2});
    switch (sender.state()) {
    case ui::GestureState::changed:
        // The tilt grows with the drag: half the card's width gives tan(0.25), about 0.26 radians
        // or 15 degrees.
        setTransform(ui::AffineTransform::rotation(std::tan(t.x / (2 * w))));
        thresholdFeedback();
        updateHints(dragStampFactor, dragButtonFactor);
        return;
    case ui::GestureState::ended: {
        const double d = displacement();
        // The comparisons are strict, so a card released exactly at a gap springs back and stays
        // undecided.
        if (d > maxRightSwipeGap) return flyOff(true, false, t, std::atan2(transform().b, transform().a));
        if (d < maxLeftSwipeGap) return flyOff(false, false, t, std::atan2(transform().b, transform().a));
        auto weak = weakAs<SwipeCardView>();
        ui::View::animate(0.2, [weak] {
            auto self = weak.lock();
            if (!self) return;
            // The rotation is undone first, so that the frame read on the next line has the card's
            // plain size and the centre comes out right.
            self->setTransform(ui::AffineTransform::identity());
            self->setCenter(CGPoint{self->frame().size.width / 2, self->frame().size.height / 2});
            self->layoutIfNeeded();
        }, [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            // Rearms the pulse of both sides; without it a second drag of the same card would
            // cross the gap with no feedback.
            self->leftTapticFeedbackCount = 1;
            self->rightTapticFeedbackCount = 1;
        });
        return;
    }
    default:
        return;
    }
}

// Moves the card sideways by the indent from where the drag left it, or from rest when a button
// passes a zero t, and fades it out. The vertical indent is the same for both directions. The
// decision is reported only when the animation completes, so the stack does not remove the card
// while it is still visible.
void SwipeCardView::flyOff(bool isLike, bool isButtonInteraction, CGPoint t, double angle) {
    const double w = frame().size.width, h = frame().size.height;
    const double x = w / 2 + t.x + (isLike ? xAdditionalSwipeIndent : -xAdditionalSwipeIndent);
    const double y = h / 2 + t.y + yAdditionalSwipeIndent;
    auto weak = weakAs<SwipeCardView>();
    ui::View::animate(0.2, [weak, x, y, angle, isButtonInteraction] {
        auto self = weak.lock();
        if (!self) return;
        // A dragged card already has its tilt from the pan handler; only a card sent off by a
        // button has to be rotated here.
        if (isButtonInteraction) self->setTransform(ui::AffineTransform::rotation(angle));
        self->setCenter(CGPoint{x, y});
        self->setAlpha(0);
        self->layoutIfNeeded();
    }, [weak, isLike, isButtonInteraction](bool) {
        if (auto self = weak.lock()) self->report(isLike, isButtonInteraction);
    });
}

void SwipeCardView::report(bool isLike, bool isButtonInteraction) {
    // Complete after the first: a card decides once.
    isLikedSubject.onNext(Liked{isLike, isButtonInteraction});
    // Has to follow onNext, since a completed subject ignores later values. A second button tap
    // during the 0.2 seconds of flight therefore ends here without a second report.
    isLikedSubject.onCompleted();
}

// Runs on each drag change, so the counters limit it to one pulse per side: the first change
// beyond the gap uses the count up, and moving back and forth in the same drag stays silent. Call
// it after the centre is set.
void SwipeCardView::thresholdFeedback() {
    const double d = displacement();
    if (d > maxRightSwipeGap && rightTapticFeedbackCount > 0) {
        --rightTapticFeedbackCount;
        pulse(likeButton);
    } else if (d < maxLeftSwipeGap && leftTapticFeedbackCount >= 1) {
        --leftTapticFeedbackCount;
        pulse(dislikeButton);
    }
}

void SwipeCardView::pulse(const std::shared_ptr<ui::Button>& button) {
    ui::SelectionFeedbackGenerator().selectionChanged();
    auto animation = ui::BasicAnimation::make("transform.scale");
    animation->fromValue = 1.0;
    animation->toValue = 1.2;
    // Up and back takes 0.6 seconds each, and speed 3 shortens the 1.2 seconds to 0.4. The
    // animation affects only what is drawn, so the button returns to its own scale without a
    // reset.
    animation->duration = 0.6;
    animation->repeatCount = 1;
    animation->autoreverses = true;
    animation->speed = 3;
    // The fixed key makes a new pulse replace one still running on the same button.
    button->layer()->add(animation, "scale");
}

// Fades in the stamp of the side the card moves to and fades out the button of the other side. The
// formulas serve both sides because the signs cancel: with a gap of 50 and the drag factors, d =
// 100 gives a stamp of 50 / 150, about 0.33, and a button of 0; a gap of -50 with d = -100 gives
// the same. The right gap must be above zero and the left one below it, as each is a divisor.
void SwipeCardView::updateHints(double stampFactor, double buttonFactor) {
    const double d = displacement();
    auto stampAlpha = [&](double gap) { return clamp01((d - gap) / (stampFactor * gap)); };
    auto buttonAlpha = [&](double gap) { return clamp01((d - gap) / (-buttonFactor * gap) + 1); };
    // Each branch sets all four alphas, so a drag that goes from one side straight to the other
    // leaves no hint of the first side behind.
    if (d > maxRightSwipeGap) {
        likeView->setAlpha(stampAlpha(maxRightSwipeGap));
        dislikeButton->setAlpha(buttonAlpha(maxRightSwipeGap));
        dislikeView->setAlpha(0);
        likeButton->setAlpha(1);
    } else if (d < maxLeftSwipeGap) {
        likeView->setAlpha(0);
        dislikeButton->setAlpha(1);
        dislikeView->setAlpha(stampAlpha(maxLeftSwipeGap));
        likeButton->setAlpha(buttonAlpha(maxLeftSwipeGap));
    } else {
        likeView->setAlpha(0);
        dislikeButton->setAlpha(1);
        dislikeView->setAlpha(0);
        likeButton->setAlpha(1);
    }
}

// Shows the overlay, moves the card part of the way to one side, then returns it and removes the
// overlay. It never reaches flyOff or report, so the card stays undecided.
void SwipeCardView::demonstrate(bool right) {
    auto shown = right ? rightSwipeOnboardingView : leftSwipeOnboardingView;
    const double w = frame().size.width, h = frame().size.height;
    const double sign = right ? 1 : -1;
    auto weak = weakAs<SwipeCardView>();
    std::weak_ptr<ui::View> weakOverlay = shown;
    ui::View::animate(0.2, [weakOverlay] {
        if (auto view = weakOverlay.lock()) view->setAlpha(1);
    });
    ui::View::animate(0.2, 1.0, 0, [weak, w, h, sign] {
        auto self = weak.lock();
        if (!self) return;
        // A third of the angle and sideways travel of a button's flight, and a quarter of its
        // vertical travel.
        self->setTransform(ui::AffineTransform::rotation(sign * std::tan((xAdditionalSwipeIndent / (2 * w)) / 3)));
        self->setCenter(CGPoint{w / 2 + sign * xAdditionalSwipeIndent / 3, h / 2 + yAdditionalSwipeIndent * 0.25});
        // Both calls read displacement(), so they come after the new centre. They show the pulse
        // and the hints only if this shorter move passes the gap.
        self->thresholdFeedback();
        self->updateHints(demonstrationStampFactor, demonstrationButtonFactor);
        self->layoutIfNeeded();
    }, [weak, weakOverlay](bool) {
        // Started from the first animation's completion, so the return cannot overlap the move
        // out.
        ui::View::animate(0.5, [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->likeView->setAlpha(0);
            self->dislikeView->setAlpha(0);
            self->likeButton->setAlpha(1);
            self->dislikeButton->setAlpha(1);
            self->setTransform(ui::AffineTransform::identity());
            self->setCenter(CGPoint{self->frame().size.width / 2, self->frame().size.height / 2});
            self->layoutIfNeeded();
        }, [weak, weakOverlay](bool) {
            // The demonstration may have used up a pulse; the user's own first drag should still
            // get one.
            if (auto self = weak.lock()) self->leftTapticFeedbackCount = self->rightTapticFeedbackCount = 1;
            // A later demonstration of the same side shows no overlay.
            if (auto view = weakOverlay.lock()) view->removeFromSuperview();
        });
    });
}

StackContainerView::StackContainerView() = default;

void StackContainerView::setupView() {
    accessibilityIdentifier = "swipe.stack";
    setBackgroundColor(ui::Color::clear());
    auto weak = weakAs<StackContainerView>();
    // The stack handles each report before anyone else hears it.
    cardViewInteractionSubject.subscribe([weak](const SwipeCardInteraction& interaction) {
        if (auto self = weak.lock()) self->removeSwipedCard(interaction.cardView);
    }).disposed(disposeBag);
    dataSourceSubject.subscribe([weak](const DataSource& value) {
        auto self = weak.lock();
        if (!self) return;
        // Stored before the branch, because reloadCards builds its cards from cardModels_.
        self->cardModels_ = value.dataSource;
        if (value.isNeedToUpdate) return self->reloadCards();
        self->totalCardsToShowCount_ = static_cast<int64_t>(value.dataSource.size());
        // The cards on screen stay and are taken to be the first of the new list. With 10 models
        // and 3 cards up, 7 remain, and the next card is made from index 10 - 7 = 3.
        self->remainingCardsCount_ = self->totalCardsToShowCount_ - static_cast<int64_t>(self->subviews().size());
    }).disposed(disposeBag);
}

void StackContainerView::layoutSubviews() {
    BaseDisposableView::layoutSubviews();
    // Layout also runs when cards come and go. Without this check it would reset the frames in the
    // middle of a drag or an animation; now cards are placed again only when the stack's size
    // changes.
    if (bounds().size == placedFor_) return;
    placedFor_ = bounds().size;
    const auto& cards = subviews();
    // Subviews run from back to front while levels count from the front: of 3 cards, index 2 gets
    // level 0 and index 0 gets level 2.
    for (size_t i = 0; i < cards.size(); ++i) cards[i]->setFrame(frameAt(static_cast<int>(cards.size() - 1 - i)));
}

// Level 0 fills the stack. The insets apply to both sides, so with a horizontal inset of 10 a card
// at level 2 is 40 narrower than the front one.
CGRect StackContainerView::frameAt(int level) const {
    return bounds().insetBy(level * horizontalInset, level * verticalInset);
}

// Inserts the card behind all others, so cards must be made in the order of their models. The
// caller sets the frame. An index past the end throws from at().
std::shared_ptr<SwipeCardView> StackContainerView::makeCard(size_t index) {
    auto card = makeView<SwipeCardView>(cardModels_.at(index), cardViewInteractionSubject);
    insertSubview(card, 0);
    return card;
}

std::shared_ptr<SwipeCardView> StackContainerView::frontCard() const {
    return subviews().empty() ? nullptr : std::dynamic_pointer_cast<SwipeCardView>(subviews().back());
}

void StackContainerView::reloadCards() {
    // Removing a card changes subviews(), so the loop runs over a copy.
    for (auto copy = subviews(); const auto& card : copy) card->removeFromSuperview();
    totalCardsToShowCount_ = remainingCardsCount_ = static_cast<int64_t>(cardModels_.size());
    const size_t shown = std::min<size_t>(cardModels_.size(), cardsToBeVisible);
    for (size_t j = 0; j < shown; ++j) {
        auto card = makeCard(j);
        // A single card has no neighbours that move, so it fades in instead of appearing abruptly.
        if (totalCardsToShowCount_ == 1) {
            card->setAlpha(0);
            std::weak_ptr<SwipeCardView> weakCard = card;
            ui::View::animate(0.25, [weakCard] {
                if (auto c = weakCard.lock()) c->setAlpha(1);
            });
        }
        card->setFrame(frameAt(static_cast<int>(j)));
        --remainingCardsCount_;
    }
    // Sent only after all cards are in, when the last subview is certain to be the front one.
    if (auto front = frontCard()) front->resetButtonsSubject.onNext({});
}

// Runs once per decided card. The empty state is announced only when no models remain and the last
// card has left the screen; while cards remain behind it, they just move up.
void StackContainerView::removeSwipedCard(const std::shared_ptr<SwipeCardView>& card) {
    if (card) card->removeFromSuperview();
    if (remainingCardsCount_ < 1) {
        if (subviews().empty()) emptyStateSubject.onNext({});
    } else {
        // With 10 models and 7 remaining the index is 3; the count then drops to 6, so the next
        // removal takes index 4. Creating the card before the decrement keeps the index right.
        auto next = makeCard(static_cast<size_t>(totalCardsToShowCount_ - remainingCardsCount_));
        // Placed directly at the rear position, so it does not grow from an empty frame in the
        // animation below.
        next->setFrame(frameAt(2));
        --remainingCardsCount_;
    }
    const auto cards = subviews();
    auto weak = weakAs<StackContainerView>();
    for (size_t i = 0; i < cards.size(); ++i) {
        // Levels are counted again after the removal, so each remaining card moves one place
        // forward.
        const int level = static_cast<int>(cards.size() - 1 - i);
        std::weak_ptr<ui::View> weakCard = cards[i];
        ui::View::animate(0.2, [weak, weakCard, level] {
            auto self = weak.lock();
            auto c = weakCard.lock();
            if (!self || !c) return;
            c->setFrame(self->frameAt(level));
            self->layoutIfNeeded();
        });
    }
    // The card that was second is now in front and gets its buttons and its identifier here.
    if (auto front = frontCard()) front->resetButtonsSubject.onNext({});
}

}  // namespace vevizor
