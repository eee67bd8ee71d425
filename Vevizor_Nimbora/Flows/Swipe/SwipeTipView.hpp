#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
class StackView;
}  // namespace ui

namespace vevizor {

class TriangleView;

// A tip's bubble: the bulb and the text over "Got It", with a pointer at what it explains, below the
// bubble near its leading edge (`upper`: the bubble stands above its target) or above it near its
// trailing edge (`under`). A tap anywhere on it or on its button reports.
class SwipeTipView final : public BaseDisposableView {
public:
    enum class State { upper, under };
    // The pointer's size and its distance from the bubble's edge.
    static constexpr double pointerWidth = 20;
    static constexpr double pointerHeight = 12;
    static constexpr double pointerInset = 24;

    SwipeTipView(State state, const std::string& titleText);
    void setupView() override;
    std::string className() const override { return "SwipeTipView"; }

    const std::shared_ptr<ui::View> holderView;
    const std::shared_ptr<ui::StackView> contentStackView;
    const std::shared_ptr<ui::StackView> titleStackView;
    const std::shared_ptr<ui::ImageView> iconView;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Button> gotItButton;
    const rx::PublishSubject<rx::Unit> tapSubject;
    const State state;
    // Made by the set-up, pointing at the target.
    std::shared_ptr<TriangleView> pointer;
};

// A first-run tip over a whole screen: the screen dimmed and the bubble `inset` from the bottom
// (`upper`) or from the top (`under`), bobbing while it shows; any tap reports.
class SwipeTipHolderView final : public BaseDisposableView {
public:
    struct Props {
        SwipeTipView::State state = SwipeTipView::State::upper;
        double inset = 0;
        std::string titleText;
    };
    explicit SwipeTipHolderView(Props props);
    void setupView() override;
    std::string className() const override { return "SwipeTipHolderView"; }
    // The bubble moves 2 points down and back, 0.7 s each way, while it is on screen.
    void startBobbingAnimation();

    const Props props;
    const rx::PublishSubject<rx::Unit> tapSubject;
    const std::shared_ptr<ui::View> dimView;
    const std::shared_ptr<SwipeTipView> swipeTipView;
};

// Shows a tip over `host` the way every swipe screen does: faded in, bobbing, logged with its
// analytics type, with `keptInFront` (when given) above the dim; on a tap it fades out and goes,
// `whenGone` runs once it has gone, and the tap is passed on.
rx::Observable<rx::Unit> showSwipeTip(const std::shared_ptr<ui::View>& host, SwipeTipHolderView::Props props,
                                      const std::string& analyticsType, const std::shared_ptr<ui::View>& keptInFront,
                                      std::function<void()> whenGone = {});

}  // namespace vevizor
