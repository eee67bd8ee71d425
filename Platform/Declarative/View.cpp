/*
 * Builds the node trees that stand behind view values, without measuring or drawing anything.
 * Leaves and containers make a node and fill in the fields their kind uses; most modifiers make a
 * new node with the receiver as its child, so a chain of calls reads from the innermost view
 * outwards. A node can be changed only while it is being built: once a View holds it, it is const
 * and shared by all copies. Callbacks for bodies, geometry, environment changes, taps and
 * preferences are stored in the nodes for later, not run here.
 */
#include "Platform/Declarative/View.hpp"

#include <cxxabi.h>

#include <cstdlib>

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/StringFormat.hpp"
#include "Platform/UI/Image.hpp"

namespace declarative {

using detail::Kind;
using detail::Node;

namespace {

// Starts each node built from scratch here. Fields the caller leaves alone keep their defaults
// from Node, so a reader must go by `kind` to know which ones carry meaning.
std::shared_ptr<Node> makeNode(Kind kind, std::string name, std::vector<View> children = {}) {
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->name = std::move(name);
    node->children = std::move(children);
    return node;
}

// Copying `content` into the child list copies a pointer, not the tree below it, so wrapping costs
// one node whatever the depth. `configure` runs before this returns and is not kept, which is why
// callers may capture their parameters by reference and even move out of them.
View wrap(const View& content, Kind kind, std::string name, const std::function<void(Node&)>& configure = {}) {
    auto node = makeNode(kind, std::move(name), {content});
    if (configure) configure(*node);
    return View(std::shared_ptr<const Node>(std::move(node)));
}

// A spacing of none is passed on as none and not turned into 0: the two differ, since none asks
// for the default gaps and 0 for no gap.
View stack(Kind kind, const char* name, Alignment alignment, std::optional<CGFloat> spacing, std::vector<View> children) {
    auto node = makeNode(kind, name, std::move(children));
    node->alignment = alignment;
    node->spacing = spacing;
    return View(std::shared_ptr<const Node>(std::move(node)));
}

}  // namespace

std::string typeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // The text is copied into `name` before the buffer is freed. If demangling fails, the raw type
    // name is used, so the result is still usable in dumps.
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates its result with malloc, so it is released with free and not delete.
    // On failure the pointer is null, which free accepts.
    std::free(demangled);
    return name;
}

// MARK: Shapes

Shape Shape::trim(CGFloat from, CGFloat to) const {
    // Works on a copy, so the receiver keeps its own range. Both ends are fractions of the outline
    // and are clamped separately: trim(-0.2, 1.5) stores 0 and 1. A second trim replaces the first
    // and does not nest in it: trim(0, 0.5).trim(0, 0.5) still ends at 0.5, not 0.25.
    Shape copy = *this;
    copy.trimFrom_ = std::clamp(from, 0.0, 1.0);
    copy.trimTo_ = std::clamp(to, 0.0, 1.0);
    return copy;
}

// Leaves the node's `stroke` unset, which is what tells a filled shape from a stroked one.
View Shape::fill(ShapeStyle style) const {
    auto node = makeNode(Kind::shape, geometry_.describe());
    node->shape = *this;
    node->fill = std::move(style);
    return View(std::shared_ptr<const Node>(std::move(node)));
}

View Shape::stroke(ShapeStyle style, StrokeStyle strokeStyle) const {
    auto node = makeNode(Kind::shape, geometry_.describe());
    node->shape = *this;
    // The paint of a stroke is kept in `fill` too; the presence of `stroke` says that it paints
    // the line and not the inside.
    node->fill = std::move(style);
    node->stroke = std::move(strokeStyle);
    return View(std::shared_ptr<const Node>(std::move(node)));
}

// Cap, join, miter limit and dash keep the StrokeStyle defaults; just the width changes.
View Shape::stroke(ShapeStyle style, CGFloat lineWidth) const {
    StrokeStyle strokeStyle;
    strokeStyle.lineWidth = lineWidth;
    return stroke(std::move(style), strokeStyle);
}

