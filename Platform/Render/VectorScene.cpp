/*
 * Turns the JSON of a vector animation into a tree of layers and shapes, then paints any frame of
 * it on a canvas. Parsing reads each animated value into a Property, still or keyed, and drawing
 * samples those properties at the frame it is given, so the parsed data never changes and can be
 * shared. Layers are painted from the bottom up: a layer's matrix goes on the canvas, then its
 * items are walked, each paint gathering the paths listed before it. Parsed scenes are kept in a
 * list guarded by a mutex, one for each living animation, and a view's content mode decides where
 * the scene lands.
 */
#include "Platform/Render/VectorScene.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Render/Canvas.hpp"
#include "Platform/UI/AnimationView.hpp"

namespace render {

namespace {

using Json = nlohmann::json;

// One animated value: numbers (a colour, a point, a path's vertices flattened), still or keyed.
struct Keyframe {
    // Counted in frames on the layer's own clock, the one localFrame gives, not in seconds.
    double time = 0;
    std::vector<double> start, end;  // end: none, then the next key's start
    // The value stays at start until the next key's time, then jumps.
    bool hold = false;
    double outX = 0, outY = 0, inX = 1, inY = 1;  // the easing curve's control points
};

// With no keys the value is still at every frame. An absent property has neither, so at() gives an
// empty list and the callers' fallbacks apply.
struct Property {
    std::vector<double> still;
    std::vector<Keyframe> keys;
    bool present = false;

