#pragma once

#include <memory>

#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"
#include "Vevizor_Nimbora/Views/VideoInfoView.hpp"

namespace vevizor {

// The original video's facts beside the compressed one's, on one rounded card with a thin divider.
// The owner fills `origin`; updateCompressed fills the right-hand side.
class ComparisonView : public BaseDisposableView {
public:
    static std::shared_ptr<ComparisonView> make() { return makeView<ComparisonView>(); }
    explicit ComparisonView(const foundation::CGRect& frame = foundation::CGRect());

    const std::shared_ptr<VideoInfoView> origin;
    const std::shared_ptr<VideoInfoView> compressed;
    const std::shared_ptr<ui::View> background;

    // Shows `info` on the right, its pixel size and size in green.
    void updateCompressed(const VideoInfo& info);

    void setupView() override;
    void layoutSubviews() override;
    std::string className() const override { return "ComparisonView"; }
};

}  // namespace vevizor
