/*
 * Builds a text button that takes its title from a link and keeps that link.
 */
#include "Vevizor_Nimbora/Views/Policy/PolicyButton.hpp"

#include "Vevizor_Nimbora/Views/Policy/PolicyConfigurator.hpp"

namespace vevizor {

PolicyButton::PolicyButton(HyperLink hyperLink, ui::Color titleColor)
    : TitleButton(vevizor::title(hyperLink), std::move(titleColor)), hyperLink(hyperLink) {}

}  // namespace vevizor
