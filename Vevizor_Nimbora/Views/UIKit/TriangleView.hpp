#pragma once

#include <memory>

#include "Platform/UI/BezierPath.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/View.hpp"

namespace vevizor {

// A filled view with a triangular window cut out of it, through which its background shows: the
// pointer of a tip bubble. `left` and `right` draw nothing.
class TriangleView : public ui::View {
public:
    enum class State { up, down, left, right };

    TriangleView(ui::Color bgColor, State state);
    static std::shared_ptr<TriangleView> make(ui::Color bgColor, State state) {
        return std::make_shared<TriangleView>(std::move(bgColor), state);
    }

    const ui::Color bgColor;
    const State state;
    // One path per view: each layout pass adds the outline for the current size.
    const ui::BezierPath& path() const { return path_; }
    const std::shared_ptr<ui::ShapeLayer>& shape() const { return shape_; }

    void layoutSubviews() override;
    std::string className() const override { return "TriangleView"; }

private:
    ui::BezierPath path_;
    std::shared_ptr<ui::ShapeLayer> shape_ = ui::ShapeLayer::make();
};

}  // namespace vevizor
