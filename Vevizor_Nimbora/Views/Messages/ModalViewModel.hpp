/*
 * Passes save and cancel events from a modal's view to whoever runs the modal, with observers to
 * send into and observables to listen to.
 */
#pragma once

#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"

namespace vevizor {

// A save-or-cancel modal's view model; saving starts disabled.
class ModalViewModel : public BaseViewModel {
public:
    ModalViewModel();

    rx::AnyObserver<rx::Unit> onCancel() const { return cancelSubject_.asObserver(); }
    rx::AnyObserver<rx::Unit> onSave() const { return saveSubject_.asObserver(); }
    rx::Observable<rx::Unit> cancelObservable() const { return cancelSubject_; }
    rx::Observable<rx::Unit> saveObservable() const { return saveSubject_; }
    rx::Driver<bool> saveEnabled() const { return saveEnabled_; }

private:
    // Both subjects stay private, so callers get a sending or a receiving end; an event sent
    // before anyone subscribes is lost.
    const rx::PublishSubject<rx::Unit> saveSubject_;
    const rx::PublishSubject<rx::Unit> cancelSubject_;
    rx::Driver<bool> saveEnabled_ = rx::Driver<bool>::just(false);
};

}  // namespace vevizor
