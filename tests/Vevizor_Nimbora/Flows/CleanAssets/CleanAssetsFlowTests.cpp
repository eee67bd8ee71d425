#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/DateRangePicker.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Window.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsPreviewController.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsBarButton.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewCell.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsVideoPreviewCell.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfoPresentable.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/CleanPhotosStorage.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/SimilarAssetsFetcher.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Vevizor_Nimbora/Flows/CleanAssets/GeneratedLibrary.hpp"
#include "tests/Vevizor_Nimbora/Flows/CleanAssets/GridStage.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"

namespace vevizor {
namespace {

using testing::GeneratedLibrary;
using ui::Interaction;
using ui::ViewQuery;

// A generated library of two bursts five days apart and a lone shot, the similar-photo analysis run, and the cleaning
// flow started on a router as the home screen's similar-photos tile starts it. The system's deletion
// prompt waits for the test's answer.
class CleanAssetsFlowTests : public ::testing::Test, protected testing::GridStage {
protected:
    GeneratedLibrary library;
    std::shared_ptr<AssetsFacade> facade;
    std::vector<std::string> a, b;

    void SetUp() override {
        launchApp();
        a = library.addBurst("a", 4, 3, 1000);
        b = library.addBurst("b", 9, 2, 5 * 86400 + 43200);  // noon, 6 January 2001
        library.addShot("lone", GeneratedLibrary::scene(6), 9000);
        // A facade of the test's own over this device's store.
        facade = AssetsFacade::make(std::make_shared<UserDefaultsCleanPhotosStorage>(foundation::UserDefaults::standard()));
        auto fetcher = facade->photosFetcher();
        fetcher->fetch();
        settle();
        showWindow();
        sdk::ServiceLog::shared().clear();
        coordinator = std::make_shared<CleanAssetsCoordinator>(
            router, nullptr,
            CleanAssetsScreenType::similar(fetcher->sectionsSubject(), CleanAssetsScreenType::PhotoScreenType::mainScreen),
            CleanAssetsCoordinator::Referrer::photos);
        coordinator->start().subscribe([](const rx::Unit&) {}).disposed(bag);
        advance(1);
    }
    void TearDown() override {
        closeWindow();  // with the question a deletion leaves on screen
        facade.reset();
        settle();
    }
    void advance(double seconds) {
        library.device.clock()->advance(seconds);
        settle();
    }
    std::shared_ptr<CleanAssetsPreviewCell> cell(const std::string& id) const {
        return std::dynamic_pointer_cast<CleanAssetsPreviewCell>(Interaction::find(ViewQuery::byIdentifier(id)));
    }
    // Selects the three non-best shots of the two bursts but b's, then deletes after confirming.
    void deleteSelection(const std::string& promptAnswer) {
        ASSERT_TRUE(Interaction::tap(*cell(b[1])->checkBoxButton)) << Interaction::outline();
        ASSERT_TRUE(Interaction::tap("cleanAssets.delete")) << Interaction::outline();
        ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::delete_())) << Interaction::outline();
        advance(0.5);  // the sheet slides away
        ASSERT_TRUE(Interaction::find("deletingProgress.bar")) << Interaction::outline();
        auto answered = Interaction::tapAlertAction(promptAnswer);
        ASSERT_TRUE(answered) << answered.reason << Interaction::outline();
        advance(0.1);
    }
    static std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        for (const auto& call : sdk::ServiceLog::shared().calls("amplitude")) {
            if (call.call == "logEvent") names.push_back(call.arguments["name"].get<std::string>());
        }
        return names;
    }
    bool inLibrary(const std::string& id) const { return library.library->fetchAssets({id})->count() == 1; }
    bool recentlyDeleted(const std::string& id) const {
        return std::filesystem::exists(library.library->recentlyDeletedFolder() / id);
    }
};

