#pragma once

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/EmailVevizorEvent.hpp"

namespace vevizor {

// The two choices of the unsubscribe sheets, as they stand when the user confirms.
struct EmailUnsubscribeChoices {
    bool moveMessagesToTrash = false;
    bool dontAskConfirmationAgain = false;
    bool operator==(const EmailUnsubscribeChoices&) const = default;
};

// The e-mail vevizor screen: its showings with the signed-in flag, the screen's own taps, every
// unsubscribe request from a row, and the Google sign-in's presentation and outcome.
class EmailVevizorAnalyticsPresentable : public virtual AnalyticPresentable {
public:
    // The screen's taps the analytics tell apart; row requests come through `cellUnsubscribeTaps`.
    enum class Tap { googleSignIn, settings, policy, fakeSenders };

    // The signed-in flag, then every change.
    virtual rx::Observable<bool> isUserAuthorized() const = 0;
    virtual rx::Observable<Tap> taps() const = 0;
    virtual rx::Observable<rx::Unit> cellUnsubscribeTaps() const = 0;
    // true: access granted; false: the sign-in failed or was refused.
    virtual rx::Observable<bool> signInResults() const = 0;
    // A sign-in is about to be presented.
    virtual rx::Observable<rx::Unit> signInModalViews() const = 0;
};

// One sender row of the e-mail vevizor: its taps and its state changes. A row has no showing of its own.
class EmailVevizorCellAnalyticsPresentable {
public:
    enum class Tap { keep, undo, tryAgain };
    enum class UnsubscribeState { identity, unsubscribing, unsubscribed, kept, undo, failed };

    virtual ~EmailVevizorCellAnalyticsPresentable() = default;
    virtual rx::Observable<Tap> taps() const = 0;
    virtual rx::Observable<UnsubscribeState> unsubscribeStates() const = 0;
};

// The check boxes both unsubscribe sheets share: every value sent into each, whatever it is.
class EmailUnsubscribeChoicesAnalyticsPresentable : public virtual AnalyticPresentable {
public:
    virtual rx::Observable<bool> isMoveEmailsToTrashSelected() const = 0;
    virtual rx::Observable<bool> isDoNotAskForConfirmationAgainSelected() const = 0;
};

// The sheet that confirms one unsubscribe: its cancel taps and the choices of each confirmation.
class EmailUnsubscribeConfirmationAnalyticsPresentable : public virtual EmailUnsubscribeChoicesAnalyticsPresentable {
public:
    virtual rx::Observable<rx::Unit> cancelTaps() const = 0;
    virtual rx::Observable<EmailUnsubscribeChoices> confirmedSettings() const = 0;
};

// The unsubscribe settings sheet: the choices of each apply.
class EmailUnsubscribeSettingsAnalyticsPresentable : public virtual EmailUnsubscribeChoicesAnalyticsPresentable {
public:
    virtual rx::Observable<EmailUnsubscribeChoices> appliedSettings() const = 0;
};

}  // namespace vevizor
