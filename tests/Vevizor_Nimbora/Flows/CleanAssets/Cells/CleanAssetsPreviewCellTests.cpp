/*
 * Checks how the preview cells of the clean-up screens reflect their tile: badge, live-photo icon,
 * check box, focus outline, zoom and live photo. The fixture starts a simulated device and
 * application, puts cells on a real window, and settles the interface after each change before
 * reading views. InstantTile supplies pictures at once and records the sizes asked for, so a test
 * can check what a cell requested as well as what it shows. Table-driven cases cover the grid, the
 * thumbnail strip and the full page, which differ in icon sizes, outline and zooming.
 */
#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/LivePhotoView.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewCell.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsVideoPreviewCell.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Preview/PanZoomImageView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"
#include "tests/Vevizor_Nimbora/Flows/CleanAssets/Cells/InstantTile.hpp"

namespace vevizor {
namespace {

using foundation::CGRect;
using foundation::CGSize;
using testing::InstantTile;
using ui::Interaction;
using Presentation = CleanAssetsPreviewCell::PresentationType;

// Cells placed on a shown screen of a device with the app's resources.
class CellTests : public ::testing::Test {
protected:
    // Declared first, so the simulated device exists before the controller is built and outlives
    // the other members when the fixture is destroyed.
    device::TestDevice device{device::TestDevice::Options{.manualClock = true, .resourcesDirectory = NIMBORA_RESOURCES_DIR}};
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::Window> window;

