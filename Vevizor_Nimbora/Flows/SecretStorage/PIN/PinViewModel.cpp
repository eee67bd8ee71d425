/*
 * Drives one run of the PIN screen: the mode decides which pages are built, and completing the
 * last one decides what is stored. The stored PIN is read once at construction and becomes the
 * expected code of the confirming pages. Each index path from stepCompleted is paired with the
 * current pages, and completeStep then either scrolls on or writes the keychain, then the flag,
 * and closes. Pages are shared objects changed in place, so a code entered on one page can become
 * what the next one expects. A refused keychain write leaves the screen open and the flag
 * untouched.
 */
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinViewModel.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

// Construction and binding are separate because bind takes a weak pointer to the object, which
// exists only once a shared_ptr owns it.
std::shared_ptr<PinViewModel> PinViewModel::make(PINMode mode, PinStorage storage) {
    auto viewModel = std::make_shared<PinViewModel>(mode, std::move(storage));
    viewModel->bind();
    return viewModel;
}

namespace {

// The stored PIN, "" when none is stored, none when the keychain cannot give it now.
std::optional<std::string> readPin(const PinStorage& storage) {
    auto stored = storage.storedPin();
    if (stored.state == PinStorage::StoredPin::State::unreadable) return std::nullopt;
    return std::move(stored.value);
}

}  // namespace

// settedPin_ is read through storage_, since the parameter has been moved from by then; this
// relies on storage_ being declared before settedPin_.
PinViewModel::PinViewModel(PINMode mode, PinStorage storage)
    : mode_(mode), storage_(std::move(storage)), settedPin_(readPin(storage_)) {
    if (!settedPin_) foundation::debugPrint("The PIN could not be read from the keychain");
    output.dataSource = dataSourceSubject_;
    output.scroll = scrollSubject_;
    output.pinMode = rx::Observable<PINMode>::just(mode);
    output.isCloseButtonHidden = rx::Observable<bool>::just(mode == PINMode::set);
    output.isSkipButtonHidden = rx::Observable<bool>::just(mode != PINMode::set);
    // Skip and dismiss join only this output. They do not pass through closeSubject_, so
    // pinSavedObservable never sees them.
    output.close = rx::merge(input.tap.skip.map([](const rx::Unit&) { return Close::skip; }),
                             input.tap.close.map([](const rx::Unit&) { return Close::dismiss; }),
                             closeSubject_.asObservable());
    output.saveFailed = saveFailedSubject_;
}

PinSteps PinViewModel::stepList() const {
    using Mode = PinStepCellViewModel::Mode;
    auto step = [](std::string title, Mode mode, bool hintHidden) {
        return std::make_shared<PinStepCellViewModel>(std::move(title), std::move(mode), hintHidden);
    };
    // A page that confirms the stored PIN; one the keychain could not give reads it again at each entry.
    const auto storage = storage_;
    // After a set page the expected code given here is only a placeholder: completeStep replaces
    // the whole mode with the newly entered code, which also makes an unreadable page readable.
    auto stored = [&](std::string title, bool hintHidden) {
        auto page = step(std::move(title), settedPin_ ? Mode::confirm(*settedPin_) : Mode::unreadable(), hintHidden);
        if (!settedPin_) page->readStoredPin = [storage] { return readPin(storage); };
        return page;
    };
    switch (mode_) {
        case PINMode::standart: return {stored(L10n::SecretStorage::enterPin(), true)};
        case PINMode::set:
            return {step(L10n::SecretStorage::setPIN(), Mode::set(), false), stored(L10n::SecretStorage::confirmPIN(), false)};
        case PINMode::reset:
            return {stored(L10n::SecretStorage::enterOldPIN(), true), step(L10n::SecretStorage::setNewPIN(), Mode::set(), false),
                    stored(L10n::SecretStorage::confirmNewPIN(), false)};
        case PINMode::switchOff: return {stored(L10n::SecretStorage::enterPINToSwitchOFF(), true)};
    }
    // Reached only if mode_ holds a value outside the cases above; the screen then has no pages.
    return {};
}

