#pragma once

#include <memory>
#include <optional>

#include "Platform/Foundation/Timer.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfo.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoOutput.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CompressingAnalitycPresentable.hpp"

namespace vevizor {

class Compressor;

// Runs one compression and shows it running. Back asks whether to abort; a result that arrives while
// that question shows is held until Cancel. A compression that cannot run (no file, an engine
// failure) is reported in an error sheet whose answer leaves the screen.
class NewCompressingVideoViewModel final : public BaseViewModel, public NewCompressingVideoAnalitycPresentable {
public:
    struct Input {
        enum class Tap { back, abort, cancel };
        ReplayingInput<rx::Unit> abortModalView;
        ViewModelInput<Tap> tap;
    };
    struct Output {
        rx::Driver<float> progress;
        rx::Observable<rx::Unit> showAbortCompression;
        rx::Observable<std::optional<VideoOutput>> compressionResult;
        rx::Observable<rx::Unit> back;  // abort, or the error sheet answered
        rx::Observable<double> iCloudDownloadingProgress;
    };

    static std::shared_ptr<NewCompressingVideoViewModel> make(VideoInfo info, std::shared_ptr<Compressor> compressor);
    ~NewCompressingVideoViewModel() override;

    Input input;
    Output output;
    rx::ReplaySubject<std::optional<VideoOutput>> compressionResultSubject{1};
    // Seconds counted by the timer from the start to the result (or to now).
    double execution() const { return execution_; }
    // The same seconds, then each new count.
    rx::Observable<double> executionObservable() const { return executionSubject_; }
    const std::optional<VideoOutput>& heldResult() const { return compressionResult_; }

    // Analytics: each showing of the abort sheet counts as the back tap and the sheet's view.
    rx::Observable<rx::Unit> back() const override { return input.abortModalView; }
    rx::Observable<rx::Unit> showAbortCompression() const override { return input.abortModalView; }
    rx::Observable<double> abortTaps() const override { return abortTaps_; }
    rx::Observable<rx::Unit> abortCancelTaps() const override;

private:
    NewCompressingVideoViewModel(VideoInfo info, std::shared_ptr<Compressor> compressor);
    void bind();
    void deliver(std::optional<VideoOutput> result);

    VideoInfo info_;
    std::shared_ptr<Compressor> compressor_;
    std::optional<VideoOutput> compressionResult_;
    std::shared_ptr<foundation::Timer> timer_;
    double execution_ = 0;
    bool sheetShown_ = false;
    rx::BehaviorSubject<double> executionSubject_{0};
    rx::PublishSubject<double> abortTaps_;
    rx::PublishSubject<rx::Unit> failureAnswered_;
};

// The facts of a finished compression of `info`'s video into the file at `url`.
VideoOutput makeVideoOutput(const VideoInfo& info, const foundation::URL& url);

}  // namespace vevizor