    std::vector<double> at(double frame) const;
    double number(double frame, double fallback) const {
        auto v = at(frame);
        return v.empty() ? fallback : v[0];
    }
    // Needs two numbers; a shorter list counts as absent and gives the fallback whole, never half
    // of it.
    CGPoint point(double frame, CGPoint fallback) const {
        auto v = at(frame);
        return v.size() >= 2 ? CGPoint{v[0], v[1]} : fallback;
    }
};

// Where on the easing curve a linear progress lands: x(t) = u solved by bisection, then y(t).
double eased(const Keyframe& key, double u) {
    // One coordinate of a cubic curve whose ends are fixed at 0 and 1, so the first of the four
    // terms is zero and left out.
    auto bezier = [](double a, double b, double t) {
        double m = 1 - t;
        return 3 * m * m * t * a + 3 * m * t * t * b + t * t * t;
    };
    // The search relies on x(t) never falling, which holds because propertyOf clamps outX and inX
    // to 0…1. Forty halvings narrow t far below anything visible. With the default control points
    // both curves are 3t² - 2t³, so y equals x and the easing is linear: u = 0.25 gives 0.25.
    double low = 0, high = 1, t = u;
    for (int step = 0; step < 40; ++step) {
        t = (low + high) / 2;
        if (bezier(key.outX, key.inX, t) < u) low = t;
        else high = t;
    }
    // The y control points are not clamped, so the result may leave 0…1 and the value may
    // overshoot its key before settling.
    return bezier(key.outY, key.inY, t);
}

// Before the first key and after the last the value holds. Between two keys it is mixed by the
// eased progress: keys at 0 with 0 and at 10 with 100, linear, give 50 at frame 5.
std::vector<double> Property::at(double frame) const {
    if (keys.empty()) return still;
    if (frame <= keys.front().time) return keys.front().start;
    for (size_t k = 0; k + 1 < keys.size(); ++k) {
        const Keyframe& key = keys[k];
        const Keyframe& next = keys[k + 1];
        // A frame exactly on a key belongs to the segment that starts there, so a held value
        // changes on that very frame.
        if (frame >= next.time) continue;
        const std::vector<double>& to = key.end.empty() ? next.start : key.end;
        // Lists of different lengths, such as paths with unequal vertex counts, cannot be mixed
        // number by number, so the start is kept. The time test also keeps the division below from
        // dividing by zero when two keys share a time.
        if (key.hold || to.size() != key.start.size() || next.time <= key.time) return key.start;
        double u = eased(key, (frame - key.time) / (next.time - key.time));
        std::vector<double> value(key.start.size());
        for (size_t i = 0; i < value.size(); ++i) value[i] = key.start[i] + (to[i] - key.start[i]) * u;
        return value;
    }
    const Keyframe& last = keys.back();
    if (!last.start.empty()) return last.start;
    return keys.size() >= 2 && !keys[keys.size() - 2].end.empty() ? keys[keys.size() - 2].end : keys.front().start;
}

// Takes 0.5 and [0.5] alike, since files write easing values either way; null, which the callers
// pass for a missing field, gives the fallback.
double firstNumber(const Json& value, double fallback) {
    if (value.is_number()) return value.get<double>();
    if (value.is_array() && !value.empty() && value[0].is_number()) return value[0].get<double>();
    return fallback;
}

// Numbers of a value: a number, a list of numbers, or (for paths) a shape's vertices.
using Flatten = std::vector<double> (*)(const Json&);

// Entries that are not numbers are dropped, so the list can come out shorter than the JSON one;
// the readers check its length before use.
std::vector<double> numbersOf(const Json& value) {
    if (value.is_number()) return {value.get<double>()};
    std::vector<double> numbers;
    if (value.is_array())
        for (const auto& n : value)
            if (n.is_number()) numbers.push_back(n.get<double>());
    return numbers;
}

// A path: [closed, then x, y, in x, in y, out x, out y for each vertex].
std::vector<double> pathNumbersOf(const Json& value) {
    // A keyframe wraps its shape in a list of one, while a still path is the bare object; both end
    // up at the same shape here.
    const Json* shape = &value;
    if (value.is_array() && !value.empty()) shape = &value[0];
    if (!shape->is_object()) return {};
    auto points = [&](const char* key) {
        std::vector<double> out;
        auto found = shape->find(key);
        if (found == shape->end() || !found->is_array()) return out;
        for (const auto& p : *found)
            if (p.is_array() && p.size() >= 2 && p[0].is_number() && p[1].is_number()) {
                out.push_back(p[0].get<double>());
                out.push_back(p[1].get<double>());
            }
        return out;
    };
    auto v = points("v"), in = points("i"), out = points("o");
    // Vertices and tangents are paired by position, so all three lists must have the same length.
    // Otherwise the path is empty and draws nothing.
    if (v.empty() || in.size() != v.size() || out.size() != v.size()) return {};
    // The closed flag goes first, so n vertices make 1 + 6n numbers: a triangle has 19. Keeping a
    // path as a flat list lets Property::at mix it like any other value.
    std::vector<double> numbers{shape->value("c", false) ? 1.0 : 0.0};
    for (size_t i = 0; i + 1 < v.size(); i += 2)
        numbers.insert(numbers.end(), {v[i], v[i + 1], in[i], in[i + 1], out[i], out[i + 1]});
    return numbers;
}

// Reads a property whose "k" holds either the value itself or a list of keys. A missing or
// malformed one comes back empty rather than failing, which leaves the choice of default to
// whoever samples it.
Property propertyOf(const Json& object, const char* name, Flatten flatten = numbersOf) {
    Property property;
    auto found = object.find(name);
    if (found == object.end() || !found->is_object()) return property;
    auto k = found->find("k");
    if (k == found->end()) return property;
    property.present = true;
    // The first entry decides: [100, 100] is a still value, while a list beginning with an object
    // that has a "t" is a list of keys.
    bool keyed = k->is_array() && !k->empty() && (*k)[0].is_object() && (*k)[0].contains("t");
    if (!keyed) {
        property.still = flatten(*k);
        return property;
    }
    for (const auto& entry : *k) {
        if (!entry.is_object() || !entry.contains("t") || !entry["t"].is_number()) continue;
        Keyframe key;
        key.time = entry["t"].get<double>();
        if (entry.contains("s")) key.start = flatten(entry["s"]);
        if (entry.contains("e")) key.end = flatten(entry["e"]);
        key.hold = firstNumber(entry.value("h", Json()), 0) == 1;
        if (auto o = entry.find("o"); o != entry.end() && o->is_object()) {
            // Clamped so that x(t) never turns back and the bisection in eased finds a single
            // answer; y is left free to overshoot.
            key.outX = std::clamp(firstNumber(o->value("x", Json()), 0), 0.0, 1.0);
            key.outY = firstNumber(o->value("y", Json()), 0);
        }
        if (auto i = entry.find("i"); i != entry.end() && i->is_object()) {
            key.inX = std::clamp(firstNumber(i->value("x", Json()), 1), 0.0, 1.0);
            key.inY = firstNumber(i->value("y", Json()), 1);
        }
        property.keys.push_back(std::move(key));
    }
    // A key without a start value (the old files' last key) takes the end of the one before.
    for (size_t k2 = 1; k2 < property.keys.size(); ++k2)
        if (property.keys[k2].start.empty()) property.keys[k2].start = property.keys[k2 - 1].end;
    // Runs after the ends have been handed on, so only keys with no value at all are dropped.
    // Property::at counts on a non-empty start in the keys that remain.
    std::erase_if(property.keys, [](const Keyframe& key) { return key.start.empty(); });
    return property;
}

// Used for both layers and groups. An absent part falls back to what changes nothing: no offset,
// scale 100, no turn, opacity 100.
struct Transform {
    Property anchor, position, positionX, positionY, scale, rotation, opacity;
    bool split = false;

