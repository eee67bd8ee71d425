#include <gtest/gtest.h>

#include <map>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAssetsFacade.hpp"
#include "Vevizor_Nimbora/Application/AppOwner.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsDescriptionModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionDescriptionModel.hpp"
#include "Vevizor_Nimbora/Flows/NewCleanAssets/NewCleanAssetsScreenType.hpp"
#include "Vevizor_Nimbora/Flows/NewCleanAssets/NewCleanAssetsViewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {
namespace {

using Case = CleanAssetsScreenType::Case;
using Tile = std::shared_ptr<CleanAssetsPreviewModel>;
using Model = NewCleanAssetsViewModel;
using foundation::Date;

MediaAsset record(const std::string& id, double date, int64_t size, int64_t variance = 0) {
    return MediaAsset{id, Date(date), size, variance, nullptr};
}
// A group as the sliced engine hands it out: highest variance first, the first the kept best shot.
MediaAssetSection<Tile> group(const std::string& id, double date, const std::vector<std::string>& members) {
    std::vector<MediaAsset> records;
    int64_t variance = static_cast<int64_t>(members.size());
    for (const auto& member : members) records.push_back(record(member, date++, 100, variance--));
    return {id, Date(date), MediaAssetsFacade::similarTiles(records)};
}
std::vector<std::string> ids(const std::vector<Tile>& tiles) {
    std::vector<std::string> out;
    for (const auto& t : tiles) out.push_back(t->id());
    return out;
}

// The grid over a sliced facade of the test's own, whose category streams the test feeds as the
// engine would.
class NewCleanAssetsGridTests : public ::testing::Test {
protected:
    device::TestDevice device{device::TestDevice::Options{.manualClock = true}};
    std::shared_ptr<MediaAssetsFacade> facade = MediaAssetsFacade::make();
    std::shared_ptr<Model> model;
    std::vector<CleanAssetsSection> sections;
    Model::SizeCount selection;
    std::vector<std::vector<std::string>> photoPreviews;
    std::vector<std::string> videoPreviews;
    rx::DisposeBag bag;

