/*
 * Picks the key for a value set aside by probing numbered names until one is free or already holds
 * that value.
 */
#include "Vevizor_Nimbora/Services/KeptAside.hpp"

#include "Platform/Foundation/UserDefaults.hpp"

namespace vevizor {

std::string keepAside(foundation::UserDefaults& defaults, const std::string& key, const foundation::Value& value) {
    std::string kept = key;
    // With different values under key and key.2, the loop stops at key.3.
    for (int n = 2; defaults.objectForKey(kept) && !defaults.storedValueEquals(kept, value); ++n)
        kept = key + "." + std::to_string(n);
    defaults.set(value, kept);
    return kept;
}

}  // namespace vevizor
