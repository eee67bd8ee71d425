/*
 * Checks how the sort order chosen for an asset category is kept in user defaults. A category
 * reads and writes through DefaultStorage, while the test looks at the same keys through
 * UserDefaults, so both the stored form and the fallback are seen. The keys have to start without
 * a value, because the first read in the loop expects the fallback.
 */
#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {
namespace {

using Screen = CleanAssetsScreenType;
using Photo = Screen::PhotoScreenType;
using Video = Screen::VideoScreenType;

std::vector<Screen> categories() {
    return {Screen::similar({}, Photo::mainScreen), Screen::screenshots({}, Photo::mainScreen),
            Screen::livePhotos({}, Photo::mainScreen), Screen::videos({}, Video::mainScreen)};
}

// Each category's key, what reads back from what is stored, and that a write stores the raw value only.
TEST(SortingStorageTests, KeysAndDefaults) {
    device::TestDevice device;
    auto defaults = foundation::UserDefaults::standard();
    auto storage = DefaultStorage::shared();
    // Paired by index with categories(): keys[i] belongs to screens[i], so the two lists must keep
    // the same order.
    const std::vector<std::string> keys{"similarPhotosSortingType", "screenshotsSortingType",
                                        "livePhotosSortingType", "videoSortingType"};
    const auto screens = categories();
    for (size_t i = 0; i < screens.size(); ++i) {
        const auto fallback = screens[i].isVideos() ? AssetsSortType::largest : AssetsSortType::newest;
        EXPECT_EQ(screens[i].storedSortType(*storage), fallback) << keys[i];
        // First a string that is no raw value, then a value that is not a string: both must read
        // as the fallback.
        defaults->set(foundation::Value("biggest"), keys[i]);
        EXPECT_EQ(screens[i].storedSortType(*storage), fallback) << keys[i];
        defaults->set(foundation::Value(3), keys[i]);
        EXPECT_EQ(screens[i].storedSortType(*storage), fallback) << keys[i];

        screens[i].storeSortType(*storage, AssetsSortType::oldest);
        EXPECT_EQ(defaults->stringForKey(keys[i]), "oldest");
        EXPECT_EQ(screens[i].storedSortType(*storage), AssetsSortType::oldest);
    }
    // Writing one category leaves the others alone.
    storage->setVideoSortingType(AssetsSortType::newest);
    // The loop left oldest in the four categories, so this would read newest if the two setters
    // shared a key.
    EXPECT_EQ(storage->similarPhotosSortingType(), AssetsSortType::oldest);
    EXPECT_EQ(storage->videoSortingType(), AssetsSortType::newest);
}

TEST(SortingStorageTests, RawValues) {
    for (auto type : {AssetsSortType::largest, AssetsSortType::oldest, AssetsSortType::newest}) {
        EXPECT_EQ(assetsSortType(rawValue(type)), type);
    }
    EXPECT_EQ(rawValue(AssetsSortType::largest), "largest");
    // Matching is case-sensitive, and an unknown name gives an empty result.
    EXPECT_FALSE(assetsSortType("Largest"));
}

}  // namespace
}  // namespace vevizor