TEST_F(CleanAssetsFlowTests, DeletingSimilarPhotosEndToEnd) {
    // The groups, newest first, with their best shots marked and left unselected: b's sharpest, and
    // the first in the library's order of a's equally sharp three.
    for (const auto& [best, other] : {std::pair{a[0], a[1]}, std::pair{b[0], b[1]}}) {
        ASSERT_TRUE(cell(best)) << Interaction::outline();
        EXPECT_TRUE(Interaction::isVisible(*cell(best)->bestResultLabel)) << best;
        EXPECT_EQ(cell(best)->checkBoxButton->accessibilityValue, "not selected");
        EXPECT_FALSE(Interaction::isVisible(*cell(other)->bestResultLabel)) << other;
        EXPECT_EQ(cell(other)->checkBoxButton->accessibilityValue, "selected");
    }
    EXPECT_FALSE(cell("lone"));

    int64_t freed = 0;
    for (const auto& id : {a[1], a[2]}) freed += *fileSize(*library.asset(id));
    deleteSelection("Delete");
    // The moment the library has deleted them, the records of it are on disk (the writes behind would
    // wait half a second): a kill from then on keeps them.
    for (int step = 0; step < 40 && inLibrary(a[1]); ++step) advance(0.02);
    ASSERT_FALSE(inLibrary(a[1]));
    EXPECT_TRUE(Interaction::find("deletingProgress.bar"));
    {
        auto stored = foundation::UserDefaults::readSuiteFile(foundation::UserDefaults::standard()->filePath());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->count("deletedHistory"), 1u);
        EXPECT_EQ(stored->at("deletedPhotosCount"), foundation::Value(2));
        EXPECT_EQ(stored->at("deletionsCount"), foundation::Value(1));
    }
    // The bar jumps to the end; the screen closes 1.5 s later and the result shows what was freed.
    // 1.5 s, then the progress screen slides away and the result slides in.
    advance(1.4);
    EXPECT_TRUE(Interaction::find("deletingProgress.bar"));
    advance(1.5);
    auto result = std::dynamic_pointer_cast<ui::Label>(Interaction::find("deletedAssets.storageOptimized"));
    ASSERT_TRUE(result) << Interaction::outline();
    EXPECT_EQ(result->text(), L10n::DeletedAssets::yourStorageOptimized(cleanAssetsSizeText(freed)));
    // Its title, and the caption on what emptying "Recently Deleted" would free.
    auto title = std::dynamic_pointer_cast<ui::Label>(Interaction::find("deletedAssets.title"));
    ASSERT_TRUE(title) << Interaction::outline();
    EXPECT_EQ(title->text(), "Awesome! 🎉");
    auto caption = std::dynamic_pointer_cast<ui::Label>(Interaction::find("deletedAssets.caption"));
    ASSERT_TRUE(caption) << Interaction::outline();
    EXPECT_EQ(caption->text(), "Empty \"Recently Deleted\" Album on your iPhone to free up " + cleanAssetsSizeText(freed) + " space");
    // The sheet on emptying the recently deleted album: five numbered steps, gone on Close.
    ASSERT_TRUE(Interaction::tap("deletedAssets.howToEmpty"));
    advance(0.5);
    auto steps = Interaction::findAll(ViewQuery::byIdentifier("howToEmpty.step"));
    ASSERT_EQ(steps.size(), 5u) << Interaction::outline();
    EXPECT_EQ(*std::dynamic_pointer_cast<ui::Label>(steps[0])->text(), L10n::DeletedAssets::openPhotosApp());
    EXPECT_TRUE(Interaction::find(ViewQuery::byText("5")));
    ASSERT_TRUE(Interaction::tap("howToEmpty.close"));
    advance(0.5);
    EXPECT_FALSE(Interaction::find("howToEmpty.close"));
    ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::gotit()));
    advance(1);
    // A fresh installation is asked the one-time like/dislike question; a rating waits for a "like".
    auto question = ui::MessagePresenter::shared().current();
    ASSERT_TRUE(question) << Interaction::outline();
    EXPECT_EQ(question->className(), "LikeDislikeView");
    EXPECT_TRUE(DefaultStorage::shared()->isLikeDislikeSurveyViewShown());

    for (const auto& id : {a[1], a[2]}) {
        EXPECT_FALSE(inLibrary(id)) << id;
        EXPECT_TRUE(recentlyDeleted(id)) << id;
    }
    for (const auto& id : {a[0], b[0], b[1], std::string("lone")}) {
        EXPECT_TRUE(inLibrary(id)) << id;
        EXPECT_FALSE(recentlyDeleted(id)) << id;
    }
    auto storage = DefaultStorage::shared();
    ASSERT_EQ(storage->deletedHistory().size(), 1u);
    EXPECT_EQ(storage->deletedHistory()[0].assetsCount, 2);
    EXPECT_EQ(storage->deletionsCount(), 1);
    EXPECT_EQ(foundation::UserDefaults::standard()->integerForKey("deletedPhotosCount"), 2);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{
                                "similar_photos_screen_view", "photo_deselect_tap", "delete_photos_tap",
                                "confirm_deleting_alert_screen_view", "delete_tap", "deleted_photos_screen_view",
                                "deleting_progress_screen_view", "delete_photo_allert_tap", "delete_media_screen_view",
                                "recently_deleted_tutorial_tap", "recently_deleted_tutorial_screen_view",
                                "recently_deleted_tutorial_close_tap", "delete_media_finish_tap",
                                "clean_photos_nps_screen_view"}));
    // The grid followed the library: the deleted tiles are gone, and a burst of one is no group.
    EXPECT_FALSE(cell(a[1]));
    EXPECT_FALSE(cell(a[2]));
    EXPECT_TRUE(cell(b[0]));
}

