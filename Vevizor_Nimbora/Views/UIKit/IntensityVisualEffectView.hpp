#pragma once

#include <memory>

#include "Platform/UI/PropertyAnimator.hpp"
#include "Platform/UI/VisualEffectView.hpp"

namespace vevizor {

// A blur shown at a fixed fraction of its full strength: a paused animator holds the effect there.
class IntensityVisualEffectView : public ui::VisualEffectView {
public:
    IntensityVisualEffectView(ui::BlurEffect effect, double intensity);
    // The paused animator is stopped and finished here, as a paused one must not just be dropped.
    ~IntensityVisualEffectView() override;

    std::shared_ptr<ui::PropertyAnimator> animator;
    std::string className() const override { return "IntensityVisualEffectView"; }

private:
    struct Slot {
        ui::VisualEffectView* view = nullptr;
    };
    const std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

}  // namespace vevizor