// Needs no kind set, because a default ShapeGeometry is a rectangle. Changing that default would
// change this shape.
Shape Rectangle() { return Shape(ShapeGeometry{}); }

Shape RoundedRectangle(CGFloat cornerRadius, RoundedCornerStyle style) {
    ShapeGeometry geometry;
    geometry.kind = ShapeGeometry::Kind::roundedRectangle;
    geometry.cornerRadius = cornerRadius;
    geometry.cornerStyle = style;
    return Shape(std::move(geometry));
}

Shape Circle() {
    ShapeGeometry geometry;
    geometry.kind = ShapeGeometry::Kind::circle;
    return Shape(std::move(geometry));
}

Shape Ellipse() {
    ShapeGeometry geometry;
    geometry.kind = ShapeGeometry::Kind::ellipse;
    return Shape(std::move(geometry));
}

Shape Capsule() {
    ShapeGeometry geometry;
    geometry.kind = ShapeGeometry::Kind::capsule;
    return Shape(std::move(geometry));
}

Shape PathShape(Path path) {
    ShapeGeometry geometry;
    geometry.kind = ShapeGeometry::Kind::path;
    geometry.fixedPath = std::move(path);
    return Shape(std::move(geometry));
}

Shape CustomShape(std::string name, std::function<Path(CGRect)> path) {
    ShapeGeometry geometry;
    geometry.kind = ShapeGeometry::Kind::custom;
    geometry.customName = std::move(name);
    // Held through a shared pointer, so copies of the geometry, and of shapes and nodes that
    // contain it, share one function object with its captured state.
    geometry.custom = std::make_shared<const std::function<Path(CGRect)>>(std::move(path));
    return Shape(std::move(geometry));
}

// MARK: View values

View::View() : node_(makeNode(Kind::empty, "EmptyView")) {}

// Filling with the default style gives the foreground kind, so a bare shape takes its colour from
// the environment.
View::View(Shape shape) : View(shape.fill()) {}

View::View(Color color) {
    auto node = makeNode(Kind::color, "Color");
    node->color = std::move(color);
    node_ = std::move(node);
}

View::View(LinearGradient gradient) {
    auto node = makeNode(Kind::gradient, "LinearGradient");
    node->gradient = std::move(gradient);
    node_ = std::move(node);
}

View View::composite(std::string name, std::function<View(const EnvironmentValues&)> body) {
    auto node = makeNode(Kind::composite, std::move(name));
    // The body waits for an environment, so the subtree of a custom view does not exist yet when
    // the view is built. The template constructor captures a copy of the custom view in it, so the
    // original may go away.
    node->body = std::move(body);
    return View(std::shared_ptr<const Node>(std::move(node)));
}

View View::padding(Edge::Set edges, CGFloat length) const {
    // Edges outside the set keep an inset of 0. Edge::horizontal is 2 | 8 = 10, so with a length
    // of 16 it gives leading and trailing 16, top and bottom 0.
    EdgeInsets insets;
    if (edges & Edge::top) insets.top = length;
    if (edges & Edge::leading) insets.leading = length;
    if (edges & Edge::bottom) insets.bottom = length;
    if (edges & Edge::trailing) insets.trailing = length;
    return padding(insets);
}

View View::padding(EdgeInsets insets) const {
    return wrap(*this, Kind::padding, "padding", [&](Node& n) { n.insets = insets; });
}

// A dimension of none is stored as none, so a frame can fix one axis and leave the other unset.
View View::frame(std::optional<CGFloat> width, std::optional<CGFloat> height, Alignment alignment) const {
    return wrap(*this, Kind::frame, "frame", [&](Node& n) {
        n.width = width;
        n.height = height;
        n.alignment = alignment;
    });
}

