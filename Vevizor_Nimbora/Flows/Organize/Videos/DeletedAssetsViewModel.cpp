#include "Vevizor_Nimbora/Flows/Organize/Videos/DeletedAssetsViewModel.hpp"

#include <cmath>
#include <cstdlib>

#include "Vevizor_Nimbora/Extensions/Model.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

std::optional<int64_t> DeletedAssetsViewModel::percentage(int64_t freedBytes, int64_t totalBytes, int64_t freeBytes) {
    const double used = std::fabs(static_cast<double>(totalBytes) - static_cast<double>(freeBytes));
    const double share = std::ceil(static_cast<double>(freedBytes) / used * 100);
    // Nothing used (neither figure readable) gives no finite share; the screen still shows.
    if (!std::isfinite(share)) return std::nullopt;
    return static_cast<int64_t>(share);
}

DeletedAssetsViewModel::DeletedAssetsViewModel(int64_t freedBytes) {
    sizeText = cleanAssetsSizeText(freedBytes);
    storageOptimizedText = L10n::DeletedAssets::yourStorageOptimized(sizeText);
    const auto share = percentage(freedBytes, UIDevice::totalDiskSpaceInBytes(), UIDevice::freeDiskSpaceInBytes());
    showsStorageShare = share.has_value();
    youCleanYourStorageText = L10n::DeletedAssets::youCleanStorage(share ? std::to_string(*share) : std::string("0"));
    captionText = L10n::DeletedVideo::emptyRecentlyDeleted(sizeText);
}

}  // namespace vevizor
