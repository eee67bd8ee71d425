#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class ImageView;
class PanGestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui

namespace vevizor {

class BaseLabel;
class CleanAssetsPreviewModel;
class SwipeCardView;

// One decision of a card: keep (`isLike`) or discard, by a button or a drag.
struct SwipeCardInteraction {
    std::shared_ptr<SwipeCardView> cardView;
    std::shared_ptr<CleanAssetsPreviewModel> model;
    bool isLike = false;
    bool isButtonInteraction = false;
};

// One photo card: follows the finger, stamps "L I K E" or "N O P E" past the thresholds, flies off
// when released past one of them or when a button is tapped, and reports its one decision.
class SwipeCardView final : public BaseDisposableView {
public:
    SwipeCardView(std::shared_ptr<CleanAssetsPreviewModel> cardModel, rx::PublishRelay<SwipeCardInteraction> interactionRelay);
    ~SwipeCardView() override;
    void setupView() override;
    std::string className() const override { return "SwipeCardView"; }

    // Displacement of the card from its resting place, positive to the right.
    double displacement() const;
    void handlePanGesture(ui::PanGestureRecognizer& sender);
    // A tap on the card outside its buttons does nothing.
    void handleTapGesture(ui::TapGestureRecognizer& sender);

    // The card's one decision: keep (`isLike`) or discard, by a button or a drag; completes after it.
    struct Liked {
        bool isLike = false;
        bool isButtonInteraction = false;
    };
    const rx::PublishSubject<rx::Unit> onboardingRightSubject;
    const rx::PublishSubject<rx::Unit> onboardingLeftSubject;
    const rx::PublishSubject<rx::Unit> resetButtonsSubject;
    const rx::PublishSubject<Liked> isLikedSubject;
    const std::shared_ptr<ui::View> swipeView;
    // Casts the card's shadow; the card body lies on it.
    const std::shared_ptr<ui::View> shadowView;
    const std::shared_ptr<ui::ImageView> imageView;
    // The stamps: a 5-point border 8 points around their text.
    const std::shared_ptr<BaseLabel> likeView;
    const std::shared_ptr<BaseLabel> dislikeView;
    const std::shared_ptr<ui::View> actionsStackView;
    const std::shared_ptr<ui::Button> dislikeButton;
    const std::shared_ptr<ui::Button> likeButton;
    // The demonstrations' overlays: the swipe arrow (pointing left on the left one) over its text.
    const std::shared_ptr<ui::View> rightSwipeOnboardingView;
    const std::shared_ptr<ui::View> leftSwipeOnboardingView;
    const std::shared_ptr<CleanAssetsPreviewModel> cardModel;

    static constexpr double maxLeftSwipeGap = -50;
    static constexpr double maxRightSwipeGap = 50;
    static constexpr double xAdditionalSwipeIndent = 200;
    static constexpr double yAdditionalSwipeIndent = 75;
    int leftTapticFeedbackCount = 1;
    int rightTapticFeedbackCount = 1;

private:
    void flyOff(bool isLike, bool isButtonInteraction, foundation::CGPoint translation, double angle);
    void report(bool isLike, bool isButtonInteraction);
    void thresholdFeedback();
    // The stamp of the side the card is on shows (d - g) / (stampFactor * g), its opposite button
    // (d - g) / (-buttonFactor * g) + 1, g being that side's gap.
    void updateHints(double stampFactor, double buttonFactor);
    void demonstrate(bool right);
    void pulse(const std::shared_ptr<ui::Button>& button);

    const rx::PublishRelay<SwipeCardInteraction> interactionRelay_;
};

// The cards of the swipe screen: at most three of the list in a stack, the first in front; a card
// that reported is replaced by the next photo of the list.
class StackContainerView final : public BaseDisposableView {
public:
    struct DataSource {
        std::vector<std::shared_ptr<CleanAssetsPreviewModel>> dataSource;
        bool isNeedToUpdate = true;
    };
    StackContainerView();
    void setupView() override;
    // Cards placed before the container had its size take their levels once it has one.
    void layoutSubviews() override;
    std::string className() const override { return "StackContainerView"; }

    rx::AnyObserver<DataSource> dataSource() const { return dataSourceSubject.asObserver(); }
    const rx::ReplaySubject<DataSource> dataSourceSubject{1};
    const rx::PublishRelay<SwipeCardInteraction> cardViewInteractionSubject;
    // Once each time the last card leaves while no photo is left.
    const rx::PublishSubject<rx::Unit> emptyStateSubject;
    static constexpr int cardsToBeVisible = 3;
    static constexpr double horizontalInset = 10;
    static constexpr double verticalInset = 10;
    // The front card, if any.
    std::shared_ptr<SwipeCardView> frontCard() const;

private:
    void reloadCards();
    void removeSwipedCard(const std::shared_ptr<SwipeCardView>& card);
    std::shared_ptr<SwipeCardView> makeCard(size_t index);
    foundation::CGRect frameAt(int level) const;

    std::vector<std::shared_ptr<CleanAssetsPreviewModel>> cardModels_;
    int64_t totalCardsToShowCount_ = 0;
    int64_t remainingCardsCount_ = 0;
    foundation::CGSize placedFor_;
};

}  // namespace vevizor
