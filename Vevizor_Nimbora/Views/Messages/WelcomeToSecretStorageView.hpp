#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Button.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

class AccentButton;

// The card that greets the first opening of the vault and offers a PIN.
class WelcomeToSecretStorageView final : public BaseDisposableView {
public:
    WelcomeToSecretStorageView();
    void setupView() override;
    std::string className() const override { return "WelcomeToSecretStorageView"; }

    rx::PublishSubject<rx::Unit> createPinTapSubject;
    rx::PublishSubject<rx::Unit> laterTapSubject;
    const std::shared_ptr<AccentButton> createPinButton;
    const std::shared_ptr<ui::Button> laterButton;
};

}  // namespace vevizor