// The result screen can be pulled down: that ends the road there, with neither the finish event nor
// the prompts, and the next deletion goes the whole way.
TEST_F(CleanAssetsFlowTests, APulledDownResultScreenEndsTheRoadThere) {
    deleteSelection("Delete");
    advance(3);
    ASSERT_TRUE(Interaction::find("deletedAssets.storageOptimized")) << Interaction::outline();
    ASSERT_TRUE(Interaction::swipeSheetDown()) << Interaction::outline();
    advance(1);
    EXPECT_FALSE(Interaction::find("deletedAssets.storageOptimized"));
    EXPECT_FALSE(ui::MessagePresenter::shared().current());
    auto names = eventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "delete_media_finish_tap"), 0);
    EXPECT_EQ(DefaultStorage::shared()->deletedHistory().size(), 1u);
    ASSERT_TRUE(cell(b[1])) << Interaction::outline();

    ASSERT_TRUE(Interaction::tap(*cell(b[1])->checkBoxButton)) << Interaction::outline();
    ASSERT_TRUE(Interaction::tap("cleanAssets.delete")) << Interaction::outline();
    ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::delete_())) << Interaction::outline();
    advance(0.5);
    auto answered = Interaction::tapAlertAction("Delete");
    ASSERT_TRUE(answered) << answered.reason << Interaction::outline();
    advance(3);
    ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::gotit())) << Interaction::outline();
    advance(1);
    EXPECT_FALSE(inLibrary(b[1]));
    EXPECT_EQ(DefaultStorage::shared()->deletedHistory().size(), 2u);
    auto question = ui::MessagePresenter::shared().current();
    ASSERT_TRUE(question) << Interaction::outline();
    EXPECT_EQ(question->className(), "LikeDislikeView");
}

TEST_F(CleanAssetsFlowTests, ARefusedDeletionEndsQuietly) {
    deleteSelection("Don't Allow");
    advance(2);
    EXPECT_FALSE(Interaction::find("deletingProgress.bar"));
    EXPECT_FALSE(Interaction::find("deletedAssets.storageOptimized"));
    for (const auto& id : {a[0], a[1], a[2], b[0], b[1]}) {
        EXPECT_TRUE(inLibrary(id)) << id;
        EXPECT_FALSE(recentlyDeleted(id)) << id;
    }
    auto storage = DefaultStorage::shared();
    EXPECT_TRUE(storage->deletedHistory().empty());
    EXPECT_EQ(storage->deletionsCount(), 0);
    EXPECT_EQ(foundation::UserDefaults::standard()->integerForKey("deletedPhotosCount"), 0);
    // The selection stays for another try.
    EXPECT_EQ(cell(a[1])->checkBoxButton->accessibilityValue, "selected");
    EXPECT_EQ(eventNames().back(), "dont_allow_delete_photo_allert_tap");
}

