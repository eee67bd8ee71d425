#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Geometry.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/Font.hpp"

namespace declarative {

using foundation::CGFloat;
using foundation::CGPoint;
using foundation::CGRect;
using foundation::CGSize;

inline constexpr CGFloat infinity = std::numeric_limits<CGFloat>::infinity();

enum class ColorScheme { light, dark };

// A colour value: fixed components or a catalogue name looked up when drawn (under the colour
// scheme then in force). A missing name draws clear.
class Color {
public:
    Color() : Color(0, 0, 0, 0) {}
    Color(double red, double green, double blue, double opacity = 1);
    explicit Color(ui::Color color);
    static Color white(double white, double opacity = 1) { return Color(white, white, white, opacity); }
    static Color named(std::string name);
    static Color whiteColor() { return Color(1, 1, 1); }
    static Color black() { return Color(0, 0, 0); }
    static Color clear() { return Color(0, 0, 0, 0); }
    // The text colour of the scheme (black in light, white in dark).
    static Color primary();

    Color opacity(double opacity) const;

    const std::optional<std::string>& name() const { return name_; }
    // Components under `scheme`; none for a name the catalogue lacks.
    std::optional<ui::RGBA> resolve(ColorScheme scheme) const;
    // "name(#RRGGBBAA)", "name(missing)" or "#RRGGBBAA", for dumps.
    std::string describe(ColorScheme scheme) const;

    bool operator==(const Color&) const = default;

private:
    std::optional<ui::Color> value_;
    std::optional<std::string> name_;
    double opacity_ = 1;
};

// A point in a unit square: (0, 0) the top-leading corner.
struct UnitPoint {
    CGFloat x = 0.5, y = 0.5;
    static constexpr UnitPoint zero() { return {0, 0}; }
    static constexpr UnitPoint center() { return {0.5, 0.5}; }
    static constexpr UnitPoint leading() { return {0, 0.5}; }
    static constexpr UnitPoint trailing() { return {1, 0.5}; }
    static constexpr UnitPoint top() { return {0.5, 0}; }
    static constexpr UnitPoint bottom() { return {0.5, 1}; }
    static constexpr UnitPoint topLeading() { return {0, 0}; }
    static constexpr UnitPoint topTrailing() { return {1, 0}; }
    static constexpr UnitPoint bottomLeading() { return {0, 1}; }
    static constexpr UnitPoint bottomTrailing() { return {1, 1}; }
    bool operator==(const UnitPoint&) const = default;
};

struct GradientStop {
    Color color;
    CGFloat location = 0;
    bool operator==(const GradientStop&) const = default;
};

struct Gradient {
    std::vector<GradientStop> stops;
    Gradient() = default;
    explicit Gradient(std::vector<GradientStop> stops) : stops(std::move(stops)) {}
    // Colours spread evenly from 0 to 1.
    static Gradient colors(const std::vector<Color>& colors);
    bool operator==(const Gradient&) const = default;
};

struct LinearGradient {
    Gradient gradient;
    UnitPoint startPoint = UnitPoint::top();
    UnitPoint endPoint = UnitPoint::bottom();
    bool operator==(const LinearGradient&) const = default;
};

// What fills or strokes a shape.
struct ShapeStyle {
    enum class Kind { foreground, color, linearGradient };
    Kind kind = Kind::foreground;
    Color color;
    LinearGradient gradient;
    ShapeStyle() = default;
    ShapeStyle(Color color) : kind(Kind::color), color(std::move(color)) {}
    ShapeStyle(LinearGradient gradient) : kind(Kind::linearGradient), gradient(std::move(gradient)) {}
    bool operator==(const ShapeStyle&) const = default;
};

struct Angle {
    double radians = 0;
    static Angle degrees(double degrees);
    static Angle fromRadians(double radians) { return {radians}; }
    double degreesValue() const;
    bool operator==(const Angle&) const = default;
};

// A path in the coordinates of the rectangle it is drawn in.
class Path {
public:
    struct Element {
        enum class Kind { move, line, quadCurve, curve, close };
        Kind kind;
        std::vector<CGPoint> points;  // end point last
        bool operator==(const Element&) const = default;
    };

    Path() = default;
    static Path rect(CGRect rect);
    static Path ellipse(CGRect rect);
    // Corners of `radius` (clamped to half the shorter side); continuous corners ease into the
    // edges over a longer stretch.
    static Path roundedRect(CGRect rect, CGFloat radius, bool continuous = false);

    void move(CGPoint to);
    void addLine(CGPoint to);
    void addQuadCurve(CGPoint to, CGPoint control);
    void addCurve(CGPoint to, CGPoint control1, CGPoint control2);
    // An arc about `center`; angles measured clockwise from the positive x axis (y points down),
    // `clockwise` as the platform reads it in its flipped coordinates.
    void addArc(CGPoint center, CGFloat radius, Angle startAngle, Angle endAngle, bool clockwise);
    void addRect(CGRect rect);
    void addEllipse(CGRect rect);
    void closeSubpath();

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    CGRect boundingRect() const;
    Path offsetBy(CGFloat dx, CGFloat dy) const;
    bool operator==(const Path&) const = default;

private:
    std::vector<Element> elements_;
    std::optional<CGPoint> current_;
};

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

struct StrokeStyle {
    CGFloat lineWidth = 1;
    LineCap lineCap = LineCap::butt;
    LineJoin lineJoin = LineJoin::miter;
    CGFloat miterLimit = 10;
    std::vector<CGFloat> dash;
    CGFloat dashPhase = 0;
    bool operator==(const StrokeStyle&) const = default;
};

enum class RoundedCornerStyle { circular, continuous };

// The outline of a shape: one of the built-in forms or a path function of the rectangle.
struct ShapeGeometry {
    enum class Kind { rectangle, roundedRectangle, circle, ellipse, capsule, path, custom };
    Kind kind = Kind::rectangle;
    CGFloat cornerRadius = 0;
    RoundedCornerStyle cornerStyle = RoundedCornerStyle::circular;
    Path fixedPath;                                  // Kind::path
    std::shared_ptr<const std::function<Path(CGRect)>> custom;  // Kind::custom
    std::string customName;

    Path path(CGRect rect) const;
    std::string describe() const;
};

enum class TextAlignment { leading, center, trailing };

// A font request: the system font at a size, weight and design, or a named font that falls back to
// the system font at that size when it is not registered.
class Font {
public:
    enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
    enum class Design { standard, rounded, monospaced, serif };

    static Font system(double size, Weight weight = Weight::regular, Design design = Design::standard);
    static Font custom(std::string name, double size);
    static Font body() { return system(17); }

    Font weight(Weight weight) const;
    Font bold() const { return weight(Weight::bold); }

    double size() const { return size_; }
    const std::optional<std::string>& customName() const { return name_; }
    // The font drawn, and whether a custom name fell back to the system font.
    ui::Font resolve() const;
    bool fellBack() const;
    std::string describe() const;
    bool operator==(const Font&) const = default;

private:
    std::optional<std::string> name_;
    double size_ = 17;
    Weight weight_ = Weight::regular;
    Design design_ = Design::standard;
};

std::string formatNumber(double value);

}  // namespace declarative
