/*
 * Turns the taps on a video's details screen into playback, navigation and deletion streams, and
 * works out the texts that say how much space deleting or compressing frees. make() builds the
 * object and then binds it, so output is filled before a caller sees it. The still, playback and
 * deletion start from the preview model's asset stream, while the size is read once in bind() and
 * reused by both subtitles and the deletion result. Back taps and finished deletions meet in
 * closeSubject, which is also the close navigation.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoDetailsViewModel.hpp"

#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfoPresentable.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

using DetailsTap = VideoDetailsViewModel::Input::Tap;
using Close = VideoDetailsViewModel::Close;

namespace {

ui::TextAttributes highlighted() {
    ui::TextAttributes attributes;
    attributes.foregroundColor = ui::Color::whiteColor();
    attributes.font = ui::Font::boldSystemFont(12);
    return attributes;
}

}  // namespace

ui::AttributedString videoDeleteSubtitle(int64_t size) {
    const std::string sizeText = videoByteCountText(size);
    ui::AttributedString text(L10n::VideoDetails::saveFreeSpace(sizeText));
    // The size is formatted once and the same text is searched for, so the highlight cannot miss
    // it through a difference in formatting.
    text.addAttributesToFirstOccurrence(highlighted(), sizeText);
    return text;
}

ui::AttributedString videoCompressSubtitle(int64_t size) {
    // What the modes save: the lightest keeps 85 % of the file, the strongest 50 %.
    const std::string least = videoByteCountText(static_cast<int64_t>(0.15 * static_cast<double>(size)));
    // The casts drop any fraction of a byte: 1001 bytes give 150 and 500.
    const std::string most = videoByteCountText(static_cast<int64_t>(0.5 * static_cast<double>(size)));
    ui::AttributedString text(L10n::VideoDetails::saveFreeSpaceBetween(least, most));
    // The range can be found only while the localized sentence joins the two figures with the same
    // " - ".
    text.addAttributesToFirstOccurrence(highlighted(), least + " - " + most);
    return text;
}

std::shared_ptr<VideoDetailsViewModel> VideoDetailsViewModel::make(std::shared_ptr<CleanAssetsPreviewModel> previewModel,
                                                                   std::shared_ptr<ContentManager> contentManager,
                                                                   std::shared_ptr<MediaFetcher> assetFetcher) {
    // The constructor is private, out of reach of std::make_shared, hence the plain new.
    auto model = std::shared_ptr<VideoDetailsViewModel>(
        new VideoDetailsViewModel(std::move(previewModel), std::move(contentManager), std::move(assetFetcher)));
    model->bind();
    return model;
}

VideoDetailsViewModel::VideoDetailsViewModel(std::shared_ptr<CleanAssetsPreviewModel> previewModel,
                                             std::shared_ptr<ContentManager> contentManager,
                                             std::shared_ptr<MediaFetcher> assetFetcher)
    : previewModel_(std::move(previewModel)), contentManager_(std::move(contentManager)), assetFetcher_(std::move(assetFetcher)) {}

// Play and back are filtered out first, so in the map whatever is not delete_ can only be
// compress.
rx::Observable<VideoDetailsAnalyticsPresentable::Tap> VideoDetailsViewModel::tapObservable() const {
    return input.tap.filter([](DetailsTap tap) { return tap == DetailsTap::delete_ || tap == DetailsTap::compress; }).map([](DetailsTap tap) {
        return tap == DetailsTap::delete_ ? VideoDetailsAnalyticsPresentable::Tap::delete_ : VideoDetailsAnalyticsPresentable::Tap::compress;
    });
}

void VideoDetailsViewModel::bind() {
    previewModel_->loadAssetIfNeeded();
    // The tile's own figures: a sliced tile's classic record is only a placeholder.
    const int64_t size = previewModel_->size();
    rx::Observable<photos::AssetPtr> assets = previewModel_->assetObservable();
    std::weak_ptr<ContentManager> manager = contentManager_;

    photos::ImageRequestOptions imageOptions;
    imageOptions.deliveryMode = photos::ImageRequestOptionsDeliveryMode::highQualityFormat;
    // Network access lets a video that is not stored on the device be downloaded for its still.
    imageOptions.networkAccessAllowed = true;
    photos::VideoRequestOptions videoOptions;
    videoOptions.networkAccessAllowed = true;
    videoOptions.deliveryMode = photos::VideoRequestOptionsDeliveryMode::automatic;

    // A newer asset drops the request of the one before, so an older still cannot replace a newer
    // one.
    output.image = assets
                       .flatMapLatest([manager, imageOptions](const photos::AssetPtr& asset) {
                           auto m = manager.lock();
                           // The zero size asks for the full-size still. The manager is held
                           // weakly, and once it is gone the request ends without an image.
                           return m ? m->requestImage(asset, {0, 0}, imageOptions) : rx::Observable<std::shared_ptr<ui::Image>>::empty();
                       })
                       .filter([](const std::shared_ptr<ui::Image>& image) { return image != nullptr; });
    // A duration that has no text, negative or not finite, is dropped here, so subscribers never
    // get an empty string.
    output.duration = previewModel_->duration()
                          .map([](double seconds) { return videoDurationText(seconds); })
                          .filter([](const std::string& text) { return !text.empty(); })
                          .observeOn(rx::MainScheduler::instance());
    output.deleteSubtitle = videoDeleteSubtitle(size);
    output.compressSubtitle = videoCompressSubtitle(size);
    // Each request's failure stays with that request, so a later tap plays again.
    output.navigation.play = input.tap.filter([](DetailsTap tap) { return tap == DetailsTap::play; })
                                 .withLatestFrom(assets)
                                 .flatMapLatest([manager, videoOptions](const photos::AssetPtr& asset) {
                                     // The asset comes from withLatestFrom, so a tap made before
                                     // the first asset has arrived is dropped; a second tap
                                     // replaces a request still under way.
                                     auto m = manager.lock();
                                     if (!m) return rx::Observable<std::shared_ptr<media::PlayerItem>>::empty();
                                     return m->requestPlayerItem(asset, videoOptions).catchError([](std::exception_ptr) {
                                         return rx::Observable<std::shared_ptr<media::PlayerItem>>::empty();
                                     });
                                 })
                                 .filter([](const std::shared_ptr<media::PlayerItem>& item) { return item != nullptr; });
    output.navigation.delete_ = input.tap.filter([](DetailsTap tap) { return tap == DetailsTap::delete_; }).map([](DetailsTap) { return rx::Unit{}; });
    output.navigation.compress = input.tap.filter([](DetailsTap tap) { return tap == DetailsTap::compress; }).map([](DetailsTap) { return rx::Unit{}; });
    // A publish subject does not replay, so a subscriber that comes after a close event misses it.
    output.navigation.close = closeSubject;

    std::weak_ptr<MediaFetcher> fetcher = assetFetcher_;
    // Captured by value in place of the model: the subscriptions live in the model's own
    // disposeBag, and a strong pointer to the model in there would keep it alive.
    auto close = closeSubject;
    // A refused or failed deletion logs its answer and ends only its own attempt: the next confirmation
    // tries anew.
    input.delete_
        .flatMapLatest([assets, fetcher, size](const rx::Unit&) {
            // One confirmation deletes one asset: without take(1), a later value of the asset
            // stream would start another deletion.
            return assets.take(1)
                .flatMapLatest([fetcher](const photos::AssetPtr& asset) {
                    logAnalyticsEvent("delete_video_alert_screen_view", {});
                    auto f = fetcher.lock();
                    // Without a fetcher the attempt ends empty: neither answer is logged and no
                    // close event is sent.
                    return f ? f->deleteAsset(asset) : rx::Observable<rx::Unit>::empty();
                })
                .map([size](const rx::Unit&) {
                    logAnalyticsEvent("delete_video_allert_tap", {});
                    // The freed bytes are the size read in bind(), the same figure the delete
                    // subtitle was made from.
                    return Close::deleted(size);
                })
                .catchError([](std::exception_ptr) {
                    logAnalyticsEvent("dont_allow_delete_video_allert_tap", {});
                    return rx::Observable<Close>::empty();
                });
        })
        .observeOn(rx::MainScheduler::asyncInstance())
        .subscribe([close](const Close& value) { close.onNext(value); })
        .disposed(disposeBag);
    // Back goes out at once on the subject the deletion uses, with zero freed bytes; subscribers
    // tell the two apart by kind.
    input.tap.filter([](DetailsTap tap) { return tap == DetailsTap::back; })
        .subscribe([close](DetailsTap) { close.onNext(Close::back()); })
        .disposed(disposeBag);
}

}  // namespace vevizor