// The sort sheet: the stored order is ticked, a row tap stores its order at once, Apply hides the sheet
// and re-sorts the grid.
TEST_F(CleanAssetsFlowTests, SortSheet) {
    auto firstGroupTile = [this] {
        auto cells = Interaction::findAll(ViewQuery::byType("CleanAssetsPreviewCell"));
        return cells.empty() ? std::string() : cells.front()->accessibilityIdentifier;
    };
    EXPECT_EQ(firstGroupTile(), b[0]);  // newest group first
    ASSERT_TRUE(Interaction::tap("cleanAssets.sort"));
    auto newest = Interaction::find(ViewQuery::byText(L10n::Sort::newest()));
    ASSERT_TRUE(newest) << Interaction::outline();
    EXPECT_EQ(newest->accessibilityValue, "selected");
    EXPECT_FALSE(Interaction::find(ViewQuery::byText(L10n::Sort::largest())));
    ASSERT_TRUE(Interaction::tapText(L10n::Sort::oldest()));
    EXPECT_EQ(foundation::UserDefaults::standard()->stringForKey("similarPhotosSortingType"), "oldest");
    ASSERT_TRUE(Interaction::tapText(L10n::Reusable::apply()));
    advance(1);
    EXPECT_FALSE(Interaction::find(ViewQuery::byType("AssetsSortingView")));
    EXPECT_EQ(firstGroupTile(), a[0]);
    const auto names = eventNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
              (std::vector<std::string>{"sort_options_modal_view", "sort_options_apply_tap"}));
}

// A tile opens the preview of its group with the zoom; a check box there selects in the grid, and the
// selection stays when the preview goes back.
TEST_F(CleanAssetsFlowTests, PreviewFromAGridTile) {
    auto grid = std::dynamic_pointer_cast<ui::CollectionView>(Interaction::find("cleanAssets.grid"));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(cell(a[1])) << Interaction::outline();
    // A tile is read by its kind and when it was taken, as a phone reads a photo, not by its asset.
    const auto label = cell(a[1])->accessibilityLabel.value_or("");
    EXPECT_EQ(label.rfind("Photo, ", 0), 0u) << label;
    EXPECT_EQ(label.find(a[1]), std::string::npos) << label;
    ASSERT_TRUE(Interaction::tap(*cell(a[1]))) << Interaction::outline();
    auto preview = std::dynamic_pointer_cast<AssetsPreviewController>(navigation->topViewController());
    ASSERT_TRUE(preview);
    // The zoom runs: the pages are hidden while the tile grows into them.
    EXPECT_TRUE(preview->pagingCollectionView->isHidden());
    advance(1);
    EXPECT_FALSE(preview->pagingCollectionView->isHidden());
    EXPECT_EQ(Interaction::topViewController(), preview);
    const auto position = *preview->detailLabel->text();
    EXPECT_EQ(position.substr(position.find('/')), "/3");
    auto page = std::dynamic_pointer_cast<CleanAssetsPreviewCell>(
        preview->pagingCollectionView->cellForItem({preview->currentPageIndex(), 0}));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->accessibilityIdentifier, a[1]);

    EXPECT_EQ(page->checkBoxButton->accessibilityValue, "selected");
    ASSERT_TRUE(Interaction::tap(*page->checkBoxButton));
    EXPECT_EQ(page->checkBoxButton->accessibilityValue, "not selected");
    ASSERT_TRUE(Interaction::tap(*preview->backButton));
    advance(1);
    preview.reset();
    EXPECT_EQ(navigation->topViewController()->className(), "CleanAssetsViewController");
    EXPECT_EQ(cell(a[1])->checkBoxButton->accessibilityValue, "not selected");
    EXPECT_EQ(cell(a[2])->checkBoxButton->accessibilityValue, "selected");
    // The selection shows once, on each check box's value: the tapped cell is no selected row, and a box
    // drawn selected does not report a selected state besides its value.
    for (const auto& id : a) {
        ASSERT_TRUE(cell(id)) << id;
        EXPECT_FALSE(cell(id)->isSelected()) << id;
        const auto states = cell(id)->checkBoxButton->outlineStates();
        EXPECT_EQ(std::count(states.begin(), states.end(), "selected"), 0) << id;
    }
    EXPECT_EQ(Interaction::outline().find("[selected]"), std::string::npos) << Interaction::outline();
    // The preview shows within the tap, before the grid's own tap event is logged; the grid logs its
    // view again when it comes back.
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"similar_photos_screen_view", "preview_screen_view", "photo_tap",
                                                      "photo_deselect_tap", "similar_photos_screen_view", "back_tap"}));
}

