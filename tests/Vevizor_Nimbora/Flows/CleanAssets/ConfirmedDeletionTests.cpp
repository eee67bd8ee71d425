#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Platform/Device/PromptAlert.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAssetsFacade.hpp"
#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsPreviewController.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewCell.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Flows/NewCleanAssets/NewCleanAssetsCoordinator.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/CleanPhotosStorage.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/FlatAssetsFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/SimilarAssetsFetcher.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/FlatMediaAssetFetcher.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/SimilarMediaAssetsFetcher.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "tests/Vevizor_Nimbora/Flows/CleanAssets/GeneratedLibrary.hpp"
#include "tests/Vevizor_Nimbora/Flows/CleanAssets/GridStage.hpp"

namespace vevizor {
namespace {

using testing::GeneratedLibrary;
using ui::Interaction;
using ui::ViewQuery;
using Case = CleanAssetsScreenType::Case;

enum class Engine { classic, sliced };

// A grid of either engine over a generated library, as the home screen opens it, while the library
// changes underneath: what the user confirmed is what goes, and what the grid shows is the tile the
// list holds. The system's deletion prompt waits for the test's answer.
class ConfirmedDeletionTests : public ::testing::TestWithParam<Engine>, protected testing::GridStage {
protected:
    GeneratedLibrary library;
    std::shared_ptr<AssetsFacade> classic;
    std::shared_ptr<MediaAssetsFacade> sliced;

    void SetUp() override {
        launchApp();
        // Every deletion here goes on past its result screen without the one-time question.
        DefaultStorage::shared()->setIsLikeDislikeSurveyViewShown(true);
    }
    void TearDown() override {
        closeWindow();
        classic.reset();
        sliced.reset();
        settle();
    }

