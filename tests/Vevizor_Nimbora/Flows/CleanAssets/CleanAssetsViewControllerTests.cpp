/*
 * Builds the asset-cleaning grid on a simulated device and checks what a person would see: tile
 * frames, the bar's title and buttons, empty states, the date control and mirrored controls. Small
 * helpers make tiles and groups, which the tests wrap in an observable and hand to open(). That
 * method runs the coordinator, moves the clock and returns the controller on top of the navigation
 * stack. The tests then scroll, tap or send new content and read the views. Time is manual in the
 * fixture, so work that waits on the clock needs advance() before it is checked. The right-to-left
 * test uses no fixture and makes one device per locale.
 */
#include <gtest/gtest.h>

#include "Platform/Device/Device.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsBarButton.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsDescriptionModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionDescriptionCell.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewController.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/NoPhotoAccessEmptyStateView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Vevizor_Nimbora/Flows/CleanAssets/GridStage.hpp"

namespace vevizor {
namespace {

using ui::Interaction;
using Tile = std::shared_ptr<CleanAssetsPreviewModel>;
using Type = CleanAssetsScreenType;

// Size defaults to 1000 and the date is fixed, so a list's total is its count times 1000: the 16
// screenshots of the scroll test add up to the 16000 it expects.
Tile tile(const std::string& id, CleanAssetsSectionItem kind, int64_t size = 1000) {
    GalleryAsset record;
    record.id = id;
    record.size = size;
    record.date = foundation::Date(1000);
    return std::make_shared<CleanAssetsPreviewModel>(record, kind, MediaContentManager::make());
}

// Ids are the prefix plus an index, so "s" with a count of 3 gives s0, s1 and s2. A different
// prefix per group keeps ids distinct across groups.
CleanAssetsTiles tiles(const std::string& prefix, int count, CleanAssetsSectionItem kind) {
    CleanAssetsTiles list;
    for (int i = 0; i < count; ++i) list.push_back(tile(prefix + std::to_string(i), kind));
    return list;
}

// One group per entry of sizes: {3, 3} gives g0 with tiles g0-0 to g0-2 and g1 with g1-0 to g1-2.
CleanAssetsGroups groups(std::vector<int> sizes, CleanAssetsSectionItem kind) {
    CleanAssetsGroups list;
    for (size_t g = 0; g < sizes.size(); ++g) {
        const auto id = "g" + std::to_string(g);
        // Dates fall by one second per group (1000, 999 and so on). With photo grids opening
        // newest first, the groups keep the order of sizes, and no two share a date that would
        // have to be moved apart.
        list.emplace_back(id, foundation::Date(1000.0 - static_cast<double>(g)), tiles(id + "-", sizes[g], kind));
    }
    return list;
}

// A 375-point screen with the app's resources and an authorised library; each test opens one grid
// as the home screen's tiles open it.
class CleanAssetsViewControllerTests : public ::testing::Test, protected testing::GridStage {
protected:
    // As a member, the device exists before SetUp runs and outlives TearDown, both of which depend
    // on it. With the manual clock, time passes in a test when advance() moves it.
    device::TestDevice device{device::TestDevice::Options{
        .manualClock = true,
        .configure = [](device::DeviceSettings& settings) { settings.screen = {375, 812, 2}; },
        .resourcesDirectory = NIMBORA_RESOURCES_DIR}};

