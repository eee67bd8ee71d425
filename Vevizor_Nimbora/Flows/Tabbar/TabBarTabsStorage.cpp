/*
 * Reads and writes the whole map of tapped tabs under one key, so a caller adding a title must
 * start from the current map.
 */
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarTabsStorage.hpp"

#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/EncodedUserDefaults.hpp"

namespace vevizor {

std::map<std::string, bool> DefaultStorage::wasTabTapped() const {
    return decodedTabFlags(*defaults_, "wasTabTapped").value_or(std::map<std::string, bool>{});
}

void DefaultStorage::setWasTabTapped(const std::map<std::string, bool>& tapped) {
    setEncodedValue(*defaults_, tapped, "wasTabTapped");
}

}  // namespace vevizor