    // Analyses the library with the engine and opens the grid of `kind` over it.
    void open(Case kind) {
        CleanAssetsScreenType screen = CleanAssetsScreenType::screenshots(rx::Observable<CleanAssetsTiles>::just({}),
                                                                         CleanAssetsScreenType::PhotoScreenType::mainScreen);
        if (GetParam() == Engine::classic) {
            classic = AssetsFacade::make(std::make_shared<UserDefaultsCleanPhotosStorage>(foundation::UserDefaults::standard()));
            if (kind == Case::similar) {
                classic->photosFetcher()->fetch();
                screen = CleanAssetsScreenType::similar(classic->photosFetcher()->sectionsSubject(),
                                                        CleanAssetsScreenType::PhotoScreenType::mainScreen);
            } else {
                classic->screenshotsFetcher()->fetch();
                screen = CleanAssetsScreenType::screenshots(
                    classic->screenshotsFetcher()->dataSourceSubject().asObservable().startWith(CleanAssetsTiles{}),
                    CleanAssetsScreenType::PhotoScreenType::mainScreen);
            }
        } else {
            sliced = MediaAssetsFacade::make();
            auto loaded = kind == Case::similar ? sliced->photosFetcher()->fetch() : sliced->screenshotsFetcher()->fetch();
            loaded.subscribe([](const rx::Unit&) {}).disposed(bag);
            screen = mainScreenScreenType(kind, *sliced);
        }
        settle();
        showWindow();
        if (GetParam() == Engine::classic) {
            coordinator = std::make_shared<CleanAssetsCoordinator>(router, nullptr, screen, CleanAssetsCoordinator::Referrer::photos);
        } else {
            coordinator = std::make_shared<NewCleanAssetsCoordinator>(router, nullptr, screen, CleanAssetsCoordinator::Referrer::photos);
        }
        coordinator->start().subscribe([](const rx::Unit&) {}).disposed(bag);
        advance(1);
    }
    // A burst of three (a) and one of two (b) on the similar-photos grid; a's shots, best first.
    std::vector<std::string> openBursts() {
        library.addBurst("a", 4, 3, 1000);
        library.addBurst("b", 9, 2, 5 * 86400);
        open(Case::similar);
        return groupOf("a");
    }
    void advance(double seconds) {
        library.device.clock()->advance(seconds);
        settle();
    }
    std::shared_ptr<CleanAssetsPreviewCell> cell(const std::string& id) const {
        return std::dynamic_pointer_cast<CleanAssetsPreviewCell>(Interaction::find(ViewQuery::byIdentifier(id)));
    }
    std::string mark(const std::string& id) const {
        auto shown = cell(id);
        return shown ? shown->checkBoxButton->accessibilityValue.value_or("") : "no cell";
    }
    // Taps the tile's check box; a tile off its row's end is brought on screen first, as a person
    // drags the row sideways.
    void tick(const std::string& id) {
        auto shown = cell(id);
        ASSERT_TRUE(shown) << id << Interaction::outline();
        for (int drags = 0; drags < 3 && !Interaction::reachability(*shown->checkBoxButton); ++drags) {
            std::shared_ptr<CleanAssetsPreviewCell> visible;
            for (const auto& other : rowOf(id.substr(0, 1)))
                if (Interaction::reachability(*other->checkBoxButton)) visible = other;
            ASSERT_TRUE(visible) << id << Interaction::outline();
            ASSERT_TRUE(Interaction::drag(*visible, -200, 0));
            settle();
            shown = cell(id);
        }
        auto tapped = Interaction::tap(*shown->checkBoxButton);
        ASSERT_TRUE(tapped) << id << ": " << tapped.reason;
    }
    std::string deleteButtonTitle() const {
        auto button = std::dynamic_pointer_cast<ui::Button>(Interaction::find("cleanAssets.delete"));
        return button && !button->isHidden() ? button->title(ui::stateNormal).value_or("") : "hidden";
    }
    // The delete button, then the app's sheet up: what happens in `meanwhile` happens while it shows.
    void tapDeleteAndWhileTheSheetIsUp(const std::function<void()>& meanwhile) {
        ASSERT_TRUE(Interaction::tap("cleanAssets.delete")) << Interaction::outline();
        ASSERT_TRUE(Interaction::find(ViewQuery::byText(L10n::Button::Title::delete_()))) << Interaction::outline();
        meanwhile();
        advance(1);
        ASSERT_TRUE(Interaction::find(ViewQuery::byText(L10n::Button::Title::delete_()))) << "the sheet went";
    }
    // "Delete" in the app's sheet: the title of the system's prompt that follows, answered "Delete".
    std::string confirmAndAllow() {
        if (!Interaction::tapText(L10n::Button::Title::delete_())) return "no sheet: " + Interaction::outline();
        advance(0.5);
        auto waiting = library.device.device().pendingPrompts();
        if (waiting.size() != 1) return "prompts waiting: " + std::to_string(waiting.size());
        const auto title = device::promptAlert(waiting[0]).title;
        auto answered = Interaction::tapAlertAction("Delete");
        if (!answered) return "unanswered: " + answered.reason;
        advance(3);
        return title;
    }
    std::string promptTitle(const std::string& items) const {
        return device::promptAlert(device::PromptRecord{.kind = device::PromptKind::photoDeletion,
                                                        .context = nlohmann::json{{"items", items}}})
            .title;
    }
    bool inLibrary(const std::string& id) const { return library.library->fetchAssets({id})->count() == 1; }
    bool recentlyDeleted(const std::string& id) const {
        return std::filesystem::exists(library.library->recentlyDeletedFolder() / id);
    }
    // The cells of a group's row, from its start (a group's shots are named by one letter).
    std::vector<std::shared_ptr<CleanAssetsPreviewCell>> rowOf(const std::string& prefix) const {
        std::vector<std::shared_ptr<CleanAssetsPreviewCell>> row;
        for (const auto& shown : Interaction::findAll(ViewQuery::byType("CleanAssetsPreviewCell"))) {
            auto tile = std::dynamic_pointer_cast<CleanAssetsPreviewCell>(shown);
            if (tile->accessibilityIdentifier.rfind(prefix, 0) == 0) row.push_back(tile);
        }
        std::ranges::sort(row, {}, [](const auto& tile) { return tile->frame().origin.x; });
        return row;
    }
    // The shots of a group as its cells show them: the one with the best-shot badge, then the others
    // in the row's order.
    std::vector<std::string> groupOf(const std::string& prefix) const {
        std::vector<std::string> best, others;
        for (const auto& tile : rowOf(prefix))
            (tile->bestResultLabel->superview()->isHidden() ? others : best).push_back(tile->accessibilityIdentifier);
        best.insert(best.end(), others.begin(), others.end());
        return best;
    }
    bool showsBestBadge(const std::string& id) const {
        auto shown = cell(id);
        return shown && !shown->bestResultLabel->superview()->isHidden();
    }
};

// The user keeps one of a burst's extra shots ("Delete 1 Similars"); a new shot joins the burst while
// the sheet is up and the engine regroups it with tiles made anew. The kept shot stays unticked on
// the grid, and Delete removes the one shot the button counted.
TEST_P(ConfirmedDeletionTests, ARegroupWhileTheSheetIsUpDeletesWhatTheButtonCounted) {
    const auto a = openBursts(), b = groupOf("b");
    ASSERT_EQ(a.size(), 3u) << Interaction::outline();
    ASSERT_EQ(b.size(), 2u);
    tick(a[1]);  // kept
    tick(b[1]);
    ASSERT_EQ(mark(a[2]), "selected");
    EXPECT_EQ(deleteButtonTitle().rfind("Delete 1 Similars", 0), 0u) << deleteButtonTitle();

    tapDeleteAndWhileTheSheetIsUp([&] { library.addToBurst("a", 4, 3, 1000); });
    ASSERT_TRUE(cell("a3")) << "the burst was not regrouped while the sheet was up";
    EXPECT_EQ(mark(a[1]), "not selected") << "the user's mark was lost in the regroup";

    EXPECT_EQ(confirmAndAllow(), promptTitle("this photo"));
    EXPECT_FALSE(inLibrary(a[2]));
    EXPECT_TRUE(recentlyDeleted(a[2]));
    for (const auto& id : {a[0], a[1], std::string("a3"), b[0], b[1]}) {
        EXPECT_TRUE(inLibrary(id)) << id;
        EXPECT_FALSE(recentlyDeleted(id)) << id;
    }
    const auto history = DefaultStorage::shared()->deletedHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].assetsCount, 1);
}

