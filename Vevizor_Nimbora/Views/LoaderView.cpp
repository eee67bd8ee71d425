/*
 * Creates, starts and centres the looping animation when setupView() runs; until then
 * animationView() returns a null pointer.
 */
#include "Vevizor_Nimbora/Views/LoaderView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"

namespace vevizor {

void LoaderView::setupView() {
    animationView_ = ui::AnimationView::named("loader");
    animationView_->loopMode = ui::LoopMode::loop();
    animationView_->play();
    addSubview(animationView_);
    ui::layout(animationView_).make([](ui::ConstraintMaker& make) { make.center.equalToSuperview(); });
}

}  // namespace vevizor
