#pragma once

#include <memory>

#include "Platform/UI/AnimationView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

// A wait pop-up: the app's looping "loader" animation at its own size, centred. A missing file
// leaves the animation view empty.
class LoaderView : public BaseDisposableView {
public:
    static std::shared_ptr<LoaderView> make() { return makeView<LoaderView>(); }
    void setupView() override;

    const std::shared_ptr<ui::AnimationView>& animationView() const { return animationView_; }
    std::string className() const override { return "LoaderView"; }

private:
    std::shared_ptr<ui::AnimationView> animationView_;
};

}  // namespace vevizor
