/*
 * Drives a single compression from start to finish and turns taps, a one-second timer and the
 * compressor's streams into the screen's outputs. `make` builds the model and calls `bind`, which
 * starts both the timer and the compression. A returned file URL goes through `makeVideoOutput` to
 * `deliver`, which publishes the result or holds it, depending on `sheetShown_`. Back raises that
 * flag, Cancel lowers it and releases a held result, and Abort drops the result and cancels the
 * compressor. An empty URL or an error goes to the alert instead.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressVideo/NewCompressingVideoViewModel.hpp"

#include <filesystem>
#include <system_error>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Photos/Asset.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/VideoCompressor/Compressor.hpp"

namespace vevizor {

using CompressingTap = NewCompressingVideoViewModel::Input::Tap;

namespace {

// Stands in for the empty URL the compressor can emit, which carries no error of its own, so that
// both kinds of failure reach `configurateAlert` as an exception.
class CompressionFailed : public foundation::Error {
public:
    CompressionFailed() : foundation::Error("Vevizor.Compression", 1, "The video could not be compressed.") {}
};

}  // namespace

// Only the volume is measured from the new file. Dimensions and duration come from the source
// asset (0 without one), and the bitrate is the target for `info.percent`.
VideoOutput makeVideoOutput(const VideoInfo& info, const foundation::URL& url) {
    VideoOutput output;
    std::error_code error;
    auto bytes = std::filesystem::file_size(url.path(), error);
    output.volume = error ? 0 : static_cast<int64_t>(bytes);
    output.url = url;
    output.height = info.asset ? info.asset->pixelHeight() : 0;
    output.width = info.asset ? info.asset->pixelWidth() : 0;
    output.duration = info.asset ? info.asset->duration() : 0;
    output.bitrate = info.targetBitrate(info.percent);
    // A 100 MB source and a 40 MB file give 60 MB. The value is signed, so a 12 MB file made from
    // 10 MB gives -2 MB.
    output.totallySavedSize = info.sourceFileSize() - output.volume;
    output.type = VideoType::compressed;
    output.percent = info.percent;
    return output;
}

std::shared_ptr<NewCompressingVideoViewModel> NewCompressingVideoViewModel::make(VideoInfo info, std::shared_ptr<Compressor> compressor) {
    auto model = std::shared_ptr<NewCompressingVideoViewModel>(new NewCompressingVideoViewModel(std::move(info), std::move(compressor)));
    // Binding waits until a `shared_ptr` owns the model, because `bind` takes a weak reference to
    // it, which the constructor could not yet obtain.
    model->bind();
    return model;
}

NewCompressingVideoViewModel::NewCompressingVideoViewModel(VideoInfo info, std::shared_ptr<Compressor> compressor)
    : info_(std::move(info)), compressor_(std::move(compressor)) {}

NewCompressingVideoViewModel::~NewCompressingVideoViewModel() {
    if (timer_) timer_->invalidate();
}

rx::Observable<rx::Unit> NewCompressingVideoViewModel::abortCancelTaps() const {
    return input.tap.filter([](CompressingTap tap) { return tap == CompressingTap::cancel; }).map([](CompressingTap) { return rx::Unit{}; });
}

// Reads `sheetShown_` without a lock, so it must be called on the main thread, as the subscription
// in `bind` does.
void NewCompressingVideoViewModel::deliver(std::optional<VideoOutput> result) {
    if (sheetShown_) {
        compressionResult_ = std::move(result);
    } else {
        compressionResultSubject.onNext(std::move(result));
    }
}

void NewCompressingVideoViewModel::bind() {
    auto weak = weakAs<NewCompressingVideoViewModel>();
    auto taps = input.tap;
    // Bound here, before any screen subscribes, so the flag is up before the sheet shows.
    taps.filter([](CompressingTap tap) { return tap == CompressingTap::back; })
        .subscribe([weak](CompressingTap) {
            if (auto self = weak.lock()) self->sheetShown_ = true;
        })
        .disposed(disposeBag);
    output.showAbortCompression = taps.filter([](CompressingTap tap) { return tap == CompressingTap::back; }).map([](CompressingTap) {
        return rx::Unit{};
    });
    output.back = rx::merge(taps.filter([](CompressingTap tap) { return tap == CompressingTap::abort; }).map([](CompressingTap) { return rx::Unit{}; }),
                            failureAnswered_.asObservable());
    output.compressionResult = compressionResultSubject;
    output.progress = compressor_->progressSubject.asDriver(0.0f);
    output.iCloudDownloadingProgress = compressor_->iCloudDownloadProgressSubject;

    // The closure holds the model weakly, so the repeating timer does not keep it alive and the
    // destructor can run and invalidate it.
    timer_ = foundation::Timer::scheduledTimer(1.0, true, [weak](const std::shared_ptr<foundation::Timer>&) {
        if (auto self = weak.lock()) self->executionSubject_.onNext(self->execution_ += 1);
    });

    // Called from `doOn`, ahead of `observeOn`, so it may run on whatever thread the compressor
    // emits on. The hop to the main queue keeps `timer_` on one thread.
    auto stopTimer = [weak] {
        foundation::DispatchQueue::main()->async([weak] {
            if (auto self = weak.lock(); self && self->timer_) self->timer_->invalidate();
        });
    };
    const VideoInfo info = info_;
    compressor_->compress(info_)
        .doOn({.onNext = [stopTimer](const std::optional<foundation::URL>&) { stopTimer(); },
               .onError = [stopTimer](std::exception_ptr) { stopTimer(); }})
        .observeOn(rx::MainScheduler::instance())
        .subscribe(
            [weak, info](const std::optional<foundation::URL>& url) {
                auto self = weak.lock();
                if (!self) return;
                if (!url) {
                    // The engine failed: say so instead of leaving the screen running for ever.
                    self->configurateAlert(std::make_exception_ptr(CompressionFailed()), "compression_magic_screen");
                    return;
                }
                self->deliver(makeVideoOutput(info, *url));
            },
            [weak](std::exception_ptr error) {
                if (auto self = weak.lock()) self->configurateAlert(error, "compression_magic_screen");
            })
        .disposed(disposeBag);
    // The error sheet's answer leaves the screen.
    alertActionObservable().subscribe([answered = failureAnswered_](const Action&) { answered.onNext(rx::Unit{}); }).disposed(disposeBag);

    taps.filter([](CompressingTap tap) { return tap == CompressingTap::cancel; })
        .subscribe([weak](CompressingTap) {
            auto self = weak.lock();
            if (!self) return;
            // Lowered first, so a result that arrives after Cancel is published directly.
            self->sheetShown_ = false;
            if (self->compressionResult_) self->compressionResultSubject.onNext(self->compressionResult_);
        })
        .disposed(disposeBag);

    taps.filter([](CompressingTap tap) { return tap == CompressingTap::abort; })
        .subscribe([weak](CompressingTap) {
            auto self = weak.lock();
            if (!self) return;
            // The seconds counted so far are sent to analytics. `sheetShown_` stays up, so a
            // result that still arrives after the abort is not published.
            self->abortTaps_.onNext(self->execution_);
            self->compressor_->cancelCompression().subscribe([](rx::Unit) {}).disposed(self->disposeBag);
            // A result held back behind the question is dropped with its file.
            if (self->compressionResult_) {
                removeCompressedFile(self->compressionResult_->url);
                self->compressionResult_.reset();
            }
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
