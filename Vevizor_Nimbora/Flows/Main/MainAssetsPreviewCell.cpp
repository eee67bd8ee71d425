/*
 * Shows a picture that fills a rounded cell. The constructor styles the image view, setupView pins
 * it to the cell's edges, and configure keeps it fed from the model's image stream.
 */
#include "Vevizor_Nimbora/Flows/Main/MainAssetsPreviewCell.hpp"

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"

namespace vevizor {

MainAssetsPreviewCell::MainAssetsPreviewCell(const foundation::CGRect& frame)
    : BaseCollectionCell(frame), imageView(ui::ImageView::make()) {
    imageView->contentMode = ui::ContentMode::scaleAspectFill;
    // Aspect fill can draw beyond the bounds, so the overflow has to be cut off here.
    imageView->setClipsToBounds(true);
    imageView->layer()->setCornerRadius(8);
}

void MainAssetsPreviewCell::setupView() {
    contentView()->addSubview(imageView);
    ui::layout(imageView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

void MainAssetsPreviewCell::configure(const std::shared_ptr<CleanAssetsPreviewModel>& model,
                                      foundation::CGSize targetSize) {
    // Held weakly, so a picture that arrives after the image view is gone is dropped.
    std::weak_ptr<ui::ImageView> weak = imageView;
    // Pictures come on library threads.
    model->image(targetSize)
        .observeOn(rx::MainScheduler::asyncInstance())
        .subscribe([weak](const std::shared_ptr<ui::Image>& image) {
            if (auto view = weak.lock()) view->setImage(image);
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