void PinViewModel::bind() {
    // Replaces the empty list the subject starts with, so the first completed step already finds
    // the real pages.
    dataSourceSubject_.onNext(stepList());
    // The subscription lives in this object's own disposeBag, so a strong capture would keep the
    // object alive for good.
    std::weak_ptr<PinViewModel> weak = weakAs<PinViewModel>();
    auto dataSource = dataSourceSubject_;
    input.stepCompleted
        .withLatestFrom(dataSourceSubject_.asObservable(),
                        [](const foundation::IndexPath& path, const PinSteps& steps) { return std::make_pair(path, steps); })
        .subscribe([weak, dataSource](const std::pair<foundation::IndexPath, PinSteps>& step) {
            auto self = weak.lock();
            if (!self) return;
            dataSource.onNext(self->completeStep(step.first, step.second));
        })
        .disposed(disposeBag);
}

PinSteps PinViewModel::completeStep(const foundation::IndexPath& path, PinSteps steps) {
    using Kind = PinStepCellViewModel::Mode::Kind;
    // An index outside the list changes nothing. The size is cast to signed so that a negative
    // item is not turned into a huge unsigned number.
    if (path.item < 0 || path.item >= static_cast<int64_t>(steps.size())) return steps;
    auto current = steps[path.item];
    auto next = path.item + 1 < static_cast<int64_t>(steps.size()) ? steps[path.item + 1] : nullptr;
    const auto nextPath = foundation::IndexPath(path.item + 1, path.section);
    // In reset mode, entering 1234 on page 1 makes page 2 expect 1234, and the screen scrolls to
    // item 2.
    if (current->mode.kind == Kind::set && next && next->mode.kind == Kind::confirm) {
        next->mode = PinStepCellViewModel::Mode::confirm(current->confirmationPin);
        scrollSubject_.onNext(nextPath);
    } else if (current->mode.kind == Kind::confirm && next) {
        // This is the old PIN page of a reset. The entry is not compared here: a completed confirm
        // step is taken as already matched by the page.
        scrollSubject_.onNext(nextPath);
    } else if (current->mode.kind == Kind::confirm) {
        switch (mode_) {
            case PINMode::set:
            case PINMode::reset:
                // The flag follows the keychain: without a stored PIN there is no lock to open.
                if (!storage_.setPin(current->mode.expected)) {
                    foundation::debugPrint("The PIN could not be stored in the keychain");
                    saveFailedSubject_.onNext(L10n::SecretStorage::pinNotSaved());
                    return steps;
                }
                // Written after the keychain because pinSetObservable reads the keychain again at
                // each write of the flag; the other order would report the state before the
                // change.
                storage_.setIsPinSet(true);
                break;
            case PINMode::switchOff:
                // The PIN goes first: while it is in the keychain it guards the vault.
                if (!storage_.setPin(std::nullopt)) {
                    foundation::debugPrint("The PIN could not be removed from the keychain");
                    saveFailedSubject_.onNext(L10n::SecretStorage::pinNotRemoved());
                    return steps;
                }
                storage_.setIsPinSet(false);
                break;
            case PINMode::standart: break;
        }
        // Reached with nothing to store, or after the keychain accepted the change; a refusal has
        // returned above.
        closeSubject_.onNext(Close::pass);
    }
    return steps;
}

rx::Observable<rx::Unit> PinViewModel::pinSavedObservable() const {
    const auto mode = mode_;
    auto storage = storage_;
    // Repeated passes count once for each subscriber, and the PIN must be readable from the
    // keychain at that moment, or nothing is reported. Mode and storage are captured as copies, so
    // the stream does not need this object.
    return closeSubject_.distinctUntilChanged()
        .filter([mode](const Close& close) { return close == Close::pass && (mode == PINMode::set || mode == PINMode::reset); })
        .filter([storage](const Close&) { return storage.pin().has_value(); })
        .map([](const Close&) { return rx::Unit{}; });
}

}  // namespace vevizor