// Screenshots come preselected: one taken while the sheet is up is not among the three the user
// confirmed, and stays; one of the three deleted elsewhere meanwhile is neither deleted again nor
// counted, and the result frees only what the library deleted.
TEST_P(ConfirmedDeletionTests, ScreenshotsArrivingOrLeavingWhileTheSheetIsUp) {
    for (int i = 0; i < 3; ++i) library.addScreenshot("s" + std::to_string(i), i, 1000 + 100 * i);
    open(Case::screenshots);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(mark("s" + std::to_string(i)), "selected") << Interaction::outline();
    EXPECT_EQ(deleteButtonTitle().rfind("Delete 3 Screenshots", 0), 0u) << deleteButtonTitle();
    const int64_t keptBytes = *fileSize(*library.asset("s0")) + *fileSize(*library.asset("s2"));

    tapDeleteAndWhileTheSheetIsUp([&] {
        library.addScreenshot("new", 5, 2000);
        library.library->edit([](photos::LibraryEditor& editor) { editor.remove("s1"); });
    });
    ASSERT_EQ(mark("new"), "selected") << "the new screenshot is not on the grid";

    EXPECT_EQ(confirmAndAllow(), promptTitle("2 photos"));
    EXPECT_TRUE(inLibrary("new"));
    EXPECT_FALSE(recentlyDeleted("new"));
    for (const auto& id : {"s0", "s2"}) {
        EXPECT_FALSE(inLibrary(id)) << id;
        EXPECT_TRUE(recentlyDeleted(id)) << id;
    }
    const auto history = DefaultStorage::shared()->deletedHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].assetsCount, 2);
    EXPECT_EQ(foundation::UserDefaults::standard()->integerForKey("deletedPhotosCount"), 2);
    // Only the classic grid's deletions are counted as such.
    EXPECT_EQ(DefaultStorage::shared()->deletionsCount(), GetParam() == Engine::classic ? 1 : 0);
    auto freed = std::dynamic_pointer_cast<ui::Label>(Interaction::find("deletedAssets.storageOptimized"));
    ASSERT_TRUE(freed) << Interaction::outline();
    EXPECT_EQ(freed->text(), L10n::DeletedAssets::yourStorageOptimized(cleanAssetsSizeText(keptBytes)));
}

