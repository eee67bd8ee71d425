/*
 * Shows a running compression as an animation, a text and a progress bar stacked in the middle of
 * the screen, with a separate overlay while the video comes down from iCloud. The constructor
 * makes and styles the views; viewDidLoad() lays them out and connects them to the model. Progress
 * flows from the model's outputs to the views, and the back button goes the other way into its
 * input.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/Compressing/CompressingController.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/ProgressOverlay.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoScreenParts.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"

namespace vevizor {

CompressingController::CompressingController()
    : lottieContainer(ui::AnimationView::named("animation_cleaning_particles")),
      progressView(GradientProgressVeiw::make()),
      descriptionLabel(std::make_shared<ui::Label>()) {
    lottieContainer->loopMode = ui::LoopMode::loop();
    lottieContainer->contentMode = ui::ContentMode::scaleAspectFit;
    // 750 is below a required priority, so on both axes the animation can shrink when the stack
    // has too little room.
    lottieContainer->setContentCompressionResistancePriority(750, ui::LayoutAxis::horizontal);
    lottieContainer->setContentCompressionResistancePriority(750, ui::LayoutAxis::vertical);
    progressView->progressTintColor = UIColor::named("lightishBlue");
    progressView->trackTintColor = UIColor::named("dusk");
    progressView->accessibilityIdentifier = "compressing.progress";
    descriptionLabel->setFont(ui::Font::systemFont(17));
    descriptionLabel->setTextColor(UIColor::named("lightishBlue"));
    descriptionLabel->textAlignment = ui::TextAlignment::center;
    // Zero means no line limit, so a long translation wraps instead of being cut.
    descriptionLabel->setNumberOfLines(0);
    descriptionLabel->setText(L10n::Video::Compressing::Progress::Description::title());
}

void CompressingController::viewDidLoad() {
    ViewController::viewDidLoad();
    // A missing model stops the app here, before the bindings below dereference it.
    if (!viewModel) foundation::fatalError("CompressingController: no view model");
    // Centred, at least 16 points inside the safe area's sides; the bar 5 points high.
    auto stack = VerticalStack::make({lottieContainer, descriptionLabel, progressView});
    stack->setSpacing(24);
    view()->addSubview(stack);
    ui::layout(stack).make([this](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        // The side rules are inequalities: the stack keeps its natural width and is squeezed only
        // when it would come closer than 16 points to an edge. The trailing offset is negative
        // because it is measured inwards.
        make.leading.greaterThanOrEqualTo(view()->safeAreaLayoutGuide()).offset(16);
        make.trailing.lessThanOrEqualTo(view()->safeAreaLayoutGuide()).offset(-16);
    });
    ui::layout(progressView).make([](ui::ConstraintMaker& make) { make.height.equalTo(5); });
    bindBackButton(viewModel->input, true);
    viewModel->onView().onNext({});
    setTitle(*viewModel);
    bindAlert(viewModel);
    bindAlert(viewModel->run);  // the run's own failure report
    // The bar is held weakly, so a progress value that comes after it is gone is ignored.
    std::weak_ptr<GradientProgressVeiw> bar = progressView;
    viewModel->output.progressObservable.drive([bar](float value) {
        if (auto b = bar.lock()) b->setProgress(value);
    }).disposed(disposeBag);
    lottieContainer->play();
    viewModel->output.iCloudDownloadingProgress.observeOn(rx::MainScheduler::asyncInstance())
        .subscribe([](double progress) {
            // Values below 1 show or update the overlay and the rest remove it: 0.4 shows it, 1.0
            // dismisses it.
            if (progress < 1) {
                ui::ProgressOverlay::showProgress(progress, L10n::Compressing::downloadingVideoFromiCloud());
            } else {
                ui::ProgressOverlay::dismiss();
            }
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
