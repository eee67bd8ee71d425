/*
 * Shows one vault item full screen and connects its controls to the view model. setupNavigationBar
 * styles the bar and places the image and toolbar, and viewDidLoad binds the taps and starts
 * loading the picture. The file is read and decoded on a background queue, and only the finished
 * picture comes back to main. A tap on the view then hides or shows the bar and toolbar together.
 */
#include "Vevizor_Nimbora/Flows/SecretStorage/Preview/SecretAssetPreviewController.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"

namespace vevizor {

// The toolbar is built from the viewModel member, because the parameter is already moved from;
// viewModel must stay declared first. The model and its item must not be null.
SecretAssetPreviewController::SecretAssetPreviewController(std::shared_ptr<SecretAssetPreviewViewModel> model)
    : viewModel(std::move(model)),
      closeButton(ui::Button::make()),
      panZoomImageView(PanZoomImageView::make()),
      tapGesture(ui::TapGestureRecognizer::make()),
      toolbarView(makeView<ToolbarView>(viewModel->output.viewModel->mediaType.isVideo())) {}

void SecretAssetPreviewController::setupNavigationBar() {
    ViewController::setupNavigationBar();
    ui::ViewController::setTitle(L10n::Reusable::preview());
    closeButton->setImage(UIImage::icon24PxClose());
    closeButton->setTintColor(ui::Color::whiteColor());
    closeButton->accessibilityLabel = "Close";
    navigationItem()->leftBarButtonItems = {ui::BarButtonItem::withCustomView(closeButton)};
    view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    if (auto* navigation = navigationController()) {
        ui::BarAppearance appearance;
        appearance.backgroundColor = UIColor::themed("backgroundPageBackground");
        // Both appearances get the same colour, so the bar looks the same whether or not content
        // lies under it.
        navigation->navigationBar()->settings.standardAppearance = appearance;
        navigation->navigationBar()->settings.scrollEdgeAppearance = appearance;
    }
    // No mode is set on the pan and zoom view here, so the image view gets its content mode
    // directly and no view is offered for zooming.
    panZoomImageView->imageView->contentMode = ui::ContentMode::scaleAspectFit;
    view()->addSubview(panZoomImageView);
    // Added after the image so that it lies in front of it.
    view()->addSubview(toolbarView);
    ui::layout(panZoomImageView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    ui::layout(toolbarView).make([](ui::ConstraintMaker& make) { (make.leading + make.trailing + make.bottom).equalToSuperview(); });
    view()->addGestureRecognizer(tapGesture);
    // The preview's actions are always available.
    toolbarView->setEnabled(true);
}

void SecretAssetPreviewController::viewDidLoad() {
    ViewController::viewDidLoad();
    viewModel->onView().onNext({});
    using Tap = SecretAssetPreviewViewModel::Tap;
    ui::reactive::tap(closeButton).map([](const rx::Unit&) { return Tap::close; }).bind(viewModel->input.tap).disposed(disposeBag);
    toolbarView->tapSubject.bind(viewModel->input.toolbarFeature).disposed(disposeBag);
    std::weak_ptr<SecretAssetPreviewController> weak = weakAs<SecretAssetPreviewController>();
    // The controller owns the recognizer, so a strong capture in its target would form a cycle.
    tapGesture->addTarget([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->toggleChrome();
    });
    // Read and decoded away from main, at the screen's own pixel size (the preview fits the screen and
    // does not zoom): a large picture would otherwise hold main and its full size in memory.
    const ui::Screen& screen = ui::Screen::main();
    const double scale = screen.scale();
    // Rounds up and never goes below 1, so the box is never empty: 100.2 points at scale 3 are
    // 300.6, giving 301 pixels, and 0 points give 1.
    auto pixels = [scale](double points) { return std::max(1, static_cast<int>(std::ceil(points * scale))); };
    const imaging::PixelSize box{pixels(screen.bounds().width()), pixels(screen.bounds().height())};
    std::weak_ptr<ui::ImageView> image = panZoomImageView->imageView;
    // The view model replays its item on subscription and reads the file in that same chain, so
    // subscribeOn moves the read as well as the decoding off main. observeOn must come after the
    // map, or the decoding would run on main.
    viewModel->output.imageData
        .subscribeOn(rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::userInitiated))
        .map([box, scale](const foundation::Data& data) { return ui::Image::fitted(data.bytes(), box, scale); })
        .observeOn(rx::MainScheduler::instance())
        .subscribe([image](const std::shared_ptr<ui::Image>& picture) {
            if (auto view = image.lock()) view->setImage(picture);
        })
        .disposed(disposeBag);
}

// The bar's state before the tap decides both changes, which keeps them in step: a hidden bar is
// shown and the toolbar goes to opacity 1, a visible one is hidden and the toolbar goes to 0.
// Without a navigation controller the toolbar is shown.
void SecretAssetPreviewController::toggleChrome() {
    auto* navigation = navigationController();
    const bool hidden = navigation ? navigation->isNavigationBarHidden() : true;
    if (navigation) navigation->setNavigationBarHidden(!hidden, true);
    auto toolbar = toolbarView;
    ui::View::animate(0.3, [toolbar, hidden] { toolbar->layer()->setOpacity(hidden ? 1 : 0); });
}

}  // namespace vevizor