    void SetUp() override {
        // The screen follows the first device of the program; this one has its own size.
        ui::Screen::main().follow(device::Device::current());
        // Application state is cleared before the launch, and the window is shown last, once
        // screen size, application and photo access are in place.
        ui::Application::shared().reset();
        ui::Application::shared().launch();
        photos::Library::shared()->setAuthorization(photos::AuthorizationStatus::authorized);
        showWindow();
    }
    // Undoes SetUp from the end: the window goes first, while the screen still has this device's
    // size.
    void TearDown() override {
        closeWindow();
        ui::Screen::main().reset();
    }
    // The clock moves first and settle() follows, so work that fell due in the interval is handled
    // before the caller looks at the views.
    void advance(double seconds) {
        device.clock()->advance(seconds);
        settle();
    }
    // Opening again in the same test replaces the coordinator held here. The result is null when
    // the top controller is of another type, so callers assert it before use.
    std::shared_ptr<CleanAssetsViewController> open(Type screenType) {
        coordinator = std::make_shared<CleanAssetsCoordinator>(router, nullptr, std::move(screenType),
                                                               CleanAssetsCoordinator::Referrer::photos);
        // The values of start() are of no interest; the subscription is kept in the bag so that
        // the flow stays alive after this method returns.
        coordinator->start().subscribe([](const rx::Unit&) {}).disposed(bag);
        advance(1);
        Interaction::settle();
        return std::dynamic_pointer_cast<CleanAssetsViewController>(navigation->topViewController());
    }
    // Arguments are section then item, while the index path is written item first. Swapping them
    // would read a different tile's frame.
    static foundation::CGRect frame(CleanAssetsViewController& grid, int64_t section, int64_t item) {
        auto attributes = grid.collectionView->layoutAttributesForItem({item, section});
        // An item without attributes gives a rectangle that matches none of the expected ones, so
        // the comparison fails with a message instead of dereferencing null.
        return attributes ? attributes->frame() : foundation::CGRect(-1, -1, -1, -1);
    }
};

// The expected values come from products such as 0.442 * 375, so a small tolerance absorbs
// rounding. The four checks are separate expectations: one failure still lets the others report.
void expectFrame(const foundation::CGRect& actual, const foundation::CGRect& expected, const std::string& what) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-6) << what << " " << actual.description();
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-6) << what << " " << actual.description();
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6) << what << " " << actual.description();
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6) << what << " " << actual.description();
}

TEST_F(CleanAssetsViewControllerTests, GridFramesOnA375PointScreen) {
    // At 375 points this gives large = 165.75, small = 79.5 and side = 163.5. Two sides and three
    // gaps of 16 fill the width exactly: 327 + 48 = 375.
    const double w = 375, large = 0.442 * w, small = 0.212 * w, side = 0.5 * w - 24;
    struct Row {
        const char* what;
        int64_t section, item;
        foundation::CGRect frame;
    };
    const double groupTop = 44 + 24 + 24 + 8;  // header, gap and group row, then the row's inset
    // 100 + 165.75 + 6 + 24 = 295.75. One tile height is counted although the group has three
    // tiles, since they stay on a single line that runs past the right edge.
    const double secondRow = groupTop + large + 6 + 24;
    // Grouped grids alternate sections: 0 is the header, 1 a group row, 2 that group's tiles, 3
    // the next group row.
    const Row similar[] = {
        {"header", 0, 0, {0, 0, w, 44}},
        {"group row", 1, 0, {0, 44 + 24, w, 24}},
        {"first tile", 2, 0, {16, groupTop, large, large}},
        {"second tile", 2, 1, {16 + large + 12, groupTop, large, large}},
        {"next group row", 3, 0, {0, secondRow, w, 24}},
    };
    // Similar photos: two groups of three, each under its own row.
    auto grid = open(Type::similar(rx::Observable<CleanAssetsGroups>::just(groups({3, 3}, CleanAssetsSectionItem::similar)),
                                   Type::PhotoScreenType::mainScreen));
    ASSERT_TRUE(grid);
    for (const auto& row : similar) expectFrame(frame(*grid, row.section, row.item), row.frame, row.what);
    EXPECT_EQ(grid->collectionView->contentInset().bottom, 48 + 32) << "the last row scrolls clear of the delete button";

    // Live photos: one large tile, then columns of two; a group holds 31 tiles, the 32nd starts the next.
    const double column = 16 + large + 8;
    // Sixteen gaps of 8, the large tile and fifteen small columns: 128 + 165.75 + 1192.5 =
    // 1486.25. The sixteenth gap trails the last column, so the next group's large tile starts at
    // 16 + 1486.25 = 1502.25.
    const double groupWidth = 16 * 8 + large + 15 * small;
    // After the large tile, odd items are the top of a column and even ones the bottom. Item 30 is
    // the bottom of the fifteenth column, at x = 189.75 + 14 * 87.5 = 1414.75.
    const Row live[] = {
        {"large tile", 2, 0, {16, groupTop, large, large}},
        {"column top", 2, 1, {column, groupTop, small, small}},
        {"column bottom", 2, 2, {column, groupTop + small + 8, small, small}},
        {"next column", 2, 3, {column + small + 8, groupTop, small, small}},
        {"last of the group", 2, 30, {column + 14 * (small + 8), groupTop + small + 8, small, small}},
        {"next group", 2, 31, {16 + groupWidth, groupTop, large, large}},
    };
    // 33 tiles are enough to pass the limit of 31, so item 31 exists and shows where a second
    // layout group begins within the same section.
    grid = open(Type::livePhotos(rx::Observable<CleanAssetsGroups>::just(groups({33}, CleanAssetsSectionItem::livePhotos)),
                                 Type::PhotoScreenType::mainScreen));
    ASSERT_TRUE(grid);
    for (const auto& row : live) expectFrame(frame(*grid, row.section, row.item), row.frame, row.what);

    // Screenshots: the grid of two columns in section 1, 29 below the header.
    const Row screenshots[] = {
        {"first", 1, 0, {16, 44 + 29, side, side}},
        {"beside", 1, 1, {16 + side + 16, 44 + 29, side, side}},
        {"next line", 1, 2, {16, 44 + 29 + side + 16, side, side}},
    };
    // A flat list has no group rows, so its tiles sit directly in section 1. The second tile
    // starts at x = 16 + 163.5 + 16 = 195.5 and the third at y = 73 + 163.5 + 16 = 252.5.
    grid = open(Type::screenshots(rx::Observable<CleanAssetsTiles>::just(tiles("s", 3, CleanAssetsSectionItem::screenshots)),
                                  Type::PhotoScreenType::mainScreen));
    ASSERT_TRUE(grid);
    for (const auto& row : screenshots) expectFrame(frame(*grid, row.section, row.item), row.frame, row.what);
}

