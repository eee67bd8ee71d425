/*
 * Turns one stream of Cancel and Unsubscribe taps into the sheet's answer, the storing of the
 * choices and the streams of cancelled and confirmed requests. Storing and confirmedSettings share
 * unsubscribeTaps, so a Cancel neither stores the choices nor reports them.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeConfirmation/EmailUnsubscribeConfirmationViewModel.hpp"

#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsServiceProtocol.hpp"

namespace vevizor {

std::shared_ptr<EmailUnsubscribeConfirmationViewModel> EmailUnsubscribeConfirmationViewModel::make(
    const std::string& email, std::shared_ptr<EmailVevizorStorage> storage,
    std::shared_ptr<AnalyticsServiceProtocol> analytics) {
    // Binding is a separate step after construction, so a model made by the constructor alone
    // would answer without storing anything.
    auto model = std::make_shared<EmailUnsubscribeConfirmationViewModel>(email, std::move(storage), std::move(analytics));
    model->bind();
    return model;
}

EmailUnsubscribeConfirmationViewModel::EmailUnsubscribeConfirmationViewModel(
    const std::string& email, std::shared_ptr<EmailVevizorStorage> storage,
    std::shared_ptr<AnalyticsServiceProtocol> analytics)
    : EmailUnsubscribeSheetViewModel(std::move(storage), std::move(analytics)),
      input_{.tap = {},
             .isMoveEmailsToTrashSelected = moveToTrashSelected_,
             .isDoNotAskForConfirmationAgainSeelected = doNotAskSelected_} {
    // The title is fixed for this address and sent to a subscriber once. Each tap gives one
    // answer: Unsubscribe gives true and Cancel gives false, so a reader of confirmed hears of
    // both.
    output_ = Output{
        .title = rx::Observable<std::string>::just(L10n::wouldYouLikeToStopGettingEmailsFrom(email)),
        .isMoveEmailsToTrashInitiallySelected = settings_.moveMessagesToTrash,
        .isDoNotAskForConfirmationAgainInitiallySelected = settings_.dontAskConfirmationAgain,
        .confirmed = input_.tap.map([](const Tap& tap) { return tap == Tap::unsubscribe; }),
    };
}

rx::Observable<EmailUnsubscribeConfirmationViewModel::Tap> EmailUnsubscribeConfirmationViewModel::unsubscribeTaps() const {
    return input_.tap.filter([](const Tap& tap) { return tap == Tap::unsubscribe; });
}

// Bound before anyone reads `confirmed`, so the choices are stored before the answer is out.
void EmailUnsubscribeConfirmationViewModel::bind() { bindChoices<EmailUnsubscribeConfirmationViewModel>(unsubscribeTaps()); }

// The Tap value is dropped after the filter, as only the fact of a Cancel is left to tell.
rx::Observable<rx::Unit> EmailUnsubscribeConfirmationViewModel::cancelTaps() const {
    return input_.tap.filter([](const Tap& tap) { return tap == Tap::cancel; }).map([](const Tap&) { return rx::Unit{}; });
}

// Changes to the rows followed by Cancel send nothing here; the choices go out on an Unsubscribe
// tap.
rx::Observable<EmailUnsubscribeChoices> EmailUnsubscribeConfirmationViewModel::confirmedSettings() const {
    return settingsAt(unsubscribeTaps());
}

}  // namespace vevizor