View View::frame(FrameLimits limits) const {
    return wrap(*this, Kind::flexibleFrame, "frame", [&](Node& n) {
        n.limits = limits;
        // The alignment is repeated in the node's own field, where the fixed frame keeps it as
        // well. The two frames share the name "frame" in dumps and differ by kind.
        n.alignment = limits.alignment;
    });
}

View View::fixedSize(bool horizontal, bool vertical) const {
    return wrap(*this, Kind::fixedSize, "fixedSize", [&](Node& n) {
        n.horizontal = horizontal;
        n.vertical = vertical;
    });
}

// The ratio is width over height, so a size of 16 by 9 arrives as about 1.78. None comes from
// scaledToFit and scaledToFill, which name no ratio of their own.
View View::aspectRatio(std::optional<CGFloat> ratio, ContentMode mode) const {
    return wrap(*this, Kind::aspectRatio, "aspectRatio", [&](Node& n) {
        n.ratio = ratio;
        n.contentMode = mode;
    });
}

View View::ignoresSafeArea(Edge::Set edges) const {
    return wrap(*this, Kind::ignoresSafeArea, "ignoresSafeArea", [&](Node& n) { n.edges = edges; });
}

View View::ignoresSafeArea(SafeAreaRegions regions, Edge::Set edges) const {
    // Tests one bit: `all` (3) & 1 is set, `keyboard` (2) & 1 is not. A request for the keyboard
    // region alone therefore still adds a node, but with no edges in it.
    const bool container = static_cast<unsigned>(regions) & static_cast<unsigned>(SafeAreaRegions::container);
    return ignoresSafeArea(container ? edges : Edge::Set{});
}

View View::offset(CGFloat x, CGFloat y) const {
    return wrap(*this, Kind::offset, "offset", [&](Node& n) { n.offset = {x, y}; });
}

View View::hidden() const { return wrap(*this, Kind::hidden, "hidden"); }

View View::background(View content, Alignment alignment) const {
    // Child 0 is the view itself and child 1 the added layer. Overlay and mask use the same order,
    // so code that walks the tree can tell content from layer by index.
    auto node = makeNode(Kind::background, "background", {*this, std::move(content)});
    node->alignment = alignment;
    return View(std::shared_ptr<const Node>(std::move(node)));
}

View View::overlay(View content, Alignment alignment) const {
    auto node = makeNode(Kind::overlay, "overlay", {*this, std::move(content)});
    node->alignment = alignment;
    return View(std::shared_ptr<const Node>(std::move(node)));
}

View View::clipShape(Shape shape) const {
    return wrap(*this, Kind::clipShape, "clipShape", [&](Node& n) { n.shape = shape; });
}

View View::mask(View mask, Alignment alignment) const {
    auto node = makeNode(Kind::mask, "mask", {*this, std::move(mask)});
    node->alignment = alignment;
    return View(std::shared_ptr<const Node>(std::move(node)));
}

View View::opacity(double opacity) const {
    return wrap(*this, Kind::opacity, "opacity", [&](Node& n) { n.opacity = opacity; });
}

View View::shadow(Color color, CGFloat radius, CGFloat x, CGFloat y) const {
    return wrap(*this, Kind::shadow, "shadow", [&](Node& n) { n.shadow = {std::move(color), radius, x, y}; });
}

View View::rotationEffect(Angle angle, UnitPoint anchor) const {
    return wrap(*this, Kind::rotation, "rotationEffect", [&](Node& n) {
        n.angle = angle;
        n.anchor = anchor;
    });
}

// A null value with an empty comparison marks an animation that is not tied to a value. Code that
// compares values must check for this first.
View View::animation(Animation animation) const { return animationWith(animation, nullptr, {}); }

// The value and its comparison belong together: the comparison casts both sides to the type the
// template overload was given, and throws if an any holds another type.
View View::animationWith(Animation animation, std::shared_ptr<std::any> value,
                         std::function<bool(const std::any&, const std::any&)> equal) const {
    return wrap(*this, Kind::animation, "animation", [&](Node& n) {
        n.animation = animation;
        n.animationValue = std::move(value);
        n.animationEqual = std::move(equal);
    });
}

