#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Email/EmailVevizorStorage.hpp"
#include "Vevizor_Nimbora/Services/Analytic/EmailVevizorAnalyticsPresentable.hpp"

namespace vevizor {

class AnalyticsServiceProtocol;

// What both unsubscribe sheets share: the two choices read once from the storage, the check boxes'
// inputs (each sheet's `Input` holds these same two), and storing the choices as they stand.
class EmailUnsubscribeSheetViewModel : public BaseViewModel, public virtual EmailUnsubscribeChoicesAnalyticsPresentable {
public:
    EmailUnsubscribeSheetViewModel(std::shared_ptr<EmailVevizorStorage> storage,
                                   std::shared_ptr<AnalyticsServiceProtocol> analytics);

    // The choices as they stand on the sheet.
    const EmailUnsubscribeSettings& settings() const { return settings_; }

    rx::Observable<bool> isMoveEmailsToTrashSelected() const override { return moveToTrashSelected_; }
    rx::Observable<bool> isDoNotAskForConfirmationAgainSelected() const override { return doNotAskSelected_; }

protected:
    // Follows the check boxes, and stores the choices at every element of `confirmingTaps`. Call it
    // before anything else subscribes to those taps, so the choices are stored first.
    template <class Self, class T>
    void bindChoices(const rx::Observable<T>& confirmingTaps);
    // The choices at every element of `taps`.
    template <class T>
    rx::Observable<EmailUnsubscribeChoices> settingsAt(const rx::Observable<T>& taps) const;

    const std::shared_ptr<EmailVevizorStorage> storage_;
    const std::shared_ptr<AnalyticsServiceProtocol> analytics_;
    EmailUnsubscribeSettings settings_;
    const ReplayingInput<bool> moveToTrashSelected_;
    const ReplayingInput<bool> doNotAskSelected_;
};

template <class Self, class T>
void EmailUnsubscribeSheetViewModel::bindChoices(const rx::Observable<T>& confirmingTaps) {
    std::weak_ptr<Self> weak = weakAs<Self>();
    confirmingTaps
        .subscribe([weak](const T&) {
            if (auto self = weak.lock()) saveEmailUnsubscribeSettings(self->settings_, *self->storage_, *self->analytics_);
        })
        .disposed(disposeBag);
    moveToTrashSelected_.subscribe([weak](bool value) {
        if (auto self = weak.lock()) self->settings_.moveMessagesToTrash = value;
    }).disposed(disposeBag);
    doNotAskSelected_.subscribe([weak](bool value) {
        if (auto self = weak.lock()) self->settings_.dontAskConfirmationAgain = value;
    }).disposed(disposeBag);
}

template <class T>
rx::Observable<EmailUnsubscribeChoices> EmailUnsubscribeSheetViewModel::settingsAt(const rx::Observable<T>& taps) const {
    std::weak_ptr<const EmailUnsubscribeSheetViewModel> weak =
        std::static_pointer_cast<const EmailUnsubscribeSheetViewModel>(shared_from_this());
    return taps.compactMap([weak](const T&) -> std::optional<EmailUnsubscribeChoices> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        return EmailUnsubscribeChoices{self->settings_.moveMessagesToTrash, self->settings_.dontAskConfirmationAgain};
    });
}

}  // namespace vevizor