// While the header row shows, the bar has no title and a labelled select button; scrolled away, the
// title and the total show and the button shrinks to its icon.
TEST_F(CleanAssetsViewControllerTests, TitleAndHeaderSwapOnScroll) {
    // Sixteen tiles make eight lines, about 1493 points with the header, which is taller than the
    // 812-point screen and leaves room to scroll by 400.
    auto grid = open(Type::screenshots(rx::Observable<CleanAssetsTiles>::just(tiles("s", 16, CleanAssetsSectionItem::screenshots)),
                                       Type::PhotoScreenType::mainScreen));
    ASSERT_TRUE(grid);
    auto item = grid->navigationItem();
    ASSERT_EQ(item->rightBarButtonItems.size(), 1u);
    EXPECT_EQ(item->rightBarButtonItems[0]->customView, grid->rightBarButtonsStackView);
    EXPECT_EQ(grid->rightBarButtonsStackView->arrangedSubviews(),
              (std::vector<std::shared_ptr<ui::View>>{grid->sortButton, grid->toggleSelectionButton}));
    EXPECT_EQ(item->titleView, grid->titleView);
    EXPECT_EQ(grid->navigationTitleLabel->text(), L10n::screenshots());

    auto toggle = grid->toggleSelectionButton;
    // A lambda, so that visibility is read afresh before and after each scroll.
    auto labelled = [&] { return Interaction::isVisible(*toggle->mainTitleLabel); };
    EXPECT_FALSE(Interaction::isVisible(*grid->titleView));
    EXPECT_TRUE(labelled());
    EXPECT_FALSE(Interaction::isVisible(*grid->sortButton->mainTitleLabel)) << "the sort button is an icon";
    // Kept from before the scroll, to check that the button returns to exactly this width.
    const double wide = toggle->frame().width();

    // The header row is 44 high, so 400 points take it well out of view.
    ASSERT_TRUE(Interaction::scroll(*grid->collectionView, 0, 400)) << Interaction::outline();
    EXPECT_TRUE(Interaction::isVisible(*grid->titleView)) << Interaction::outline();
    EXPECT_FALSE(labelled());
    EXPECT_DOUBLE_EQ(toggle->frame().width(), 8 + 24 + 8) << "icon only";
    EXPECT_EQ(grid->navigationDescriptionLabel->text(), L10n::CleanPhotos::photosCount(16, cleanAssetsSizeText(16000)));

    // Asks for more than the 400 scrolled before, which brings the list back to its top and the
    // header into view.
    ASSERT_TRUE(Interaction::scroll(*grid->collectionView, 0, -800));
    EXPECT_FALSE(Interaction::isVisible(*grid->titleView));
    EXPECT_TRUE(labelled());
    EXPECT_DOUBLE_EQ(toggle->frame().width(), wide);
    // The labelled width must exceed 52. Without this, a label that added almost nothing to the
    // 40-point icon button could go unnoticed.
    EXPECT_GT(wide, 8 + 24 + 8 + 12);
}

