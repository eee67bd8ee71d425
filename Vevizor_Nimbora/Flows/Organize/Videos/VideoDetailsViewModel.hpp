#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Foundation/Geometry.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/AttributedString.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/VideoDetailsAnalyticsPresentable.hpp"

namespace ui {
class Image;
}
namespace media {
class PlayerItem;
}

namespace vevizor {

class CleanAssetsPreviewModel;
class ContentManager;
class MediaFetcher;

// One library video opened from a cleaning grid: its still and duration, what deleting or compressing
// it frees, playback, and its deletion after the coordinator's confirmation.
class VideoDetailsViewModel final : public BaseViewModel, public VideoDetailsAnalyticsPresentable {
public:
    struct Close {
        enum class Kind { delete_, back };
        Kind kind = Kind::back;
        int64_t freedBytes = 0;  // delete_: the bytes the deletion freed
        static Close deleted(int64_t bytes) { return {Kind::delete_, bytes}; }
        static Close back() { return {Kind::back, 0}; }
        bool operator==(const Close&) const = default;
    };
    struct Input {
        enum class Tap { play, delete_, compress, back };
        // The still's size on screen (the still itself is requested at its full size).
        ViewModelInput<foundation::CGSize> imageSize;
        ViewModelInput<rx::Unit> delete_;  // the confirmed deletion
        ViewModelInput<Tap> tap;
    };
    struct Output {
        struct Navigation {
            rx::Observable<std::shared_ptr<media::PlayerItem>> play;
            rx::Observable<rx::Unit> compress;
            rx::Observable<Close> close;
            rx::Observable<rx::Unit> delete_;  // ask for confirmation
        };
        rx::Observable<std::shared_ptr<ui::Image>> image;
        rx::Observable<std::string> duration;
        ui::AttributedString deleteSubtitle;
        ui::AttributedString compressSubtitle;
        Navigation navigation;
    };

    static std::shared_ptr<VideoDetailsViewModel> make(std::shared_ptr<CleanAssetsPreviewModel> previewModel,
                                                       std::shared_ptr<ContentManager> contentManager,
                                                       std::shared_ptr<MediaFetcher> assetFetcher);

    Input input;
    Output output;
    rx::PublishSubject<Close> closeSubject;
    const std::shared_ptr<CleanAssetsPreviewModel>& previewModel() const { return previewModel_; }

    rx::Observable<Tap> tapObservable() const override;

private:
    VideoDetailsViewModel(std::shared_ptr<CleanAssetsPreviewModel> previewModel, std::shared_ptr<ContentManager> contentManager,
                          std::shared_ptr<MediaFetcher> assetFetcher);
    void bind();

    std::shared_ptr<CleanAssetsPreviewModel> previewModel_;
    std::shared_ptr<ContentManager> contentManager_;
    std::shared_ptr<MediaFetcher> assetFetcher_;
};

// "Save 100 MB of the Free Space", the size bold and white.
ui::AttributedString videoDeleteSubtitle(int64_t size);
// "Save 15 MB - 50 MB of the Free Space": what the compression modes save, 15 % (Minimum keeps 85 %)
// to half (Max) of the size, that range bold and white.
ui::AttributedString videoCompressSubtitle(int64_t size);

}  // namespace vevizor