    static Transform of(const Json& object) {
        Transform t;
        if (!object.is_object()) return t;
        t.anchor = propertyOf(object, "a");
        // A position may be split into separate x and y properties with their own keys and easing,
        // marked by a true "s"; then "p" itself has no value to read.
        if (auto p = object.find("p"); p != object.end() && p->is_object() && p->value("s", false)) {
            t.split = true;
            t.positionX = propertyOf(*p, "x");
            t.positionY = propertyOf(*p, "y");
        } else {
            t.position = propertyOf(object, "p");
        }
        t.scale = propertyOf(object, "s");
        // The turn is stored under "rz" instead when "r" is absent.
        t.rotation = object.contains("r") ? propertyOf(object, "r") : propertyOf(object, "rz");
        t.opacity = propertyOf(object, "o");
        return t;
    }
    // Item coordinates into the parent's: less the anchor, scaled, turned, moved to the position.
    ui::AffineTransform matrix(double frame) const {
        // The order matters: scale and turn must happen around the anchor, so it is moved to the
        // origin first. With anchor (50, 50), scale 200 and position (100, 100), the point (60,
        // 50) becomes (10, 0), then (20, 0), then (120, 100).
        CGPoint a = anchor.point(frame, {0, 0});
        CGPoint p = split ? CGPoint{positionX.number(frame, 0), positionY.number(frame, 0)} : position.point(frame, {0, 0});
        CGPoint s = scale.point(frame, {100, 100});
        double r = rotation.number(frame, 0) * M_PI / 180;
        return ui::AffineTransform::translation(-a.x, -a.y)
            .concatenating(ui::AffineTransform::scale(s.x / 100, s.y / 100))
            .concatenating(ui::AffineTransform::rotation(r))
            .concatenating(ui::AffineTransform::translation(p.x, p.y));
    }
    // Opacity is a percentage in the file; the clamp catches easing that overshoots.
    double alpha(double frame) const { return std::clamp(opacity.number(frame, 100) / 100, 0.0, 1.0); }
};

enum class ShapeKind { group, rect, ellipse, path, fill, stroke, gradientFill, trim, other };

// One record for every kind of item; kind tells which fields were read. The start and end fields
// are shared: percentages for a trim, points for a gradient.
struct Shape {
    ShapeKind kind = ShapeKind::other;
    Property position, size, roundness, path;          // geometry
    Property color, opacity, width;                    // paint
    Property start, end, offset;                       // trim; gradient's points in start/end
    Property gradient;                                 // offset, r, g, b for each stop, then alphas
    int stops = 0;
    bool linear = true;
    bool evenOdd = false;
    bool together = false;  // a trim over the paths as one
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
    Transform transform;     // a group's
    std::vector<Shape> items;  // a group's, without its transform
};

std::vector<Shape> shapesOf(const Json& list, int depth);

Shape shapeOf(const Json& item, int depth) {
    Shape shape;
    std::string type = item.value("ty", std::string());
    // A hidden item becomes one of kind other, which neither adds a path nor paints.
    if (item.value("hd", false)) return shape;
    // The depth limit bounds the recursion through shapesOf. A group nested deeper than 32 levels
    // matches no branch and stays other, so a deeply nested file cannot exhaust the stack.
    if (type == "gr" && depth < 32) {
        shape.kind = ShapeKind::group;
        if (auto it = item.find("it"); it != item.end() && it->is_array()) {
            // A group's transform sits among its items. It is lifted out here and shapesOf leaves
            // it out of the list, so indexes into items count only what can draw or shape.
            for (const auto& child : *it)
                if (child.is_object() && child.value("ty", std::string()) == "tr") shape.transform = Transform::of(child);
            shape.items = shapesOf(*it, depth + 1);
        }
    } else if (type == "rc") {
        shape.kind = ShapeKind::rect;
        shape.position = propertyOf(item, "p"), shape.size = propertyOf(item, "s"), shape.roundness = propertyOf(item, "r");
    } else if (type == "el") {
        shape.kind = ShapeKind::ellipse;
        shape.position = propertyOf(item, "p"), shape.size = propertyOf(item, "s");
    } else if (type == "sh") {
        shape.kind = ShapeKind::path;
        shape.path = propertyOf(item, "ks", pathNumbersOf);
    } else if (type == "fl" || type == "st") {
        shape.kind = type == "fl" ? ShapeKind::fill : ShapeKind::stroke;
        shape.color = propertyOf(item, "c"), shape.opacity = propertyOf(item, "o"), shape.width = propertyOf(item, "w");
        shape.evenOdd = item.value("r", 1) == 2;
        int cap = item.value("lc", 2), join = item.value("lj", 2);
        // A missing or unknown value means round, for the cap and for the join below.
        shape.cap = cap == 1 ? LineCap::butt : cap == 3 ? LineCap::square : LineCap::round;
        shape.join = join == 1 ? LineJoin::miter : join == 3 ? LineJoin::bevel : LineJoin::round;
    } else if (type == "gf") {
        shape.kind = ShapeKind::gradientFill;
        shape.linear = item.value("t", 1) == 1;
        shape.start = propertyOf(item, "s"), shape.end = propertyOf(item, "e"), shape.opacity = propertyOf(item, "o");
        shape.evenOdd = item.value("r", 1) == 2;
        if (auto g = item.find("g"); g != item.end() && g->is_object()) {
            shape.stops = g->value("p", 0);
            shape.gradient = propertyOf(*g, "k");
        }
    } else if (type == "tm") {
        shape.kind = ShapeKind::trim;
        shape.start = propertyOf(item, "s"), shape.end = propertyOf(item, "e"), shape.offset = propertyOf(item, "o");
        shape.together = item.value("m", 1) == 2;
    }
    return shape;
}

std::vector<Shape> shapesOf(const Json& list, int depth) {
    std::vector<Shape> shapes;
    if (!list.is_array()) return shapes;
    for (const auto& item : list)
        if (item.is_object() && item.value("ty", std::string()) != "tr") shapes.push_back(shapeOf(item, depth));
    return shapes;
}

enum class LayerKind { shapes, solid, other };

// In-point and out-point are on the composition's clock, while the transform and shapes are
// sampled on the layer's own, shifted by startTime and slowed by stretch.
struct SceneLayer {
    LayerKind kind = LayerKind::other;
    std::optional<int> index, parent;
    double inPoint = 0, outPoint = 0, startTime = 0, stretch = 1;
    bool hidden = false;
    Transform transform;
    std::vector<Shape> shapes;
    ui::RGBA solidColor;
    CGSize solidSize;
};

// Fewer than three numbers give a transparent colour. The largest channel picks the scale: {255,
// 128, 0} is divided by 255 into about {1, 0.5, 0}, while {1, 0.5, 0} is taken as it is. The given
// alpha multiplies the colour's own.
ui::RGBA colourOf(const std::vector<double>& v, double alpha) {
    if (v.size() < 3) return {0, 0, 0, 0};
    double k = std::max({v[0], v[1], v[2]}) > 1 ? 255 : 1;  // some files write 0…255
    return {std::clamp(v[0] / k, 0.0, 1.0), std::clamp(v[1] / k, 0.0, 1.0), std::clamp(v[2] / k, 0.0, 1.0),
            std::clamp((v.size() > 3 ? v[3] / k : 1) * alpha, 0.0, 1.0)};
}

// Takes exactly "#rrggbb": "#ff8000" gives red 1, green 128/255 and blue 0. Other lengths, or text
// with no leading hex digit, give a transparent colour instead of an error.
ui::RGBA hexColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return {0, 0, 0, 0};
    try {
        long value = std::stol(text.substr(1), nullptr, 16);
        return {((value >> 16) & 255) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0, 1};
    } catch (const std::exception&) {
        return {0, 0, 0, 0};
    }
}

}  // namespace

