/*
 * Puts the earlier screen's inputs and outputs around a compression run: it passes on the run's
 * progress, result and iCloud download, and translates back taps and alert answers into the run's
 * own taps. The constructor creates the run, and bind() then connects the two. The alert's answer
 * returns through alertActionObservable(), separately from the tap that raised it.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/Compressing/CompressingViewModel.hpp"

#include "Vevizor_Nimbora/Factories/Alert.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CompressingEvent.hpp"

namespace vevizor {

using RunTap = NewCompressingVideoViewModel::Input::Tap;

std::shared_ptr<CompressingViewModel> CompressingViewModel::make(VideoInfo info, std::shared_ptr<Compressor> compressor) {
    auto model = std::shared_ptr<CompressingViewModel>(new CompressingViewModel(std::move(info), std::move(compressor)));
    model->bind();
    return model;
}

CompressingViewModel::CompressingViewModel(VideoInfo info, std::shared_ptr<Compressor> compressor)
    : run(NewCompressingVideoViewModel::make(std::move(info), std::move(compressor))) {}

void CompressingViewModel::bind() {
    setViewTitle(L10n::Video::Compressing::Progress::Screen::title());
    output.backObservable = input.onBackTap;
    output.progressObservable = run->output.progress;
    output.outputObservable = run->output.compressionResult;
    output.closeObservable = closeSubject;
    output.iCloudDownloadingProgress = run->output.iCloudDownloadingProgress;

    // The question holds a result that arrives meanwhile; Cancel sends it on.
    auto runTaps = run->input.tap;
    auto alerts = onAlert();
    input.onBackTap
        .subscribe([runTaps, alerts, taps = backTaps_](const rx::Unit&) {
            // The order matters: observers of back() hear the tap first, then the run is told, and
            // only then is the alert raised, so no answer can reach the run ahead of the tap it
            // belongs to.
            taps.onNext(rx::Unit{});
            runTaps.onNext(RunTap::back);
            alerts.onNext(Alert::abortCompression());
        })
        .disposed(disposeBag);
    std::weak_ptr<NewCompressingVideoViewModel> weakRun = run;
    alertActionObservable()
        .subscribe([runTaps, weakRun](const Action& action) {
            // The abort is logged before it is sent, so execution() is read while the run has not
            // yet handled it. Actions other than these two send the run nothing.
            if (action == Action::stopCompressing()) {
                if (auto r = weakRun.lock()) logAnalyticsEvent(CompressingEvent::abortTap(r->execution()));
                runTaps.onNext(RunTap::abort);
            } else if (action == Action::cancel()) {
                runTaps.onNext(RunTap::cancel);
            }
        })
        .disposed(disposeBag);
    // An abort, or the answer to a failure the run reported, ends the flow.
    run->output.back.bind(closeSubject).disposed(disposeBag);
}

}  // namespace vevizor
