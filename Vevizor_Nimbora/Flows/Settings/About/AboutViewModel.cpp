/*
 * Passes the two inputs straight through as the outputs and sets the title.
 */
#include "Vevizor_Nimbora/Flows/Settings/About/AboutViewModel.hpp"

#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

AboutViewModel::AboutViewModel() {
    output = {input.onBackTap, input.onPolicyTap};
    setViewTitle(L10n::About::Screen::title());
}

}  // namespace vevizor