View View::onTapGesture(int count, std::function<void()> action) const {
    return wrap(*this, Kind::tap, "onTapGesture", [&](Node& n) {
        n.tapCount = count;
        // Shared, because `id` and `accessibilityAddTraits` copy whole nodes; the copies then
        // point to the same action and its state.
        n.tapAction = std::make_shared<const std::function<void()>>(std::move(action));
    });
}

// The text setters below and `colorScheme` all come through here. The description is text for
// dumps, while `change` does the work later, so it has to own what it uses: the setters capture by
// value.
View View::transformEnvironment(std::string description, std::function<void(EnvironmentValues&)> change) const {
    return wrap(*this, Kind::environment, "environment", [&](Node& n) {
        n.environmentDescription = std::move(description);
        n.environmentChange = std::move(change);
    });
}

View View::font(Font font) const {
    auto description = "font=" + font.describe();
    return transformEnvironment(description, [font](EnvironmentValues& e) { e.font = font; });
}

View View::foregroundColor(Color color) const {
    // The description carries no colour, since Color::describe needs a scheme and none is known
    // while the tree is built.
    return transformEnvironment("foregroundColor", [color](EnvironmentValues& e) { e.foregroundColor = color; });
}

View View::lineLimit(std::optional<int> lines) const {
    // None is written to the environment like any number, so it replaces a limit already there and
    // does not leave it standing.
    return transformEnvironment("lineLimit=" + (lines ? std::to_string(*lines) : std::string("none")),
                                [lines](EnvironmentValues& e) { e.lineLimit = lines; });
}

View View::minimumScaleFactor(double factor) const {
    return transformEnvironment("minimumScaleFactor=" + formatNumber(factor),
                                [factor](EnvironmentValues& e) { e.minimumScaleFactor = factor; });
}

View View::multilineTextAlignment(TextAlignment alignment) const {
    // Indexed by the enumerator's value, so the order must match TextAlignment: center is 1 and
    // gives "center". A new enumerator needs an entry here, or the index runs past the end.
    static const char* names[] = {"leading", "center", "trailing"};
    return transformEnvironment(std::string("multilineTextAlignment=") + names[static_cast<int>(alignment)],
                                [alignment](EnvironmentValues& e) { e.multilineTextAlignment = alignment; });
}

View View::lineSpacing(CGFloat spacing) const {
    return transformEnvironment("lineSpacing=" + formatNumber(spacing), [spacing](EnvironmentValues& e) { e.lineSpacing = spacing; });
}

View View::baselineOffset(CGFloat offset) const {
    return transformEnvironment("baselineOffset=" + formatNumber(offset),
                                [offset](EnvironmentValues& e) { e.baselineOffset = offset; });
}

View View::kerning(CGFloat kerning) const {
    return transformEnvironment("kerning=" + formatNumber(kerning), [kerning](EnvironmentValues& e) { e.kerning = kerning; });
}

View View::colorScheme(ColorScheme scheme) const {
    return transformEnvironment(scheme == ColorScheme::dark ? "colorScheme=dark" : "colorScheme=light",
                                [scheme](EnvironmentValues& e) { e.colorScheme = scheme; });
}

View View::resizable(ui::EdgeInsets capInsets, ResizingMode mode) const {
    // Image options have to come straight after the image or another image option.
    // Image(n).resizable().renderingMode(m) keeps both, while Image(n).padding().resizable()
    // returns the padded view unchanged. An `id` in between does no harm, because it keeps the
    // node's kind.
    if (node_->kind != Kind::image && node_->kind != Kind::imageOption) return *this;
    return wrap(*this, Kind::imageOption, "resizable", [&](Node& n) {
        n.resizable = true;
        n.capInsets = capInsets;
        n.resizingMode = mode;
    });
}

