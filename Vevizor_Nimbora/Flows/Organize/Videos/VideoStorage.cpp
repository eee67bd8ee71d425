/*
 * Reads the compression count from the user defaults on each call, keeping no copy.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoStorage.hpp"

#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

int64_t DefaultStorage::compressedCount() const { return defaults_->integerForKey("compressedCount"); }

}  // namespace vevizor
