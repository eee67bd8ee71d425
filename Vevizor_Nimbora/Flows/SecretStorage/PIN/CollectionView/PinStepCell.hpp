#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/TextField.hpp"
#include "Platform/UI/TextInput.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinViewModel.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace vevizor {

class HorizontalStack;

// Four dots that fill as digits are typed; the digits themselves are never shown.
class PinView final : public BaseDisposableView, public ui::TextInput {
public:
    explicit PinView(int length);
    void setupView() override;
    std::string className() const override { return "PinView"; }

    bool canBecomeFirstResponder() const override { return true; }
    // The keyboard comes up with the entry and goes with it, as for any text input.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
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

// One page of the PIN screen: heading, error line, the dots and, when creating, the hint, which
// stays above the keyboard.
class PinStepCell final : public BaseCollectionCell {
public:
    explicit PinStepCell(const foundation::CGRect& frame = foundation::CGRect());
    void setupView() override;
    std::string className() const override { return "PinStepCell"; }

    // Shows `step`, empty, and calls `accepted` for each entry it accepts. Ends the previous
    // configuration's bindings, so an entry is reported once however often the page is configured.
    void configure(const std::shared_ptr<PinStepCellViewModel>& step, std::function<void()> accepted);
    // Shows `text` on the error line; each event brings its own text.
    void showError(const std::string& text);

    const std::shared_ptr<PinView> pinView;
    const std::shared_ptr<BoldLabel> titleLabel;
    const std::shared_ptr<MediumLabel> errorLabel;
    const std::shared_ptr<MediumLabel> hintLabel;

private:
    // The hint's bottom: the page's bottom plus 16 - h for a keyboard h high.
    void followKeyboard(double height);
    rx::DisposeBag stepBag_;
    // For the page's whole life: a reuse replaces the cell's own bag.
    rx::DisposeBag keyboardBag_;
    std::shared_ptr<ui::LayoutConstraint> hintBottom_;
};

}  // namespace vevizor