View View::renderingMode(ImageRendering mode) const {
    if (node_->kind != Kind::image && node_->kind != Kind::imageOption) return *this;
    // Sets just this option; `resizable` stays unset in this node, so a reader has to follow the
    // chain of option nodes down to the image to gather them all.
    return wrap(*this, Kind::imageOption, "renderingMode", [&](Node& n) { n.rendering = mode; });
}

View View::accessibilityAddTraits(AccessibilityTraits traits) const {
    // Kept in place, as a name is: the element keeps its kind.
    auto copy = std::make_shared<Node>(*node_);
    // Traits accumulate over repeated calls, and adding `none` changes nothing. The copied node
    // shares its children with the original, which stays as it was.
    copy->accessibilityTraits |= static_cast<unsigned>(traits);
    return View(std::shared_ptr<const Node>(std::move(copy)));
}

View View::id(std::string identifier) const {
    // Named in place, so a stack still sees a spacer as one.
    auto copy = std::make_shared<Node>(*node_);
    // A later name replaces an earlier one, unlike traits, which add up.
    copy->identifier = std::move(identifier);
    return View(std::shared_ptr<const Node>(std::move(copy)));
}

// The key's value type is erased here so that one node type can hold any preference. `value` and
// `defaultValue` must both hold exactly K::Value, because `reduce` casts to it. `action` and
// `equal` stay empty on the writing side.
View View::preferenceErased(std::type_index key, std::string keyName, std::any value,
                            std::function<void(std::any&, std::function<std::any()>)> reduce, std::any defaultValue) const {
    return wrap(*this, Kind::preference, "preference", [&](Node& n) {
        auto data = std::make_shared<detail::PreferenceData>();
        data->key = key;
        data->keyName = std::move(keyName);
        data->value = std::move(value);
        data->reduce = std::move(reduce);
        data->defaultValue = std::move(defaultValue);
        n.preference = std::move(data);
    });
}

View View::onPreferenceErased(std::type_index key, std::string keyName, std::function<void(const std::any&)> action,
                              std::function<void(std::any&, std::function<std::any()>)> reduce, std::any defaultValue,
                              std::function<bool(const std::any&, const std::any&)> equal) const {
    // The reading side uses the same record but leaves `value` empty. `key` is what can match it
    // to writers, and `equal` lets a new result be compared with an earlier one.
    return wrap(*this, Kind::onPreference, "onPreferenceChange", [&](Node& n) {
        auto data = std::make_shared<detail::PreferenceData>();
        data->key = key;
        data->keyName = std::move(keyName);
        data->action = std::move(action);
        data->reduce = std::move(reduce);
        data->defaultValue = std::move(defaultValue);
        data->equal = std::move(equal);
        n.preference = std::move(data);
    });
}

// MARK: Containers and leaves

View EmptyView() { return View(); }

// Adds a real layer to the tree, so the kind of the view inside is hidden from a parent that looks
// only at its direct children.
View TypeErased(View view) { return wrap(view, Kind::typeErased, "AnyView"); }

View VStack(std::vector<View> children) { return VStack(HorizontalAlignment::center, std::nullopt, std::move(children)); }
View VStack(HorizontalAlignment alignment, std::optional<CGFloat> spacing, std::vector<View> children) {
    // A vertical stack aligns its children horizontally; the vertical half of the pair is just
    // filled with center. HStack does the reverse.
    return stack(Kind::vstack, "VStack", {alignment, VerticalAlignment::center}, spacing, std::move(children));
}
View HStack(std::vector<View> children) { return HStack(VerticalAlignment::center, std::nullopt, std::move(children)); }
View HStack(VerticalAlignment alignment, std::optional<CGFloat> spacing, std::vector<View> children) {
    return stack(Kind::hstack, "HStack", {HorizontalAlignment::center, alignment}, spacing, std::move(children));
}
View LazyHStack(VerticalAlignment alignment, std::optional<CGFloat> spacing, std::vector<View> children) {
    // Has the same kind as HStack and differs by name alone. The children arrive already built, so
    // nothing is put off at this point.
    return stack(Kind::hstack, "LazyHStack", {HorizontalAlignment::center, alignment}, spacing, std::move(children));
}
View ZStack(std::vector<View> children) { return ZStack(Alignment::center(), std::move(children)); }
View ZStack(Alignment alignment, std::vector<View> children) {
    return stack(Kind::zstack, "ZStack", alignment, std::nullopt, std::move(children));
}