TEST_F(CleanAssetsViewControllerTests, TitleByCategoryAndSource) {
    // Three sources share two titles: opening from the main screen reads the same as organising
    // videos.
    const std::pair<Type::VideoScreenType, std::string> rows[] = {
        {Type::VideoScreenType::videos, L10n::Optimize::Button::Title::videos()},
        {Type::VideoScreenType::organizeVideos, L10n::Main::organizeVideos()},
        {Type::VideoScreenType::mainScreen, L10n::Main::organizeVideos()},
    };
    for (const auto& [source, title] : rows) {
        auto grid = open(Type::videos(rx::Observable<CleanAssetsTiles>::just(tiles("v", 1, CleanAssetsSectionItem::videos)), source));
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->navigationTitleLabel->text(), title);
        // Count and size text are passed in directly, so the expected title says 2 although the
        // grid holds one tile.
        EXPECT_EQ(deleteButtonTitle(grid->viewModel->screenType(), 2, "1 MB"), L10n::CleanPhotos::deleteVideos(2, "1 MB"));
    }
}

// An empty state stops scrolling until content comes; after back, the list no longer reaches the grid.
TEST_F(CleanAssetsViewControllerTests, EmptyStateAndBack) {
    // A publish subject replays nothing, so content has to be sent after the grid has subscribed.
    // Until then the grid has received no list at all, which differs from an empty one.
    rx::PublishSubject<CleanAssetsTiles> content;
    auto grid = open(Type::videos(content, Type::VideoScreenType::videos));
    ASSERT_TRUE(grid);
    content.onNext({});
    // Rebuilds are throttled to one per 500 ms, so a full second lets the list through and leaves
    // the next change free to publish at once.
    advance(1);
    EXPECT_FALSE(grid->collectionView->isScrollEnabled());
    EXPECT_TRUE(Interaction::isVisible(*grid->emptyStateView));
    content.onNext(tiles("v", 2, CleanAssetsSectionItem::videos));
    advance(1);
    EXPECT_TRUE(grid->collectionView->isScrollEnabled());
    EXPECT_FALSE(Interaction::isVisible(*grid->emptyStateView));
    EXPECT_EQ(grid->collectionView->numberOfItems(1), 2);

    ASSERT_TRUE(Interaction::tap(*grid->backButton)) << Interaction::outline();
    // The last rebuild is a second old, so the throttle would not hold these four tiles back; a
    // count still at 2 shows that the tap cut the grid off from its content.
    content.onNext(tiles("v", 4, CleanAssetsSectionItem::videos));
    settle();
    EXPECT_EQ(grid->collectionView->numberOfItems(1), 2);
    // The pop needs time to pass. The local pointer keeps the grid alive meanwhile, so it can
    // still be compared with the new top controller.
    advance(1);
    EXPECT_NE(navigation->topViewController(), grid) << "the coordinator pops the grid";
}

// An emptied photo category says there are no photos to display here, whether or not the library
// holds photos of other kinds.
TEST_F(CleanAssetsViewControllerTests, EmptyCategoryTextIsTheSameWhateverTheLibraryHolds) {
    struct Row {
        const char* what;
        bool libraryHasPhotos;
        // Receives both a flat and a grouped stream, and each row's lambda uses the one its kind
        // takes. This lets a single loop open flat and grouped screens alike.
        std::function<Type(rx::Observable<CleanAssetsTiles>, rx::Observable<CleanAssetsGroups>)> type;
        std::string text;
    };
    const std::vector<Row> rows{
        {"empty library, screenshots", false, [](auto flat, auto) { return Type::screenshots(flat, Type::PhotoScreenType::mainScreen); },
         L10n::CleanPhotos::seemsLikeNoPhotos()},
        {"screenshots deleted", true, [](auto flat, auto) { return Type::screenshots(flat, Type::PhotoScreenType::mainScreen); },
         L10n::CleanPhotos::seemsLikeNoPhotos()},
        {"no similar shots", true,
         [](auto, auto grouped) { return Type::similar(grouped, Type::PhotoScreenType::mainScreen); },
         L10n::CleanPhotos::seemsLikeNoPhotos()},
        {"no live photos", true, [](auto, auto grouped) { return Type::livePhotos(grouped, Type::PhotoScreenType::mainScreen); },
         L10n::CleanPhotos::seemsLikeNoPhotos()},
    };
    // The added photo stays in the library for later rows, so it is added once, and the row that
    // needs an empty library must stay first.
    bool added = false;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.libraryHasPhotos && !added) {
            photos::TestAsset photo;
            photo.record.localIdentifier = "plain";
            photo.record.mediaType = photos::AssetMediaType::image;
            photos::Library::shared()->edit([&](photos::LibraryEditor& editor) { editor.add(std::move(photo)); });
            added = true;
        }
        // just({}) emits one empty list. A stream that emitted nothing would not tell the grid
        // that its category is empty.
        auto grid = open(row.type(rx::Observable<CleanAssetsTiles>::just({}), rx::Observable<CleanAssetsGroups>::just({})));
        ASSERT_TRUE(grid);
        advance(1);
        ASSERT_TRUE(Interaction::isVisible(*grid->emptyStateView)) << Interaction::outline();
        EXPECT_EQ(grid->emptyStateView->descriptionLabel->text(), row.text);
        // Leaves the grid before the next row opens its own, so the grids do not pile up on the
        // navigation stack.
        ASSERT_TRUE(Interaction::tap(*grid->backButton));
        advance(1);
    }
}

