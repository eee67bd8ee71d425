#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Services/Amplitude.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/DateRangePicker.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAssetsFacade.hpp"
#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsPreviewController.hpp"
#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsTransitionManager.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewCell.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/NewCleanAssets/NewCleanAssetsController.hpp"
#include "Vevizor_Nimbora/Flows/NewCleanAssets/NewCleanAssetsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoScreenControllers.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "tests/Vevizor_Nimbora/Flows/CleanAssets/GeneratedLibrary.hpp"
#include "tests/Vevizor_Nimbora/Flows/CleanAssets/GridStage.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"

namespace vevizor {
namespace {

using ui::Interaction;
using ui::ViewQuery;

// Two bursts and a lone shot analysed by the sliced engine, and the sliced flow started over its
// similar-photos stream as the home screen's tile starts it. The system's deletion prompt waits for
// the test's answer.
class NewCleanAssetsFlowTests : public ::testing::Test, protected testing::GridStage {
protected:
    testing::GeneratedLibrary library;
    std::shared_ptr<MediaAssetsFacade> facade;
    // The engine's groups, each best shot first.
    std::vector<std::string> a, b;
    std::vector<int> ended;

    void SetUp() override {
        launchApp();
        library.addBurst("a", 4, 3, 1000);
        library.addBurst("b", 9, 2, 5 * 86400);
        library.addShot("lone", testing::GeneratedLibrary::scene(6), 9000);
        facade = MediaAssetsFacade::make();
        facade->photosFetcher()->fetch().subscribe([](const rx::Unit&) {}).disposed(bag);
        settle();
        const auto groups = facade->photosFetcher()->sections();
        ASSERT_EQ(groups.size(), 2u);
        for (const auto& group : groups) {
            auto& ids = group.values.size() == 3 ? a : b;
            for (const auto& tile : group.values) ids.push_back(tile->id());
        }
        ASSERT_EQ(a.size(), 3u);
        ASSERT_EQ(b.size(), 2u);
        showWindow();
        sdk::ServiceLog::shared().clear();
        coordinator = std::make_shared<NewCleanAssetsCoordinator>(
            router, nullptr, mainScreenScreenType(CleanAssetsScreenType::Case::similar, *facade),
            CleanAssetsCoordinator::Referrer::photos);
        coordinator->start().subscribe([this](const rx::Unit&) { ended.push_back(1); }).disposed(bag);
        advance(1);
    }
    void TearDown() override {
        closeWindow();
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
    bool inLibrary(const std::string& id) const { return library.library->fetchAssets({id})->count() == 1; }
    // Confirms the deletion of the selection in the app's sheet, then answers the system's prompt.
    void deleteSelection(const std::string& promptAnswer) {
        ASSERT_TRUE(Interaction::tap("cleanAssets.delete")) << Interaction::outline();
        ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::delete_())) << Interaction::outline();
        advance(0.5);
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
};

// The same groups as the classic grid, the same deletion and the same records: the history entry, the
// photo counter and the user properties; then the result screen and, on a fresh installation, the
// one-time question, with the grid kept.
TEST_F(NewCleanAssetsFlowTests, DeletingFromTheSlicedGridIsRecordedLikeTheClassicFlow) {
    ASSERT_TRUE(std::dynamic_pointer_cast<NewCleanAssetsController>(navigation->topViewController())) << Interaction::outline();
    for (const auto& group : {a, b}) {
        ASSERT_TRUE(cell(group[0])) << Interaction::outline();
        EXPECT_EQ(cell(group[0])->checkBoxButton->accessibilityValue, "not selected") << group[0];
        EXPECT_EQ(cell(group[1])->checkBoxButton->accessibilityValue, "selected") << group[1];
    }
    EXPECT_FALSE(cell("lone"));
    // Keep b's extra shot; delete a's two.
    ASSERT_TRUE(Interaction::tap(*cell(b[1])->checkBoxButton));
    deleteSelection("Delete");
    advance(3);
    for (const auto& id : {a[1], a[2]}) EXPECT_FALSE(inLibrary(id)) << id;
    for (const auto& id : {a[0], b[0], b[1]}) EXPECT_TRUE(inLibrary(id)) << id;
    auto storage = DefaultStorage::shared();
    ASSERT_EQ(storage->deletedHistory().size(), 1u);
    EXPECT_EQ(storage->deletedHistory()[0].assetsCount, 2);
    EXPECT_EQ(foundation::UserDefaults::standard()->integerForKey("deletedPhotosCount"), 2);
    EXPECT_EQ(foundation::UserDefaults::standard()->integerForKey("deletedVideosCount"), 0);
    const auto properties = sdk::Amplitude::instance()->userProperties();
    EXPECT_EQ(properties.at("deleted_photos_count"), foundation::Value(2));
    EXPECT_EQ(properties.at("times_count"), foundation::Value(1));
    ASSERT_TRUE(Interaction::find("deletedAssets.storageOptimized")) << Interaction::outline();
    ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::gotit()));
    advance(1);
    auto question = ui::MessagePresenter::shared().current();
    ASSERT_TRUE(question) << Interaction::outline();
    EXPECT_EQ(question->className(), "LikeDislikeView");
    // The engine's next delivery dropped the deleted shots; the grid stays.
    EXPECT_FALSE(cell(a[1]));
    EXPECT_TRUE(cell(b[1]));
    EXPECT_TRUE(ended.empty());
    const auto names = eventNames();
    for (const char* name : {"confirm_deleting_alert_screen_view", "delete_tap", "deleted_photos_screen_view",
                             "delete_photo_allert_tap", "clean_photos_nps_screen_view"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
}

// The sliced flow's date picker writes the chosen range with the year in full, and its clear button
// draws its cross as a template (in the picker's tint); clearing and Done bring the whole grid back.
TEST_F(NewCleanAssetsFlowTests, TheDatePickerWritesTheRangeWithItsYear) {
    ASSERT_TRUE(Interaction::tap("cleanAssets.selectDates")) << Interaction::outline();
    advance(1);
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(stack) << Interaction::outline();
    auto picker = std::dynamic_pointer_cast<ui::DateRangePickerController>(stack->topViewController());
    ASSERT_TRUE(picker) << Interaction::outline();
    ASSERT_TRUE(Interaction::selectItem(*picker->calendarView(), "1 January 2001")) << Interaction::outline();
    ASSERT_TRUE(Interaction::selectItem(*picker->calendarView(), "6 January 2001"));
    auto field = std::dynamic_pointer_cast<ui::Label>(Interaction::find("DateRangeField"));
    ASSERT_TRUE(field) << Interaction::outline();
    EXPECT_EQ(field->text(), "1 January 2001 – 6 January 2001");
    auto clear = std::dynamic_pointer_cast<ui::Button>(Interaction::find("DateRangeClear"));
    ASSERT_TRUE(clear) << Interaction::outline();
    ASSERT_TRUE(clear->image());
    EXPECT_EQ(clear->image()->assetName(), "closeDarkBackground24px");
    EXPECT_EQ(clear->image()->renderingMode(), ui::ImageRenderingMode::alwaysTemplate);

    ASSERT_TRUE(Interaction::tap(*clear));
    EXPECT_EQ(field->text(), "");
    ASSERT_TRUE(Interaction::tapText(L10n::Reusable::done()));
    advance(2);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_TRUE(cell(a[0]));
    EXPECT_TRUE(cell(b[0]));
    const auto names = eventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "date_range_set"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "cancel"), 0);
}

