/*
 * Checks the full-page photo preview at three levels: its view model, the screen built on it, and
 * the function that fits an image into a page. The view model takes a list of tiles and the tapped
 * one, and answers swipes and taps with a position text, a scroll index and a moved focus, which
 * the tiles themselves hold. The screen tests put a controller on that model inside a navigation
 * controller and a window, then act through Interaction and read back the pager, the thumbnails
 * and the analytics log. Time is a manual clock, so a test has to advance it before checking
 * anything that moves.
 */
#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/LivePhotoView.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsPreviewController.hpp"
#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsPreviewViewModel.hpp"
#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsTransitionManager.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewCell.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Preview/PanZoomImageView.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Vevizor_Nimbora/Flows/CleanAssets/Cells/InstantTile.hpp"

namespace vevizor {
namespace {

using Tile = AssetsPreviewViewModel::Tile;
using foundation::IndexPath;
using ui::Interaction;

// Ids follow the position, t0, t1 and so on, so two calls give tiles with equal ids that are still
// different objects.
std::vector<Tile> makeTiles(size_t count, CleanAssetsSectionItem type = CleanAssetsSectionItem::similar) {
    std::vector<Tile> tiles;
    for (size_t i = 0; i < count; ++i) {
        GalleryAsset asset;
        asset.id = "t" + std::to_string(i);
        tiles.push_back(std::make_shared<CleanAssetsPreviewModel>(std::move(asset), type, MediaContentManager::make()));
    }
    return tiles;
}

// Ids come in list order, so a result with exactly one id also proves that no other tile of the
// list kept its focus.
std::vector<std::string> focused(const std::vector<Tile>& tiles) {
    std::vector<std::string> ids;
    for (const auto& tile : tiles)
        if (tile->isFocused()) ids.push_back(tile->id());
    return ids;
}

// Returns a copy of what the stream sent during the subscribe call itself. Later values still
// reach the shared vector held by the subscription, but the caller never sees them, so this suits
// streams that hand out their current value at once.
template <class T>
std::vector<T> collect(const rx::Observable<T>& stream, rx::DisposeBag& bag) {
    auto values = std::make_shared<std::vector<T>>();
    stream.subscribe([values](const T& value) { values->push_back(value); }).disposed(bag);
    return *values;
}

// Unlike collect, the returned vector keeps growing while the subscription in the bag lives. The
// observer shares its ownership, so a value that arrives after the test lets go of it still has
// somewhere to go.
template <class T>
std::shared_ptr<std::vector<T>> record(const rx::Observable<T>& stream, rx::DisposeBag& bag) {
    auto values = std::make_shared<std::vector<T>>();
    stream.subscribe([values](const T& value) { values->push_back(value); }).disposed(bag);
    return values;
}

// Opening: the position text, the scroll index and the one focused tile, for where the tapped tile
// lies; a tile focused earlier loses its focus.
TEST(AssetsPreviewViewModelTests, OpensOnTheTappedTile) {
    struct Case {
        size_t count, tapped;
        std::string position;
    };
    // The text counts from 1 and the scroll index from 0: tile 3 of 10 gives "4/10" and a scroll
    // to 3. The other two cases are a single tile and the last tile.
    for (const Case& c : {Case{10, 3, "4/10"}, Case{1, 0, "1/1"}, Case{5, 4, "5/5"}}) {
        auto tiles = makeTiles(c.count);
        // In the first and last case this tile has to lose its focus again; in the single-tile
        // case it is the tapped one and keeps it.
        tiles[0]->setIsFocused(true);
        auto model = AssetsPreviewViewModel::make(tiles, tiles[c.tapped]);
        rx::DisposeBag bag;
        EXPECT_EQ(collect(model->output().currentPage, bag), std::vector<std::string>{c.position});
        EXPECT_EQ(collect(model->output().scrollToIndex, bag), std::vector<int>{static_cast<int>(c.tapped)});
        EXPECT_EQ(focused(tiles), std::vector<std::string>{tiles[c.tapped]->id()});
    }
}

// A tapped tile the list does not hold is focused, but no position or scroll is given.
TEST(AssetsPreviewViewModelTests, ATileOutsideTheListOpensAtTheStart) {
    auto tiles = makeTiles(3);
    // The fourth tile of another list has the id t3, which the list of t0 to t2 lacks both as an
    // object and as an id.
    auto stranger = makeTiles(4)[3];
    auto model = AssetsPreviewViewModel::make(tiles, stranger);
    rx::DisposeBag bag;
    EXPECT_TRUE(collect(model->output().currentPage, bag).empty());
    EXPECT_TRUE(collect(model->output().scrollToIndex, bag).empty());
    EXPECT_TRUE(stranger->isFocused());
    EXPECT_TRUE(focused(tiles).empty());
}

// Swipes and thumbnail taps move the focus and the position; only thumbnail taps name a photo type;
// an index the list does not hold changes nothing.
TEST(AssetsPreviewViewModelTests, SwipesAndThumbnailTapsMoveTheFocus) {
    auto tiles = makeTiles(4, CleanAssetsSectionItem::livePhotos);
    auto model = AssetsPreviewViewModel::make(tiles, tiles[1]);
    rx::DisposeBag bag;
    auto pages = record(model->output().currentPage, bag);
    auto types = record(model->cellTapPhotoType(), bag);
    auto scrolls = record(model->output().scrollToIndex, bag);
    // The position opens at "2/4"; this swipe makes it "3/4" and the tap below "1/4".
    model->input().onPreviewCellFocus.onNext(IndexPath(2, 0));
    EXPECT_EQ(focused(tiles), std::vector<std::string>{"t2"});
    model->input().onCellTap.onNext(IndexPath(0, 0));
    EXPECT_EQ(focused(tiles), std::vector<std::string>{"t0"});
    // One index past the end and one below the start, sent through different inputs: neither adds
    // a position, moves the focus or names a type.
    model->input().onPreviewCellFocus.onNext(IndexPath(7, 0));
    model->input().onCellTap.onNext(IndexPath(-1, 0));
    EXPECT_EQ(focused(tiles), std::vector<std::string>{"t0"});
    EXPECT_EQ(*pages, (std::vector<std::string>{"2/4", "3/4", "1/4"}));
    EXPECT_EQ(*types, std::vector<std::string>{"live_photos"});
    EXPECT_EQ(*scrolls, std::vector<int>{1});  // the open scroll only
}

// The screen on a device with the app's resources, in a navigation controller of a window, with
// its analytics bound.
class AssetsPreviewScreenTests : public ::testing::Test {
protected:
    // Members are built in order of declaration and destroyed in reverse, so the device exists
    // before the objects below and outlives them.
    device::TestDevice device{device::TestDevice::Options{.manualClock = true, .resourcesDirectory = NIMBORA_RESOURCES_DIR}};
    std::shared_ptr<AnalyticsService> analytics = AnalyticsService::make();
    std::vector<Tile> tiles = makeTiles(6);
    std::shared_ptr<AssetsPreviewViewModel> model;
    std::shared_ptr<AssetsPreviewController> controller;
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::make(std::make_shared<ui::ViewController>());
    std::shared_ptr<ui::Window> window;
    rx::DisposeBag bag;