// The best shot deleted, the engine promotes the sharpest survivor in a new tile of the same photo:
// its cell shows it (the badge, unticked), ticks on it and its neighbour reach the tiles the list
// holds (the button counts both), and Delete removes both.
TEST_P(ConfirmedDeletionTests, APromotedBestShotIsTheTileItsCellShowsAndTicks) {
    const auto a = openBursts();
    ASSERT_EQ(a.size(), 3u) << Interaction::outline();
    tick(a[0]);
    tick(a[1]);
    tick(a[2]);
    tick(groupOf("b")[1]);
    ASSERT_EQ(deleteButtonTitle().rfind("Delete 1 Similars", 0), 0u) << deleteButtonTitle();
    tapDeleteAndWhileTheSheetIsUp([] {});
    EXPECT_EQ(confirmAndAllow(), promptTitle("this photo"));
    ASSERT_FALSE(inLibrary(a[0]));
    ASSERT_TRUE(Interaction::tapText(L10n::Button::Title::gotit())) << Interaction::outline();
    advance(2);

    const auto survivors = groupOf("a");
    ASSERT_EQ(survivors.size(), 2u) << Interaction::outline();
    const auto promoted = survivors[0];
    ASSERT_TRUE(cell(promoted));
    EXPECT_TRUE(showsBestBadge(promoted)) << promoted << " shows no best-shot badge";
    EXPECT_EQ(mark(promoted), "not selected");
    EXPECT_EQ(mark(survivors[1]), "not selected");
    tick(promoted);
    tick(survivors[1]);
    EXPECT_EQ(mark(promoted), "selected");
    EXPECT_EQ(mark(survivors[1]), "selected");
    EXPECT_EQ(deleteButtonTitle().rfind("Delete 2 Similars", 0), 0u) << deleteButtonTitle();

    tapDeleteAndWhileTheSheetIsUp([] {});
    EXPECT_EQ(confirmAndAllow(), promptTitle("2 photos"));
    for (const auto& id : survivors) EXPECT_FALSE(inLibrary(id)) << id;
    EXPECT_TRUE(inLibrary(groupOf("b").at(0)));
}

// The pager over a group follows the grid's list: the best shot deleted while it shows, the page of
// the promoted shot shows its new tile (the badge, unticked), and a tick there reaches that tile.
TEST_P(ConfirmedDeletionTests, APagerShowsAndTicksTheTilesTheGridLists) {
    const auto a = openBursts();
    ASSERT_EQ(a.size(), 3u) << Interaction::outline();
    ASSERT_TRUE(Interaction::tap(*cell(a[1]))) << Interaction::outline();
    advance(1);
    auto preview = std::dynamic_pointer_cast<AssetsPreviewController>(navigation->topViewController());
    ASSERT_TRUE(preview) << Interaction::outline();
    auto page = [&] {
        return std::dynamic_pointer_cast<CleanAssetsPreviewCell>(
            preview->pagingCollectionView->cellForItem({preview->currentPageIndex(), 0}));
    };
    ASSERT_TRUE(page());
    ASSERT_EQ(page()->accessibilityIdentifier, a[1]);
    EXPECT_EQ(page()->checkBoxButton->accessibilityValue, "selected");

    // Elsewhere, the best shot goes; the sharper survivor, the page's, is the new best.
    library.library->edit([&](photos::LibraryEditor& editor) { editor.remove(a[0]); });
    advance(1);
    ASSERT_TRUE(page());
    EXPECT_FALSE(page()->bestResultLabel->superview()->isHidden()) << "the page shows no best-shot badge";
    EXPECT_EQ(page()->checkBoxButton->accessibilityValue, "not selected");
    ASSERT_TRUE(Interaction::tap(*page()->checkBoxButton));
    EXPECT_EQ(page()->checkBoxButton->accessibilityValue, "selected");
    ASSERT_TRUE(Interaction::tap(*preview->backButton));
    advance(1);
    preview.reset();
    EXPECT_EQ(mark(a[1]), "selected");
    EXPECT_TRUE(showsBestBadge(a[1]));
}

INSTANTIATE_TEST_SUITE_P(Engines, ConfirmedDeletionTests, ::testing::Values(Engine::classic, Engine::sliced),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             return info.param == Engine::classic ? "Classic" : "Sliced";
                         });

}  // namespace
}  // namespace vevizor
