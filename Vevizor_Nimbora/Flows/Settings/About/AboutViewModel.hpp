#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsEvent.hpp"

namespace vevizor {

// The about page's title; its back and link inputs are there for a screen that sends them.
class AboutViewModel final : public BaseViewModel {
public:
    struct Input {
        ViewModelInput<rx::Unit> onBackTap;
        ViewModelInput<HyperLink> onPolicyTap;
    };
    struct Output {
        rx::Observable<rx::Unit> backObservable;
        rx::Observable<HyperLink> policyTapObservbale;
    };

    AboutViewModel();
    Input input;
    Output output;
};

}  // namespace vevizor
