#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/TextField.hpp"
#include "Platform/UI/TextInput.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinViewModel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

class HorizontalStack;

// Four dots that fill as digits are typed; the digits themselves are never shown.
class PinView final : public BaseDisposableView, public ui::TextInput {
public:
    explicit PinView(int length);
    void setupView() override;
    std::string className() const override { return "PinView"; }

    bool canBecomeFirstResponder() const override { return true; }
    bool hasText() const override { return !pin_.empty(); }
    // Digits only, as the number pad gives them; anything else is refused.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    // Empties the entry without emitting.
    void reset();
    // How many dots are filled.
    size_t filled() const { return pin_.size(); }

    const int length;
    // The entry each time it reaches `length` characters.
    rx::PublishSubject<std::string> didEnterCodeSubject;

private:
    void pinDidChange();
    void updateDots();
    std::string pin_;
    std::shared_ptr<HorizontalStack> stackView_;
};

// One step of the PIN screen: heading, error line, the dots and, when creating, the hint.
class PinStepCell final : public BaseDisposableView {
public:
    PinStepCell();
    void setupView() override;
    std::string className() const override { return "PinStepCell"; }

    // Shows `step`, empty, and calls `accepted` for each entry it accepts. Ends the previous
    // configuration's bindings, so an entry is reported once however often the page is configured.
    void configure(const std::shared_ptr<PinStepCellViewModel>& step, std::function<void()> accepted);
    // Shows `text` on the error line; each event brings its own text.
    void showError(const std::string& text);

    const std::shared_ptr<PinView> pinView;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Label> errorLabel;
    const std::shared_ptr<ui::Label> hintLabel;

private:
    rx::DisposeBag stepBag_;
};

}  // namespace vevizor
