/*
 * Backs each view model's error handling and the life of its signals. An exception pointer is
 * rethrown to recover its type and handed to the typed overload, which either asks for a logout,
 * writes a debug line, or ends in reportAndShow(). That last step sends the details to analytics
 * and a fixed, localized sheet to alertSubject, so the user does not see the raw error text. The
 * two differ on purpose: errorTypeDescription() feeds the analytics event only.
 */
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Vevizor_Nimbora/API/CustomError.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/DefaultErrorAlertEvent.hpp"

namespace vevizor {

namespace {

// What analytics get as the error's type: the case of the app's own errors, else the platform's
// description of the error.
std::string errorTypeDescription(const foundation::Error& error) {
    // The pointer form of the cast gives null for other errors instead of throwing, so they fall
    // through to the platform description below.
    if (const auto* custom = dynamic_cast<const CustomError*>(&error)) {
        using Kind = CustomError::Kind;
        switch (custom->kind()) {
        case Kind::customError: return "customError(\"" + custom->message() + "\")";
        case Kind::offlineError: return "offlineError";
        case Kind::serverError: return "serverError";
        case Kind::tokenExpired: return "tokenExpired";
        case Kind::unknownError: return "unknownError";
        case Kind::unexpexted: return "unexpexted";
        case Kind::notFound: return "notFound";
        case Kind::emailTooLong: return "emailTooLong";
        case Kind::invalidEmail: return "invalidEmail";
        case Kind::forbidden: return "forbidden";
        case Kind::unauthorized: return "unauthorized";
        }
    }
    // Domain "Net", code 7 and description "Lost" give: Error Domain=Net Code=7 "Lost".
    return "Error Domain=" + error.domain() + " Code=" + std::to_string(error.code()) + " \"" +
           error.localizedDescription() + "\"";
}

}  // namespace

BaseViewModel::BaseViewModel() {
    // A controller that binds before the first value sees nothing until the view model sends one.
    loading_ = loader.asObservable().asDriver(false);
}

BaseViewModel::~BaseViewModel() { foundation::debugPrint("☠️ " + description() + " deinit ☠️"); }

void BaseViewModel::configurateAlert(const std::exception_ptr& error, const std::string& screenName) {
    try {
        // Rethrowing a null pointer is undefined, so null skips this and is reported as an unknown
        // error.
        if (error) std::rethrow_exception(error);
        reportAndShow(screenName, "unknown error", "unknown error");
    } catch (const foundation::Error& caught) {
        // This handler stands before std::exception, so an error that is both keeps its kind and
        // can still lead to a logout.
        configurateAlert(caught, screenName);
    } catch (const std::exception& caught) {
        reportAndShow(screenName, caught.what(), caught.what());
    } catch (...) {
        reportAndShow(screenName, "unknown error", "unknown error");
    }
}

void BaseViewModel::configurateAlert(const foundation::Error& error, const std::string& screenName) {
    const auto* custom = dynamic_cast<const CustomError*>(&error);
    if (!custom) {
        reportAndShow(screenName, errorTypeDescription(error), error.localizedDescription());
        return;
    }
    using Kind = CustomError::Kind;
    // There is no default case: a kind added to CustomError needs its own line here, or it passes
    // without a sheet or a log line.
    switch (custom->kind()) {
    // An expired token shows no sheet and sends no analytics event; whoever listens to
    // logoutObservable() acts on it.
    case Kind::tokenExpired: logoutSubject.onNext(rx::Unit{}); return;
    case Kind::notFound:
    case Kind::emailTooLong:
    case Kind::invalidEmail:
    case Kind::forbidden:
    case Kind::unauthorized:
        foundation::debugPrint("Catched Unknown Error type in configurateAlert: " + custom->message());
        return;
    case Kind::customError:
    case Kind::offlineError:
    case Kind::serverError:
    case Kind::unknownError:
    case Kind::unexpexted: reportAndShow(screenName, errorTypeDescription(error), custom->message()); return;
    }
}

void BaseViewModel::reportAndShow(const std::string& screenName, const std::string& errorType,
                                  const std::string& errorTitle) {
    logAnalyticsEvent(DefaultErrorAlertEvent::view(screenName, errorType, errorTitle));
    Alert alert;
    alert.title = ui::AttributedString(L10n::Error::title());
    alert.message = ui::AttributedString(L10n::Error::somethingWentWrong());
    alert.actions = {Action::ok()};
    alert.type = AlertType::bottom;
    // The subject does not replay, so an alert sent before bindAlert() has subscribed is lost.
    alertSubject.onNext(alert);
}

}  // namespace vevizor