    void SetUp() override {
        // The application object is shared between tests, so it is reset before launch rather than
        // trusted to be fresh.
        ui::Application::shared().reset();
        ui::Application::shared().launch();
        window = ui::Window::make();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The screen leaves the window before the window is hidden, and settling in between lets
        // pending interface work finish while the application is still running. The second settle
        // drains whatever the reset itself queued.
        window->setRootViewController(nullptr);
        window->resignVisible();
        settle();
        ui::Application::shared().reset();
        settle();
    }
    static void settle() { Interaction::settle(); }
    template <class Cell>
    std::shared_ptr<Cell> place(CGRect frame) {
        // The cell is built by hand, with no collection view to prepare it, so setupView has to be
        // called here. It runs before the cell joins the screen, and settling then lays the cell
        // out.
        auto cell = std::make_shared<Cell>(frame);
        cell->setupView();
        screen->view()->addSubview(cell);
        settle();
        return cell;
    }
    std::shared_ptr<CleanAssetsPreviewCell> photoCell(const std::shared_ptr<InstantTile>& tile, Presentation type,
                                                      CGRect frame = CGRect(20, 120, 120, 120), CGSize target = {600, 600}) {
        auto cell = place<CleanAssetsPreviewCell>(frame);
        // Configured only once the cell is on screen, so the tile's picture arrives in a view that
        // already has its size. The target is the size asked of the tile and is separate from the
        // cell's frame.
        cell->configure(tile, type, target);
        settle();
        return cell;
    }
};

// Runs with the device locale set to `identifier`, then puts the previous one back.
struct LocaleScope {
    // Saved by the member initialiser, before the constructor body changes anything. The
    // destructor therefore restores the previous environment even when a fatal assertion leaves
    // the scope early.
    foundation::ProcessEnvironment saved = foundation::environment();
    explicit LocaleScope(const std::string& identifier) {
        auto changed = saved;
        changed.localeIdentifier = identifier;
        foundation::setEnvironment(changed);
    }
    ~LocaleScope() { foundation::setEnvironment(saved); }
};

// The best-shot badge and the live-photo icon by section, place, best shot and language.
TEST_F(CellTests, BadgeAndLiveIconFollowTheTile) {
    struct Case {
        const char* name;
        CleanAssetsSectionItem section;
        Presentation type;
        bool best;
        const char* locale;
        const char* badgeIcon;  // none: no badge
        double side;
        bool liveIcon;
        double inset;  // of the live icon from the lower left corner
    };
    // The badge takes the place of the live icon: a live tile that is the best shot shows only the
    // badge. A thumbnail shows neither, even when it is the best shot. The badge icon's side is 16
    // for a live tile in English and 13 in the other badge rows, Russian included.
    const Case cases[] = {
        {"live tile", CleanAssetsSectionItem::livePhotos, Presentation::standart, false, "en_US", nullptr, 0, true, 8},
        {"live best", CleanAssetsSectionItem::livePhotos, Presentation::standart, true, "en_US", "icon20PxLivephotos", 16, false, 0},
        {"live best ru", CleanAssetsSectionItem::livePhotos, Presentation::standart, true, "ru_RU", "icon20PxLivephotos", 13, false, 0},
        {"similar best", CleanAssetsSectionItem::similar, Presentation::standart, true, "en_US", "icon12PxBestResult", 13, false, 0},
        {"similar tile", CleanAssetsSectionItem::similar, Presentation::standart, false, "en_US", nullptr, 0, false, 0},
        {"live thumbnail", CleanAssetsSectionItem::livePhotos, Presentation::preview, true, "en_US", nullptr, 0, false, 0},
        {"live page", CleanAssetsSectionItem::livePhotos, Presentation::page(true), false, "en_US", nullptr, 0, true, 16},
        {"still page best", CleanAssetsSectionItem::similar, Presentation::page(false), true, "en_US", "icon12PxBestResult", 13, false, 0},
    };
    for (const Case& c : cases) {
        // Has to be in force before the cell is built and configured, and lasts until the end of
        // this pass, so no row sees the locale of another.
        LocaleScope locale(c.locale);
        auto tile =
            std::make_shared<InstantTile>("a", c.section, 0, 0, InstantTile::Marks{.isBestResult = c.best});
        auto cell = photoCell(tile, c.type);
        EXPECT_EQ(Interaction::isVisible(*cell->bestResultView), c.badgeIcon != nullptr) << c.name;
        if (c.badgeIcon) {
            EXPECT_EQ(cell->bestResultImageView->image()->assetName(), c.badgeIcon) << c.name;
            // Only the live-photo badge icon carries a tint; the best-result icon keeps its own
            // colours.
            EXPECT_EQ(cell->bestResultImageView->image()->tintColor().has_value(),
                      c.section == CleanAssetsSectionItem::livePhotos) << c.name;
            EXPECT_EQ(cell->bestResultImageView->frame().size, (CGSize{c.side, c.side})) << c.name;
            // Holds for the Russian row as well, so in this table the locale changes the icon's
            // side and not the text.
            EXPECT_EQ(cell->bestResultLabel->text(), "Best");
        }
        EXPECT_EQ(Interaction::isVisible(*cell->similarLivePhotoImageView), c.liveIcon) << c.name;
        if (c.liveIcon) {
            const CGRect icon = cell->similarLivePhotoImageView->frame();
            EXPECT_EQ(icon.minX(), c.inset) << c.name;
            // The inset is counted up from the bottom edge: with a content view 120 high, the
            // grid's 8 puts the icon's lower edge at 112 and the page's 16 puts it at 104.
            EXPECT_EQ(icon.maxY(), cell->contentView()->bounds().height() - c.inset) << c.name;
        }
        // The next row places its cell in the same frame, so this one has to go or the two would
        // overlap.
        cell->removeFromSuperview();
    }
}

// Selection and focus reach the cells through the tile's streams alone; each place has its check-box
// size, and only the strip outlines the focused tile.
TEST_F(CellTests, CheckBoxAndOutlineFollowTheTile) {
    struct Case {
        Presentation type;
        const char *selected, *normal;
        // Border width expected while the tile is focused; without focus the width is 0 in each
        // place.
        double outline;
    };
    for (const Case& c : {Case{Presentation::standart, "icon48PxCheckboxSelected", "icon48PxCheckboxDefault", 0},
                          Case{Presentation::preview, "icon32PxCheckboxSelected", "icon32PxCheckboxDefault", 1.5},
                          Case{Presentation::page(false), "icon56PxCheckboxSelected", "icon56PxCheckboxDefault", 0}}) {
        auto tile = std::make_shared<InstantTile>("a", CleanAssetsSectionItem::similar);
        auto cell = photoCell(tile, c.type);
        const auto& box = *cell->checkBoxButton;
        EXPECT_EQ(box.currentImage()->assetName(), c.normal);
        // The change is made on the tile and not on the cell, and it shows only after settling,
        // when the cell's subscription has delivered it.
        tile->setIsSelected(true);
        settle();
        EXPECT_TRUE(box.isSelected());
        EXPECT_EQ(box.currentImage()->assetName(), c.selected);
        tile->setIsSelected(false);
        settle();
        EXPECT_EQ(box.currentImage()->assetName(), c.normal);

        tile->setIsFocused(true);
        settle();
        EXPECT_EQ(cell->panZoomImageView->layer()->borderWidth, c.outline) << c.normal;
        tile->setIsFocused(false);
        settle();
        EXPECT_EQ(cell->panZoomImageView->layer()->borderWidth, 0) << c.normal;
        cell->removeFromSuperview();
    }

    // The video tile swaps its normal-state image and leaves the button's selected state alone.
    auto clip = std::make_shared<InstantTile>("clip", CleanAssetsSectionItem::videos, 3'200'000'000, 5);
    // Placed and configured directly, since this cell's configure takes no presentation type and
    // photoCell would not fit.
    auto video = place<CleanAssetsVideoPreviewCell>(CGRect(20, 300, 120, 120));
    video->configure(clip, {600, 600});
    settle();
    EXPECT_EQ(video->checkBoxButton->image()->assetName(), "icon48PxCheckboxDefault");
    clip->setIsSelected(true);
    settle();
    EXPECT_EQ(video->checkBoxButton->image()->assetName(), "icon48PxCheckboxSelected");
    EXPECT_FALSE(video->checkBoxButton->isSelected());
    EXPECT_EQ(video->durationLabel->text(), "00:05");
    // Only the unit is checked. 3,200,000,000 bytes is 3.2 in decimal gigabytes and about 2.98 in
    // binary ones, so the suffix is the same either way.
    EXPECT_TRUE(video->sizeLabel->text()->ends_with(" GB")) << *video->sizeLabel->text();
    // One configure leads to one load and one picture request, and the selection change in between
    // causes no further ones.
    EXPECT_EQ(clip->loads, 1);
    EXPECT_EQ(clip->imageSizes, (std::vector<CGSize>{{600, 600}}));
}

// Only a page zooms; it shows the live photo of a live tile and opens unzoomed again after a reuse.
TEST_F(CellTests, PagesZoomAndShowTheLivePhoto) {
    auto tile = std::make_shared<InstantTile>("a", CleanAssetsSectionItem::livePhotos);
    auto grid = photoCell(tile, Presentation::standart);
    // A pinch that finds nothing to zoom reports false, and the scale must still be 1 afterwards.
    EXPECT_FALSE(Interaction::pinch(*grid->panZoomImageView, 2));
    EXPECT_EQ(grid->panZoomImageView->zoomScale(), 1);
    EXPECT_EQ(grid->panZoomImageView->imageView->image(), tile->picture);

    // The target is three times the frame in both directions: 375 by 500 becomes 1125 by 1500.
    auto page = photoCell(tile, Presentation::page(true), CGRect(0, 100, 375, 500), {1125, 1500});
    const auto& zoom = *page->panZoomImageView;
    // The grid cell above was configured with the same tile, so a single entry here shows that
    // only the page asked for the live photo.
    EXPECT_EQ(tile->liveSizes, (std::vector<CGSize>{{1125, 1500}}));
    EXPECT_EQ(zoom.livePhotoView->livePhoto(), tile->live);
    EXPECT_TRUE(Interaction::isVisible(*zoom.livePhotoView));
    EXPECT_FALSE(Interaction::isVisible(*zoom.imageView));
    EXPECT_EQ(zoom.livePhotoView->contentMode, ui::ContentMode::scaleAspectFit);
    ASSERT_TRUE(Interaction::pinch(*page->panZoomImageView, 4));
    // A pinch by 4 stops at 3, the largest scale allowed. The content then measures 3 × 375 = 1125
    // by 3 × 500 = 1500.
    EXPECT_EQ(zoom.zoomScale(), 3);
    EXPECT_EQ(zoom.contentSize(), (CGSize{1125, 1500}));

    // Reuse has to undo both the zoom and the pictures; otherwise the next tile would open
    // enlarged or briefly show the previous one's content.
    page->prepareForReuse();
    EXPECT_EQ(zoom.zoomScale(), 1);
    EXPECT_FALSE(zoom.livePhotoView->livePhoto());
    EXPECT_FALSE(zoom.imageView->image());
}

}  // namespace
}  // namespace vevizor
