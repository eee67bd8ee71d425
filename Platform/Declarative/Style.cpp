/*
 * Turns descriptions of colours, gradients, shapes and fonts into what gets drawn, and into short
 * text for dumps. Colours and fonts stay symbolic until resolve() looks them up, so a name that
 * can't be found shows only then. Shapes produce a Path for a given rectangle, and the path
 * builders all append elements while moving a shared current point, which decides whether the next
 * segment continues a subpath or has to start one.
 */
#include "Platform/Declarative/Style.hpp"

#include <cmath>
#include <cstdio>

namespace declarative {

namespace {
constexpr double pi = 3.14159265358979323846;
// Control-point distance of a cubic quarter circle.
constexpr double kappa = 0.5522847498307936;
}  // namespace

// Gives at most three decimals with trailing zeros stripped: 12.5 prints as "12.500" and becomes
// "12.5", while 100 stays "100" because the stripping stops at the decimal point.
std::string formatNumber(double value) {
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (std::abs(value) < 5e-7) value = 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A small negative survives as a signed zero: -0.0003 prints as "-0.000" and is stripped to
    // "-0".
    if (text == "-0") text = "0";
    return text;
}

// MARK: Color

Color::Color(double red, double green, double blue, double opacity) : value_(ui::Color(red, green, blue, opacity)) {}
Color::Color(ui::Color color) : value_(std::move(color)) {}

Color Color::named(std::string name) {
    Color color;
    // The default value is dropped, so the colour is known only by its name until resolve() looks
    // it up.
    color.value_.reset();
    color.name_ = std::move(name);
    return color;
}

Color Color::primary() {
    return Color(ui::Color::dynamic({0, 0, 0, 1}, {1, 1, 1, 1}, "primary"));
}

Color Color::opacity(double opacity) const {
    Color copy = *this;
    // Factors multiply, so 0.5 applied twice gives 0.25; they reach the alpha only in resolve().
    copy.opacity_ *= opacity;
    return copy;
}

// Empty when there is neither a stored value nor a colour found under the name; describe() shows
// that as "missing".
std::optional<ui::RGBA> Color::resolve(ColorScheme scheme) const {
    std::optional<ui::Color> color = value_;
    if (name_) color = ui::Color::named(*name_);
    if (!color) return std::nullopt;
    auto rgba = color->resolved(scheme == ColorScheme::dark ? ui::UserInterfaceStyle::dark : ui::UserInterfaceStyle::light);
    rgba.alpha *= opacity_;
    return rgba;
}

std::string Color::describe(ColorScheme scheme) const {
    auto rgba = resolve(scheme);
    std::string hex = "missing";
    if (rgba) {
        char buffer[16];
        // Clamping keeps each channel within two hex digits; 0.5 scales to 127.5, rounds to 128
        // and prints as 80.
        auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", channel(rgba->red), channel(rgba->green),
                      channel(rgba->blue), channel(rgba->alpha));
        hex = buffer;
    }
    if (name_) return *name_ + "(" + hex + ")";
    if (value_ && !value_->name.empty()) return value_->name + "(" + hex + ")";
    return hex;
}

Gradient Gradient::colors(const std::vector<Color>& colors) {
    Gradient gradient;
    // Stops are spread evenly from 0 to 1, so three colours land at 0, 0.5 and 1. A single colour
    // is placed at 0 to avoid dividing by zero.
    for (size_t i = 0; i < colors.size(); ++i)
        gradient.stops.push_back({colors[i], colors.size() == 1 ? 0.0 : static_cast<double>(i) / (colors.size() - 1)});
    return gradient;
}

Angle Angle::degrees(double degrees) { return {degrees * pi / 180}; }
double Angle::degreesValue() const { return radians * 180 / pi; }

// MARK: Path

Path Path::rect(CGRect rect) {
    Path path;
    path.addRect(rect);
    return path;
}

Path Path::ellipse(CGRect rect) {
    Path path;
    path.addEllipse(rect);
    return path;
}

Path Path::roundedRect(CGRect r, CGFloat radius, bool continuous) {
    Path path;
    const double x = r.minX(), y = r.minY(), w = r.width(), h = r.height();
    // The radius can't exceed half the shorter side, or opposite corners would overlap: 30 in a
    // 100 by 40 rectangle becomes 20. A negative radius becomes 0 and gives a plain rectangle.
    radius = std::max(0.0, std::min(radius, std::min(w, h) / 2));
    if (radius <= 0) {
        path.addRect(r);
        return path;
    }
    // Continuous corners start the curve further along the edge and pull the control points in,
    // which eases the curvature into the straight edge.
    const double reach = continuous ? std::min(radius * 1.28, std::min(w, h) / 2) : radius;
    // Fraction of `reach` between a curve's end and its control point, measured towards the
    // corner; a larger one holds the curve closer to the corner.
    const double k = continuous ? 0.68 : kappa;
    path.move({x + reach, y});
    path.addLine({x + w - reach, y});
    path.addCurve({x + w, y + reach}, {x + w - reach + reach * k, y}, {x + w, y + reach - reach * k});
    path.addLine({x + w, y + h - reach});
    path.addCurve({x + w - reach, y + h}, {x + w, y + h - reach + reach * k}, {x + w - reach + reach * k, y + h});
    path.addLine({x + reach, y + h});
    path.addCurve({x, y + h - reach}, {x + reach - reach * k, y + h}, {x, y + h - reach + reach * k});
    path.addLine({x, y + reach});
    path.addCurve({x + reach, y}, {x, y + reach - reach * k}, {x + reach - reach * k, y});
    path.closeSubpath();
    return path;
}

