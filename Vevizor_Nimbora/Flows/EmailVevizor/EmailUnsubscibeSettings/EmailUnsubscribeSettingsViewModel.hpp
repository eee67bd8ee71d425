/*
 * Splits the settings sheet's model into an Input that the view writes to and an Output that it
 * reads. The two choices come from the shared sheet base, and this class adds the Apply tap, from
 * which both the report to the presenter and the applied settings are derived.
 */
#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeSheetViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"

namespace vevizor {

// The unsubscribe settings sheet: the two choices preset from the stored ones; "Apply" stores them
// (changed or not) and then reports, and the presenter hides the sheet.
class EmailUnsubscribeSettingsViewModel final : public EmailUnsubscribeSheetViewModel,
                                                public EmailUnsubscribeSettingsAnalyticsPresentable {
public:
    enum class Tap { apply };
    struct Input {
        ViewModelInput<Tap> tap;
        ReplayingInput<bool> isMoveEmailsToTrashSelected;
        ReplayingInput<bool> isDoNotAskForConfirmationSelected;
    };
    struct Output {
        // Plain values, not streams: the view reads them once, when it builds the rows.
        bool isMoveEmailsToTrashInitiallySelected = false;
        bool isDoNotAskForConfirmationInitiallySelected = false;
        rx::Observable<rx::Unit> apply;
    };

    // Use this instead of the constructor, which leaves the storing of the choices unbound.
    static std::shared_ptr<EmailUnsubscribeSettingsViewModel> make(std::shared_ptr<EmailVevizorStorage> storage,
                                                                   std::shared_ptr<AnalyticsServiceProtocol> analytics);
    EmailUnsubscribeSettingsViewModel(std::shared_ptr<EmailVevizorStorage> storage,
                                      std::shared_ptr<AnalyticsServiceProtocol> analytics);

    const Input& input() const { return input_; }
    const Output& output() const { return output_; }

    // Needs no filter before settingsAt, since apply is the only Tap there is.
    rx::Observable<EmailUnsubscribeChoices> appliedSettings() const override { return settingsAt(input_.tap.asObservable()); }

private:
    // Comes before output_, whose apply stream is derived from this tap.
    Input input_;
    Output output_;
};

}  // namespace vevizor
