/*
 * Supplies the empty-state titles of the older merge models: the base gives the one for numbers,
 * and the name and email kinds replace it with their own.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Older/MergeContactsViewModel.hpp"

#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

std::optional<std::string> MergeContactsViewModel::title() const { return L10n::Empty::Dublicates::Contacts::Numbers::Information::title(); }

std::optional<std::string> MergeNameContactsViewModel::title() const { return L10n::Empty::Dublicates::Contacts::Names::Information::title(); }

std::optional<std::string> MergeEmailContactsViewModel::title() const { return L10n::Empty::Dublicates::Contacts::Emails::Information::title(); }

}  // namespace vevizor