void Path::move(CGPoint to) {
    elements_.push_back({Element::Kind::move, {to}});
    current_ = to;
}

void Path::addLine(CGPoint to) {
    // Without a current point there is nothing to draw from, so the first line only sets the
    // start.
    if (!current_) return move(to);
    elements_.push_back({Element::Kind::line, {to}});
    current_ = to;
}

void Path::addQuadCurve(CGPoint to, CGPoint control) {
    // With no current point the curve starts at its own control point; addCurve() does the same
    // with its first one.
    if (!current_) move(control);
    elements_.push_back({Element::Kind::quadCurve, {control, to}});
    current_ = to;
}

void Path::addCurve(CGPoint to, CGPoint control1, CGPoint control2) {
    if (!current_) move(control1);
    // The end point is stored last, although it comes first in the parameters.
    elements_.push_back({Element::Kind::curve, {control1, control2, to}});
    current_ = to;
}

void Path::addArc(CGPoint center, CGFloat radius, Angle startAngle, Angle endAngle, bool clockwise) {
    double start = startAngle.radians, end = endAngle.radians;
    // In y-down coordinates the platform's "clockwise" runs towards decreasing angles.
    double sweep = end - start;
    // Whole turns are added or removed until the sweep has the requested direction: 0 to 90
    // degrees clockwise becomes -270. Equal angles leave a sweep of 0.
    if (clockwise) {
        while (sweep > 0) sweep -= 2 * pi;
    } else {
        while (sweep < 0) sweep += 2 * pi;
    }
    auto at = [&](double angle) { return CGPoint{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)}; };
    // An open path is joined to the arc's start by a straight line.
    if (current_)
        addLine(at(start));
    else
        move(at(start));
    // One cubic covers at most a quarter turn, so 270 degrees takes three. The small tolerance
    // stops rounding error in an exact quarter from adding a segment, and the minimum of one keeps
    // the division below valid.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (pi / 2) - 1e-9)));
    const double step = sweep / segments;
    // Control distance that makes a cubic follow a circular arc; for a quarter turn it is about
    // 0.5523 times the radius, matching kappa. It is negative when the sweep is, which turns the
    // tangents below to face the direction of travel.
    const double handle = 4.0 / 3.0 * std::tan(step / 4) * radius;
    for (int i = 0; i < segments; ++i) {
        double a0 = start + step * i, a1 = a0 + step;
        CGPoint p0 = at(a0), p1 = at(a1);
        CGPoint c1{p0.x - handle * std::sin(a0), p0.y + handle * std::cos(a0)};
        CGPoint c2{p1.x + handle * std::sin(a1), p1.y - handle * std::cos(a1)};
        addCurve(p1, c1, c2);
    }
}

void Path::addRect(CGRect r) {
    move({r.minX(), r.minY()});
    addLine({r.maxX(), r.minY()});
    addLine({r.maxX(), r.maxY()});
    addLine({r.minX(), r.maxY()});
    closeSubpath();
}

void Path::addEllipse(CGRect r) {
    // Four quarter curves start at the right edge and pass through maximum y first. Scaling kappa
    // by each radius separately stretches the circle approximation to the ellipse.
    const double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    move({cx + rx, cy});
    addCurve({cx, cy + ry}, {cx + rx, cy + ry * kappa}, {cx + rx * kappa, cy + ry});
    addCurve({cx - rx, cy}, {cx - rx * kappa, cy + ry}, {cx - rx, cy + ry * kappa});
    addCurve({cx, cy - ry}, {cx - rx, cy - ry * kappa}, {cx - rx * kappa, cy - ry});
    addCurve({cx + rx, cy}, {cx + rx * kappa, cy - ry}, {cx + rx, cy - ry * kappa});
    closeSubpath();
}

void Path::closeSubpath() {
    // Closing an empty path adds nothing, so a close element always has something before it.
    if (elements_.empty()) return;
    elements_.push_back({Element::Kind::close, {}});
    // The next segment starts where the subpath began.
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if (it->kind == Element::Kind::move) {
            current_ = it->points.back();
            break;
        }
}

