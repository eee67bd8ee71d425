/*
 * Presents a finished compression and carries out the user's choice to keep both videos, replace
 * the original or discard the copy. `make` builds the model around a `CompressedCopy`, which does
 * the saving, deleting and discarding, and then calls `bind`, which connects the taps to it. Each
 * choice that succeeds ends as a value on `closeSubject`. Failures go to an alert and leave the
 * screen open. Keep Both and Delete share one guard, while saves reported by the copy feed the
 * analytics event.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressionResult/NewCompressionResultViewModel.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Platform/Media/AssetImageGenerator.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Platform/Photos/Asset.hpp"
#include "Platform/Photos/ChangeRequest.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/Extensions/SingleFlight.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfoPresentable.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

using ResultTap = NewCompressionResultViewModel::Input::Tap;
using ResultClose = NewCompressionResultViewModel::Close;

rx::Observable<std::shared_ptr<ui::Image>> videoStill(const foundation::URL& url) {
    // The frame is made synchronously while the observer subscribes, so the subscribing thread
    // waits for it and there is nothing left to cancel in the returned disposable.
    return rx::Observable<std::shared_ptr<ui::Image>>::create([url](rx::AnyObserver<std::shared_ptr<ui::Image>> observer) {
        auto generator = media::AssetImageGenerator::make(media::URLAsset::make(url));
        generator->appliesPreferredTrackTransform = true;
        try {
            // The time is value over timescale: 2 / 1 is two seconds.
            auto pixels = std::make_shared<const imaging::PixelBuffer>(generator->copyCGImage(media::Time::make(2, 1), nullptr));
            observer.onNext(uiImage(pixels));
            observer.onCompleted();
        } catch (const foundation::Error& error) {
            foundation::debugPrint(error.localizedDescription());
            // A `foundation::Error`, for instance from a clip with no frame to give, ends the
            // sequence without an image instead of failing it.
            observer.onCompleted();
        }
        return rx::Disposable();
    });
}

CompressionVideoAnalyticResult makeCompressionAnalyticResult(const photos::AssetPtr& asset, Percent percent,
                                                             const VideoOutput& output) {
    const VideoInfo info(asset, percent, VideoType::compressed);
    CompressionVideoAnalyticResult record;
    // This is the source size scaled by the kept share, not the full size: 200 MB at
    // `Percent::two`, which keeps 30, is recorded as 60 MB.
    record.sizeOriginal = info.sourceFileSize() * keptShare(info.percent) / 100;
    record.sizeCompressed = output.volume;
    record.formatOriginal = info.resolutionText();
    record.formatCompressed = output.resolutionText();
    record.percent = output.percent;
    record.compressedCount = DefaultStorage::shared()->compressedCount();
    return record;
}

std::shared_ptr<NewCompressionResultViewModel> NewCompressionResultViewModel::make(photos::AssetPtr asset, const VideoInfo& info,
                                                                                   VideoOutput output,
                                                                                   std::shared_ptr<MediaFetcher> assetFetcher) {
    // The info is rebuilt around the `asset` argument, taking only percent and type from `info`.
    // Sizes and the deletion therefore concern `asset`, even if `info` holds another one.
    auto model = std::shared_ptr<NewCompressionResultViewModel>(new NewCompressionResultViewModel(
        VideoInfo(std::move(asset), info.percent, info.type), std::move(output), std::move(assetFetcher)));
    model->bind();
    return model;
}

// `copy_` is built from the three members before it, since the parameters have already been moved
// from. Members are initialised in the order the class declares them, so `copy_` must stay
// declared after those three.
NewCompressionResultViewModel::NewCompressionResultViewModel(VideoInfo info, VideoOutput output,
                                                             std::shared_ptr<MediaFetcher> assetFetcher)
    : info_(std::move(info)),
      videoOutput_(std::move(output)),
      assetFetcher_(std::move(assetFetcher)),
      copy_(CompressedCopy::make(videoOutput_.url, info_.asset, assetFetcher_)) {}

NewCompressionResultViewModel::~NewCompressionResultViewModel() = default;

rx::Observable<NewCompressionResultAnalyticsPresentable::Tap> NewCompressionResultViewModel::taps() const {
    using Analytic = NewCompressionResultAnalyticsPresentable::Tap;
    return input.tap.map([](ResultTap tap) {
        // Without a `default`, a compiler can warn when a new tap is left unmapped. The return
        // after the switch serves only a value that matches no enumerator.
        switch (tap) {
        case ResultTap::play: return Analytic::play;
        case ResultTap::keepBoth: return Analytic::keepBoth;
        case ResultTap::removeOriginal: return Analytic::replace;
        case ResultTap::back: return Analytic::back;
        case ResultTap::discard: return Analytic::discard;
        case ResultTap::cancelDiscard: return Analytic::cancelDiscard;
        case ResultTap::cancel: return Analytic::deleteCancel;
        case ResultTap::delete_: return Analytic::deleteConfirmed;
        }
        return Analytic::back;
    });
}

void NewCompressionResultViewModel::bind() {
    auto weak = weakAs<NewCompressionResultViewModel>();
    const VideoOutput result = videoOutput_;

    // Filled before the outputs are wired, because `videoSavedObservable` captures a copy of it
    // below. The compressed count in that record is the one read here, not at the time of the
    // save.
    analyticResult_ = makeCompressionAnalyticResult(info_.asset, info_.percent, result);

    auto taps = input.tap;
    auto tapped = [taps](ResultTap wanted) {
        return taps.filter([wanted](ResultTap tap) { return tap == wanted; }).map([](ResultTap) { return rx::Unit{}; });
    };
    // A still that cannot be made just completes, so the driver then gives no image. The null is
    // what it would emit on an error.
    output.preview = videoStill(result.url).asDriver(nullptr);
    output.video = tapped(ResultTap::play).map([url = result.url](const rx::Unit&) { return media::PlayerItem::make(url); });
    output.notSmaller = copy_->notSmaller();
    const bool notSmaller = output.notSmaller;
    output.savedSize = rx::Observable<std::string>::just(notSmaller ? L10n::Compression::couldNotBeMadeSmaller()
                                                                    : videoByteCountText(result.totallySavedSize));
    // Back only raises the question. The screen closes on the discard tap that may follow.
    output.showDiscardProcess = tapped(ResultTap::back);
    // With a copy that is no smaller, the tap on Replace opens nothing. The delete handler checks
    // again for itself.
    output.showDeleteModal = tapped(ResultTap::removeOriginal).filter([notSmaller](const rx::Unit&) { return !notSmaller; });
    output.close = closeSubject;
    const CompressionVideoAnalyticResult record = analyticResult_;
    output.videoSavedObservable = trackVideoSaveEvent.map([record](const rx::Unit&) { return record; });

    auto close = closeSubject;
    // Tracking follows the saves the copy reports, not the taps, so a tap whose save fails is not
    // counted as a saved video.
    copy_->saves.bind(trackVideoSaveEvent).disposed(disposeBag);
    auto copy = copy_;
    // The handler captures the subject and the copy instead of the model, so the subscription in
    // `disposeBag` does not keep its own owner alive.
    tapped(ResultTap::discard)
        .subscribe([close, copy](const rx::Unit&) {
            copy->discard();
            close.onNext(ResultClose::discard());
        })
        .disposed(disposeBag);

    // A failed save shows why and keeps the file: the same button tries again.
    auto failed = [weak](std::exception_ptr error) {
        if (auto self = weak.lock()) self->configurateAlert(error, "compression_result_screen");
        // An empty sequence replaces the error. Passed on through `flatMap`, the error would end
        // the whole tap subscription and the button would stop working.
        return rx::Observable<ResultClose>::empty();
    };
    // One of Keep Both and Delete runs at a time: a tap while one runs is dropped, so there is one save.
    const SingleFlight writes;
    tapped(ResultTap::keepBoth)
        .flatMap(writes.guard([weak, failed](const rx::Unit&) {
            auto self = weak.lock();
            if (!self) return rx::Observable<ResultClose>::empty();
            if (self->copy_->notSmaller()) {
                // Nothing worth keeping: the original stays alone and the file goes.
                self->copy_->discard();
                return rx::Observable<ResultClose>::just(ResultClose::discard());
            }
            return self->copy_->save().map([](const rx::Unit&) { return ResultClose::keepBoth(); }).catchError(failed);
        }))
        .subscribe([close](const ResultClose& value) { close.onNext(value); })
        .disposed(disposeBag);

    // Replace: the copy is saved first, the original deleted after; a refused deletion keeps both,
    // and the next Delete only deletes.
    tapped(ResultTap::delete_)
        .flatMap(writes.guard([weak, failed, copyBytes = result.volume](const rx::Unit&) {
            auto self = weak.lock();
            // Checked here too, since a delete tap is not tied to the sheet having been shown. No
            // original is replaced by a copy that saves nothing.
            if (!self || self->copy_->notSmaller()) return rx::Observable<ResultClose>::empty();
            // The original's size now, before it goes; what the road frees is that less the copy it
            // adds back, and nothing counted when the library cannot say.
            const std::optional<int64_t> originalSize = self->info_.asset ? fileSize(*self->info_.asset) : std::nullopt;
            // An original of 100 MB and a copy of 30 MB free 70 MB. A larger copy is clamped to 0,
            // and an unknown original size gives 0 for both figures.
            const int64_t freed = originalSize ? std::max<int64_t>(*originalSize - copyBytes, 0) : 0;
            const int64_t original = originalSize.value_or(0);
            // Held weakly, so the error handler can ask whether the save went through without
            // prolonging the copy's life.
            std::weak_ptr<CompressedCopy> copy = self->copy_;
            return self->copy_->replaceOriginal()
                .map([freed, original](const rx::Unit&) { return ResultClose::deleteOrigin(freed, original); })
                .observeOn(rx::MainScheduler::asyncInstance())
                .catchError([weak, failed, copy](std::exception_ptr error) {
                    // A refused deletion after a saved copy: both videos stay, and the screen says so.
                    if (auto c = copy.lock(); c && c->isSaved()) {
                        if (auto self = weak.lock()) self->onAlert().onNext(Alert::originalKept());
                        return rx::Observable<ResultClose>::empty();
                    }
                    // The copy was not saved, so the save itself failed: the ordinary error alert
                    // appears and the next Delete starts again with the save.
                    return failed(error);
                });
        }))
        .subscribe([close](const ResultClose& value) { close.onNext(value); })
        .disposed(disposeBag);
}

}  // namespace vevizor
