#pragma once

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsField.hpp"

namespace vevizor {

// The settings screen: its showings and every row selected, the PIN switch and log-out included.
class SettingsAnalyticPresentable : public virtual AnalyticPresentable {
public:
    virtual rx::Observable<SettingsField> showFieldDetail() const = 0;
};

}  // namespace vevizor