// The date control opens the range picker: a chosen day narrows the grid to it, clearing the range
// brings everything back.
TEST_F(CleanAssetsFlowTests, DateRangeNarrowsTheGrid) {
    ASSERT_TRUE(Interaction::tap("cleanAssets.selectDates")) << Interaction::outline();
    advance(1);
    auto picker = std::dynamic_pointer_cast<ui::DateRangePickerController>(
        std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController())->topViewController());
    ASSERT_TRUE(picker) << Interaction::outline();
    EXPECT_EQ(picker->title(), L10n::CleanPhotos::selectDates());
    ASSERT_TRUE(Interaction::selectItem(*picker->calendarView(), "6 January 2001")) << Interaction::outline();
    ASSERT_TRUE(Interaction::selectItem(*picker->calendarView(), "6 January 2001"));
    // The field writes the day; its clear button draws the cross in the cross's own colours.
    auto field = std::dynamic_pointer_cast<ui::Label>(Interaction::find("DateRangeField"));
    ASSERT_TRUE(field) << Interaction::outline();
    EXPECT_EQ(field->text(), "6 January 2001");
    auto clear = std::dynamic_pointer_cast<ui::Button>(Interaction::find("DateRangeClear"));
    ASSERT_TRUE(clear && clear->image()) << Interaction::outline();
    EXPECT_EQ(clear->image()->assetName(), "closeDarkBackground24px");
    EXPECT_NE(clear->image()->renderingMode(), ui::ImageRenderingMode::alwaysTemplate);
    ASSERT_TRUE(Interaction::tapText(L10n::Reusable::done()));
    advance(2);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_TRUE(cell(b[0]));
    EXPECT_FALSE(cell(a[0])) << Interaction::outline();
    EXPECT_EQ(eventNames().back(), "date_range_set");

    // The control now clears the range.
    ASSERT_TRUE(Interaction::tap("cleanAssets.selectDates"));
    advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_TRUE(cell(a[0]));
    EXPECT_TRUE(cell(b[0]));
}

// Each picker's result is delivered once: Cancel leaves the grid and logs the cancel, days chosen
// then cleared before Done set no range, and a chosen day narrows the grid.
TEST_F(CleanAssetsFlowTests, EachDatePickerDeliversItsOneResult) {
    auto openPicker = [this] {
        EXPECT_TRUE(Interaction::tap("cleanAssets.selectDates")) << Interaction::outline();
        advance(1);
        auto stack = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
        return stack ? std::dynamic_pointer_cast<ui::DateRangePickerController>(stack->topViewController()) : nullptr;
    };
    auto count = [](const char* name) {
        const auto names = eventNames();
        return std::count(names.begin(), names.end(), name);
    };
    auto picker = openPicker();
    ASSERT_TRUE(picker) << Interaction::outline();
    ASSERT_TRUE(Interaction::selectItem(*picker->calendarView(), "6 January 2001"));
    ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::cancel())) << Interaction::outline();
    advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_TRUE(cell(a[0]));
    EXPECT_TRUE(cell(b[0]));
    EXPECT_EQ(eventNames().back(), "cancel");

    picker = openPicker();
    ASSERT_TRUE(picker) << Interaction::outline();
    ASSERT_TRUE(Interaction::selectItem(*picker->calendarView(), "6 January 2001"));
    ASSERT_TRUE(Interaction::tap("DateRangeClear")) << Interaction::outline();
    ASSERT_TRUE(Interaction::tapText(L10n::Reusable::done()));
    advance(1);
    EXPECT_TRUE(cell(a[0]));
    EXPECT_TRUE(cell(b[0]));

    picker = openPicker();
    ASSERT_TRUE(picker) << Interaction::outline();
    ASSERT_TRUE(Interaction::selectItem(*picker->calendarView(), "6 January 2001"));
    ASSERT_TRUE(Interaction::tapText(L10n::Reusable::done()));
    advance(2);
    EXPECT_FALSE(cell(a[0]));
    EXPECT_TRUE(cell(b[0]));
    EXPECT_EQ(count("set_dates_screen_view"), 3);
    EXPECT_EQ(count("cancel"), 1);
    EXPECT_EQ(count("date_range_set"), 1);
}

