#pragma once

#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace vevizor {

// A first-run tip: the screen dimmed, a bubble with a text and "Got It" at `inset` from the bottom
// (`upper`, the bubble above its target) or from the top (`under`); any tap reports.
class SwipeTipHolderView final : public BaseDisposableView {
public:
    enum class State { upper, under };
    struct Props {
        State state = State::upper;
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
    const std::shared_ptr<ui::View> bubble;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Button> gotItButton;
};

// Shows a tip over `host` the way every swipe screen does: faded in, bobbing, logged with its
// analytics type; on a tap it fades out and goes, and the tap is passed on.
rx::Observable<rx::Unit> showSwipeTip(const std::shared_ptr<ui::View>& host, SwipeTipHolderView::Props props,
                                      const std::string& analyticsType,
                                      const std::shared_ptr<ui::View>& keptInFront);

}  // namespace vevizor
