#pragma once

#include <memory>
#include <optional>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/CompressedCopy.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfo.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoOutput.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CompressingAnalitycPresentable.hpp"

namespace vevizor {

class ContentManager;
class MediaFetcher;

// How the earlier compression flow ended.
enum class CompressionResult { replaced, duplicated, dontSave, cancel };

// The earlier result screen: the original and the copy one above the other, Save asking whether to
// replace the original or keep both, back asking whether to save first. As on the live screen the
// copy is saved before the original is deleted; a failed save keeps the file, says why and may be
// tried again; a refused deletion keeps both videos and the screen.
class CompressionResultViewModel final : public BaseViewModel, public CompressionResultAnalitycPresentable {
public:
    struct Input final : BackInputPresentable {
        ViewModelInput<rx::Unit> onSaveTap, onBackTap, onPlayOriginal, onPlayCompressed;
        rx::AnyObserver<rx::Unit> backTap() const override { return onBackTap; }
    };
    struct Output {
        rx::Observable<foundation::URL> playVideoObservable;
        rx::Observable<std::shared_ptr<const VideoInfoPresentable>> originInfoObservable;
        rx::Observable<std::shared_ptr<const VideoInfoPresentable>> compressedInfoObservable;
        rx::Observable<CompressionResult> closeObservable;
        rx::Observable<CompressionVideoAnalyticResult> videoSavedObservable;
    };

    // `info`: the original (its share `none`); `contentManager` gives the original's file to play.
    static std::shared_ptr<CompressionResultViewModel> make(VideoInfo info, VideoOutput output, std::shared_ptr<MediaFetcher> assetManager,
                                                            std::shared_ptr<ContentManager> contentManager);

    Input input;
    Output output;
    rx::PublishSubject<rx::Unit> trackVideoSaveEvent;
    rx::PublishSubject<CompressionResult> closeSubject;
    rx::PublishSubject<foundation::URL> playVideoSubject;
    const CompressionVideoAnalyticResult& analyticResult() const { return analyticResult_; }

    rx::Observable<rx::Unit> back() const override { return input.onBackTap; }
    rx::Observable<rx::Unit> originalPlayTaps() const override { return input.onPlayOriginal; }
    rx::Observable<rx::Unit> compressedPlayTaps() const override { return input.onPlayCompressed; }
    rx::Observable<rx::Unit> saveTaps() const override { return input.onSaveTap; }
    rx::Observable<CompressionVideoAnalyticResult> videoSaved() const override { return output.videoSavedObservable; }

private:
    CompressionResultViewModel(VideoInfo info, VideoOutput output, std::shared_ptr<MediaFetcher> assetManager,
                               std::shared_ptr<ContentManager> contentManager);
    void bind();

    VideoInfo info_;
    VideoOutput videoOutput_;
    std::shared_ptr<MediaFetcher> assetManager_;
    std::shared_ptr<ContentManager> contentManager_;
    std::shared_ptr<CompressedCopy> copy_;
    CompressionVideoAnalyticResult analyticResult_;
};

}  // namespace vevizor
