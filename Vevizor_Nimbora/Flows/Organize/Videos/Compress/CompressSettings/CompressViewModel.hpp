#pragma once

#include <memory>

#include "Platform/Foundation/Geometry.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfo.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"

namespace ui {
class Image;
}
namespace media {
class PlayerItem;
}

namespace vevizor {

class CleanAssetsPreviewModel;
class ContentManager;

// The earlier compression settings: the video's still and duration, the original beside what the
// chosen share makes of it, and Compress. A video whose mildest share would already fall to the
// engine's bitrate floor cannot be made smaller: the screen says so instead of offering the shares.
class CompressViewModel final : public BaseViewModel {
public:
    struct Input final : BackInputPresentable {
        ViewModelInput<rx::Unit> onBackTap, compressTap, videoTap;
        ReplayingInput<Percent> percentTap;
        ViewModelInput<foundation::CGSize> imageRequest;  // pixels
        rx::AnyObserver<rx::Unit> backTap() const override { return onBackTap; }
    };
    struct Output {
        rx::Observable<std::string> durationText;
        rx::Driver<std::shared_ptr<ui::Image>> preview;
        rx::Driver<std::shared_ptr<media::PlayerItem>> video;
        rx::Observable<VideoInfo> originInfo, compressedInfo;
        rx::Observable<Percent> selectedPercent;
        rx::Observable<rx::Unit> showSmallSize;
        rx::Observable<VideoInfo> compress;
        rx::Observable<rx::Unit> back;
    };

    static std::shared_ptr<CompressViewModel> make(std::shared_ptr<CleanAssetsPreviewModel> videoViewModel,
                                                   std::shared_ptr<ContentManager> contentManager);
    // True when even the mildest share cannot make the video smaller.
    static bool isTooSmallToCompress(const VideoInfo& original);

    Input input;
    Output output;
    rx::ReplaySubject<std::shared_ptr<ui::Image>> imageSubject{1};
    rx::ReplaySubject<std::shared_ptr<media::PlayerItem>> videoSubject{1};
    rx::ReplaySubject<VideoInfo> originInfoSubject{1}, compressedInfoSubject{1};
    rx::PublishSubject<VideoInfo> compressModelSubject;
    rx::ReplaySubject<rx::Unit> showSmallSizeSubject{1};
    const Percent defaultPercent = Percent::four;
    const std::shared_ptr<CleanAssetsPreviewModel> videoViewModel;

private:
    CompressViewModel(std::shared_ptr<CleanAssetsPreviewModel> videoViewModel, std::shared_ptr<ContentManager> contentManager);
    void bind();
    std::shared_ptr<ContentManager> contentManager_;
};

}  // namespace vevizor
