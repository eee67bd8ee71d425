/*
 * Declares two overlays made of the same parts, a picture and a label on a blurred card, which
 * differ in where the text comes from and in their label and blur types.
 */
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/VisualEffectView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/IntensityVisualEffectView.hpp"

namespace vevizor {

// The short-lived frosted "Done" overlay.
class DoneBlurView : public BaseDisposableView {
public:
    // The default empty frame is enough, because the card is sized and centred by constraints, not
    // by the frame.
    explicit DoneBlurView(const foundation::CGRect& frame = foundation::CGRect());
    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<MediumLabel> titleLabel;
    // This blur also takes an intensity, set to 0.3; the other overlay uses the plain effect view.
    const std::shared_ptr<IntensityVisualEffectView> blurView;
    void setupView() override;
    std::string className() const override { return "DoneBlurView"; }
};

// The same overlay with the caller's text, which is never shrunk.
class MessageBlurView : public BaseDisposableView {
public:
    explicit MessageBlurView(const std::string& text);
    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<SystemLabel> titleLabel;
    const std::shared_ptr<ui::VisualEffectView> blurView;
    void setupView() override;
    std::string className() const override { return "MessageBlurView"; }
};

}  // namespace vevizor
