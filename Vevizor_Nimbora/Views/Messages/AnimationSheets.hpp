#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Button.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class AnimationView;
}

namespace vevizor {

class AccentButton;

// The charging animations' one-time introduction. It reports its button; whoever shows it hides it.
class WelcomeToAnimationsView final : public BaseDisposableView {
public:
    WelcomeToAnimationsView();
    void setupView() override;
    std::string className() const override { return "WelcomeToAnimationsView"; }

    const rx::PublishSubject<rx::Unit> okButtonSubject;
    const std::shared_ptr<AccentButton> okButton;
};

// Shown once an animation is saved: sends the user to the shortcuts app to finish the automation.
class OpenShortcutsAppView final : public BaseDisposableView {
public:
    OpenShortcutsAppView();
    void setupView() override;
    std::string className() const override { return "OpenShortcutsAppView"; }

    const rx::PublishSubject<rx::Unit> openShortcutsTapSubject;
    const rx::PublishSubject<rx::Unit> closeTapSubject;
    const std::shared_ptr<AccentButton> openButton;
    const std::shared_ptr<ui::Button> closeButton;
    std::shared_ptr<ui::AnimationView> animationView;
};

}  // namespace vevizor
