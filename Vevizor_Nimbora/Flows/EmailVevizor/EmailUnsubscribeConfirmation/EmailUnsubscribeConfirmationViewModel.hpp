#pragma once

#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeSheetViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/EmailVevizorAnalyticsPresentable.hpp"

namespace vevizor {

class AnalyticsServiceProtocol;

// The sheet that asks before unsubscribing from one sender, with the two choices preset from the
// stored ones. "Unsubscribe" stores the choices before it reports true; "Cancel" stores nothing.
class EmailUnsubscribeConfirmationViewModel final : public EmailUnsubscribeSheetViewModel,
                                                    public EmailUnsubscribeConfirmationAnalyticsPresentable {
public:
    enum class Tap { cancel, unsubscribe };
    struct Input {
        ViewModelInput<Tap> tap;
        ReplayingInput<bool> isMoveEmailsToTrashSelected;
        ReplayingInput<bool> isDoNotAskForConfirmationAgainSeelected;
    };
    struct Output {
        rx::Observable<std::string> title;
        bool isMoveEmailsToTrashInitiallySelected = false;
        bool isDoNotAskForConfirmationAgainInitiallySelected = false;
        // false for each cancel, true for each unsubscribe: the sheet is to be hidden either way.
        rx::Observable<bool> confirmed;
    };

    static std::shared_ptr<EmailUnsubscribeConfirmationViewModel> make(
        const std::string& email, std::shared_ptr<EmailVevizorStorage> storage,
        std::shared_ptr<AnalyticsServiceProtocol> analytics);
    EmailUnsubscribeConfirmationViewModel(const std::string& email, std::shared_ptr<EmailVevizorStorage> storage,
                                          std::shared_ptr<AnalyticsServiceProtocol> analytics);

    const Input& input() const { return input_; }
    const Output& output() const { return output_; }
    rx::Observable<rx::Unit> cancelTaps() const override;
    rx::Observable<EmailUnsubscribeChoices> confirmedSettings() const override;

private:
    void bind();

    rx::Observable<Tap> unsubscribeTaps() const;

    Input input_;
    Output output_;
};

}  // namespace vevizor
