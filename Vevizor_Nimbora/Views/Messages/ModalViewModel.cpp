/*
 * Defines the constructor, which leaves all members to their initializers.
 */
#include "Vevizor_Nimbora/Views/Messages/ModalViewModel.hpp"

namespace vevizor {

ModalViewModel::ModalViewModel() = default;

}  // namespace vevizor
