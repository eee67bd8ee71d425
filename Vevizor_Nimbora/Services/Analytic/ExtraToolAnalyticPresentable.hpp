#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The extra-tools screen's moments: its showings, and the event of every tile opened (the vault's
// tile logs its own event before the PIN, so it brings none here).
class ExtraToolAnalyticPresentable : public virtual AnalyticPresentable {
public:
    virtual rx::Observable<std::shared_ptr<const AnalyticsEvent>> openToolEvents() const = 0;
};

}  // namespace vevizor
