/*
 * Carries out the user's decision about a freshly compressed copy: store it beside the original,
 * put it in the original's place, or drop it. Save and back taps only raise a question; the answer
 * comes through alertActionObservable(), is run against copy_ and, when it succeeds, reaches
 * closeSubject. Playback is a separate path that turns taps on the stills into file URLs. make()
 * runs bind() once the object is shared, because the handlers take weak references to it.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/CompressionResult/CompressionResultViewModel.hpp"

#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/Extensions/SingleFlight.hpp"
#include "Vevizor_Nimbora/Factories/Alert.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressionResult/NewCompressionResultViewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CompressionResultEvent.hpp"

namespace vevizor {

std::shared_ptr<CompressionResultViewModel> CompressionResultViewModel::make(VideoInfo info, VideoOutput output,
                                                                             std::shared_ptr<MediaFetcher> assetManager,
                                                                             std::shared_ptr<ContentManager> contentManager) {
    auto model = std::shared_ptr<CompressionResultViewModel>(
        new CompressionResultViewModel(std::move(info), std::move(output), std::move(assetManager), std::move(contentManager)));
    model->bind();
    return model;
}

// copy_ and analyticResult_ are built from info_ and videoOutput_. Members are initialised in the
// order of their declaration, so those two have to stay declared ahead of them, and assetManager_
// ahead of copy_.
CompressionResultViewModel::CompressionResultViewModel(VideoInfo info, VideoOutput output, std::shared_ptr<MediaFetcher> assetManager,
                                                       std::shared_ptr<ContentManager> contentManager)
    : info_(std::move(info)),
      videoOutput_(std::move(output)),
      assetManager_(std::move(assetManager)),
      contentManager_(std::move(contentManager)),
      copy_(CompressedCopy::make(videoOutput_.url, info_.asset, assetManager_)),
      analyticResult_(makeCompressionAnalyticResult(info_.asset, info_.percent, videoOutput_)) {}

void CompressionResultViewModel::bind() {
    setViewTitle(L10n::Video::Compressing::Result::Screen::title());
    output.playVideoObservable = playVideoSubject;
    // Both infos stay fixed while the screen lives, so each output is a single ready value that a
    // late subscriber still receives.
    output.originInfoObservable = rx::Observable<std::shared_ptr<const VideoInfoPresentable>>::just(std::make_shared<VideoInfo>(info_));
    output.compressedInfoObservable =
        rx::Observable<std::shared_ptr<const VideoInfoPresentable>>::just(std::make_shared<VideoOutput>(videoOutput_));
    output.closeObservable = closeSubject;
    // The record is copied into the closure, so the mapping needs no reference to the model.
    const CompressionVideoAnalyticResult record = analyticResult_;
    output.videoSavedObservable = trackVideoSaveEvent.map([record](const rx::Unit&) { return record; });
    // Save tracking follows the copy's own saves stream, not the alert action that was chosen.
    copy_->saves.bind(trackVideoSaveEvent).disposed(disposeBag);

    auto alerts = onAlert();
    input.onSaveTap.subscribe([alerts](const rx::Unit&) { alerts.onNext(Alert::replaceOriginal()); }).disposed(disposeBag);
    input.onBackTap.subscribe([alerts](const rx::Unit&) { alerts.onNext(Alert::unsavedChanges()); }).disposed(disposeBag);

    // One answer runs at a time, to its end: one given while another runs is dropped, so there is one
    // save. A failed save shows why and the screen stays.
    auto weak = weakAs<CompressionResultViewModel>();
    auto copy = copy_;
    alertActionObservable()
        .flatMap(SingleFlight().guard([weak, copy](const Action& action) -> rx::Observable<CompressionResult> {
            // An error must not leave this inner stream: it would end the whole subscription, and
            // later answers would do nothing. It is turned into an alert and an empty stream, so
            // the screen does not close and the user can answer again.
            auto failed = [weak](std::exception_ptr error) {
                if (auto self = weak.lock()) self->configurateAlert(error, "compression_result_screen");
                return rx::Observable<CompressionResult>::empty();
            };
            // The result is emitted only after save() reports success, so a failed save cannot
            // close the screen.
            auto saved = [copy, failed](CompressionResult result) {
                return copy->save().map([result](const rx::Unit&) { return result; }).catchError(failed);
            };
            // Replacing can fail at two points. If the copy is stored but the original is not
            // deleted, isSaved() is true and the error ends without an alert; if the copy was not
            // stored, the error goes through failed and is shown.
            if (action == Action::replace()) {
                std::weak_ptr<CompressedCopy> held = copy;
                return copy->replaceOriginal()
                    .map([](const rx::Unit&) { return CompressionResult::replaced; })
                    .observeOn(rx::MainScheduler::asyncInstance())
                    .catchError([failed, held](std::exception_ptr error) {
                        // The deletion refused after the copy was saved: both stay, and so does the screen.
                        if (auto c = held.lock(); c && c->isSaved()) return rx::Observable<CompressionResult>::empty();
                        return failed(error);
                    });
            }
            // Both answers keep the original and store the copy, so they share the result
            // duplicated.
            if (action == Action::keepBoth() || action == Action::save()) return saved(CompressionResult::duplicated);
            if (action == Action::dontSave()) {
                logAnalyticsEvent(CompressionResultEvent::dontSaveAlertTap());
                // The copy is discarded before the result is emitted, so this is done by the time
                // the screen is told to close.
                copy->discard();
                return rx::Observable<CompressionResult>::just(CompressionResult::dontSave);
            }
            // An action not handled above gives no result, so the screen stays open.
            return rx::Observable<CompressionResult>::empty();
        }))
        .subscribe([close = closeSubject](CompressionResult result) { close.onNext(result); })
        .disposed(disposeBag);

    // The original's file, asked once; a tap before it is known plays nothing.
    auto originalURL = std::make_shared<rx::ReplaySubject<foundation::URL>>(1);
    // Without a manager or an asset there is nothing to ask, and originalURL stays empty.
    if (contentManager_ && info_.asset) {
        // take(1) keeps the first URL, and the replay subject holds it for taps that come later.
        contentManager_->requestAVAsset(info_.asset)
            .take(1)
            .observeOn(rx::MainScheduler::instance())
            .subscribe([originalURL](const foundation::URL& url) { originalURL->onNext(url); }, [](std::exception_ptr) {})
            .disposed(disposeBag);
    }
    auto play = playVideoSubject;
    input.onPlayOriginal.withLatestFrom(originalURL->asObservable())
        .subscribe([play](const foundation::URL& url) { play.onNext(url); })
        .disposed(disposeBag);
    // The copy's URL is known from the start, so it is captured by value and a tap does not have
    // to wait for a lookup.
    input.onPlayCompressed.subscribe([play, url = videoOutput_.url](const rx::Unit&) { play.onNext(url); }).disposed(disposeBag);
}

}  // namespace vevizor
