/*
 * Resolves local identifiers through the shared photo library in one fetch and returns the assets
 * as a vector.
 */
#include "Vevizor_Nimbora/Extensions/FetchAssets.hpp"

#include "Platform/Photos/FetchResult.hpp"
#include "Platform/Photos/Library.hpp"

namespace vevizor {

std::vector<photos::AssetPtr> fetchAssets(const std::vector<std::string>& localIdentifiers) {
    return photos::Library::shared()->fetchAssets(localIdentifiers)->objects();
}

}  // namespace vevizor
