#pragma once

#include <memory>

#include "Platform/UI/BezierPath.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

// A view rounded at the chosen corners: each layout pass masks it with a rounded rectangle over
// its bounds. Change `corners` or `radius` before the next pass.
class RoundedView : public BaseDisposableView {
public:
    explicit RoundedView(const foundation::CGRect& frame = foundation::CGRect()) : BaseDisposableView(frame) {}
    static std::shared_ptr<RoundedView> make() { return makeView<RoundedView>(); }

    unsigned corners = ui::allCorners;
    foundation::CGFloat radius = 16;

    void layoutSubviews() override;
    std::string className() const override { return "RoundedView"; }
};

}  // namespace vevizor