    void SetUp() override {
        ui::Application::shared().reset();
        ui::Application::shared().launch();
        window = ui::Window::make();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // Cleared once the window is up and before the preview is pushed, so the event lists in
        // the tests start with the preview's own events.
        sdk::ServiceLog::shared().clear();
        model = AssetsPreviewViewModel::make(tiles, tiles[2]);
        // Bound before the push, so that what the model reports as the screen appears is logged
        // too.
        analytics->bindAssetsPreviewAnalytics(*model);
        controller = std::make_shared<AssetsPreviewController>(model);
        navigation->push(controller, false);
        advance(1);
    }
    // Subscriptions and the controller go first, then the window lets go of its root. Settling
    // twice runs the work these steps leave on the run loop while the device still exists, so none
    // of it reaches the next test.
    void TearDown() override {
        bag = rx::DisposeBag();
        controller.reset();
        window->setRootViewController(nullptr);
        window->resignVisible();
        settle();
        ui::Application::shared().reset();
        settle();
    }
    static void settle() { foundation::RunLoop::main().runUntilSettled(); }
    // Moves the clock and then drains the run loop, so work that has come due is done before the
    // caller checks anything.
    void advance(double seconds) {
        device.clock()->advance(seconds);
        settle();
    }
    // Dereferences the label's text, so it may be called only once the screen has set one.
    std::string position() const { return *controller->detailLabel->text(); }
    // Null when the view gives no cell for the item or one of another type.
    std::shared_ptr<CleanAssetsPreviewCell> cell(ui::CollectionView& view, int64_t item) const {
        return std::dynamic_pointer_cast<CleanAssetsPreviewCell>(view.cellForItem(IndexPath(item, 0)));
    }
    // Keeps the names of logged events in order and drops other calls to the same service.
    static std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        for (const auto& call : sdk::ServiceLog::shared().calls("amplitude"))
            if (call.call == "logEvent") names.push_back(call.arguments["name"].get<std::string>());
        return names;
    }
};

TEST_F(AssetsPreviewScreenTests, OpensOnTheTappedPageWithItsThumbnailOutlined) {
    auto& pager = *controller->pagingCollectionView;
    EXPECT_EQ(position(), "3/6");
    ASSERT_GT(pager.frame().size.width, 0);
    // Page n starts n widths along, so page 2 lies at twice the pager's width.
    EXPECT_DOUBLE_EQ(pager.contentOffset().x, 2 * pager.frame().size.width);
    EXPECT_EQ(controller->currentPageIndex(), 2);
    auto thumbnail = cell(*controller->previewsCollectionView, 2);
    ASSERT_TRUE(thumbnail);
    EXPECT_TRUE(Interaction::isVisible(*thumbnail));
    EXPECT_DOUBLE_EQ(thumbnail->panZoomImageView->layer()->borderWidth, 1.5);
    EXPECT_DOUBLE_EQ(cell(*controller->previewsCollectionView, 1)->panZoomImageView->layer()->borderWidth, 0);
    EXPECT_EQ(eventNames(), std::vector<std::string>{"preview_screen_view"});
}

TEST_F(AssetsPreviewScreenTests, SwipingAndThumbnailTapsMoveThePage) {
    auto& pager = *controller->pagingCollectionView;
    // A negative distance drags to the left, which brings in the next page, and two seconds let
    // the pager come to rest.
    ASSERT_TRUE(Interaction::swipe(pager, -pager.frame().size.width / 2, 0));
    advance(2);
    EXPECT_EQ(controller->currentPageIndex(), 3);
    EXPECT_EQ(position(), "4/6");
    EXPECT_EQ(focused(tiles), std::vector<std::string>{"t3"});
    EXPECT_EQ(eventNames(), std::vector<std::string>{"preview_screen_view"});  // swipes log nothing

    // A thumbnail can jump over pages, here from 3 straight to 0, and unlike the swipe it logs an
    // event with the photo type.
    ASSERT_TRUE(Interaction::selectItem(*controller->previewsCollectionView, IndexPath(0, 0)));
    advance(1);
    EXPECT_EQ(controller->currentPageIndex(), 0);
    EXPECT_EQ(position(), "1/6");
    EXPECT_EQ(focused(tiles), std::vector<std::string>{"t0"});
    EXPECT_EQ(eventNames().back(), "photo_tap");
    const auto call = sdk::ServiceLog::shared().calls("amplitude").back();
    EXPECT_EQ(call.arguments["eventProperties"]["photo_type"], "similar_photos");
}

// A check box reports its tile once; the pager changes no selection itself.
TEST_F(AssetsPreviewScreenTests, CheckBoxesReportTheirTile) {
    auto toggled = record(model->output().onToggleCellSelection, bag);
    auto page = cell(*controller->pagingCollectionView, 2);
    ASSERT_TRUE(page);
    ASSERT_TRUE(Interaction::tap(*page->checkBoxButton)) << Interaction::outline();
    auto thumbnail = cell(*controller->previewsCollectionView, 2);
    ASSERT_TRUE(Interaction::tap(*thumbnail->checkBoxButton)) << Interaction::outline();
    ASSERT_EQ(toggled->size(), 2u);
    EXPECT_EQ((*toggled)[0], tiles[2]);
    EXPECT_EQ((*toggled)[1], tiles[2]);
    // Two taps have been reported, yet the tile is unchanged: selecting is left to whoever listens
    // to the stream.
    EXPECT_FALSE(tiles[2]->isSelected());
    // A selection made by the grid shows on the page and the thumbnail alike.
    tiles[2]->setIsSelected(true);
    settle();
    EXPECT_EQ(page->checkBoxButton->accessibilityValue, "selected");
    EXPECT_EQ(thumbnail->checkBoxButton->accessibilityValue, "selected");
}

// A page pinch-zooms within its limits and pans while zoomed instead of turning; the page shown
// next, and the same page shown again, open unzoomed; thumbnails never zoom; a still plays nothing.
TEST_F(AssetsPreviewScreenTests, PagesZoomAndOpenUnzoomed) {
    auto& pager = *controller->pagingCollectionView;
    auto page = cell(pager, 2);
    ASSERT_TRUE(page);
    ASSERT_TRUE(Interaction::pinch(*page->panZoomImageView, 2)) << Interaction::outline();
    EXPECT_DOUBLE_EQ(page->panZoomImageView->zoomScale(), 2);
    // At scale 2 the drag moves the picture inside the page, so the pager stays on page 2 and the
    // text on "3/6".
    ASSERT_TRUE(Interaction::swipe(pager, -pager.frame().size.width / 4, 0));
    advance(2);
    EXPECT_EQ(controller->currentPageIndex(), 2);
    EXPECT_EQ(position(), "3/6");
    EXPECT_FALSE(Interaction::pinch(*cell(*controller->previewsCollectionView, 3)->panZoomImageView, 2));
    EXPECT_TRUE(page->panZoomImageView->livePhotoView->playbacks().empty());

    // Goes away to page 5 and back to 2, which was left at scale 2. Cells are looked up again
    // after each jump, since the pager may show a page in a different cell object from the one
    // held in page.
    ASSERT_TRUE(Interaction::selectItem(*controller->previewsCollectionView, IndexPath(5, 0)));
    advance(1);
    ASSERT_EQ(controller->currentPageIndex(), 5);
    EXPECT_DOUBLE_EQ(cell(pager, 5)->panZoomImageView->zoomScale(), 1);
    ASSERT_TRUE(Interaction::selectItem(*controller->previewsCollectionView, IndexPath(2, 0)));
    advance(1);
    EXPECT_DOUBLE_EQ(cell(pager, 2)->panZoomImageView->zoomScale(), 1);
}

// A list of live photos: each page shows its live photo and hints its motion as it comes on screen.
class LivePreviewTests : public AssetsPreviewScreenTests {
protected:
    // The constructor runs before SetUp, so these tiles are the ones the inherited SetUp gives to
    // the model. It opens tiles[2], so the list needs at least three.
    LivePreviewTests() {
        tiles.clear();
        for (const char* id : {"l0", "l1", "l2", "l3"})
            tiles.push_back(std::make_shared<testing::InstantTile>(id, CleanAssetsSectionItem::livePhotos));
    }
};

TEST_F(LivePreviewTests, PagesHintTheirLivePhoto) {
    auto& pager = *controller->pagingCollectionView;
    auto page = cell(pager, 2);
    ASSERT_TRUE(page);
    const auto& live = *page->panZoomImageView->livePhotoView;
    EXPECT_TRUE(Interaction::isVisible(live));
    // The cast holds because the constructor filled the list with InstantTile objects alone.
    EXPECT_EQ(live.livePhoto(), std::static_pointer_cast<testing::InstantTile>(tiles[2])->live);
    // Setting a live photo stops playback: playing now means a hint started for this tile's.
    EXPECT_TRUE(live.isPlaying());
    // Asserted rather than expected, because back() on an empty list is undefined.
    ASSERT_FALSE(live.playbacks().empty());
    EXPECT_EQ(live.playbacks().back(), ui::LivePhotoViewPlaybackStyle::hint);
    EXPECT_TRUE(Interaction::isVisible(*page->similarLivePhotoImageView));
    // Thumbnails show neither the icon nor play.
    auto thumbnail = cell(*controller->previewsCollectionView, 1);
    EXPECT_FALSE(Interaction::isVisible(*thumbnail->similarLivePhotoImageView));
    EXPECT_TRUE(thumbnail->panZoomImageView->livePhotoView->playbacks().empty());
    // Page 3 was not the opening page, so playing there shows that arriving by a swipe starts the
    // hint as well.
    ASSERT_TRUE(Interaction::swipe(pager, -pager.frame().size.width / 2, 0));
    advance(2);
    EXPECT_TRUE(cell(pager, 3)->panZoomImageView->livePhotoView->isPlaying());
}

TEST_F(AssetsPreviewScreenTests, DoneAndBack) {
    auto done = record(model->output().onDoneTap, bag);
    // The bar's Done writes its title in the primary button colour.
    auto doneButton = std::dynamic_pointer_cast<ui::Button>(Interaction::find("assetsPreview.done"));
    ASSERT_TRUE(doneButton) << Interaction::outline();
    EXPECT_EQ(doneButton->titleColor(ui::stateNormal), UIColor::themed("buttonBackgroundPrimaryActive"));
    EXPECT_EQ(doneButton->titleLabel()->textColor(), UIColor::themed("buttonBackgroundPrimaryActive"));
    ASSERT_TRUE(Interaction::tap(*doneButton));
    // Done is just reported through the stream and the screen stays on top, whereas the back
    // button below pops it.
    EXPECT_EQ(done->size(), 1u);
    EXPECT_EQ(navigation->topViewController(), controller);  // the opener pops on Done
    ASSERT_TRUE(Interaction::tap(*controller->backButton));
    advance(1);
    EXPECT_NE(navigation->topViewController(), controller);
    // The tap on Done adds no event of its own to this list.
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"preview_screen_view", "back_tap"}));
}

TEST(AssetsTransitionManagerTests, FitsTheImageInsideThePage) {
    using foundation::CGRect;
    const CGRect page{0, 44, 300, 400};
    // The smaller of 300/200 and 400/100 is 1.5, giving 300 by 150; the 250 points left over are
    // halved, so y is 44 + 125 = 169.
    EXPECT_EQ(aspectFitFrame({200, 100}, page), (CGRect{0, 44 + (400 - 150) / 2.0, 300, 150}));  // wide
    // Here the height decides: the scale is 400/200 = 2, giving 200 by 400, and x is (300 - 200) /
    // 2 = 50.
    EXPECT_EQ(aspectFitFrame({100, 200}, page), (CGRect{50, 44, 200, 400}));                      // tall
    // A size of zero has no proportions to fit, so the result is a fixed square at the origin that
    // ignores the page.
    EXPECT_EQ(aspectFitFrame({0, 0}, page), (CGRect{0, 0, 100, 100}));                            // no image
}

}  // namespace
}  // namespace vevizor
