#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewCell.hpp"

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"

namespace vevizor {

namespace {
void showSelection(ui::Button& button, bool selected) {
    button.accessibilityValue = selected ? "selected" : "not selected";
    button.setSelected(selected);
}
}  // namespace

void CleanAssetsPreviewCell::setupView() {
    imageView = std::make_shared<ui::ImageView>();
    imageView->contentMode = ui::ContentMode::scaleAspectFill;
    imageView->setClipsToBounds(true);
    bestResultLabel = std::make_shared<ui::Label>();
    bestResultLabel->setText("Best");
    selectionButton = std::make_shared<ui::Button>();
    selectionButton->accessibilityIdentifier = "cleanAssets.tile.select";
    for (const auto& view : {std::static_pointer_cast<ui::View>(imageView), std::static_pointer_cast<ui::View>(bestResultLabel),
                             std::static_pointer_cast<ui::View>(selectionButton)}) {
        contentView()->addSubview(view);
    }
    ui::layout(imageView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    ui::layout(bestResultLabel).make([](ui::ConstraintMaker& make) {
        (make.leading + make.top).equalToSuperview().inset(8);
    });
    ui::layout(selectionButton).make([](ui::ConstraintMaker& make) {
        (make.trailing + make.bottom).equalToSuperview().inset(8);
        (make.width + make.height).equalTo(28);
    });
}

void CleanAssetsPreviewCell::configure(const std::shared_ptr<CleanAssetsPreviewModel>& model) {
    configure(model, PresentationType::standart, foundation::CGSize{200, 200});
}

void CleanAssetsPreviewCell::configure(const std::shared_ptr<CleanAssetsPreviewModel>& model,
                                       PresentationType presentationType, foundation::CGSize targetSize) {
    // A reload may configure the cell again without a reuse: end the previous bindings first.
    disposeBag = rx::DisposeBag();
    model_ = model;
    imageView->contentMode =
        presentationType == PresentationType::page ? ui::ContentMode::scaleAspectFit : ui::ContentMode::scaleAspectFill;
    // A thumbnail is small: its check box keeps to the corner and leaves the middle for the tap.
    const double box = presentationType == PresentationType::preview ? 20 : 28;
    const double inset = presentationType == PresentationType::preview ? 4 : 8;
    ui::layout(selectionButton).remake([box, inset](ui::ConstraintMaker& make) {
        (make.trailing + make.bottom).equalToSuperview().inset(inset);
        (make.width + make.height).equalTo(box);
    });
    auto& outline = *contentView()->layer();
    outline.borderColor = ui::Color::whiteColor();
    outline.borderWidth = 0;
    if (presentationType == PresentationType::preview) {
        std::weak_ptr<ui::View> content = contentView();
        auto showFocus = [content](bool focused) {
            if (auto view = content.lock()) view->layer()->borderWidth = focused ? 1.5 : 0;
        };
        showFocus(model->isFocused());
        model->isFocusedSubject().observeOn(rx::MainScheduler::instance()).subscribe(showFocus).disposed(disposeBag);
    }
    accessibilityLabel = model->id();
    // A thumbnail of the strip never shows the badge.
    const bool badge = presentationType != PresentationType::preview;
    bestResultLabel->setHidden(!badge || !model->isBestResult());
    showSelection(*selectionButton, model->isSelected());
    std::weak_ptr<ui::Button> button = selectionButton;
    model->selectedSubject()
        .observeOn(rx::MainScheduler::instance())
        .subscribe([button](bool selected) {
            if (auto b = button.lock()) showSelection(*b, selected);
        })
        .disposed(disposeBag);
    std::weak_ptr<ui::Label> best = bestResultLabel;
    model->bestResultSubject()
        .observeOn(rx::MainScheduler::instance())
        .subscribe([best, badge](bool isBest) {
            if (auto b = best.lock()) b->setHidden(!badge || !isBest);
        })
        .disposed(disposeBag);
    std::weak_ptr<ui::ImageView> image = imageView;
    model->image(targetSize)
        .observeOn(rx::MainScheduler::instance())
        .subscribe([image](const std::shared_ptr<ui::Image>& picture) {
            if (auto view = image.lock()) view->setImage(picture);
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
