#pragma once

#include <memory>

#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

// A view whose own layer is a gradient layer; its owner sets the colours and points.
class GradientView : public BaseDisposableView {
public:
    explicit GradientView(const foundation::CGRect& frame = foundation::CGRect());
    static std::shared_ptr<GradientView> make() { return makeView<GradientView>(); }

    ui::GradientLayer& gradientLayer() const;
    std::string className() const override { return "GradientView"; }
};

}  // namespace vevizor
