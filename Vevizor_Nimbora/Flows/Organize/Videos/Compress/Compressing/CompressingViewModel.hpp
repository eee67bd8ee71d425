#pragma once

#include <memory>
#include <optional>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressVideo/NewCompressingVideoViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CompressingAnalitycPresentable.hpp"

namespace vevizor {

class Compressor;

// The earlier compressing screen. The run itself (timer, progress, a result held while the abort
// question is open, the abort that drops it with its file, an engine failure reported) is the live
// screen's model, `run`; this one asks its abort question as an alert and answers it through the
// alert actions. An abort or the failure's answer ends the flow (`closeObservable`).
class CompressingViewModel final : public BaseViewModel, public CompressingAnalitycPresentable {
public:
    struct Input final : BackInputPresentable {
        ViewModelInput<rx::Unit> onBackTap;
        rx::AnyObserver<rx::Unit> backTap() const override { return onBackTap; }
    };
    struct Output {
        rx::Observable<rx::Unit> backObservable;
        rx::Driver<float> progressObservable;
        rx::Observable<std::optional<VideoOutput>> outputObservable;
        rx::Observable<rx::Unit> closeObservable;
        rx::Observable<double> iCloudDownloadingProgress;
    };

    // Starts the compression at once.
    static std::shared_ptr<CompressingViewModel> make(VideoInfo info, std::shared_ptr<Compressor> compressor);

    Input input;
    Output output;
    rx::PublishSubject<rx::Unit> closeSubject;
    const std::shared_ptr<NewCompressingVideoViewModel> run;

    // Each back tap, told before the question it raises.
    rx::Observable<rx::Unit> back() const override { return backTaps_; }
    rx::Observable<double> execution() const override { return run->executionObservable(); }

private:
    CompressingViewModel(VideoInfo info, std::shared_ptr<Compressor> compressor);
    void bind();
    rx::PublishSubject<rx::Unit> backTaps_;
};

}  // namespace vevizor
