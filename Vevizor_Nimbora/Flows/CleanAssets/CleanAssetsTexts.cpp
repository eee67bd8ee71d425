#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"

#include <cstdlib>

#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/StringFormat.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"

namespace vevizor {

namespace {

// TEMPORARY: the English texts until the app's localised table lands; each call names its key.
std::string text(const char* /*key*/, const char* english) { return english; }

std::string formattedSize(int64_t bytes, uint32_t units) {
    foundation::ByteCountFormatter formatter;
    formatter.allowedUnits = units;
    formatter.countStyle = foundation::ByteCountFormatter::CountStyle::file;
    formatter.isAdaptive = false;
    return formatter.string(bytes);
}

}  // namespace

namespace cleanAssetsTexts {

std::string title(const CleanAssetsScreenType& screenType) {
    using Case = CleanAssetsScreenType::Case;
    switch (screenType.kind()) {
        case Case::similar: return text("cleanPhotos.similar", "Similar");
        case Case::screenshots: return text("screenshots", "Screenshots");
        case Case::livePhotos: return text("livePhotos", "Live Photos");
        case Case::videos: break;
    }
    if (screenType.videoScreenType() == CleanAssetsScreenType::VideoScreenType::videos) {
        return text("optimize.button.title.videos", "Videos");
    }
    return text("main.organize_videos", "Organize Videos");
}

std::string selectAll() { return text("optimize.button.title.selectAll", "Select All"); }
std::string deselectAll() { return text("cleanPhotos.deselectAll", "Deselect All"); }

std::string groupCount(int64_t count) { return std::to_string(count) + " " + text("cleanPhotos.similar", "Similar"); }

std::string totalSizeAndCount(const CleanAssetsScreenType& screenType, int64_t count, int64_t bytes) {
    if (screenType.isVideos()) {
        return foundation::format(text("reusable.items", "%@ Items (%@)"),
                                  {std::to_string(count), cleanAssetsSizeText(bytes)});
    }
    return foundation::format(text("cleanPhotos.photosCount", "%d Photos (%@)"), {count, cleanAssetsSizeText(bytes)});
}

std::string dateRange(foundation::Date from, foundation::Date to) {
    // A formatter of its own: the shared one belongs to the main thread.
    foundation::DateFormatter formatter;
    formatter.setDateFormat("MMM, d");
    return formatter.string(from) + "-" + formatter.string(to);
}

std::string analyticsDate(foundation::Date date) {
    foundation::DateFormatter formatter;
    formatter.setDateFormat("dd MMMM YYY");
    formatter.setLocale(foundation::Locale("en_US_POSIX"));
    return formatter.string(date);
}

}  // namespace cleanAssetsTexts

std::string cleanAssetsSizeText(int64_t bytes) {
    using Units = foundation::ByteCountFormatter::Units;
    return formattedSize(bytes, Units::useKB | Units::useMB | Units::useGB);
}

double cleanAssetsSizeFigure(int64_t bytes) {
    using Units = foundation::ByteCountFormatter::Units;
    std::string number;
    for (char c : formattedSize(bytes, Units::useMB | Units::useGB)) {
        if ((c >= '0' && c <= '9') || c == '.') number += c;
        else if (c == ',') number += '.';
    }
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    return number.empty() || end != number.c_str() + number.size() ? 0 : value;
}

}  // namespace vevizor
