#pragma once

#include <memory>

#include "Platform/UI/Switch.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

// A wait pop-up: a 100-point dark rounded tile with a large spinner, centred in whatever area the
// presenter gives it. The spinner stops when the view leaves its superview.
class LoaderBlurView : public BaseDisposableView {
public:
    static std::shared_ptr<LoaderBlurView> make() { return makeView<LoaderBlurView>(); }
    LoaderBlurView();

    const std::shared_ptr<ui::ActivityIndicatorView> loader;
    const std::shared_ptr<ui::View> background = ui::View::make();

    void setupView() override;
    std::string className() const override { return "LoaderBlurView"; }

protected:
    void didMoveToSuperview() override;
};

}  // namespace vevizor
