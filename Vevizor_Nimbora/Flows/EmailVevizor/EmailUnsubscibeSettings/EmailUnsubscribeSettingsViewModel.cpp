/*
 * Builds the settings model in two steps: the constructor wires the input and output, then make
 * binds the storing of the choices to the Apply tap. The same tap drives both storing and
 * reporting, so the order of subscription matters.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscibeSettings/EmailUnsubscribeSettingsViewModel.hpp"

namespace vevizor {

std::shared_ptr<EmailUnsubscribeSettingsViewModel> EmailUnsubscribeSettingsViewModel::make(
    std::shared_ptr<EmailVevizorStorage> storage, std::shared_ptr<AnalyticsServiceProtocol> analytics) {
    auto model = std::make_shared<EmailUnsubscribeSettingsViewModel>(std::move(storage), std::move(analytics));
    // Bound before anyone reads `apply`, so the choices are stored before the sheet goes.
    model->bindChoices<EmailUnsubscribeSettingsViewModel>(model->input_.tap.asObservable());
    return model;
}

EmailUnsubscribeSettingsViewModel::EmailUnsubscribeSettingsViewModel(std::shared_ptr<EmailVevizorStorage> storage,
                                                                     std::shared_ptr<AnalyticsServiceProtocol> analytics)
    : EmailUnsubscribeSheetViewModel(std::move(storage), std::move(analytics)),
      input_{.tap = {}, .isMoveEmailsToTrashSelected = moveToTrashSelected_, .isDoNotAskForConfirmationSelected = doNotAskSelected_} {
    // The starting values are copied once as plain bools, so a later change to settings_ does not
    // move them; apply only says that a tap came, not what was chosen.
    output_ = Output{.isMoveEmailsToTrashInitiallySelected = settings_.moveMessagesToTrash,
                     .isDoNotAskForConfirmationInitiallySelected = settings_.dontAskConfirmationAgain,
                     .apply = input_.tap.map([](const Tap&) { return rx::Unit{}; })};
}

}  // namespace vevizor
