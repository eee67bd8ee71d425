#pragma once

#include <memory>

#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace vevizor {

class BoldLabel;
class SystemLabel;

// "Hi there, enjoying Vevizor Nimbora?" with "Yes, rate now" and "Maybe later". The presenter maps
// the taps to `Tap` and decides what follows.
class EnjoyingVevizorNimboraView final : public BaseDisposableView {
public:
    enum class Tap { rateNow, maybeLater };

    static std::shared_ptr<EnjoyingVevizorNimboraView> make();
    EnjoyingVevizorNimboraView();

    const std::shared_ptr<ui::Button> rateNowButton;
    const std::shared_ptr<ui::Button> maybeLaterButton;
    const std::shared_ptr<BoldLabel> enjoyingVevizorNimboraLabel;
    const std::shared_ptr<SystemLabel> pleaseRateUsLabel;
    const std::shared_ptr<ui::ImageView> astronautImageView;

    void setupView() override;
    std::string className() const override { return "EnjoyingVevizorNimboraView"; }
};

}  // namespace vevizor
