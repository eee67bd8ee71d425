#pragma once

#include <cstdint>
#include <string>

#include "Platform/Foundation/Date.hpp"

namespace vevizor {

class CleanAssetsScreenType;

// The texts of the classic cleaning grids.
namespace cleanAssetsTexts {
std::string title(const CleanAssetsScreenType& screenType);
std::string selectAll();
std::string deselectAll();
// "3 Similar": a group's count.
std::string groupCount(int64_t count);
// "%d Photos (%@)" for the photo kinds, "%@ Items (%@)" for videos.
std::string totalSizeAndCount(const CleanAssetsScreenType& screenType, int64_t count, int64_t bytes);
// "Mar, 1-Mar, 9".
std::string dateRange(foundation::Date from, foundation::Date to);
// "01 March 2024": a date as the analytics events carry it.
std::string analyticsDate(foundation::Date date);
}  // namespace cleanAssetsTexts

// Byte counts as the cleaning screens show them: KB, MB or GB, file style, full precision.
std::string cleanAssetsSizeText(int64_t bytes);
// The number a byte-count text shows in MB or GB, as analytics reports sizes.
double cleanAssetsSizeFigure(int64_t bytes);

}  // namespace vevizor