// Control points count too, so the box can be larger than the drawn curve: a quadratic from (0, 0)
// to (10, 0) with control (5, 10) reports a height of 10 but reaches only 5. An empty path gives
// the null rectangle.
CGRect Path::boundingRect() const {
    CGRect bounds = CGRect::null();
    for (const auto& element : elements_)
        for (const auto& point : element.points) bounds = bounds.unionWith(CGRect(point.x, point.y, 0, 0));
    return bounds;
}

Path Path::offsetBy(CGFloat dx, CGFloat dy) const {
    Path copy = *this;
    for (auto& element : copy.elements_)
        for (auto& point : element.points) {
            point.x += dx;
            point.y += dy;
        }
    // The current point moves with the elements, so the copy can be extended from where its
    // shifted outline ends.
    if (copy.current_) copy.current_ = CGPoint{copy.current_->x + dx, copy.current_->y + dy};
    return copy;
}

// MARK: Shapes

Path ShapeGeometry::path(CGRect rect) const {
    switch (kind) {
    case Kind::rectangle: return Path::rect(rect);
    case Kind::roundedRectangle:
        return Path::roundedRect(rect, cornerRadius, cornerStyle == RoundedCornerStyle::continuous);
    case Kind::circle: {
        // The largest circle that fits, centred: in a 100 by 40 rectangle it is 40 wide and starts
        // 30 from the left.
        double side = std::min(rect.width(), rect.height());
        return Path::ellipse(CGRect(rect.midX() - side / 2, rect.midY() - side / 2, side, side));
    }
    case Kind::ellipse: return Path::ellipse(rect);
    case Kind::capsule: return Path::roundedRect(rect, std::min(rect.width(), rect.height()) / 2, false);
    // A fixed path is moved to the rectangle's origin but not scaled to its size.
    case Kind::path: return fixedPath.offsetBy(rect.minX(), rect.minY());
    // The custom function sees a rectangle at the origin and its result is shifted into place, so
    // it must not add the offset itself. Without a function the path is empty.
    case Kind::custom: return custom ? (*custom)(CGRect(0, 0, rect.width(), rect.height())).offsetBy(rect.minX(), rect.minY()) : Path();
    }
    return Path();
}

std::string ShapeGeometry::describe() const {
    switch (kind) {
    case Kind::rectangle: return "Rectangle";
    case Kind::roundedRectangle:
        return "RoundedRectangle(" + formatNumber(cornerRadius) +
               (cornerStyle == RoundedCornerStyle::continuous ? ", continuous)" : ")");
    case Kind::circle: return "Circle";
    case Kind::ellipse: return "Ellipse";
    case Kind::capsule: return "Capsule";
    case Kind::path: return "Path";
    case Kind::custom: return customName;
    }
    return "Shape";
}

// MARK: Font

Font Font::system(double size, Weight weight, Design design) {
    Font font;
    font.size_ = size;
    font.weight_ = weight;
    font.design_ = design;
    return font;
}

Font Font::custom(std::string name, double size) {
    Font font;
    font.name_ = std::move(name);
    font.size_ = size;
    return font;
}

Font Font::weight(Weight weight) const {
    Font copy = *this;
    copy.weight_ = weight;
    return copy;
}

namespace {
// Converts by number, so both enumerations must give the same weight the same value.
ui::FontWeight uiWeight(Font::Weight weight) { return static_cast<ui::FontWeight>(static_cast<int>(weight)); }
ui::FontDesign uiDesign(Font::Design design) {
    switch (design) {
    case Font::Design::rounded: return ui::FontDesign::rounded;
    case Font::Design::monospaced: return ui::FontDesign::monospaced;
    // Serif ends up here and is drawn with the standard design, though describe() still names it.
    default: return ui::FontDesign::standard;
    }
}
const char* weightName(Font::Weight weight) {
    // Indexed by the enumerator's value, so the order must match Font::Weight and a new weight
    // needs an entry here.
    static const char* names[] = {"ultraLight", "thin", "light", "regular", "medium", "semibold", "bold", "heavy", "black"};
    return names[static_cast<int>(weight)];
}
}  // namespace

ui::Font Font::resolve() const {
    if (name_) {
        // A named font is requested by name and size alone; the weight matters only for the system
        // font used when the lookup fails.
        if (auto font = ui::Font::named(*name_, size_)) return *font;
        return ui::Font::systemFont(size_, uiWeight(weight_));
    }
    return ui::Font::systemFont(size_, uiWeight(weight_), uiDesign(design_));
}

// Repeats the lookup on each call, so it reports whether the name can be found now; a system font
// never counts as fallen back.
bool Font::fellBack() const { return name_ && !ui::Font::named(*name_, size_); }

std::string Font::describe() const {
    if (name_) return "custom(\"" + *name_ + "\" " + formatNumber(size_) + (fellBack() ? " -> system)" : ")");
    std::string text = "system(" + formatNumber(size_) + " " + weightName(weight_);
    if (design_ == Design::rounded) text += " rounded";
    if (design_ == Design::monospaced) text += " monospaced";
    if (design_ == Design::serif) text += " serif";
    return text + ")";
}

}  // namespace declarative
