#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewCell.hpp"

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Button.hpp"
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
    // A reload may configure the cell again without a reuse: end the previous bindings first.
    disposeBag = rx::DisposeBag();
    accessibilityLabel = model->id();
    bestResultLabel->setHidden(!model->isBestResult());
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
        .subscribe([best](bool isBest) {
            if (auto b = best.lock()) b->setHidden(!isBest);
        })
        .disposed(disposeBag);
    std::weak_ptr<ui::ImageView> image = imageView;
    model->image(foundation::CGSize{200, 200})
        .observeOn(rx::MainScheduler::instance())
        .subscribe([image](const std::shared_ptr<ui::Image>& picture) {
            if (auto view = image.lock()) view->setImage(picture);
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
