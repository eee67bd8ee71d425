/*
 * Stores the counter in the user defaults; getter and setter must share one key, or a stored count
 * is no longer found.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactsModal.hpp"

#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

int64_t DefaultStorage::mergeContactsModalCount() const { return defaults_->integerForKey("mergeContactsModalCount"); }
void DefaultStorage::setMergeContactsModalCount(int64_t count) {
    defaults_->set(foundation::Value(count), "mergeContactsModalCount");
}

}  // namespace vevizor
