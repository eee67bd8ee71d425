#pragma once

#include <memory>

#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace vevizor {

struct VideoInfo;

// One side of a video comparison: the title ("Original" / "Compressed"), the pixel size and the
// expected file size, a tilde before the size of a compressed video, whose size is an estimate.
class VideoInfoView : public BaseDisposableView {
public:
    static std::shared_ptr<VideoInfoView> make() { return makeView<VideoInfoView>(); }
    explicit VideoInfoView(const foundation::CGRect& frame = foundation::CGRect());

    const std::shared_ptr<SystemLabel> sideLabel;
    const std::shared_ptr<BoldLabel> sizeLabel;
    // Kept for owners; not shown.
    const std::shared_ptr<SystemLabel> bitrateLabel;
    const std::shared_ptr<SystemLabel> titleLabel;

    virtual void configure(const VideoInfo& info);
    // Both figures become "-" in "dusk": there is nothing to show.
    virtual void reset();

    void setupView() override;
    std::string className() const override { return "VideoInfoView"; }
};

}  // namespace vevizor