// A tapped photo zooms into the preview from the classic grid only; the sliced grid's push is the
// system's, also after a classic grid has run (it installed the zoom, which took any grid).
TEST_F(NewCleanAssetsFlowTests, OnlyTheClassicGridsPushZoomsIntoThePreview) {
    // The animator the router gives the navigation for the push of the preview a tap opened.
    auto openPreview = [this](const std::string& id) -> std::shared_ptr<ui::AnimatedTransitioning> {
        auto grid = navigation->topViewController();
        auto tile = cell(id);
        if (!tile || !Interaction::tap(*tile)) return nullptr;
        advance(1);
        auto preview = std::dynamic_pointer_cast<AssetsPreviewController>(navigation->topViewController());
        EXPECT_TRUE(preview) << Interaction::outline();
        if (!preview) return nullptr;
        auto animator = router->animationController(*navigation, ui::NavigationOperation::push, *grid, *preview);
        navigation->popViewController(false);
        settle();
        return animator;
    };
    ASSERT_TRUE(std::dynamic_pointer_cast<NewCleanAssetsController>(navigation->topViewController()));
    EXPECT_FALSE(openPreview(a[1])) << "the sliced grid";
    auto classic = std::make_shared<CleanAssetsCoordinator>(router, nullptr, mainScreenScreenType(CleanAssetsScreenType::Case::similar, *facade),
                                                            CleanAssetsCoordinator::Referrer::photos);
    classic->start().subscribe([](const rx::Unit&) {}).disposed(bag);
    advance(1);
    ASSERT_FALSE(std::dynamic_pointer_cast<NewCleanAssetsController>(navigation->topViewController()));
    EXPECT_TRUE(std::dynamic_pointer_cast<AssetsTransitionManager>(openPreview(a[1]))) << "the classic grid";
    navigation->popViewController(false);
    advance(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<NewCleanAssetsController>(navigation->topViewController()));
    EXPECT_FALSE(openPreview(a[1])) << "the sliced grid after the classic one";
}

