#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/CompressedCopy.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfo.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoOutput.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CompressingAnalitycPresentable.hpp"

namespace ui {
class Image;
}
namespace media {
class PlayerItem;
}

namespace vevizor {

class CompressedCopy;
class MediaFetcher;

// Saves a finished compression to the library, keeping the original or replacing it. The original is
// deleted only after the copy is saved; a failed save keeps the compressed file and says so, and the
// same action tries again. A copy known to be no smaller than the original is reported as such and is
// never added to the library: its one action leaves the original alone. A refused deletion after the
// saved copy is reported too: both videos stay.
class NewCompressionResultViewModel final : public BaseViewModel, public NewCompressionResultAnalyticsPresentable {
public:
    struct Close {
        enum class Kind { deleteOrigin, keepBoth, back, discard };
        Kind kind = Kind::back;
        int64_t freedBytes = 0;  // deleteOrigin: the original's size less the copy's (0 when unknown)
        // deleteOrigin: the original's size, which now waits in "Recently Deleted" (0 when unknown).
        int64_t recentlyDeletedBytes = 0;
        static Close deleteOrigin(int64_t freed, int64_t original) { return {Kind::deleteOrigin, freed, original}; }
        static Close keepBoth() { return {Kind::keepBoth}; }
        static Close back() { return {Kind::back}; }
        static Close discard() { return {Kind::discard}; }
        bool operator==(const Close&) const = default;
    };
    struct Input {
        enum class Tap { play, keepBoth, removeOriginal, back, discard, cancelDiscard, cancel, delete_ };
        ReplayingInput<rx::Unit> deleteModalView;
        ViewModelInput<Tap> tap;
    };
    struct Output {
        rx::Driver<std::shared_ptr<ui::Image>> preview;
        rx::Observable<std::shared_ptr<media::PlayerItem>> video;
        rx::Observable<std::string> savedSize;
        rx::Observable<rx::Unit> showDiscardProcess;
        rx::Observable<rx::Unit> showDeleteModal;
        rx::Observable<Close> close;
        rx::Observable<CompressionVideoAnalyticResult> videoSavedObservable;
        // True when the copy came out no smaller than the original: it is neither kept nor can it
        // replace the original, and `savedSize` says so.
        bool notSmaller = false;
    };

    // The source asset, the percent and type of its `VideoInfo`, the copy made and the fetcher.
    static std::shared_ptr<NewCompressionResultViewModel> make(photos::AssetPtr asset, const VideoInfo& info, VideoOutput output,
                                                               std::shared_ptr<MediaFetcher> assetFetcher);
    ~NewCompressionResultViewModel() override;

    Input input;
    Output output;
    rx::PublishSubject<Close> closeSubject;
    rx::PublishSubject<rx::Unit> trackVideoSaveEvent;
    const CompressionVideoAnalyticResult& analyticResult() const { return analyticResult_; }

    rx::Observable<NewCompressionResultAnalyticsPresentable::Tap> taps() const override;
    rx::Observable<rx::Unit> deleteModalViews() const override { return input.deleteModalView; }
    rx::Observable<CompressionVideoAnalyticResult> videoSaved() const override { return output.videoSavedObservable; }

private:
    NewCompressionResultViewModel(VideoInfo info, VideoOutput output, std::shared_ptr<MediaFetcher> assetFetcher);
    void bind();
    VideoInfo info_;
    VideoOutput videoOutput_;
    std::shared_ptr<MediaFetcher> assetFetcher_;
    std::shared_ptr<CompressedCopy> copy_;
    CompressionVideoAnalyticResult analyticResult_;
};

// The record of a saved compression: the original's size at the kept share of `percent`, the copy's
// size, both resolutions, the share and the "compressedCount" read now.
CompressionVideoAnalyticResult makeCompressionAnalyticResult(const photos::AssetPtr& asset, Percent percent,
                                                             const VideoOutput& output);

// The still of a video file at two seconds, turned upright; nothing when none can be made.
rx::Observable<std::shared_ptr<ui::Image>> videoStill(const foundation::URL& url);

}  // namespace vevizor
