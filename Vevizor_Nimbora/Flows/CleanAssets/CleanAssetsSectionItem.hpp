#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vevizor {

// The kind of a cleaning-grid row; the grid picks the cell by it.
enum class CleanAssetsSectionItem {
    description,
    videoDescription,
    screenshots,
    sectionDescription,
    similar,
    livePhotos,
    videos,
    allKindOfImages,
};

std::string rawValue(CleanAssetsSectionItem item);
// None for any text that is not one of the raw values.
std::optional<CleanAssetsSectionItem> cleanAssetsSectionItem(std::string_view rawValue);

}  // namespace vevizor
