/*
 * Fills the corners around a triangular window with bgColor, leaving the triangle itself
 * unpainted. Layout builds the outline for the current state and hands it to a shape layer.
 */
#include "Vevizor_Nimbora/Views/UIKit/TriangleView.hpp"

namespace vevizor {

TriangleView::TriangleView(ui::Color bgColor, State state) : View(foundation::CGRect()), bgColor(std::move(bgColor)), state(state) {}

void TriangleView::layoutSubviews() {
    View::layoutSubviews();
    const double w = frame().size.width, h = frame().size.height;
    auto polygon = [&](std::initializer_list<foundation::CGPoint> points) {
        bool first = true;
        for (auto p : points) {
            if (first)
                path_.move(p);
            else
                path_.addLine(p);
            first = false;
        }
        path_.close();
    };
    switch (state) {
        // These states return before the shape layer is filled or added, so they draw nothing.
        case State::left:
        case State::right: return;
        // The unfilled window points up: apex at the top middle, base along the bottom.
        case State::up: polygon({{0, 0}, {w, 0}, {w, h}, {w / 2, 0}, {0, h}}); break;
        // In a 20 by 10 view the window's base runs from (0, 0) to (20, 0), with its apex at (10,
        // 10).
        case State::down: polygon({{0, 0}, {w / 2, h}, {w, 0}, {w, h}, {0, h}}); break;
    }
    shape_->path = path_;
    shape_->fillColor = bgColor;
    layer()->addSublayer(shape_);
}

}  // namespace vevizor