// Video tiles show their size and duration; their check box selects them for deletion.
TEST_F(CleanAssetsFlowTests, VideoTiles) {
    GalleryAsset record;
    record.id = "clip";
    record.size = 2'500'000'000;
    record.duration = 65.2;
    auto clip = std::make_shared<CleanAssetsPreviewModel>(record, CleanAssetsSectionItem::videos, MediaContentManager::make());
    auto videos = std::make_shared<CleanAssetsCoordinator>(
        router, nullptr,
        CleanAssetsScreenType::videos(rx::Observable<CleanAssetsTiles>::just(CleanAssetsTiles{clip}), CleanAssetsScreenType::VideoScreenType::mainScreen),
        CleanAssetsCoordinator::Referrer::photos);
    videos->start().subscribe([](const rx::Unit&) {}).disposed(bag);
    advance(1);
    auto tile = std::dynamic_pointer_cast<CleanAssetsVideoPreviewCell>(Interaction::find(ViewQuery::byIdentifier("clip")));
    ASSERT_TRUE(tile) << Interaction::outline();
    EXPECT_EQ(tile->sizeLabel->text(), cleanAssetsSizeText(record.size));
    EXPECT_EQ(tile->durationLabel->text(), "01:05");
    auto toggle = std::dynamic_pointer_cast<CleanAssetsBarButton>(Interaction::find("cleanAssets.selectAll"));
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->mainTitleLabel->text(), L10n::Optimize::Button::Title::selectAll());
    ASSERT_TRUE(Interaction::tap(*tile->checkBoxButton));
    EXPECT_EQ(tile->checkBoxButton->accessibilityValue, "selected");
    EXPECT_TRUE(clip->isSelected());
    EXPECT_TRUE(Interaction::find("cleanAssets.delete"));
    EXPECT_EQ(toggle->mainTitleLabel->text(), L10n::CleanPhotos::deselectAll());
}

// Without access to the library the grid offers neither sorting nor select-all.
TEST_F(CleanAssetsFlowTests, NoSortOrSelectAllWithoutAccess) {
    EXPECT_TRUE(Interaction::find("cleanAssets.sort"));
    library.library->setAuthorization(photos::AuthorizationStatus::denied);
    auto denied = std::make_shared<CleanAssetsCoordinator>(
        router, nullptr,
        CleanAssetsScreenType::screenshots(rx::Observable<CleanAssetsTiles>::just({}), CleanAssetsScreenType::PhotoScreenType::mainScreen),
        CleanAssetsCoordinator::Referrer::photos);
    denied->start().subscribe([](const rx::Unit&) {}).disposed(bag);
    advance(1);
    EXPECT_FALSE(Interaction::find("cleanAssets.sort")) << Interaction::outline();
    EXPECT_FALSE(Interaction::find("cleanAssets.selectAll"));
}

TEST(CleanAssetsVideoPreviewCell, DurationTexts) {
    for (const auto& [seconds, text] : std::vector<std::pair<double, std::string>>{
             {5, "00:05"}, {65, "01:05"}, {3725, "62:05"}, {0, "00:00"}, {-1, ""}}) {
        EXPECT_EQ(videoDurationText(seconds), text) << seconds;
    }
}

// A category without content shows the empty-state panel instead of tiles.
TEST_F(CleanAssetsFlowTests, EmptyVideosGridShowsItsEmptyState) {
    auto videos = std::make_shared<CleanAssetsCoordinator>(
        router, nullptr,
        CleanAssetsScreenType::videos(rx::Observable<CleanAssetsTiles>::just({}), CleanAssetsScreenType::VideoScreenType::mainScreen),
        CleanAssetsCoordinator::Referrer::photos);
    videos->start().subscribe([](const rx::Unit&) {}).disposed(bag);
    advance(1);
    auto description = Interaction::find(ViewQuery::byText(L10n::CleanPhotos::seemsLikeNoVideos()));
    ASSERT_TRUE(description) << Interaction::outline();
    EXPECT_TRUE(Interaction::find(ViewQuery::byText(L10n::Reusable::noVideos())));
    EXPECT_FALSE(Interaction::find(ViewQuery::byText(L10n::CleanPhotos::openSettings())));
}

}  // namespace
}  // namespace vevizor
