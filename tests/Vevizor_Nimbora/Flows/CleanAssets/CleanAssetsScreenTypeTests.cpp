/*
 * Holds a table of screens, one row for each pairing of a category with an entry point, against
 * the analytics name, kind name and assets type expected of it. The screens get default-made
 * streams, because the checks read names and types and subscribe to nothing. A second test takes
 * the assets types to their raw strings and back, so a raw value that the lookup doesn't know
 * shows up here.
 */
#include <gtest/gtest.h>

#include <set>

#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"

namespace vevizor {
namespace {

using Screen = CleanAssetsScreenType;
using Photo = Screen::PhotoScreenType;
using Video = Screen::VideoScreenType;

// The twelve screen names, and the category table the flow reads everything else from.
TEST(CleanAssetsScreenTypeTests, NamesAndKinds) {
    struct Row {
        Screen screen;
        std::string screenName;
        std::string kindName;
        DeletedAssetsType assetsType;
    };
    // The names follow no single pattern, so they are written out in full: videos opened from the
    // main screen are "main_screen_organize_videos" while their kind is plain "videos", and live
    // photos have the kind "live_photos" but the assets type live.
    const std::vector<Row> rows{
        {Screen::similar({}, Photo::clean), "clean_photos_similar_photos", "similar_photos", DeletedAssetsType::similar},
        {Screen::similar({}, Photo::analyzing), "analyze_storage_similar_photos", "similar_photos",
         DeletedAssetsType::similar},
        {Screen::similar({}, Photo::mainScreen), "main_screen_similar_photos", "similar_photos",
         DeletedAssetsType::similar},
        {Screen::screenshots({}, Photo::clean), "clean_photos_screenshots", "screenshots", DeletedAssetsType::screenshots},
        {Screen::screenshots({}, Photo::analyzing), "analyze_storage_screenshots", "screenshots",
         DeletedAssetsType::screenshots},
        {Screen::screenshots({}, Photo::mainScreen), "main_screen_screenshots", "screenshots",
         DeletedAssetsType::screenshots},
        {Screen::livePhotos({}, Photo::clean), "clean_photos_live_photos", "live_photos", DeletedAssetsType::live},
        {Screen::livePhotos({}, Photo::analyzing), "analyze_storage_live_photos", "live_photos", DeletedAssetsType::live},
        {Screen::livePhotos({}, Photo::mainScreen), "main_screen_live_photos", "live_photos", DeletedAssetsType::live},
        {Screen::videos({}, Video::videos), "analyze_storage_videos", "videos", DeletedAssetsType::videos},
        {Screen::videos({}, Video::organizeVideos), "organize_videos", "videos", DeletedAssetsType::videos},
        {Screen::videos({}, Video::mainScreen), "main_screen_organize_videos", "videos", DeletedAssetsType::videos},
    };
    std::set<std::string> names;
    for (const auto& row : rows) {
        EXPECT_EQ(row.screen.analyticsScreenName(), row.screenName);
        EXPECT_EQ(row.screen.kindName(), row.kindName);
        EXPECT_EQ(row.screen.assetsType(), row.assetsType) << row.screenName;
        // What byte() returns must report the same analytics name as the screen it came from.
        EXPECT_EQ(row.screen.byte().analyticsScreenName(), row.screenName);
        names.insert(row.screen.analyticsScreenName());
    }
    // A set drops duplicates, so two screens sharing a name would leave fewer than twelve entries.
    EXPECT_EQ(names.size(), rows.size());
}

TEST(CleanAssetsScreenTypeTests, AssetsTypeRawValues) {
    for (auto type : {DeletedAssetsType::similar, DeletedAssetsType::live, DeletedAssetsType::screenshots,
                      DeletedAssetsType::videos, DeletedAssetsType::photos}) {
        EXPECT_EQ(deletedAssetsType(rawValue(type)), type);
    }
    EXPECT_EQ(rawValue(DeletedAssetsType::live), "live");
    // The raw value is "live", so the longer spelling must find nothing.
    EXPECT_FALSE(deletedAssetsType("livePhotos"));
}

}  // namespace
}  // namespace vevizor