// Filled by parseScene and then held only through pointers to const, so threads can draw from it
// without a lock.
struct VectorSceneData {
    CGSize size;
    double endFrame = 0;  // the composition's out-point
    std::vector<SceneLayer> layers;  // top first
};

namespace {

// Kappa: the control distance that makes four cubic curves a circle.
constexpr double circleKappa = 0.5522847498;

// Four quarter curves from the top point through right, bottom and left. The starting point
// matters, since a trim measures its part of the length from there.
ui::BezierPath ellipsePath(CGPoint c, CGSize s) {
    double rx = s.width / 2, ry = s.height / 2, kx = rx * circleKappa, ky = ry * circleKappa;
    ui::BezierPath path;
    path.move({c.x, c.y - ry});
    path.addCurve({c.x + rx, c.y}, {c.x + kx, c.y - ry}, {c.x + rx, c.y - ky});
    path.addCurve({c.x, c.y + ry}, {c.x + rx, c.y + ky}, {c.x + kx, c.y + ry});
    path.addCurve({c.x - rx, c.y}, {c.x - kx, c.y + ry}, {c.x - rx, c.y + ky});
    path.addCurve({c.x, c.y - ry}, {c.x - rx, c.y - ky}, {c.x - kx, c.y - ry});
    path.close();
    return path;
}

ui::BezierPath rectPath(CGPoint c, CGSize s, double radius) {
    double x0 = c.x - s.width / 2, y0 = c.y - s.height / 2, x1 = c.x + s.width / 2, y1 = c.y + s.height / 2;
    // The radius is held to half the shorter side, so a 100 by 40 rectangle asked for 30 gets 20.
    // k is how far a corner's control points lie from the sharp corner: for r = 10 about 4.5.
    double r = std::clamp(radius, 0.0, std::min(s.width, s.height) / 2), k = r * (1 - circleKappa);
    ui::BezierPath path;
    path.move({x0 + r, y0});
    path.addLine({x1 - r, y0});
    if (r > 0) path.addCurve({x1, y0 + r}, {x1 - k, y0}, {x1, y0 + k});
    path.addLine({x1, y1 - r});
    if (r > 0) path.addCurve({x1 - r, y1}, {x1, y1 - k}, {x1 - k, y1});
    path.addLine({x0 + r, y1});
    if (r > 0) path.addCurve({x0, y1 - r}, {x0 + k, y1}, {x0, y1 - k});
    path.addLine({x0, y0 + r});
    if (r > 0) path.addCurve({x0 + r, y0}, {x0, y0 + k}, {x0 + k, y0});
    path.close();
    return path;
}

// Rebuilds a path from the flat list of pathNumbersOf. Tangents are stored relative to their
// vertex, so they are added to it to make control points.
ui::BezierPath vertexPath(const std::vector<double>& n) {
    ui::BezierPath path;
    if (n.size() < 7) return path;
    size_t count = (n.size() - 1) / 6;
    auto vertex = [&](size_t i) { return CGPoint{n[1 + 6 * i], n[2 + 6 * i]}; };
    auto in = [&](size_t i) { return CGPoint{n[1 + 6 * i] + n[3 + 6 * i], n[2 + 6 * i] + n[4 + 6 * i]}; };
    auto out = [&](size_t i) { return CGPoint{n[1 + 6 * i] + n[5 + 6 * i], n[2 + 6 * i] + n[6 + 6 * i]}; };
    path.move(vertex(0));
    bool closed = n[0] != 0;
    // A closed path needs one more curve, back to the first vertex, which the remainder gives:
    // three vertices run to 1, 2 and 0 when closed, to 1 and 2 when open.
    for (size_t i = 1; i < count + (closed ? 1 : 0); ++i) {
        size_t to = i % count;
        path.addCurve(vertex(to), out(i - 1), in(to));
    }
    if (closed) path.close();
    return path;
}

// Moving the control points is enough, since an affine map of a cubic curve is the curve of its
// mapped points.
ui::BezierPath transformed(const ui::BezierPath& path, const ui::AffineTransform& m) {
    ui::BezierPath out = path;
    for (auto& element : out.elements)
        for (auto& p : element.points) p = m.apply(p);
    return out;
}

struct Trim {
    double start = 0, end = 1;
    bool together = false;
};

std::optional<Trim> trimAt(const Shape& shape, double frame) {
    double s = shape.start.number(frame, 0) / 100, e = shape.end.number(frame, 100) / 100;
    double o = shape.offset.number(frame, 0) / 360;
    if (s > e) std::swap(s, e);
    if (e - s >= 1) return std::nullopt;
    return Trim{s + o, e + o, shape.together};
}

// The paths of `items` before `limit`, in the coordinates `items` are drawn in.
void collectPaths(const std::vector<Shape>& items, size_t limit, const ui::AffineTransform& m, double frame,
                  std::vector<ui::BezierPath>& out) {
    for (size_t i = 0; i < limit && i < items.size(); ++i) {
        const Shape& shape = items[i];
        switch (shape.kind) {
        case ShapeKind::rect: {
            CGPoint s = shape.size.point(frame, {0, 0});
            out.push_back(transformed(rectPath(shape.position.point(frame, {0, 0}), {s.x, s.y},
                                               shape.roundness.number(frame, 0)), m));
            break;
        }
        case ShapeKind::ellipse: {
            CGPoint s = shape.size.point(frame, {0, 0});
            out.push_back(transformed(ellipsePath(shape.position.point(frame, {0, 0}), {s.x, s.y}), m));
            break;
        }
        case ShapeKind::path:
            out.push_back(transformed(vertexPath(shape.path.at(frame)), m));
            break;
        case ShapeKind::group:
            if (shape.transform.alpha(frame) > 0)
                collectPaths(shape.items, shape.items.size(), shape.transform.matrix(frame).concatenating(m), frame, out);
            break;
        default:
            break;
        }
    }
}

// Strokes `path` over the part of its length between `from` and `to` (which may wrap past the end).
void strokeTrimmed(Canvas& canvas, const ui::BezierPath& path, const Paint& paint, StrokeStyle style, double from, double to) {
    // Whole turns are removed so that from lies in 0…1: -0.25 to 0.25 becomes 0.75 to 1.25, drawn
    // as 0.75 to 1 and 0 to 0.25. As trimAt passes only spans shorter than the whole, the second
    // piece ends before the first begins.
    double shift = std::floor(from);
    from -= shift, to -= shift;
    auto part = [&](double a, double b) {
        if (b - a <= 1e-6) return;
        style.trimStart = a, style.trimEnd = b;
        canvas.strokePath(path, paint, style);
    };
    // The tolerance keeps a rounding error just past 1 from being taken for a wrap.
    if (to <= 1 + 1e-6) return part(from, std::min(to, 1.0));
    // The two pieces meet at the path's start: their caps overlap there, so a translucent colour is
    // laid on opaque and faded once, not twice where they meet.
    auto* colour = std::get_if<ui::RGBA>(&paint);
    double alpha = colour ? colour->alpha : 1;
    Paint opaque = paint;
    if (colour) std::get<ui::RGBA>(opaque).alpha = 1;
    canvas.beginLayer();
    style.trimStart = from, style.trimEnd = 1;
    canvas.strokePath(path, opaque, style);
    style.trimStart = 0, style.trimEnd = to - 1;
    canvas.strokePath(path, opaque, style);
    canvas.endLayer(alpha);
}

void paintItem(Canvas& canvas, const std::vector<Shape>& items, size_t index, double frame, double alpha,
               std::optional<Trim> trim) {
    const Shape& shape = items[index];
    std::vector<ui::BezierPath> paths;
    // The item's own index is the limit, so the paint covers only what is listed before it,
    // including the paths inside earlier groups.
    collectPaths(items, index, ui::AffineTransform::identity(), frame, paths);
    if (paths.empty()) return;
    ui::BezierPath all;
    // Filled as one path, so that overlapping outlines can cut holes in each other under the fill
    // rule.
    for (const auto& p : paths) all.append(p);
    double opacity = alpha * std::clamp(shape.opacity.number(frame, 100) / 100, 0.0, 1.0);
    if (shape.kind == ShapeKind::fill) {
        canvas.fillPath(all, colourOf(shape.color.at(frame), opacity), shape.evenOdd);
    } else if (shape.kind == ShapeKind::gradientFill) {
        if (!shape.linear || shape.stops <= 0) return;
        auto g = shape.gradient.at(frame);
        size_t stops = static_cast<size_t>(shape.stops);
        // Each stop needs four numbers, offset and colour; a shorter list would be read past its
        // end below.
        if (g.size() < stops * 4) return;
        LinearGradient gradient;
        gradient.start = shape.start.point(frame, {0, 0});
        gradient.end = shape.end.point(frame, {0, 0});
        for (size_t i = 0; i < stops; ++i) {
            // Alphas follow the colours as pairs of offset and alpha. With two stops the colours
            // fill 0 to 7 and the alphas are at 9 and 11; without the extra numbers the stops are
            // opaque.
            double stopAlpha = g.size() >= stops * 6 ? g[stops * 4 + 2 * i + 1] : 1;  // alphas at the same offsets
            gradient.stops.push_back({std::clamp(g[4 * i], 0.0, 1.0),
                                      colourOf({g[4 * i + 1], g[4 * i + 2], g[4 * i + 3], stopAlpha}, opacity)});
        }
        canvas.fillPath(all, gradient, shape.evenOdd);
    } else if (shape.kind == ShapeKind::stroke) {
        double width = shape.width.number(frame, 1);
        if (width <= 0) return;
        StrokeStyle style{.width = width, .cap = shape.cap, .join = shape.join};
        Paint paint = colourOf(shape.color.at(frame), opacity);
        if (!trim) return canvas.strokePath(all, paint, style);
        // As one path the trim runs along the combined length, so early outlines can be complete
        // while later ones are missing; otherwise each outline is cut to the same fraction of its
        // own length.
        if (trim->together) return strokeTrimmed(canvas, all, paint, style, trim->start, trim->end);
        for (const auto& p : paths) strokeTrimmed(canvas, p, paint, style, trim->start, trim->end);
    }
}

// Earlier items are drawn over later ones; a paint covers the paths listed before it.
void drawItems(Canvas& canvas, const std::vector<Shape>& items, double frame, double alpha, std::optional<Trim> trim) {
    // Found before any painting, since a trim affects strokes listed on either side of it. The
    // last one that cuts something wins over earlier ones and over the trim inherited from the
    // enclosing group.
    for (const auto& shape : items)
        if (shape.kind == ShapeKind::trim)
            if (auto own = trimAt(shape, frame)) trim = own;
    for (size_t i = items.size(); i-- > 0;) {
        const Shape& shape = items[i];
        if (shape.kind == ShapeKind::group) {
            double groupAlpha = alpha * shape.transform.alpha(frame);
            // Leaves before save, so that save and restore stay paired.
            if (groupAlpha <= 0) continue;
            canvas.save();
            canvas.concat(shape.transform.matrix(frame));
            // Opacity is passed down and multiplied into each paint, and the trim goes down too,
            // so a trim outside a group cuts the strokes inside it.
            drawItems(canvas, shape.items, frame, groupAlpha, trim);
            canvas.restore();
        } else if (shape.kind == ShapeKind::fill || shape.kind == ShapeKind::stroke || shape.kind == ShapeKind::gradientFill) {
            paintItem(canvas, items, i, frame, alpha, trim);
        }
    }
}

// A layer starting at 10 with stretch 2 is at its own frame 15 when the composition is at 40. The
// parser replaces a stretch of zero or less by 1, so the division is sound.
double localFrame(const SceneLayer& layer, double frame) { return (frame - layer.startTime) / layer.stretch; }

// The layer's coordinates into the scene's, through its parents (a cycle stops the chain).
ui::AffineTransform layerMatrix(const VectorSceneData& scene, const SceneLayer& layer, double frame) {
    ui::AffineTransform m = layer.transform.matrix(localFrame(layer, frame));
    const SceneLayer* current = &layer;
    for (int depth = 0; current->parent && depth < 32; ++depth) {
        auto parent = std::find_if(scene.layers.begin(), scene.layers.end(),
                                   [&](const SceneLayer& l) { return l.index == current->parent; });
        if (parent == scene.layers.end()) break;
        m = m.concatenating(parent->transform.matrix(localFrame(*parent, frame)));
        current = &*parent;
    }
    return m;
}

std::shared_ptr<const VectorSceneData> parseScene(const std::string& json) {
    // With exceptions turned off, bad syntax yields a discarded value, tested on the next line.
    // Fields of an unexpected type can still throw later, which VectorScene::parse catches.
    Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return nullptr;
    auto data = std::make_shared<VectorSceneData>();
    data->size = {firstNumber(root.value("w", Json()), 0), firstNumber(root.value("h", Json()), 0)};
    data->endFrame = firstNumber(root.value("op", Json()), 0);
    auto layers = root.find("layers");
    if (layers == root.end() || !layers->is_array()) return data;
    for (const auto& entry : *layers) {
        if (!entry.is_object()) continue;
        SceneLayer layer;
        int type = static_cast<int>(firstNumber(entry.value("ty", Json()), -1));
        // Layers of other kinds are kept though they draw nothing, because drawn layers may name
        // them as parent and layerMatrix must find them.
        layer.kind = type == 4 ? LayerKind::shapes : type == 1 ? LayerKind::solid : LayerKind::other;
        if (entry.contains("ind") && entry["ind"].is_number()) layer.index = static_cast<int>(entry["ind"].get<double>());
        if (entry.contains("parent") && entry["parent"].is_number())
            layer.parent = static_cast<int>(entry["parent"].get<double>());
        layer.inPoint = firstNumber(entry.value("ip", Json()), 0);
        layer.outPoint = firstNumber(entry.value("op", Json()), 0);
        layer.startTime = firstNumber(entry.value("st", Json()), 0);
        double stretch = firstNumber(entry.value("sr", Json()), 1);
        layer.stretch = stretch > 0 ? stretch : 1;
        layer.hidden = entry.value("hd", false);
        layer.transform = Transform::of(entry.value("ks", Json::object()));
        if (layer.kind == LayerKind::shapes) layer.shapes = shapesOf(entry.value("shapes", Json::array()), 0);
        if (layer.kind == LayerKind::solid) {
            layer.solidColor = hexColour(entry.value("sc", std::string()));
            layer.solidSize = {firstNumber(entry.value("sw", Json()), 0), firstNumber(entry.value("sh", Json()), 0)};
        }
        data->layers.push_back(std::move(layer));
    }
    return data;
}

}  // namespace