// Back pops the grid; the flow ends only once the popped grid is freed.
TEST_F(NewCleanAssetsFlowTests, BackEndsTheFlowOnceTheGridIsFreed) {
    auto grid = navigation->topViewController();
    ASSERT_TRUE(std::dynamic_pointer_cast<NewCleanAssetsController>(grid)) << Interaction::outline();
    auto backButton = Interaction::find(ViewQuery::byLabel("Back"));
    ASSERT_TRUE(backButton) << Interaction::outline();
    ASSERT_TRUE(Interaction::tap(*backButton));
    advance(1);
    EXPECT_NE(navigation->topViewController(), grid);
    EXPECT_TRUE(ended.empty());
    grid.reset();
    settle();
    EXPECT_EQ(ended, std::vector<int>{1});
}

// A re-sort turns the grid's animations off until its rebuild; leaving the grid before that rebuild
// turns them on again, so the rest of the app does not stay without animations.
TEST_F(NewCleanAssetsFlowTests, LeavingRightAfterAReSortKeepsTheAppsAnimations) {
    auto grid = std::dynamic_pointer_cast<CleanAssetsViewController>(navigation->topViewController());
    ASSERT_TRUE(grid);
    // The first re-sort is rebuilt at once; the second waits for the rebuild interval.
    grid->viewModel->input().sortingType.onNext(AssetsSortType::oldest);
    grid->viewModel->input().sortingType.onNext(AssetsSortType::newest);
    EXPECT_FALSE(ui::View::areAnimationsEnabled());
    auto backButton = Interaction::find(ViewQuery::byLabel("Back"));
    ASSERT_TRUE(backButton) << Interaction::outline();
    ASSERT_TRUE(Interaction::tap(*backButton));
    EXPECT_TRUE(ui::View::areAnimationsEnabled());
}

// Deleting every tile of the category, with the question answered before, leaves the grid: the flow
// ends once the result screen and the prompts are done.
TEST_F(NewCleanAssetsFlowTests, DeletingEverythingLeavesTheGrid) {
    DefaultStorage::shared()->setIsLikeDislikeSurveyViewShown(true);
    for (const auto& id : {a[0], b[0]}) ASSERT_TRUE(Interaction::tap(*cell(id)->checkBoxButton)) << id;
    deleteSelection("Delete");
    advance(3);
    ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::gotit())) << Interaction::outline();
    advance(2);
    EXPECT_EQ(DefaultStorage::shared()->deletedHistory().size(), 1u);
    EXPECT_FALSE(std::dynamic_pointer_cast<NewCleanAssetsController>(navigation->topViewController()));
    EXPECT_EQ(ended, std::vector<int>{1});
}

// A deletion refused at the system's prompt records nothing and keeps the selection.
TEST_F(NewCleanAssetsFlowTests, ARefusedDeletionRecordsNothing) {
    deleteSelection("Don't Allow");
    advance(2);
    EXPECT_FALSE(Interaction::find("deletedAssets.storageOptimized"));
    for (const auto& id : {a[1], a[2], b[1]}) EXPECT_TRUE(inLibrary(id)) << id;
    EXPECT_TRUE(DefaultStorage::shared()->deletedHistory().empty());
    EXPECT_EQ(foundation::UserDefaults::standard()->integerForKey("deletedPhotosCount"), 0);
    EXPECT_EQ(cell(a[1])->checkBoxButton->accessibilityValue, "selected");
    const auto names = eventNames();
    const auto asked = std::find(names.begin(), names.end(), "deleted_photos_screen_view");
    EXPECT_NE(asked, names.end());
    EXPECT_EQ(std::find(asked, names.end(), "dont_allow_delete_photo_allert_tap"), names.end() - 1);
}

// A video tile of the sliced engine opens the video's details rather than the photo pager; back
// returns to the grid.
TEST_F(NewCleanAssetsFlowTests, AVideoTileOpensItsDetails) {
    auto clip = MediaAssetsFacade::videoTile(MediaAsset{"clip", foundation::Date(0.0), 2'000'000, 0, nullptr});
    auto videos = std::make_shared<NewCleanAssetsCoordinator>(
        router, nullptr,
        NewCleanAssetsScreenType::videos(rx::Observable<CleanAssetsTiles>::just({clip}),
                                         NewCleanAssetsScreenType::VideoScreenType::mainScreen),
        CleanAssetsCoordinator::Referrer::photos);
    videos->start().subscribe([](const rx::Unit&) {}).disposed(bag);
    advance(1);
    const auto grid = navigation->topViewController();
    ASSERT_TRUE(std::dynamic_pointer_cast<NewCleanAssetsController>(grid));
    ASSERT_TRUE(Interaction::tap("clip")) << Interaction::outline();
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<VideoDetailsController>(navigation->topViewController())) << Interaction::outline();
    auto backButton = Interaction::find(ViewQuery::byLabel("Back"));
    ASSERT_TRUE(backButton) << Interaction::outline();
    ASSERT_TRUE(Interaction::tap(*backButton));
    advance(1);
    EXPECT_EQ(navigation->topViewController(), grid);
}

}  // namespace
}  // namespace vevizor
