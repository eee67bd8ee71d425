/*
 * Animates the push by flying copies of the tapped cell's image and badges to where the page will
 * show them, with the real pager hidden meanwhile. install hands the router a maker that builds
 * one manager per push, holding both screens. Start frames come from the cell's content view and
 * end frames from the pager's laid-out size, all in the container's coordinates. Both the zoom and
 * the plain fade finish by showing the pager and completing the transition.
 */
#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsTransitionManager.hpp"

#include <typeinfo>
#include <vector>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsPreviewController.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewCell.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewController.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Preview/PanZoomImageView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"

namespace vevizor {

using foundation::CGRect;
using foundation::CGSize;

// A 400 by 200 image in 300 by 600 bounds at the origin is limited by width: 300 by 150 at y 225.
// A 200 by 400 image in 600 by 300 bounds is limited by height: 150 by 300 at x 225. Testing h
// first avoids dividing by a zero height.
CGRect aspectFitFrame(CGSize imageSize, const CGRect& bounds) {
    if (imageSize.width <= 0 || imageSize.height <= 0) return CGRect{0, 0, 100, 100};
    const double ratio = imageSize.width / imageSize.height;
    const double x = bounds.origin.x, y = bounds.origin.y, w = bounds.size.width, h = bounds.size.height;
    if (h > 0 && w / h < ratio) return CGRect{x, y + (h - w / ratio) / 2, w, w / ratio};
    return CGRect{x + (w - ratio * h) / 2, y, ratio * h, h};
}

AssetsTransitionManager::AssetsTransitionManager(std::shared_ptr<CleanAssetsViewController> cleanAssetsController,
                                                 std::shared_ptr<AssetsPreviewController> assetsPreviewController)
    : cleanAssetsController(std::move(cleanAssetsController)), assetsPreviewController(std::move(assetsPreviewController)) {}

double AssetsTransitionManager::transitionDuration(ui::ContextTransitioning*) { return duration; }

void AssetsTransitionManager::animateTransition(ui::ContextTransitioning& context) {
    auto container = context.containerView();
    auto target = assetsPreviewController->view();
    auto pager = assetsPreviewController->pagingCollectionView;
    container->addSubview(target);
    target->setAlpha(0);
    // The pager's size is read below for the end frames, so it has to be laid out by now. It is
    // then hidden, or the page would show through beside its flying copy.
    pager->layoutIfNeeded();
    pager->setHidden(true);

    // The grid holds the cell weakly, so it may be gone by the time the push runs.
    auto cell = cleanAssetsController->selectedCell.lock();
    if (!cell) {
        // Nothing to grow from: fade in and finish, so the push still ends.
        ui::View::animate(duration, [target] { target->setAlpha(1); }, [pager, &context](bool) {
            pager->setHidden(false);
            context.completeTransition(true);
        });
        return;
    }
    const auto content = cell->contentView();
    // Converted from the content view's coordinates, so the copy starts exactly over the tapped
    // tile wherever the grid is scrolled.
    const CGRect start = container->convertFrom(content->bounds(), content.get());
    auto backdrop = std::make_shared<ui::View>(start);
    backdrop->setBackgroundColor(ColorAsset("darkTwo").color());
    auto image = std::make_shared<ui::ImageView>(cell->panZoomImageView->imageView->image());
    image->setFrame(start);
    // Aspect fill with clipping looks like a cropped tile at the start. The end frame has the
    // image's own proportions, so there the same mode shows the whole picture and no switch is
    // needed on the way.
    image->contentMode = ui::ContentMode::scaleAspectFill;
    image->setClipsToBounds(true);
    container->addSubview(backdrop);
    container->addSubview(image);
    struct Badge {
        std::shared_ptr<ui::View> snapshot;
        CGRect target;
    };
    // The preview pins its pager to the top of the safe area, so the page starts this far down the
    // container.
    const double top = target->safeAreaInsets().top;
    const double width = pager->frame().size.width, height = pager->frame().size.height;
    std::vector<Badge> badges;
    // Pairs a picture of a badge with its end frame in a bottom corner of the page. With a 390 by
    // 560 pager, top 90 and a 28-point badge, the trailing one ends at x 358, y 618 and a leading
    // one at x 16, y 606. A badge that gives no snapshot is left out.
    auto addSnapshot = [&](const std::shared_ptr<ui::View>& badge, bool trailing) {
        auto snapshot = badge->snapshotView(false);
        if (!snapshot) return;
        snapshot->setFrame(container->convertFrom(badge->frame(), content.get()));
        const CGSize size = snapshot->frame().size;
        const CGRect end = trailing ? CGRect{width - size.width - 4, top + height - size.height - 4, size.width, size.height}
                                    : CGRect{16, top + height - size.height - 16, size.width, size.height};
        container->addSubview(snapshot);
        badges.push_back({snapshot, end});
    };
    addSnapshot(cell->bestResultView, false);
    addSnapshot(cell->similarLivePhotoImageView, false);
    addSnapshot(cell->checkBoxButton, true);

    const CGRect pageFrame{0, top, width, height};
    // Without an image there are no proportions to fit, so the same 100-point square is used as in
    // aspectFitFrame.
    const CGRect imageEnd = image->image() ? aspectFitFrame(image->image()->size(), pageFrame) : CGRect{0, 0, 100, 100};
    ui::View::animateSpring(
        duration, 0, 0.8, 0, ui::transitionCrossDissolve,
        [=] {
            target->setAlpha(1);
            backdrop->setFrame(pageFrame);
            image->setFrame(imageEnd);
            for (const auto& badge : badges) badge.snapshot->setFrame(badge.target);
        },
        [=, &context](bool) {
            for (const auto& badge : badges) badge.snapshot->removeFromSuperview();
            // The pager appears beneath the copies before they are removed, so the page is not
            // seen empty in between.
            pager->setHidden(false);
            backdrop->removeFromSuperview();
            image->removeFromSuperview();
            context.completeTransition(true);
        });
}

void AssetsTransitionManager::install() {
    // Returning null means this animator does not take part in the push. The exact type test makes
    // the static cast below valid, while the preview's type is still unknown and is tested by its
    // cast.
    RouterImp::setPreviewAnimatorMaker(
        [](ui::ViewController& grid, ui::ViewController& preview) -> std::shared_ptr<ui::AnimatedTransitioning> {
            // The classic grid only: the sliced grid, a kind of it, pushes with the system animation.
            if (typeid(grid) != typeid(CleanAssetsViewController)) return nullptr;
            auto source = std::static_pointer_cast<CleanAssetsViewController>(grid.shared_from_this());
            auto destination = std::dynamic_pointer_cast<AssetsPreviewController>(preview.shared_from_this());
            if (!destination) return nullptr;
            return std::make_shared<AssetsTransitionManager>(source, destination);
        });
}

}  // namespace vevizor
