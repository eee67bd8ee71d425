#pragma once

#include <cstdint>
#include <string>

#include "Platform/Foundation/Date.hpp"

namespace vevizor {

class CleanAssetsScreenType;
enum class CleanAssetsSectionItem;

// The texts of the classic cleaning grids.
namespace cleanAssetsTexts {
std::string title(const CleanAssetsScreenType& screenType);
std::string selectAll();
std::string deselectAll();
// "3 Similar": a group's count.
std::string groupCount(int64_t count);
// "%d Photos (%@)" for the photo kinds, "%@ Items (%@)" for videos.
std::string totalSizeAndCount(const CleanAssetsScreenType& screenType, int64_t count, int64_t bytes);
// "Mar, 1-Mar, 9". Main thread: it uses the shared formatter.
std::string dateRange(foundation::Date from, foundation::Date to);
// What a tile is read as: its kind and when it was taken ("Live Photo, Sep 3, 2023 at 10:31 AM"),
// in the device's locale and time zone.
std::string tileAccessibilityLabel(CleanAssetsSectionItem kind, foundation::Date taken);
// Whether the current locale's language is written right to left ("ar" or "he").
bool isRightToLeft();
}  // namespace cleanAssetsTexts

// Byte counts as the cleaning screens show them: KB, MB or GB, file style, full precision ("Zero KB"
// for none, where the device screens write "0 GB").
std::string cleanAssetsSizeText(int64_t bytes);

}  // namespace vevizor