VectorScene::VectorScene(std::shared_ptr<const VectorSceneData> data) : data_(std::move(data)) {}

std::shared_ptr<const VectorScene> VectorScene::parse(const std::string& json) {
    try {
        auto data = parseScene(json);
        return data ? std::make_shared<const VectorScene>(data) : nullptr;
    } catch (const std::exception& e) {
        // A value of the wrong type somewhere the reader did not expect one.
        foundation::debugPrint(std::string("the animation cannot be drawn: ") + e.what());
        return nullptr;
    }
}

namespace {

// The weak pointer lets the animation die while its scene is listed. The scene may be null: a
// failed parse is remembered too and not tried again at each draw.
struct KeptScene {
    std::weak_ptr<const ui::VectorAnimation> animation;
    std::shared_ptr<const VectorScene> scene;
};

std::mutex keptScenesMutex;

// Call it, and use the list it returns, only while holding keptScenesMutex.
std::vector<KeptScene>& keptScenes() {
    static std::vector<KeptScene> scenes;
    return scenes;
}

}  // namespace

std::shared_ptr<const VectorScene> VectorScene::of(const std::shared_ptr<const ui::VectorAnimation>& animation) {
    if (!animation) return nullptr;
    {
        std::lock_guard lock(keptScenesMutex);
        auto& scenes = keptScenes();
        // Entries of dead animations go at each lookup, which keeps the list from growing.
        // Comparing locked pointers rather than addresses means a new animation at a reused
        // address cannot get an old scene.
        std::erase_if(scenes, [](const KeptScene& kept) { return kept.animation.expired(); });
        for (const auto& kept : scenes)
            if (kept.animation.lock() == animation) return kept.scene;
    }
    // Parsed without the lock, so a long file does not hold up other threads. Two that miss
    // together each parse it, and later lookups return the entry added first.
    auto scene = parse(animation->json());
    std::lock_guard lock(keptScenesMutex);
    keptScenes().push_back({animation, scene});
    return scene;
}

