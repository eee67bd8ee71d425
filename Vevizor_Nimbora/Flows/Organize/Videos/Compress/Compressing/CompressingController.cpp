#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/Compressing/CompressingController.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/ProgressOverlay.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoScreenParts.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

CompressingController::CompressingController()
    : lottieContainer(ui::AnimationView::make()), progressView(GradientProgressVeiw::make()), descriptionLabel(std::make_shared<ui::Label>()) {
    lottieContainer->contentMode = ui::ContentMode::scaleAspectFit;
    lottieContainer->loopMode = ui::LoopMode::loop();
    progressView->progressTintColor = UIColor::named("lightishBlue");
    progressView->trackTintColor = UIColor::named("dusk");
    progressView->accessibilityIdentifier = "compressing.progress";
    descriptionLabel->setFont(ui::Font::systemFont(17));
    descriptionLabel->setTextColor(UIColor::named("lightishBlue"));
    descriptionLabel->textAlignment = ui::TextAlignment::center;
    descriptionLabel->setNumberOfLines(0);
    descriptionLabel->setText(L10n::Video::Compressing::Progress::Description::title());
}

void CompressingController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (!viewModel) foundation::fatalError("CompressingController: no view model");
    fillWithStack(*view(), {lottieContainer, descriptionLabel, progressView});
    bindBackButton(viewModel->input, true);
    viewModel->onView().onNext({});
    setTitle(*viewModel);
    bindAlert(viewModel);
    bindAlert(viewModel->run);  // the run's own failure report
    std::weak_ptr<GradientProgressVeiw> bar = progressView;
    viewModel->output.progressObservable.drive([bar](float value) {
        if (auto b = bar.lock()) b->setProgress(value);
    }).disposed(disposeBag);
    lottieContainer->play();
    viewModel->output.iCloudDownloadingProgress.observeOn(rx::MainScheduler::asyncInstance())
        .subscribe([](double progress) {
            if (progress < 1) {
                ui::ProgressOverlay::showProgress(progress, L10n::Compressing::downloadingVideoFromiCloud());
            } else {
                ui::ProgressOverlay::dismiss();
            }
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