    // With `analytics`, its grid events are bound right after the model is made, as the flow binds them.
    void open(Case kind, AnalyticsService* analytics = nullptr) {
        model = Model::make(mainScreenScreenType(kind, *facade), std::make_shared<AssetFetcher>(), DefaultStorage::shared(),
                            rx::Observable<bool>::just(true));
        if (analytics) analytics->bindNewCleanAssetsAnalytics(model);
        const auto& output = model->output();
        output.dataSource.subscribe([this](const auto& list) { sections = list; }).disposed(bag);
        output.selectedAssetsSizeCount.subscribe([this](const Model::SizeCount& s) { selection = s; }).disposed(bag);
        output.showPreview
            .subscribe([this](const Model::Preview& preview) {
                std::vector<std::string> shown;
                for (const auto& item : preview.items) shown.push_back(item->id());
                shown.push_back("tapped " + preview.item->id());
                photoPreviews.push_back(shown);
            })
            .disposed(bag);
        output.showVideoPreview.subscribe([this](const Tile& tile) { videoPreviews.push_back(tile->id()); }).disposed(bag);
        settle();
    }
    void settle() {
        device.clock()->advance(0.6);
        foundation::RunLoop::main().runUntilIdle();
    }
    Tile tile(size_t section, size_t item) const {
        return std::dynamic_pointer_cast<CleanAssetsPreviewModel>(sections.at(section).items.at(item));
    }
    std::string actionTitle(size_t section) const {
        return std::dynamic_pointer_cast<CleanAssetsSectionDescriptionModel>(sections.at(section).items.at(0))->actionTitle;
    }
    std::vector<bool> selected(size_t section) const {
        std::vector<bool> out;
        for (size_t i = 0; i < sections.at(section).items.size(); ++i) out.push_back(tile(section, i)->isSelected());
        return out;
    }
};

// The home screen's four screen types: the one-byte kind and source, the analytics name, a first
// empty list, then each delivery of the sliced engine as it made it.
TEST_F(NewCleanAssetsGridTests, HomeScreenTypesOverTheSlicedFacade) {
    struct Row {
        Case kind;
        uint8_t byte;
        const char* screenName;
    };
    const std::vector<Row> rows = {{Case::similar, 0x02, "main_screen_similar_photos"},
                                   {Case::screenshots, 0x42, "main_screen_screenshots"},
                                   {Case::livePhotos, 0x82, "main_screen_live_photos"},
                                   {Case::videos, 0xC2, "main_screen_organize_videos"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.screenName);
        rx::DisposeBag rowBag;
        auto screenType = mainScreenScreenType(row.kind, *facade);
        EXPECT_EQ(screenType.kind(), row.kind);
        EXPECT_EQ(screenType.byte().rawValue, row.byte);
        EXPECT_EQ(screenType.analyticsScreenName(), row.screenName);
        std::vector<std::vector<std::string>> delivered;
        if (screenType.isGrouped()) {
            screenType.groups()
                .subscribe([&](const CleanAssetsGroups& groups) {
                    std::vector<std::string> seen;
                    for (const auto& g : groups) seen.push_back(g.id + ":" + std::to_string(g.values.size()));
                    delivered.push_back(seen);
                })
                .disposed(rowBag);
        } else {
            screenType.tiles().subscribe([&](const CleanAssetsTiles& tiles) { delivered.push_back(ids(tiles)); }).disposed(rowBag);
        }
        EXPECT_EQ(delivered, (std::vector<std::vector<std::string>>{{}}));
        switch (row.kind) {
            case Case::similar: facade->photosFetcher()->sectionsSubject().accept({group("p", 10, {"p0", "p1"})}); break;
            case Case::livePhotos:
                facade->livePhotosFetcher()->sectionsSubject().accept({group("l", 10, {"l0", "l1", "l2"})});
                break;
            case Case::screenshots:
                facade->screenshotsFetcher()->mediaAssetsSubject().accept({MediaAssetsFacade::screenshotTile(record("s", 1, 5))});
                break;
            case Case::videos:
                facade->videosFetcher()->mediaAssetsSubject().accept({MediaAssetsFacade::videoTile(record("v", 1, 5))});
                break;
        }
        ASSERT_EQ(delivered.size(), 2u);
        const std::map<Case, std::vector<std::string>> expected = {
            {Case::similar, {"p:2"}}, {Case::livePhotos, {"l:3"}}, {Case::screenshots, {"s"}}, {Case::videos, {"v"}}};
        EXPECT_EQ(delivered[1], expected.at(row.kind));
    }
}

// The shared sliced facade is the device owner's: ending the owner (as the app does before it exits)
// releases it while the platform state its tiles hold is still there; the next use makes a new one.
TEST_F(NewCleanAssetsGridTests, TheSharedFacadeEndsWithTheDevicesOwner) {
    std::weak_ptr<MediaAssetsFacade> first = MediaAssetsFacade::shared();
    EXPECT_EQ(MediaAssetsFacade::shared(), first.lock());
    AppOwner::end();
    EXPECT_TRUE(first.expired());
    EXPECT_NE(MediaAssetsFacade::shared(), nullptr);
}

// The engine's groups reach the grid with their ids, dates and very tile objects, so a selection
// made on a tile survives the engine's next delivery.
TEST_F(NewCleanAssetsGridTests, GroupsKeepTheirIdsDatesAndTiles) {
    const SlicedGroups groups = {group("g1", 100, {"a", "b"}), group("g2", 50, {"c", "d", "e"})};
    const auto converted = cleanAssetsGroups(groups);
    ASSERT_EQ(converted.size(), groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(converted[i].id, groups[i].id);
        EXPECT_EQ(converted[i].date, groups[i].date);
        EXPECT_EQ(converted[i].values, groups[i].values);
    }
    EXPECT_TRUE(cleanAssetsGroups({}).empty());
}

// Live photos come from the sliced engine as groups of the similar kind: the grid still gives each
// group its header and keeps the header's action in step with the selection.
TEST_F(NewCleanAssetsGridTests, LivePhotoGroupsOfTheSimilarKind) {
    open(Case::livePhotos);
    const SlicedGroups groups = {group("x", 2000, {"x0", "x1", "x2"}), group("y", 1000, {"y0", "y1"})};
    facade->livePhotosFetcher()->sectionsSubject().accept(groups);
    settle();
    // Newest group first (the live photos' default order); each but the best shot selected.
    ASSERT_EQ(sections.size(), 5u);
    EXPECT_EQ(tile(2, 0)->id(), "x0");
    EXPECT_EQ(selected(2), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(selected(4), (std::vector<bool>{false, true}));
    EXPECT_EQ(actionTitle(1), "Deselect All");
    EXPECT_EQ(std::dynamic_pointer_cast<CleanAssetsSectionDescriptionModel>(sections[1].items[0])->photosCount, "3 Similar");
    EXPECT_EQ(selection.count, 3);

    // Unchecking the group's selected shots flips its header.
    model->input().onToggleCellSelection.onNext(tile(2, 1));
    model->input().onToggleCellSelection.onNext(tile(2, 2));
    EXPECT_EQ(actionTitle(1), "Select All");
    EXPECT_EQ(selection.count, 1);
    // The header's action selects all but the best shot.
    model->input().onToggleSectionSelection.onNext(sections[1].items[0]);
    EXPECT_EQ(selected(2), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(actionTitle(1), "Deselect All");
    // Select-all with a selection clears every group.
    model->input().onToggleAllSelection.onNext({});
    EXPECT_EQ(selected(2), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(selected(4), (std::vector<bool>{false, false}));
    EXPECT_EQ(actionTitle(1), "Select All");
    EXPECT_EQ(actionTitle(3), "Select All");
    EXPECT_EQ(selection.count, 0);

    // A tap opens the photo pager on the tapped tile's group.
    model->input().onCellTap.onNext(tile(4, 1));
    EXPECT_EQ(photoPreviews, (std::vector<std::vector<std::string>>{{"y0", "y1", "tapped y1"}}));
    EXPECT_TRUE(videoPreviews.empty());
    // The selection survives the engine's next delivery of the same tiles.
    model->input().onToggleCellSelection.onNext(tile(2, 2));
    facade->livePhotosFetcher()->sectionsSubject().accept(groups);
    settle();
    EXPECT_EQ(selected(2), (std::vector<bool>{false, false, true}));
}

// The flat kinds as the sliced engine selects them: every screenshot, no video. Select-all flips the
// whole list, best results included; a tap opens the pager or the video's details.
TEST_F(NewCleanAssetsGridTests, FlatKindsAsTheEngineSelectsThem) {
    struct Row {
        Case kind;
        int64_t selectedAtFirst, selectedAfterToggleAll;
        std::vector<std::string> order;
        bool opensVideo;
    };
    const std::vector<Row> rows = {
        // Screenshots come newest first and keep that order; videos are sorted largest first.
        {Case::screenshots, 3, 0, {"new", "mid", "old"}, false},
        {Case::videos, 0, 3, {"mid", "old", "new"}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        photoPreviews.clear();
        videoPreviews.clear();
        bag = rx::DisposeBag();
        open(row.kind);
        auto make = row.kind == Case::videos ? &MediaAssetsFacade::videoTile : &MediaAssetsFacade::screenshotTile;
        CleanAssetsTiles delivered = {make(record("new", 300, 20)), make(record("mid", 200, 90)), make(record("old", 100, 50))};
        if (row.kind == Case::videos) facade->videosFetcher()->mediaAssetsSubject().accept(delivered);
        else facade->screenshotsFetcher()->mediaAssetsSubject().accept(delivered);
        settle();
        ASSERT_EQ(sections.size(), 2u);
        std::vector<std::string> shown;
        for (const auto& item : sections[1].items) shown.push_back(item->id());
        EXPECT_EQ(shown, row.order);
        EXPECT_EQ(selection.count, row.selectedAtFirst);
        model->input().onToggleAllSelection.onNext({});
        EXPECT_EQ(selection.count, row.selectedAfterToggleAll);
        model->input().onCellTap.onNext(tile(1, 0));
        EXPECT_EQ(videoPreviews.size(), row.opensVideo ? 1u : 0u);
        EXPECT_EQ(photoPreviews.size(), row.opensVideo ? 0u : 1u);
        // Headers open nothing.
        model->input().onCellTap.onNext(sections[0].items[0]);
        EXPECT_EQ(videoPreviews.size() + photoPreviews.size(), 1u);
    }
}

std::vector<std::string> loggedEvents() {
    std::vector<std::string> lines;
    for (const auto& call : sdk::ServiceLog::shared().calls("amplitude")) {
        if (call.call == "logEvent")
            lines.push_back(call.arguments["name"].get<std::string>() + " " + call.arguments["eventProperties"].dump());
    }
    return lines;
}

// The sliced grid's analytics: one row per thing the user does, on the videos and on the similar
// photos grids opened from the home screen.
TEST_F(NewCleanAssetsGridTests, GridAnalyticsTable) {
    auto analytics = AnalyticsService::make();
    open(Case::videos);
    analytics->bindNewCleanAssetsAnalytics(model);
    facade->videosFetcher()->mediaAssetsSubject().accept(
        {MediaAssetsFacade::videoTile(record("v1", 100, 2'000'000)), MediaAssetsFacade::videoTile(record("v2", 200, 1'000'000))});
    settle();
    sdk::ServiceLog::shared().clear();
    model->input().onViewWillAppear.onNext({});
    model->input().onCellTap.onNext(tile(1, 0));
    model->input().onToggleCellSelection.onNext(tile(1, 0));
    model->input().onToggleCellSelection.onNext(tile(1, 0));
    model->input().onToggleAllSelection.onNext({});
    model->input().onToggleAllSelection.onNext({});
    model->input().onSelectDatesTap.onNext({});
    settle();
    model->input().cancelDateRangeSelection.onNext({});
    model->input().onSortTap.onNext({});
    model->input().onBackTap.onNext({});
    const std::string videos = R"("screen_name":"main_screen_organize_videos")";
    EXPECT_EQ(loggedEvents(), (std::vector<std::string>{
                                  "videos_screen_view {" + videos + "}",
                                  "select_video_tap {" + videos + "}",
                                  "video_select_tap {" + videos + "}",
                                  "video_deselect_tap {" + videos + "}",
                                  "grand_select_all_tap {" + videos + "}",
                                  "grand_deselect_all_tap {" + videos + "}",
                                  "select_dates_tap {" + videos + "}",
                                  "set_dates_screen_view {" + videos + "}",
                                  "cancel {" + videos + "}",
                                  "sort_button_tap {" + videos + "}",
                                  "back_tap {" + videos + "}",
                              }));

    bag = rx::DisposeBag();
    sdk::ServiceLog::shared().clear();
    // The engine's first, empty delivery is an empty grid; a range that leaves nothing is another.
    open(Case::similar, analytics.get());
    facade->photosFetcher()->sectionsSubject().accept({group("g", 5000, {"g0", "g1"})});
    settle();
    model->input().onCellTap.onNext(tile(2, 0));
    model->input().onToggleCellSelection.onNext(tile(2, 1));
    model->input().onToggleSectionSelection.onNext(sections[1].items[0]);
    model->input().selectedRangeSubject.onNext(Model::DateRange{Date(0), Date(10)});
    settle();
    model->input().onSelectDatesTap.onNext({});
    settle();
    const std::string similar = R"("screen_name":"main_screen_similar_photos")";
    EXPECT_EQ(loggedEvents(), (std::vector<std::string>{
                                  "empty_screen_data_range_view {" + similar + "}",
                                  R"(photo_tap {"best_result":true,)" + similar + "}",
                                  R"(photo_deselect_tap {"best_result":false,)" + similar + "}",
                                  "select_all_tap {" + similar + "}",
                                  // The range is logged at once; the rebuild it asks for waits for the throttle.
                                  R"(date_range_set {"end_date":"01 January 2001",)" + similar +
                                      R"(,"start_date":"01 January 2001"})",
                                  "empty_screen_data_range_view {" + similar + "}",
                                  "drop_select_dates_tap {" + similar + "}",
                              }));
}

}  // namespace
}  // namespace vevizor