CGSize VectorScene::size() const { return data_->size; }

void VectorScene::draw(Canvas& canvas, double frame) const {
    const VectorSceneData& scene = *data_;
    // The list has the top layer first, so it is walked backwards to paint the top one last.
    for (auto layer = scene.layers.rbegin(); layer != scene.layers.rend(); ++layer) {
        if (layer->hidden || layer->kind == LayerKind::other) continue;
        // A layer shows from its in-point up to its out-point; one that runs to the composition's end
        // holds there, as a finished single run rests on the end frame and shows its last picture.
        const bool heldAtEnd = frame >= scene.endFrame && layer->outPoint >= scene.endFrame;
        if (frame < layer->inPoint || (frame >= layer->outPoint && !heldAtEnd)) continue;
        double local = localFrame(*layer, frame);
        double alpha = layer->transform.alpha(local);
        if (alpha <= 0) continue;
        canvas.save();
        // This takes the composition's frame, while the opacity and the shapes take the local one;
        // swapping them would shift the layer's clock twice.
        canvas.concat(layerMatrix(scene, *layer, frame));
        if (layer->kind == LayerKind::solid) {
            ui::RGBA colour = layer->solidColor;
            colour.alpha *= alpha;
            canvas.fillRect(CGRect(0, 0, layer->solidSize.width, layer->solidSize.height), colour);
        } else {
            drawItems(canvas, layer->shapes, local, alpha, std::nullopt);
        }
        canvas.restore();
    }
}

