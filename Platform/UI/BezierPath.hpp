#pragma once

#include <vector>

#include "Platform/UI/EdgeInsets.hpp"

namespace ui {

enum RectCorner : unsigned {
    topLeft = 1 << 0,
    topRight = 1 << 1,
    bottomLeft = 1 << 2,
    bottomRight = 1 << 3,
    allCorners = 0xF,
};

// A path as a list of elements; enough to know its bounds and to describe it in an outline.
struct BezierPath {
    enum class Op { move, line, quadCurve, curve, arc, close };
    struct Element {
        Op op;
        std::vector<CGPoint> points;  // arc: centre; quad: control, end; curve: c1, c2, end
        CGFloat radius = 0, startAngle = 0, endAngle = 0;
        bool clockwise = true;
        bool operator==(const Element&) const = default;
    };
    std::vector<Element> elements;
    CGFloat lineWidth = 1;

    static BezierPath rect(const CGRect& rect);
    static BezierPath ovalIn(const CGRect& rect);
    static BezierPath roundedRect(const CGRect& rect, CGFloat cornerRadius, unsigned corners = allCorners);
    static BezierPath arc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);

    void move(CGPoint point);
    void addLine(CGPoint point);
    void addQuadCurve(CGPoint end, CGPoint control);
    void addCurve(CGPoint end, CGPoint control1, CGPoint control2);
    void addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void close();
    void append(const BezierPath& other);
    bool isEmpty() const { return elements.empty(); }
    // Box of every point the path passes through (control points included; arcs by their circle).
    CGRect bounds() const;

    bool operator==(const BezierPath&) const = default;
};

}  // namespace ui
