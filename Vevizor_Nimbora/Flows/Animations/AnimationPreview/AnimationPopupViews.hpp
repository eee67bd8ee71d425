#pragma once

#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

// The card the preview raises when a video cannot come: a picture, two texts and OK. It reports OK;
// the preview hides it. The two pop-ups differ only in their texts.
class AnimationPopupView : public BaseDisposableView {
public:
    AnimationPopupView(std::string title, std::string description);
    void setupView() override;

    const rx::PublishSubject<rx::Unit> closeSubject;
    // The picture above the texts; decoration, hidden from accessibility.
    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<VerticalStack> titlesStackView;
    const std::shared_ptr<ui::Label> titleLabel, descriptionLabel;
    const std::shared_ptr<ui::Button> okButton;
};

// The device is offline.
class AnimationInternetConnectionView final : public AnimationPopupView {
public:
    AnimationInternetConnectionView();
    std::string className() const override { return "AnimationInternetConnectionView"; }
};

// The download failed otherwise.
class AnimationDownloadErrorView final : public AnimationPopupView {
public:
    AnimationDownloadErrorView();
    std::string className() const override { return "AnimationDownloadErrorView"; }
};

}  // namespace vevizor
