#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/IndexPath.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinStorage.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/PinGate.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SecretStorageAnalyticPresentable.hpp"

namespace vevizor {

// One page of the PIN screen: what it asks and what it accepts.
class PinStepCellViewModel {
public:
    // `confirm` accepts only an entry equal to `expected`; `set` accepts every complete entry. A
    // confirmation of the stored PIN that the keychain could not give is not `readable`: an entry
    // there is checked against the PIN read again, and is never called wrong while it cannot be.
    struct Mode {
        enum class Kind { confirm, set };
        Kind kind = Kind::set;
        std::string expected;
        bool readable = true;
        static Mode confirm(std::string pin) { return {Kind::confirm, std::move(pin)}; }
        static Mode unreadable() { return {Kind::confirm, {}, false}; }
        static Mode set() { return {Kind::set, {}}; }
        bool operator==(const Mode&) const = default;
    };

    PinStepCellViewModel(std::string title, Mode mode, bool isHintLabelHidden)
        : title(std::move(title)), isHintLabelHidden(isHintLabelHidden), mode(std::move(mode)) {}

    const std::string title;
    const bool isHintLabelHidden;
    Mode mode;
    // The code entered on a `set` page.
    std::string confirmationPin;
    // For a page that is not `readable`: the stored PIN read again ("" when none is stored), none
    // while the keychain still cannot give it.
    std::function<std::optional<std::string>()> readStoredPin;
    rx::PublishSubject<rx::Unit> isPinConfirmedSubject;
};
using PinSteps = std::vector<std::shared_ptr<PinStepCellViewModel>>;

// The steps of one PIN screen and what completing them stores.
class PinViewModel final : public BaseViewModel, public PinViewModelAnalyticPresentable {
public:
    using Close = PinClose;
    struct Input {
        struct Tap {
            ViewModelInput<rx::Unit> skip;
            ViewModelInput<rx::Unit> close;
        } tap;
        ViewModelInput<foundation::IndexPath> stepCompleted;
    };
    struct Output {
        rx::Observable<PinSteps> dataSource;
        rx::Observable<foundation::IndexPath> scroll;
        rx::Observable<PINMode> pinMode;
        rx::Observable<bool> isCloseButtonHidden;
        rx::Observable<bool> isSkipButtonHidden;
        rx::Observable<Close> close;
        // The keychain refused the change (a new PIN not stored, the old one not removed): the screen
        // stays and says so.
        rx::Observable<std::string> saveFailed;
    };

    static std::shared_ptr<PinViewModel> make(PINMode mode, PinStorage storage = PinStorage::standard());
    PinViewModel(PINMode mode, PinStorage storage);  // use make

    Input input;
    Output output;

    PINMode pinMode() const override { return mode_; }
    rx::Observable<rx::Unit> pinSavedObservable() const override;

private:
    void bind();
    PinSteps completeStep(const foundation::IndexPath& path, PinSteps steps);
    PinSteps stepList() const;

    const PINMode mode_;
    PinStorage storage_;
    // None when the keychain could not give the PIN.
    std::optional<std::string> settedPin_;
    rx::BehaviorSubject<PinSteps> dataSourceSubject_{PinSteps{}};
    rx::PublishSubject<foundation::IndexPath> scrollSubject_;
    rx::PublishSubject<Close> closeSubject_;
    rx::PublishSubject<std::string> saveFailedSubject_;
};

}  // namespace vevizor
