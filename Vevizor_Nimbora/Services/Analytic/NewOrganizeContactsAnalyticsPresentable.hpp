#pragma once

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewOrganizeContactsEvent.hpp"

namespace vevizor {

// The manual-organising menu of the contacts flow: its showings, every row chosen and the back taps.
class NewOrganizeContactsAnalyticsPresentable : public virtual AnalyticPresentable {
public:
    virtual rx::Observable<NewOrganizeContactsOption> selectedOption() const = 0;
    virtual rx::Observable<rx::Unit> back() const = 0;
};

// The duplicates menu: its showings, the kind of duplicates chosen and the back taps.
class DuplicateContactsAnalyticsPresentable : public virtual AnalyticPresentable {
public:
    virtual rx::Observable<DuplicateContactsOption> selectedOption() const = 0;
    virtual rx::Observable<rx::Unit> back() const = 0;
};

}  // namespace vevizor
