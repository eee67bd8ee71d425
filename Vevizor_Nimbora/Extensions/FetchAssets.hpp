#pragma once

#include <string>
#include <vector>

#include "Platform/Photos/Asset.hpp"

namespace vevizor {

// The library's assets with these local identifiers, in the fetch result's order; identifiers that
// match nothing are simply absent.
std::vector<photos::AssetPtr> fetchAssets(const std::vector<std::string>& localIdentifiers);

}  // namespace vevizor
