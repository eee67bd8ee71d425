/*
 * Shows one video of the cleaning grid as a rounded preview with a size and duration badge and a
 * check box. setupView builds the views, configure binds them to a tile's model, and
 * prepareForReuse clears the picture before the cell serves another video. Duration and selection
 * arrive as streams and are written on the main scheduler, while the size is read once in each
 * configure. The check box shows what the model's selection stream reports; no tap on it is
 * handled here.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsVideoPreviewCell.hpp"

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewCell.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfoPresentable.hpp"

namespace vevizor {

namespace {

// Original rendering keeps the icon's own colours; as a template it would be painted in the
// button's tint.
std::shared_ptr<ui::Image> checkBoxImage(bool selected) {
    return UIImage::named(selected ? "icon48PxCheckboxSelected" : "icon48PxCheckboxDefault")
        ->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
}

}  // namespace

void CleanAssetsVideoPreviewCell::setupView() {
    previewImageView = std::make_shared<ui::ImageView>();
    previewImageView->contentMode = ui::ContentMode::scaleAspectFill;
    previewImageView->setClipsToBounds(true);
    previewImageView->layer()->setCornerRadius(12);
    previewImageView->setBackgroundColor(ColorAsset("darkTwo").color());
    descriptionView = std::make_shared<ui::View>();
    descriptionView->setClipsToBounds(true);
    descriptionView->layer()->setCornerRadius(8);
    descriptionView->setBackgroundColor(UIColor::themed("backgroundBardgeVideoInfo"));
    sizeLabel = std::make_shared<ui::Label>();
    sizeLabel->accessibilityIdentifier = "cleanAssets.video.size";
    sizeLabel->setTextColor(ColorAsset("white").color());
    sizeLabel->setFont(CustomFont{CustomFont::FontType::systemBold(), CustomFont::FontSize::standard(CustomFont::StandardSize::h4)}.font());
    durationLabel = std::make_shared<ui::Label>();
    durationLabel->accessibilityIdentifier = "cleanAssets.video.duration";
    durationLabel->setTextColor(ColorAsset("white").color());
    durationLabel->setFont(CustomFont{CustomFont::FontType::system(), CustomFont::FontSize::standard(CustomFont::StandardSize::h6)}.font());
    checkBoxButton = std::make_shared<TileCheckBox>();
    checkBoxButton->accessibilityIdentifier = "cleanAssets.tile.select";
    checkBoxButton->setImage(checkBoxImage(false), ui::stateNormal);
    contentView()->addSubview(previewImageView);
    // The badge sits inside the preview, so it is clipped to the same rounded corners.
    previewImageView->addSubview(descriptionView);
    descriptionView->addSubview(sizeLabel);
    descriptionView->addSubview(durationLabel);
    // The check box goes into the content view and not into the preview, because image views
    // ignore touches by default and their subviews then get none. Added last, it also lies on top.
    contentView()->addSubview(checkBoxButton);
    ui::layout(previewImageView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    ui::layout(descriptionView).make([](ui::ConstraintMaker& make) {
        (make.leading + make.bottom).equalToSuperview().inset(4);
        // No width is set: the wider of the two labels plus 12 points on each side decides it.
        make.height.equalTo(37);
    });
    ui::layout(sizeLabel).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().inset(4);
        (make.leading + make.trailing).equalToSuperview().inset(12);
    });
    // The labels are chained from the top of the badge to its bottom, so together they share 37 -
    // 4 - 4 = 29 points of height.
    ui::layout(durationLabel).make([this](ui::ConstraintMaker& make) {
        make.top.equalTo(sizeLabel->bottomAnchor());
        make.bottom.equalToSuperview().inset(4);
        (make.leading + make.trailing).equalToSuperview().inset(12);
    });
    // Sized by its image.
    ui::layout(checkBoxButton).make([](ui::ConstraintMaker& make) { (make.right + make.bottom).equalToSuperview(); });
}

void CleanAssetsVideoPreviewCell::prepareForReuse() {
    BaseCollectionCell::prepareForReuse();
    // Otherwise the previous video's picture would stay visible until the next one has loaded.
    previewImageView->setImage(nullptr);
}

void CleanAssetsVideoPreviewCell::configure(const std::shared_ptr<CleanAssetsPreviewModel>& model,
                                            foundation::CGSize targetSize) {
    // A reload may configure the cell again without a reuse: end the previous bindings first.
    disposeBag = rx::DisposeBag();
    // Read as a phone reads a photo: its kind and date; scripts and tests find it by its asset.
    accessibilityLabel = cleanAssetsTexts::tileAccessibilityLabel(model->sectionType(), model->createdAt());
    accessibilityIdentifier = model->id();
    model->loadAssetIfNeeded();
    // The duration comes through a stream and may arrive later, so the label is emptied first; a
    // reused cell would otherwise show the previous video's length meanwhile.
    durationLabel->setText(std::nullopt);
    std::weak_ptr<ui::Label> duration = durationLabel;
    model->duration()
        .observeOn(rx::MainScheduler::instance())
        .subscribe([duration](double seconds) {
            if (auto label = duration.lock()) label->setText(videoDurationText(seconds));
        })
        .disposed(disposeBag);
    sizeLabel->setText(cleanAssetsSizeText(model->size()));
    // The image helper gets the same bag, so what it stores there ends with the other bindings at
    // the next configure. The bag must therefore be renewed before this call.
    showTileImage(*model, targetSize, previewImageView, disposeBag);
    std::weak_ptr<TileCheckBox> button = checkBoxButton;
    // startWith delivers the current selection without waiting for a change. An error in the
    // stream turns into one last false, so the box ends up unselected and the error does not reach
    // the subscriber.
    model->selectedSubject()
        .startWith(model->isSelected())
        .catchAndReturn(false)
        .observeOn(rx::MainScheduler::instance())
        .subscribe([button](bool selected) {
            auto b = button.lock();
            if (!b) return;
            b->setSelectionValue(selected);
            // The image is set for the normal state, so it has to be swapped by hand on each
            // change; it must match the value given to the button just before.
            b->setImage(checkBoxImage(selected), ui::stateNormal);
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