void drawAnimationView(Canvas& canvas, const ui::AnimationView& view) {
    auto scene = VectorScene::of(view.animation());
    if (!scene) return;
    CGSize size = scene->size();
    CGRect bounds = view.bounds();
    // Also keeps the divisions below from dividing by zero for a scene without a size.
    if (size.width <= 0 || size.height <= 0 || bounds.width() <= 0 || bounds.height() <= 0) return;
    double sx = bounds.width() / size.width, sy = bounds.height() / size.height;
    switch (view.contentMode) {
    // For a 100 by 50 scene in 200 by 200 bounds the ratios are 2 and 4. Fit takes 2 and leaves
    // bands above and below; fill takes 4 and overhangs left and right. The default keeps the
    // scene's own size.
    case ui::ContentMode::scaleAspectFit: sx = sy = std::min(sx, sy); break;
    case ui::ContentMode::scaleAspectFill: sx = sy = std::max(sx, sy); break;
    case ui::ContentMode::scaleToFill:
    case ui::ContentMode::redraw: break;
    default: sx = sy = 1; break;
    }
    double w = size.width * sx, h = size.height * sy;
    // Centred first; the two switches below then move only the axis their mode names, so top stays
    // centred across and topLeft changes both.
    double x = bounds.midX() - w / 2, y = bounds.midY() - h / 2;
    switch (view.contentMode) {
    case ui::ContentMode::top: case ui::ContentMode::topLeft: case ui::ContentMode::topRight: y = bounds.minY(); break;
    case ui::ContentMode::bottom: case ui::ContentMode::bottomLeft: case ui::ContentMode::bottomRight: y = bounds.maxY() - h; break;
    default: break;
    }
    switch (view.contentMode) {
    case ui::ContentMode::left: case ui::ContentMode::topLeft: case ui::ContentMode::bottomLeft: x = bounds.minX(); break;
    case ui::ContentMode::right: case ui::ContentMode::topRight: case ui::ContentMode::bottomRight: x = bounds.maxX() - w; break;
    default: break;
    }
    canvas.save();
    // The offset is in the view's units, so it must come before the scaling or it would be scaled
    // as well.
    canvas.translate(x, y);
    canvas.scaleBy(sx, sy);
    scene->draw(canvas, view.currentFrame());
    canvas.restore();
}

}  // namespace render
