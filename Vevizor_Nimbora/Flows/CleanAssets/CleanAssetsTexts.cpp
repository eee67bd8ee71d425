#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"

#include <cstdlib>

#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

namespace {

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
        case Case::similar: return L10n::CleanPhotos::similar();
        case Case::screenshots: return L10n::screenshots();
        case Case::livePhotos: return L10n::livePhotos();
        case Case::videos: break;
    }
    if (screenType.videoScreenType() == CleanAssetsScreenType::VideoScreenType::videos) {
        return L10n::Optimize::Button::Title::videos();
    }
    return L10n::Main::organizeVideos();
}

std::string selectAll() { return L10n::Optimize::Button::Title::selectAll(); }
std::string deselectAll() { return L10n::CleanPhotos::deselectAll(); }

std::string groupCount(int64_t count) { return std::to_string(count) + " " + L10n::CleanPhotos::similar(); }

std::string totalSizeAndCount(const CleanAssetsScreenType& screenType, int64_t count, int64_t bytes) {
    if (screenType.isVideos()) {
        return L10n::Reusable::items(std::to_string(count), cleanAssetsSizeText(bytes));
    }
    return L10n::CleanPhotos::photosCount(count, cleanAssetsSizeText(bytes));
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
