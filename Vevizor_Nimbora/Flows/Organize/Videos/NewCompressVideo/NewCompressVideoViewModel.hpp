#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Geometry.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfo.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewCompressVideoAnalyticsPresentable.hpp"

namespace ui {
class Image;
}
namespace media {
class PlayerItem;
}

namespace vevizor {

class CleanAssetsPreviewModel;
class ContentManager;

// The share of the size a compression mode keeps: minimum 85 %, medium 70 %, max 50 %.
Percent percent(CompressionMode mode);
std::string rawValue(CompressionMode mode);
std::optional<CompressionMode> compressionMode(const std::string& rawValue);

// How strongly one video is to be compressed: its size now and the size it will have, a preview
// that plays, and the compress tap that hands the choice on.
class NewCompressVideoViewModel final : public BaseViewModel, public NewCompressVideoAnalyticsPresentable {
public:
    struct Input {
        enum class Tap { back, compress, play };
        ViewModelInput<Tap> tap;
        ReplayingInput<CompressionMode> selectedCompressionMode;
        ViewModelInput<foundation::CGSize> previewRequest;  // pixels
    };
    struct Output {
        rx::Driver<std::shared_ptr<ui::Image>> preview;
        rx::Driver<std::shared_ptr<media::PlayerItem>> video;
        rx::Observable<std::string> nowSize;
        rx::Observable<std::string> willBeSize;
        rx::Observable<VideoInfo> compress;
        rx::Observable<rx::Unit> back;
    };

    static std::shared_ptr<NewCompressVideoViewModel> make(std::shared_ptr<CleanAssetsPreviewModel> videoViewModel,
                                                           std::shared_ptr<ContentManager> contentManager);

    Input input;
    Output output;
    rx::ReplaySubject<std::shared_ptr<ui::Image>> previewSubject{1};
    rx::ReplaySubject<std::shared_ptr<media::PlayerItem>> videoSubject{1};

    int64_t videoSize() const override;
    rx::Observable<CompressionMode> selectedCompressionMode() const override { return input.selectedCompressionMode; }
    rx::Observable<rx::Unit> compressTaps() const override;

private:
    NewCompressVideoViewModel(std::shared_ptr<CleanAssetsPreviewModel> videoViewModel, std::shared_ptr<ContentManager> contentManager);
    void bind();

    std::shared_ptr<CleanAssetsPreviewModel> videoViewModel_;
    std::shared_ptr<ContentManager> contentManager_;
};

// Stills of the latest asset at each size asked other than 0 × 0 (the latest request only), and player
// items of it at each tap; a failed request goes to `reported` and ends only itself.
rx::Observable<std::shared_ptr<ui::Image>> requestedPreviews(const rx::Observable<foundation::CGSize>& sizes,
                                                             const rx::Observable<photos::AssetPtr>& assets,
                                                             const std::shared_ptr<ContentManager>& contentManager,
                                                             std::function<void(std::exception_ptr)> reported);
rx::Observable<std::shared_ptr<media::PlayerItem>> requestedPlayerItems(const rx::Observable<rx::Unit>& taps,
                                                                        const rx::Observable<photos::AssetPtr>& assets,
                                                                        const std::shared_ptr<ContentManager>& contentManager,
                                                                        std::function<void(std::exception_ptr)> reported);

}  // namespace vevizor
