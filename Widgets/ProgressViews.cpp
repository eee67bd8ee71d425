/*
 * Draws the gauges of the device widgets: rings, a pill-shaped bar, a gradient sheet and a tilted
 * fill level. Progress figures are clamped before they size anything, and the fills share one
 * gradient direction. Bodies that depend on the space they get are built inside a GeometryReader,
 * whose closure works on copies of the fields taken beforehand.
 */
#include "Widgets/ProgressViews.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Platform/Declarative/Style.hpp"

namespace vevizor {

namespace dv = declarative;

dv::LinearGradient diagonalGradient(const WidgetColors& colors) {
    return dv::LinearGradient{dv::Gradient::colors(colors), dv::UnitPoint::bottomLeading(), dv::UnitPoint::topTrailing()};
}

double clampedProgress(double progress) {
    // The negated test also catches NaN, which is not greater than 0; std::min(NaN, 1.0) on its
    // own would hand the NaN back.
    if (!(progress > 0)) return 0;
    return std::min(progress, 1.0);
}

dv::Path angleFillPath(dv::CGSize size, double angleDegrees, double value) {
    const double w = size.width, h = size.height;
    const double t = std::tan(angleDegrees * std::numbers::pi / 180);
    const double v = clampedProgress(value);
    // The sum h + w·t is the whole travel of the surface when the tilt is positive. With w = 100,
    // h = 200 and 45° (t = 1), a value of 0.5 gives y = 50 at the trailing edge and 150 at the
    // leading edge; a value of 1 gives -100 and 0, so the outline can reach outside the container
    // and the caller has to clip it.
    const double y = h - (h + w * t) * v;
    dv::Path path;
    path.move({w, y});
    path.addLine({w, h});
    path.addLine({0, h});
    path.addLine({0, y + w * t});
    path.closeSubpath();
    return path;
}

namespace {

// A view that draws nothing where the colour list is empty (a figure without a level).
dv::View gradientFilled(const dv::Shape& shape, const WidgetColors& colors) {
    if (colors.empty()) return dv::View(dv::Color::clear());
    return shape.fill(diagonalGradient(colors));
}

}  // namespace

dv::View SUProgressBar::body() const {
    // The closure captures these locals, not the struct itself, so it does not depend on how long
    // the struct lives.
    auto accent = accentColor;
    auto width = lineWidth;
    auto arcColors = colors;
    auto fraction = clampedProgress(progress);
    return dv::GeometryReader([=](const dv::GeometryProxy& proxy) {
        const double h = proxy.size.height;
        // The turn of 3π/2, or 270°, brings the start of the trimmed arc to twelve o'clock.
        // Without colours the arc is an empty view and the track is still drawn.
        dv::View arc = arcColors.empty()
                           ? dv::View()
                           : dv::Circle()
                                 .trim(0, fraction)
                                 .stroke(diagonalGradient(arcColors),
                                         dv::StrokeStyle{.lineWidth = width, .lineCap = dv::LineCap::round,
                                                         .lineJoin = dv::LineJoin::round, .miterLimit = 10})
                                 .rotationEffect(dv::Angle::fromRadians(3 * std::numbers::pi / 2))
                                 .animation(dv::Animation::linear(), fraction);
        return dv::ZStack({dv::Circle().stroke(accent, dv::StrokeStyle{.lineWidth = width}).opacity(0.3), arc})
            .padding(width / 2)
            .frame(h, h);
    });
}

dv::View SUTextProgressBar::body() const {
    // The ring's fields are given by position and must follow their declared order. An absent
    // title or detail becomes an empty text.
    return dv::ZStack({
        dv::View(SUProgressBar{progress, accentColor, lineWidth, gradientColors}),
        dv::VStack({dv::Text(title.value_or(""))
                        .font(dv::Font::system(14, dv::Font::Weight::bold))
                        .foregroundColor(dv::Color::whiteColor())
                        .opacity(0.7)
                        .fixedSize(false, true),
                    dv::Text(detail.value_or(""))
                        .font(dv::Font::system(20, dv::Font::Weight::bold))
                        .foregroundColor(dv::Color::whiteColor())
                        .fixedSize(false, true)}),
    });
}

dv::View SULineProgressBar::body() const {
    auto accent = accentColor;
    auto height = lineHeight;
    auto fillColors = colors;
    // The binding is read once here, so the closure draws with a fixed fraction.
    auto fraction = clampedProgress(progress.get());
    auto pill = dv::RoundedRectangle(height / 2, dv::RoundedCornerStyle::continuous);
    return dv::GeometryReader([=](const dv::GeometryProxy& proxy) {
               const double w = proxy.size.width;
               // The fill gets its own pill clip to round its moving end; the clip further down
               // rounds the track. At a width of 200 and a fraction of 0.25 the fill is 50 wide.
               return dv::ZStack(dv::Alignment::leading(),
                                 {dv::Rectangle().fill(accent).opacity(0.5).frame(w, height),
                                  gradientFilled(dv::Rectangle(), fillColors).frame(w * fraction, height).clipShape(pill)});
           })
        .frame(std::nullopt, height)
        .clipShape(pill)
        .frame(dv::FrameLimits{.maxWidth = dv::infinity, .maxHeight = height})
        .fixedSize(false, true);
}

dv::View SUDiagonalGradientView::body() const { return gradientFilled(dv::Rectangle(), colors).ignoresSafeArea(); }

dv::View SUProgressAngleGradientView::body() const {
    // Copying the shared pointer keeps the figure alive for the closure, which asks it for its
    // level at drawing time. A null figure gives level 0 and no colours, so nothing is drawn.
    auto figure = model;
    auto tilt = angel;
    return dv::GeometryReader([=](const dv::GeometryProxy& proxy) {
               const double value = figure ? figure->diagramValue() : 0;
               auto colors = figure ? figure->gradientColors() : WidgetColors{};
               auto size = proxy.size;
               // The clear layer spans the container, and the final clip cuts off the parts of the
               // tilted outline that overshoot it.
               return dv::ZStack(dv::Alignment::bottom(),
                                 {dv::View(dv::Color::clear()),
                                  gradientFilled(dv::PathShape(angleFillPath(size, tilt, value)), colors)});
           })
        .clipped();
}

}  // namespace vevizor