// The header's date control: "Select Dates" without a range; a range shows its text beside the cross,
// 8 from the control's edge instead of 12.
TEST_F(CleanAssetsViewControllerTests, DateControlFollowsTheRange) {
    auto grid = open(Type::screenshots(rx::Observable<CleanAssetsTiles>::just(tiles("s", 2, CleanAssetsSectionItem::screenshots)),
                                       Type::PhotoScreenType::mainScreen));
    ASSERT_TRUE(grid);
    // The cell exists because the header row is on screen right after opening; a collection view
    // returns null for rows it does not show.
    auto cell = std::dynamic_pointer_cast<CleanAssetsDescriptionCell>(grid->collectionView->cellForItem({0, 0}));
    ASSERT_TRUE(cell);
    // The model behind that same header row. Sending a range to its subject changes the cell
    // without going through the date picker or the list's filter.
    auto header = std::dynamic_pointer_cast<CleanAssetsDescriptionModel>(grid->viewModel->mainDataSource().at(0).at(0));
    ASSERT_TRUE(header);
    // Measured on each call, from the right end of the stack to the right end of its container.
    auto rightMargin = [&] {
        return cell->selectDatesContainerView->bounds().width() - cell->datesStackView->frame().maxX();
    };
    // Named and typed so that the braced list below has one element type; a bare std::nullopt
    // beside an optional string would not compile there.
    const std::optional<std::string> none;
    // Ending on none again checks that a cleared range restores the text, hides the cross and
    // widens the margin back to 12.
    for (const auto& range : {none, std::optional<std::string>("Mar, 1-Mar, 9"), none}) {
        header->selectedDatesRangeSubject.onNext(range);
        Interaction::settle();
        EXPECT_EQ(cell->selectedDatesLabel->text(), range.value_or(L10n::CleanPhotos::selectDates()));
        EXPECT_EQ(Interaction::isVisible(*cell->crossButton), range.has_value());
        EXPECT_NEAR(rightMargin(), range ? 8 : 12, 1e-6);
    }
    EXPECT_NEAR(cell->selectDatesContainerView->frame().height(), 40, 1e-6);
    EXPECT_TRUE(cell->selectDatesContainerView->transform() == ui::AffineTransform::identity());
}

// Languages written right to left mirror the date control and move the delete icon's inset.
TEST(CleanAssetsRightToLeft, MirroredControls) {
    // The first entry names std::pair so that the list's type can be deduced; the later ones
    // convert to it from plain braces.
    for (const auto& [locale, mirrored] : {std::pair{"ar_SA", true}, {"he_IL", true}, {"en_US", false}}) {
        // The device comes before the cell and controller, which choose their direction while
        // being built. It is made anew per pass, since the locale is part of its configuration.
        device::TestDevice device{device::TestDevice::Options{
            .configure = [locale](device::DeviceSettings& settings) { settings.locale = locale; },
            .resourcesDirectory = NIMBORA_RESOURCES_DIR}};
        auto cell = std::make_shared<CleanAssetsDescriptionCell>(foundation::CGRect(0, 0, 375, 44));
        cell->setupView();
        // Compares two booleans, so one line covers both cases: the flip must be present for ar_SA
        // and he_IL and absent for en_US.
        EXPECT_EQ(cell->selectDatesContainerView->transform() == ui::AffineTransform::scale(-1, 1), mirrored) << locale;
        // Content and photo access come from streams that never emit, so what is checked is the
        // controller as built, before data of any kind reaches it.
        auto screen = std::make_shared<CleanAssetsViewController>(CleanAssetsViewModel::make(
            Type::screenshots(rx::Observable<CleanAssetsTiles>::never(), Type::PhotoScreenType::mainScreen), nullptr,
            nullptr, rx::Observable<bool>::never()));
        EXPECT_EQ(screen->deleteAssetsButton->imageEdgeInsets.right, mirrored ? -12 : 12) << locale;
    }
}

}  // namespace
}  // namespace vevizor
