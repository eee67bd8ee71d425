/*
 * Builds the texts of the cleaning grids from localized strings and formatters. Functions whose
 * wording depends on the category ask the screen type for it, and no state is kept here. Grid
 * totals get their size part from cleanAssetsSizeText, which other code can call to write a size
 * the same way. dateRange changes a shared formatter and therefore asserts the main thread.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"

#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Vevizor_Nimbora/Extensions/DateHelper.hpp"
#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionItem.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

namespace cleanAssetsTexts {

std::string title(const CleanAssetsScreenType& screenType) {
    using Case = CleanAssetsScreenType::Case;
    switch (screenType.kind()) {
        case Case::similar: return L10n::CleanPhotos::similar();
        case Case::screenshots: return L10n::screenshots();
        case Case::livePhotos: return L10n::livePhotos();
        // Videos leave the switch because their title also depends on the screen the user came
        // from.
        case Case::videos: break;
    }
    // Opened from the videos screen the grid gets the plain videos title; organizeVideos and
    // mainScreen both fall through to the organize title.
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
    foundation::assertOnMain("formatting a date range with the shared formatter");
    auto& formatter = *DateHelper::shared().dateFormatter;
    // The formatter is shared, so the pattern is set on each call and stays set afterwards. It has
    // no year, and the two dates are written in the order given, without a check that from is the
    // earlier one.
    formatter.setDateFormat("MMM, d");
    return formatter.string(from) + "-" + formatter.string(to);
}

std::string tileAccessibilityLabel(CleanAssetsSectionItem kind, foundation::Date taken) {
    // The default for kinds without a branch below, such as similar.
    const char* name = "Photo";
    if (kind == CleanAssetsSectionItem::livePhotos) name = "Live Photo";
    else if (kind == CleanAssetsSectionItem::screenshots) name = "Screenshot";
    else if (kind == CleanAssetsSectionItem::videos) name = "Video";
    // A formatter of its own, so the styles set here do not disturb the shared one that dateRange
    // uses.
    foundation::DateFormatter formatter;
    formatter.setDateStyle(foundation::DateFormatter::Style::medium);
    formatter.setTimeStyle(foundation::DateFormatter::Style::short_);
    return std::string(name) + ", " + formatter.string(taken);
}

bool isRightToLeft() {
    const auto language = foundation::Locale::current().languageCode();
    return language == "ar" || language == "he";
}

}  // namespace cleanAssetsTexts

std::string cleanAssetsSizeText(int64_t bytes) {
    using Units = foundation::ByteCountFormatter::Units;
    return byteCountString(bytes, Units::useKB | Units::useMB | Units::useGB, ZeroByteCount::formatterText);
}

}  // namespace vevizor
