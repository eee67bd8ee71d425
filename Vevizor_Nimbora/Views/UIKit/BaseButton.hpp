#pragma once

#include "Platform/Rx/Disposable.hpp"
#include "Platform/UI/Button.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"

namespace vevizor {

// The base of the app's buttons: a dispose bag for life, a set-up hook (bold system 17 here), and
// the press effect that subclasses register for touch-down and touch-up. Build with makeView<T>(...).
class BaseButton : public ui::Button {
public:
    explicit BaseButton(const foundation::CGRect& frame = foundation::CGRect());

    rx::DisposeBag disposeBag;

    virtual void setupView();

    // Shrinks the button to 95 % (touch-down).
    void scaleDown();
    // Back to full size (touch-up, inside or outside).
    void scaleUp();
    // Registers both for the touches that start and end a press.
    void addPressEffect();

    std::string className() const override { return "BaseButton"; }
};

}  // namespace vevizor
