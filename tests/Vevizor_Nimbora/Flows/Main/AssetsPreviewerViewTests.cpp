/*
 * Checks the home screen's two kinds of tile, the one with a single picture and the strip of
 * thumbnails, by sending them values and reading back frames, opacity, animations and picture
 * requests. A test places a tile on the stage, binds it to its subjects, sends a value and lets
 * the stage settle or advance before it looks. Settling leaves a fade running so its duration can
 * be read, while advancing by a second carries it to its end. Frames that depend on a change of
 * state are read after a layout pass.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Animation.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainAssetsPreviewCell.hpp"
#include "Vevizor_Nimbora/Flows/Main/MultiAssetsPreviewerView.hpp"
#include "Vevizor_Nimbora/Flows/Main/SingleAssetsPreviewerView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

// A tile whose pictures the test counts.
class CountedTile final : public CleanAssetsPreviewModel {
public:
    // Two tiles with the same id are separate objects over the same asset, which lets a test check
    // that a tile goes by the asset and not by the pointer.
    explicit CountedTile(const std::string& id) : CleanAssetsPreviewModel(asset(id), CleanAssetsSectionItem::similar, nullptr) {}
    rx::Observable<std::shared_ptr<ui::Image>> image(foundation::CGSize targetSize) override {
        // Noted when the picture is asked for, whether or not the result is subscribed to.
        requests.push_back(targetSize);
        return rx::Observable<std::shared_ptr<ui::Image>>::just(picture);
    }
    std::vector<foundation::CGSize> requests;
    // Each tile owns its image, so comparing pointers tells whose picture is on show.
    const std::shared_ptr<ui::Image> picture = ui::Image::filled(foundation::CGSize{10, 10}, ui::Color::red());

private:
    // Static because it supplies the base constructor's argument, before the object itself exists.
    static GalleryAsset asset(const std::string& id) {
        GalleryAsset made;
        made.id = id;
        return made;
    }
};

std::shared_ptr<CountedTile> tile(const std::string& id) { return std::make_shared<CountedTile>(id); }

// The duration of the latest running animation of the property.
std::optional<double> animationDuration(const ui::Layer& layer, const std::string& keyPath) {
    // Each match overwrites the one before, so the last key wins. Empty means that no animation of
    // this property is running, which the tests read as a change made without animating.
    std::optional<double> duration;
    for (const auto& key : layer.animationKeys())
        if (auto animation = layer.animation(key); animation && animation->keyPathOrType() == keyPath)
            duration = animation->effectiveDuration();
    return duration;
}

// Tiles on a phone-wide screen, as the home column lays them out.
class PreviewerViewTests : public ::testing::Test {
protected:
    testing::ShellStage stage;
    std::shared_ptr<testing::NamedController> screen = std::make_shared<testing::NamedController>("Home");

    // The main catalog is shared by the whole process, so it is cleared for the next test.
    void TearDown() override { ui::AssetCatalog::setMain(nullptr); }
    template <class Tile>
    std::shared_ptr<Tile> place(std::shared_ptr<Tile> view) {
        // Added first, because constraints to a superview need one to exist.
        screen->view()->addSubview(view);
        ui::layout(view).make([](ui::ConstraintMaker& make) {
            // Only the top and the sides are fixed. The height comes from the tile's content,
            // which is what the folding checks measure.
            make.top.equalToSuperview().offset(100);
            make.horizontalEdges.equalToSuperview().inset(16);
        });
        stage.show(screen);
        return view;
    }
    // The screen's next layout pass, as the display runs it.
    void layOut() { stage.windows.back()->layoutIfNeeded(); }
};

TEST_F(PreviewerViewTests, ASingleTileOpensForAModelAndFoldsForNone) {
    auto view = place(SingleAssetsPreviewerView::make("Live Photos"));
    // Built folded, without animating.
    EXPECT_FALSE(view->isPresented());
    EXPECT_TRUE(view->imageView->isHidden());
    EXPECT_EQ(view->imageView->layer()->opacity(), 0);
    EXPECT_FALSE(animationDuration(*view->imageView->layer(), "opacity"));
    EXPECT_EQ(view->sizeLabel->text(), "Zero KB");
    // Folded: the badge 12 points under the title, the tile closing 16 points under it.
    EXPECT_NEAR(view->descriptionStackView->frame().minY(), view->titleLabel->frame().maxY() + 12, 0.5);
    EXPECT_NEAR(view->frame().height(), view->descriptionStackView->frame().maxY() + 16, 0.5);
    EXPECT_EQ(view->countLabel->text(), "0 photos");

    // Holds null from the start, so binding delivers an empty value at once to a tile that is
    // already folded.
    rx::BehaviorSubject<SingleAssetsPreviewerView::Item> items{nullptr};
    rx::PublishSubject<std::string> size, count;
    view->bind(items, size, count);
    stage.settle();
    EXPECT_FALSE(view->isPresented()) << "a first empty value changes nothing";
    EXPECT_FALSE(animationDuration(*view->imageView->layer(), "opacity"));

    auto first = tile("a");
    items.onNext(first);
    stage.settle();
    EXPECT_TRUE(view->isPresented());
    // Read while the fade still runs. Opening takes 0.3 s and folding 0.1 s, so the second that
    // follows outlasts either.
    EXPECT_EQ(animationDuration(*view->imageView->layer(), "opacity"), 0.3);
    stage.advance(1);
    EXPECT_FALSE(view->imageView->isHidden());
    EXPECT_EQ(view->imageView->layer()->opacity(), 1);
    EXPECT_EQ(view->imageView->image(), first->picture);
    // One request, with a target size of 0 by 0, whereas the strip asks for its thumbnails in
    // pixels.
    EXPECT_EQ(first->requests, (std::vector<foundation::CGSize>{{0, 0}}));
    layOut();
    // Shown: the badge sits over the picture's lower trailing corner.
    EXPECT_NEAR(view->descriptionStackView->frame().maxX(), view->mainStackView->bounds().maxX() - 24, 0.5);
    EXPECT_NEAR(view->descriptionStackView->frame().maxY(), view->mainStackView->bounds().maxY() - 24, 0.5);

    items.onNext(first);
    items.onNext(tile("a"));  // the same asset in a new tile
    stage.settle();
    EXPECT_EQ(first->requests.size(), 1u) << "the same model does not ask again";

    items.onNext(nullptr);
    stage.settle();
    EXPECT_FALSE(view->isPresented());
    EXPECT_EQ(animationDuration(*view->imageView->layer(), "opacity"), 0.1);
    stage.advance(1);
    layOut();
    EXPECT_TRUE(view->imageView->isHidden());
    EXPECT_EQ(view->imageView->image(), first->picture) << "the hidden view keeps its last picture";
    // Back on the leading side, 16 points in; open, it sat 24 points from the trailing edge.
    EXPECT_NEAR(view->descriptionStackView->frame().minX(), view->mainStackView->bounds().minX() + 16, 0.5);
}

TEST_F(PreviewerViewTests, AnEmptyCountTakesTheCountLineAwayForGood) {
    auto view = place(SingleAssetsPreviewerView::make("Screenshots"));
    rx::PublishSubject<std::string> size, count;
    // No model ever arrives, so only the two texts change the tile.
    view->bind(rx::Observable<SingleAssetsPreviewerView::Item>::never(), size, count);
    size.onNext("Unlock");
    count.onNext("");
    stage.advance(1);
    layOut();
    EXPECT_EQ(view->sizeLabel->text(), "Unlock");
    // The label is taken out of the view tree, not just hidden. A later "3 photos" still sets its
    // text but does not bring it back.
    EXPECT_FALSE(view->countLabel->superview());
    // The badge's height with the size line alone.
    EXPECT_NEAR(view->descriptionStackView->frame().height(), 28, 0.5);
    count.onNext("3 photos");
    stage.settle();
    EXPECT_EQ(view->countLabel->text(), "3 photos");
    EXPECT_FALSE(view->countLabel->superview());
}

TEST_F(PreviewerViewTests, AStripShowsAtMostThreeSquareThumbnails) {
    auto view = place(MultiAssetsPreviewerView::make("Similar Photos"));
    // The strip starts with blank texts, unlike the single tile with its "Zero KB" and "0 photos".
    EXPECT_EQ(view->sizeLabel->text().value_or(""), "");
    EXPECT_EQ(view->countLabel->text().value_or(""), "");
    rx::BehaviorSubject<MultiAssetsPreviewerView::Section> sections{MultiAssetsPreviewerView::Section()};
    rx::PublishSubject<std::string> size, count;
    view->bind(sections, size, count);
    stage.advance(1);
    // Empty: title and badge share one row inside 32-point margins.
    EXPECT_FALSE(view->isPresented());
    EXPECT_EQ(view->mainStackView->layoutMargins().top, 32);
    EXPECT_NEAR(view->descriptionStackView->center().y, view->mainStackView->bounds().midY(), 0.5);
    EXPECT_NEAR(view->titleLabel->center().y, view->mainStackView->bounds().midY(), 0.5);

    std::vector<std::shared_ptr<CleanAssetsPreviewModel>> five;
    for (int i = 0; i < 5; ++i) five.push_back(tile("p" + std::to_string(i)));
    // The string joins the tiles' ids in order, so it changes along with them, down to "p0" for a
    // single tile.
    sections.onNext(MultiAssetsPreviewerView::Section(five, "p0p1p2p3p4"));
    stage.advance(1);
    ASSERT_TRUE(view->isPresented());
    EXPECT_EQ(view->mainStackView->layoutMargins().top, 16);
    auto strip = view->collectionView();
    const double side = strip->bounds().height();
    // A third of the width less 4 points: a strip 300 points wide gives thumbnails of 96, and
    // three of them leave 12 points for the gaps.
    EXPECT_NEAR(side, strip->bounds().width() / 3 - 4, 0.5);
    std::vector<std::shared_ptr<ui::View>> onScreen;
    // The visible cells may include one cut off at the right edge, so only those ending within the
    // strip are counted, with half a point for rounding.
    for (const auto& cell : strip->visibleCells())
        if (cell->frame().maxX() <= strip->bounds().width() + 0.5) onScreen.push_back(cell);
    EXPECT_EQ(onScreen.size(), 3u);
    auto firstCell = std::dynamic_pointer_cast<MainAssetsPreviewCell>(strip->cellForItem({0, 0}));
    ASSERT_TRUE(firstCell);
    EXPECT_NEAR(firstCell->frame().width(), side, 0.5);
    EXPECT_EQ(firstCell->imageView->image(), std::static_pointer_cast<CountedTile>(five[0])->picture);
    // Thumbnails at the strip's height in pixels.
    const double pixels = side * 3;
    // Looks at the latest request, as a cell may ask more than once. At 3 pixels to the point, a
    // side of 96 asks for 288 by 288.
    EXPECT_EQ(std::static_pointer_cast<CountedTile>(five[0])->requests.back(), (foundation::CGSize{pixels, pixels}));

    sections.onNext(MultiAssetsPreviewerView::Section({five[0]}, "p0"));
    stage.advance(1);
    ASSERT_EQ(strip->numberOfItems(0), 1);
    // A lone thumbnail starts at the left edge rather than in the middle.
    EXPECT_NEAR(strip->cellForItem({0, 0})->frame().minX(), 0, 0.5);
}

TEST_F(PreviewerViewTests, EachTapAnywhereOnATileIsOneEvent) {
    auto single = place(SingleAssetsPreviewerView::make("Live Photos"));
    int taps = 0;
    single->tapSubject.subscribe([&](const rx::Unit&) { ++taps; }).disposed(single->disposeBag);
    ASSERT_TRUE(ui::Interaction::tap(*single));
    // A tap on a label inside the tile reaches the tile too, and counts once, like the tap on the
    // tile itself.
    ASSERT_TRUE(ui::Interaction::tap(*single->titleLabel));
    EXPECT_EQ(taps, 2);
}

}  // namespace
}  // namespace vevizor