View Spacer(std::optional<CGFloat> minLength) {
    auto node = makeNode(Kind::spacer, "Spacer");
    node->spacerMinLength = minLength;
    return View(std::shared_ptr<const Node>(std::move(node)));
}

View GeometryReader(std::function<View(const GeometryProxy&)> content) {
    auto node = makeNode(Kind::geometryReader, "GeometryReader");
    // Called once a size is known, possibly long after this returns, so anything the function
    // captures by reference must outlive the view.
    node->geometryContent = std::move(content);
    return View(std::shared_ptr<const Node>(std::move(node)));
}

View ForEachViews(std::vector<std::pair<std::string, View>> identified) {
    auto node = makeNode(Kind::forEach, "ForEach");
    for (auto& [id, view] : identified) {
        // `ids` and `children` run in parallel: entry i of one belongs to entry i of the other, so
        // they must grow together. Duplicate ids are kept as they come.
        node->ids.push_back(id);
        node->children.push_back(std::move(view));
    }
    return View(std::shared_ptr<const Node>(std::move(node)));
}

View ForEach(int from, int to, const std::function<View(int)>& content) {
    std::vector<std::pair<std::string, View>> views;
    // Runs `content` at once for each index, in order. ForEach(2, 5, …) gives the ids "2", "3" and
    // "4"; when `from` is not below `to` the result has no children.
    for (int i = from; i < to; ++i) views.emplace_back(std::to_string(i), content(i));
    return ForEachViews(std::move(views));
}

View Text(std::string verbatim) {
    auto node = makeNode(Kind::text, "Text");
    node->text = std::move(verbatim);
    return View(std::shared_ptr<const Node>(std::move(node)));
}

View LocalizedText(const std::string& key, const std::vector<long long>& arguments, const std::string& table) {
    // Looked up while the tree is built, so the node holds finished text and the view must be
    // built again to show another translation.
    std::string format = foundation::Bundle::main()->localizedString(key, "", table);
    std::vector<foundation::FormatArg> args;
    for (long long argument : arguments) args.emplace_back(static_cast<int64_t>(argument));
    // Without arguments the string skips the formatter, so a literal percent sign, as in "100%",
    // comes through unchanged.
    return Text(arguments.empty() ? format : foundation::format(format, args));
}

View Image(const std::string& name) {
    auto node = makeNode(Kind::image, "Image");
    node->imageName = name;
    node->image = ui::Image::named(name);
    // Records the failed lookup in the node, with the requested name beside it, so a missing image
    // can be reported and not just left blank.
    node->imageMissing = !node->image;
    return View(std::shared_ptr<const Node>(std::move(node)));
}

View Image(std::shared_ptr<ui::Image> image, std::string description) {
    auto node = makeNode(Kind::image, "Image");
    node->imageName = std::move(description);
    // Must come before the move on the next statement: a moved-from shared pointer is null, and
    // every image would then count as missing.
    node->imageMissing = !image;
    node->image = std::move(image);
    return View(std::shared_ptr<const Node>(std::move(node)));
}

View SystemImage(const std::string& name) {
    auto node = makeNode(Kind::image, "Image");
    // The prefix keeps a system image apart from a catalogue image of the same name in the node's
    // label; the lookup itself uses the bare name.
    node->imageName = "system:" + name;
    node->image = ui::Image::systemNamed(name);
    node->imageMissing = !node->image;
    return View(std::shared_ptr<const Node>(std::move(node)));
}

}  // namespace declarative
