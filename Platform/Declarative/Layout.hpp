#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Declarative/State.hpp"
#include "Platform/Declarative/View.hpp"
#include "Platform/UI/Font.hpp"

namespace declarative {

// A size offered to a view; an unset dimension asks for the view's ideal size on that axis.
struct ProposedSize {
    std::optional<CGFloat> width, height;
    static ProposedSize unspecified() { return {}; }
    static ProposedSize of(CGSize size) { return {size.width, size.height}; }
    bool operator==(const ProposedSize&) const = default;
};

// A colour or gradient with every colour resolved to components.
struct ResolvedPaint {
    enum class Kind { color, linearGradient };
    Kind kind = Kind::color;
    ui::RGBA color;
    std::vector<std::pair<ui::RGBA, CGFloat>> stops;  // colour, location
    CGPoint startPoint, endPoint;                     // in the node's frame coordinates
};

// Resolved text: the font drawn (after any minimum-scale step) and the box it fills.
struct ResolvedText {
    std::string text;
    ui::Font font;
    ui::RGBA color;
    TextAlignment alignment = TextAlignment::leading;
    std::optional<int> lineLimit;
    CGFloat lineSpacing = 0;
    CGFloat kerning = 0;
    CGFloat glyphOriginY = 0;  // top of the glyph box within the frame (baseline offsets move it)
    CGFloat lastBaseline = 0;  // of the glyphs, from the top of the frame
    int lineCount = 0;
    bool truncated = false;
};

struct ResolvedImage {
    std::shared_ptr<ui::Image> image;  // null: nothing is drawn
    std::string name;
    bool resizable = false;
    ui::EdgeInsets capInsets;
    ResizingMode resizingMode = ResizingMode::stretch;
    std::optional<ui::RGBA> tint;  // template images take the foreground colour
};

struct ResolvedShape {
    ShapeGeometry geometry;
    Path path;  // in the laid-out tree's coordinates
    std::optional<ResolvedPaint> fill;
    std::optional<ResolvedPaint> stroke;
    StrokeStyle strokeStyle;
    CGFloat trimFrom = 0, trimTo = 1;
};

struct ResolvedShadow {
    ui::RGBA color;
    CGFloat radius = 0;
    CGFloat x = 0, y = 0;
};

// One node of a laid-out tree: what a renderer draws and a test reads. Frames are in the
// coordinates of the tree's root space (the host's bounds). Children are drawn back to front.
struct LaidOutNode {
    detail::Kind kind = detail::Kind::empty;
    std::string name;        // "VStack", "Text", "padding", a custom view's type...
    std::string parameters;  // as dumps show them
    std::string identifier;  // from `.id`
    CGRect frame;
    std::optional<CGFloat> firstBaseline, lastBaseline;  // from the top of the frame
    std::vector<LaidOutNode> children;

    std::optional<ResolvedText> text;
    std::optional<ResolvedImage> image;
    std::optional<ResolvedShape> shape;
    std::optional<ResolvedPaint> paint;  // a colour or gradient used as a view

    // Effects applied to the node's children (wrapper nodes).
    double opacity = 1;
    std::optional<ResolvedShadow> shadow;
    std::optional<Path> clip;                      // clip shape in tree coordinates
    std::shared_ptr<LaidOutNode> mask;             // the mask's own laid-out tree
    std::optional<std::pair<Angle, CGPoint>> rotation;  // angle about a point in tree coordinates
    bool hidden = false;                           // keeps its slot, draws nothing

    std::shared_ptr<const detail::Node> source;

    // Depth-first search (this node first).
    const LaidOutNode* find(const std::function<bool(const LaidOutNode&)>& predicate) const;
    std::vector<const LaidOutNode*> findAll(const std::function<bool(const LaidOutNode&)>& predicate) const;
    const LaidOutNode* findText(const std::string& text) const;
    const LaidOutNode* findIdentifier(const std::string& identifier) const;
    // Every text below, in order.
    std::vector<std::string> texts() const;
};

// Lines of "kind parameters frame=(x, y, w, h)", children indented by two spaces.
std::string dump(const LaidOutNode& node);

// The size a view takes for a proposal, its bodies evaluated in `environment`.
CGSize sizeThatFits(const View& view, ProposedSize proposal, const EnvironmentValues& environment = {});
// The view laid out in `bounds`: proposed the size of the safe area and centred in it; views that
// ignore the safe area grow past it on the edges they name where they meet it.
LaidOutNode layout(const View& view, CGRect bounds, const EnvironmentValues& environment = {},
                   EdgeInsets safeArea = {});

// Keeps a root view, evaluates and lays it out on demand, delivers preference changes and tells
// when state it read changed. Hosts (the hosting view, the widget host) each own one.
class ViewGraph {
public:
    explicit ViewGraph(View root = {});
    ~ViewGraph();

    void setRootView(View root);
    const View& rootView() const { return root_; }
    void setEnvironment(EnvironmentValues environment);
    const EnvironmentValues& environment() const { return environment_; }
    // Called (once per change until the next update) when state read by the last update changed.
    void setInvalidationHandler(std::function<void()> handler);
    bool needsUpdate() const;

    // In the graph's environment, or in `environment` when given (without keeping it).
    CGSize sizeThatFits(ProposedSize proposal, const EnvironmentValues* environment = nullptr);
    // Lays out, runs the preference actions whose values changed, and again while they change
    // state (at most 8 passes).
    const LaidOutNode& update(CGRect bounds, EdgeInsets safeArea = {});
    const LaidOutNode* laidOut() const { return laidOut_ ? &*laidOut_ : nullptr; }

    struct AnimatedChange {
        std::string path;  // of the node, as names from the root
        Animation animation;
        CGRect from, to;
    };
    // Frame changes made under an animation modifier, in order.
    const std::vector<AnimatedChange>& animatedChanges() const { return animatedChanges_; }

private:
    struct Tracker;
    bool runPreferences(const LaidOutNode& tree);
    void recordAnimations(const LaidOutNode& before, const LaidOutNode& after, bool animate);

    View root_;
    EnvironmentValues environment_;
    std::shared_ptr<Tracker> tracker_;
    std::optional<LaidOutNode> laidOut_;
    std::map<std::string, std::any> deliveredPreferences_;
    std::map<std::string, std::any> animationValues_;
    std::vector<AnimatedChange> animatedChanges_;
};

}  // namespace declarative
