/*
 * Declares the event for a shown error alert, which has one case, a constant name and three texts
 * supplied by the caller.
 */
#pragma once

#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class DefaultErrorAlertEventCase { view };

// The generic error alert, logged each time an error is turned into an alert.
class DefaultErrorAlertEvent final : public CaseEvent<DefaultErrorAlertEventCase> {
public:
    // All three arguments are strings, so the compiler cannot catch a swapped order: screen, then
    // error type, then error title.
    static DefaultErrorAlertEvent view(std::string screenTitle, std::string errorType, std::string errorTitle) {
        return {std::move(screenTitle), std::move(errorType), std::move(errorTitle)};
    }

    std::string name() const override { return "default_error_alert_modal_view"; }
    AnalyticsParameters parameters() const override;

private:
    DefaultErrorAlertEvent(std::string screenTitle, std::string errorType, std::string errorTitle)
        : CaseEvent(Case::view), screenTitle_(std::move(screenTitle)), errorType_(std::move(errorType)),
          errorTitle_(std::move(errorTitle)) {}
    std::string screenTitle_;
    std::string errorType_;
    std::string errorTitle_;
};

}  // namespace vevizor
