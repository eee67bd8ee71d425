/*
 * Builds a photo tile's views once and then binds them to a tile model. setupView must run before
 * prepareForReuse or configure, because both dereference the views it makes. configure picks the
 * look by presentation kind, then subscribes picture, selection and focus through one dispose bag,
 * so replacing that bag ends the previous tile's updates. The subscriptions deliver on the main
 * scheduler and hold the views weakly. The best-shot badge and the separate live-photo icon are
 * set directly, and at most one of them is visible.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewCell.hpp"

#include "Platform/Foundation/Calendar.hpp"
#include "Platform/Photos/ImageManager.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/LivePhotoView.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Preview/PanZoomImageView.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"

namespace vevizor {

namespace {

using Kind = CleanAssetsPreviewCell::PresentationType::Kind;

// The original rendering mode keeps the picture's own colours where a button would otherwise draw
// it as a template in its tint colour.
std::shared_ptr<ui::Image> untinted(const char* name) {
    return UIImage::named(name)->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
}

// Both states get a picture, so showSelection only has to flip the button's state to swap them.
void setCheckBoxImages(ui::Button& button, const char* selected, const char* normal) {
    button.setImage(untinted(selected), ui::stateSelected);
    button.setImage(untinted(normal), ui::stateNormal);
}

// setSelected chooses which of the two registered images is drawn; the check box's own selection
// value is set alongside so that the two agree.
void showSelection(TileCheckBox& button, bool selected) {
    button.setSelectionValue(selected);
    button.setSelected(selected);
}

// The badge's live-photo icon is drawn larger, except in Russian, whose longer word needs the room.
bool largeBadgeIcon(CleanAssetsSectionItem section) {
    if (section != CleanAssetsSectionItem::livePhotos) return false;
    const auto language = foundation::Calendar::current().locale().languageCode();
    // A locale without a language code counts like Russian: "en" gives true, "ru" and no code give
    // false.
    return language && *language != "ru";
}

}  // namespace

// The live-photo flag counts for pages only: a page with it gives 1, while a grid tile gives 2
// whatever its flag holds.
uint8_t CleanAssetsPreviewCell::PresentationType::rawValue() const {
    switch (kind) {
    case Kind::page: return isLivePhoto ? 1 : 0;
    case Kind::standart: return 2;
    case Kind::preview: return 3;
    }
    // Reached only by a value outside the three enumerators, which is then read as a grid tile.
    return 2;
}

void CleanAssetsPreviewCell::setupView() {
    checkBoxButton = std::make_shared<TileCheckBox>();
    checkBoxButton->accessibilityIdentifier = "cleanAssets.tile.select";
    checkBoxButton->imageView()->contentMode = ui::ContentMode::scaleAspectFit;
    checkBoxButton->setImage(untinted("icon48PxCheckboxDefault"), ui::stateNormal);
    bestResultView = RoundedView::make();
    bestResultView->accessibilityIdentifier = "cleanAssets.tile.best";
    bestResultView->layer()->setCornerRadius(2);
    // The top left is the one corner missing from this set.
    bestResultView->corners = ui::topRight | ui::bottomLeft | ui::bottomRight;
    bestResultView->radius = 4;
    bestResultView->setBackgroundColor(ColorAsset("white").color());
    similarLivePhotoImageView = ui::ImageView::make(untinted("icon20PxLivephotos"));
    similarLivePhotoImageView->accessibilityIdentifier = "cleanAssets.tile.live";
    // Stays hidden until configure has decided between this icon and the badge.
    similarLivePhotoImageView->setHidden(true);
    similarLivePhotoImageView->contentMode = ui::ContentMode::scaleAspectFill;
    bestResultLabel = std::make_shared<ui::Label>();
    bestResultLabel->setFont(
        CustomFont{CustomFont::FontType::systemBold(), CustomFont::FontSize::standard(CustomFont::StandardSize::h6)}.font());
    bestResultLabel->setTextColor(ColorAsset("black").color());
    bestResultLabel->setText(L10n::Reusable::best());
    bestResultImageView = ui::ImageView::make();
    panZoomImageView = PanZoomImageView::make();
    panZoomImageView->setClipsToBounds(true);
    panZoomImageView->layer()->setCornerRadius(12);
    panZoomImageView->setBackgroundColor(ColorAsset("darkTwo").color());

    const auto content = contentView();
    // Later subviews are drawn above earlier ones, so the picture goes in first and the icon,
    // check box and badge lie over it. The views must also be in the hierarchy before the
    // constraints below can refer to their superview.
    content->addSubview(panZoomImageView);
    content->addSubview(similarLivePhotoImageView);
    content->addSubview(checkBoxButton);
    content->addSubview(bestResultView);
    bestResultView->addSubview(bestResultImageView);
    bestResultView->addSubview(bestResultLabel);
    ui::layout(panZoomImageView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    ui::layout(similarLivePhotoImageView).make([](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().offset(8);
        make.bottom.equalToSuperview().offset(-8);
        (make.width + make.height).equalTo(20);
    });
    ui::layout(checkBoxButton).make([](ui::ConstraintMaker& make) { (make.right + make.bottom).equalToSuperview(); });
    // No width is given here: the image and label constraints below span the badge from edge to
    // edge and so size it. With the 16 point image that is 8 + 16 + 4 + 6 = 34 points plus the
    // width of the text.
    ui::layout(bestResultView).make([](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().offset(8);
        make.bottom.equalToSuperview().offset(-12);
        make.height.equalTo(20);
    });
    ui::layout(bestResultImageView).make([](ui::ConstraintMaker& make) {
        (make.width + make.height).equalTo(16);
        make.centerY.equalToSuperview();
        make.left.equalToSuperview().offset(8);
    });
    ui::layout(bestResultLabel).make([this](ui::ConstraintMaker& make) {
        make.left.equalTo(bestResultImageView->rightAnchor()).offset(4);
        make.centerY.equalTo(bestResultImageView->centerYAnchor());
        make.right.equalToSuperview().offset(-6);
    });
}

void CleanAssetsPreviewCell::prepareForReuse() {
    BaseCollectionCell::prepareForReuse();
    // configure sets a picture only when a request delivers one, so without this the reused cell
    // would show the previous tile's photo until then.
    panZoomImageView->imageView->setImage(nullptr);
    // The next tile opens unzoomed and plays nothing of this one.
    panZoomImageView->livePhotoView->setLivePhoto(nullptr);
    panZoomImageView->setZoomScale(1);
}

// The model must not be null, as it is dereferenced without a check. Views keep what an earlier
// call set, so a property that differs between tiles has to be written on each path, not just
// where it is switched on.
void CleanAssetsPreviewCell::configure(const std::shared_ptr<CleanAssetsPreviewModel>& model,
                                       PresentationType presentationType, foundation::CGSize targetSize) {
    // A reload may configure the cell again without a reuse: end the previous bindings first.
    disposeBag = rx::DisposeBag();
    // The cell's strong reference matters for live photos: the model's livePhoto stream holds the
    // tile only weakly and delivers nothing once the tile is gone.
    model_ = model;
    // Read as a phone reads a photo: its kind and date; scripts and tests find it by its asset.
    accessibilityLabel = cleanAssetsTexts::tileAccessibilityLabel(model->sectionType(), model->createdAt());
    accessibilityIdentifier = model->id();
    // Switched off on each call and back on only for pages, so a cell that was a page before does
    // not go on panning and zooming as a grid tile.
    panZoomImageView->setUserInteractionEnabled(false);

    const auto main = rx::MainScheduler::instance();
    // A flag set on any other kind is ignored, and that tile loads a still image.
    const bool livePage = presentationType.kind == Kind::page && presentationType.isLivePhoto;
    switch (presentationType.kind) {
    case Kind::standart:
        setCheckBoxImages(*checkBoxButton, "icon48PxCheckboxSelected", "icon48PxCheckboxDefault");
        panZoomImageView->setMode(PanZoomImageView::Mode::image(ui::ContentMode::scaleAspectFill));
        break;
    case Kind::preview:
        // Aligns the smaller check box to the right edge unscaled, in place of the aspect fit from
        // setupView.
        checkBoxButton->imageView()->contentMode = ui::ContentMode::right;
        setCheckBoxImages(*checkBoxButton, "icon32PxCheckboxSelected", "icon32PxCheckboxDefault");
        panZoomImageView->setMode(PanZoomImageView::Mode::image(ui::ContentMode::scaleAspectFill));
        break;
    case Kind::page:
        setCheckBoxImages(*checkBoxButton, "icon56PxCheckboxSelected", "icon56PxCheckboxDefault");
        panZoomImageView->setUserInteractionEnabled(true);
        panZoomImageView->setClipsToBounds(true);
        // Takes away the rounding of 12 that setupView gave the picture.
        panZoomImageView->layer()->setCornerRadius(0);
        for (const auto& badge : std::initializer_list<std::shared_ptr<ui::View>>{std::static_pointer_cast<ui::View>(bestResultView),
                                                      std::static_pointer_cast<ui::View>(similarLivePhotoImageView)}) {
            // Changes offsets that setupView already made: the badge moves from 8 and -12, the
            // icon from 8 and -8, both to 16 and -16.
            ui::layout(badge).update([](ui::ConstraintMaker& make) {
                make.left.equalToSuperview().offset(16);
                make.bottom.equalToSuperview().offset(-16);
            });
        }
        // Pages fit the whole photo into the view, whereas grid tiles and thumbnails fill it and
        // may crop.
        panZoomImageView->setMode(livePage ? PanZoomImageView::Mode::livePhoto(ui::ContentMode::scaleAspectFit)
                                           : PanZoomImageView::Mode::image(ui::ContentMode::scaleAspectFit));
        break;
    }
    if (livePage) {
        std::weak_ptr<ui::LivePhotoView> view = panZoomImageView->livePhotoView;
        // An error becomes a null live photo, which clears the view, and ends the stream.
        model->livePhoto(targetSize)
            .catchAndReturn(nullptr)
            .observeOn(main)
            .subscribe([view](const std::shared_ptr<photos::LivePhoto>& livePhoto) {
                if (auto v = view.lock()) v->setLivePhoto(livePhoto);
            })
            .disposed(disposeBag);
    } else {
        showTileImage(*model, targetSize, panZoomImageView->imageView, disposeBag);
    }

    std::weak_ptr<TileCheckBox> button = checkBoxButton;
    // The subject replays nothing to new subscribers, so startWith supplies the current selection.
    // Without it a tile selected earlier would not show as selected until its next change.
    model->selectedSubject()
        .startWith(model->isSelected())
        .catchAndReturn(false)
        .observeOn(main)
        .subscribe([button](bool selected) {
            if (auto b = button.lock()) showSelection(*b, selected);
        })
        .disposed(disposeBag);

    std::weak_ptr<PanZoomImageView> frame = panZoomImageView;
    model->isFocusedSubject()
        .startWith(model->isFocused())
        .catchAndReturn(false)
        .observeOn(main)
        .subscribe([frame, presentationType](bool focused) {
            auto view = frame.lock();
            if (!view) return;
            // The starting value runs through here for each kind, so pages and grid tiles get
            // width 0 and a clear border. That also removes an outline left from the cell's time
            // as a focused thumbnail.
            const bool outlined = presentationType.kind == Kind::preview && focused;
            view->layer()->borderWidth = outlined ? 1.5 : 0;
            view->layer()->borderColor = outlined ? ui::Color::whiteColor() : ui::Color::clear();
        })
        .disposed(disposeBag);

    // The best-shot mark is fixed with the tile.
    const CleanAssetsSectionItem section = model->sectionType();
    const bool isBest = model->isBestResult();
    const bool livePhotos = section == CleanAssetsSectionItem::livePhotos;
    if (isBest) {
        bestResultImageView->setImage(
            livePhotos
                ? UIImage::named("icon20PxLivephotos")->withTintColor(UIColor::themed("buttonTextButton"))
                : untinted("icon12PxBestResult"));
        // Replaces the 16 set in setupView. A best live photo gets 16 under "en" and 13 under
        // "ru"; a best shot of any other section gets 13. The smaller image narrows the badge from
        // 34 to 31 points plus its text.
        const double side = largeBadgeIcon(section) ? 16 : 13;
        ui::layout(bestResultImageView).update([side](ui::ConstraintMaker& make) {
            (make.width + make.height).equalTo(side);
        });
        // The badge carries its own live-photo mark: no second icon under it.
        similarLivePhotoImageView->setHidden(true);
    } else {
        // Without the badge, a page goes by its own flag and a grid tile by its section. A
        // live-photos tile therefore shows the icon in the grid, but not on a page made with the
        // flag off.
        bool icon = false;
        switch (presentationType.kind) {
            case Kind::page:
                icon = presentationType.isLivePhoto;
                break;
            case Kind::standart:
                icon = livePhotos;
                break;
            case Kind::preview:
                icon = false;
                break;
        }
        similarLivePhotoImageView->setHidden(!icon);
    }
    // Written for both outcomes, so a reused cell loses an old badge. A best shot shown as a
    // thumbnail has neither badge nor icon, since the branch above has already hidden the icon.
    bestResultView->setHidden(!(isBest && presentationType.kind != Kind::preview));
}

// The model is needed only during this call, and the closure keeps just a weak view. The model's
// stream can deliver several times, degraded pictures first, and each delivery replaces the one
// before.
void showTileImage(CleanAssetsPreviewModel& model, foundation::CGSize targetSize,
                   const std::shared_ptr<ui::ImageView>& imageView, rx::DisposeBag& bag) {
    std::weak_ptr<ui::ImageView> image = imageView;
    model.image(targetSize)
        .catchAndReturn(nullptr)
        .observeOn(rx::MainScheduler::instance())
        .subscribe([image](const std::shared_ptr<ui::Image>& picture) {
            if (auto view = image.lock()) view->setImage(picture);
        })
        .disposed(bag);
}

}  // namespace vevizor
