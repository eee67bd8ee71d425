#pragma once

#include <any>
#include <concepts>
#include <ranges>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "Platform/Declarative/Environment.hpp"
#include "Platform/Declarative/Style.hpp"
#include "Platform/UI/EdgeInsets.hpp"

namespace ui {
class Image;
}

namespace declarative {

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom, firstTextBaseline, lastTextBaseline };

struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;
    static constexpr Alignment center() { return {}; }
    static constexpr Alignment leading() { return {HorizontalAlignment::leading, VerticalAlignment::center}; }
    static constexpr Alignment trailing() { return {HorizontalAlignment::trailing, VerticalAlignment::center}; }
    static constexpr Alignment top() { return {HorizontalAlignment::center, VerticalAlignment::top}; }
    static constexpr Alignment bottom() { return {HorizontalAlignment::center, VerticalAlignment::bottom}; }
    static constexpr Alignment topLeading() { return {HorizontalAlignment::leading, VerticalAlignment::top}; }
    static constexpr Alignment topTrailing() { return {HorizontalAlignment::trailing, VerticalAlignment::top}; }
    static constexpr Alignment bottomLeading() { return {HorizontalAlignment::leading, VerticalAlignment::bottom}; }
    static constexpr Alignment bottomTrailing() { return {HorizontalAlignment::trailing, VerticalAlignment::bottom}; }
    bool operator==(const Alignment&) const = default;
};

// Edge sets for padding and safe areas.
namespace Edge {
enum Set : unsigned {
    top = 1,
    leading = 2,
    bottom = 4,
    trailing = 8,
    horizontal = leading | trailing,
    vertical = top | bottom,
    all = top | leading | bottom | trailing,
};
constexpr Set operator|(Set a, Set b) { return static_cast<Set>(static_cast<unsigned>(a) | static_cast<unsigned>(b)); }
}

// Which safe areas a view may extend into: the container's (bars, rounded corners) or the
// keyboard's (none is ever shown in a declarative layout here).
enum class SafeAreaRegions : unsigned { container = 1, keyboard = 2, all = 3 };

enum class ContentMode { fit, fill };

struct EdgeInsets {
    CGFloat top = 0, leading = 0, bottom = 0, trailing = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// The limits of a flexible frame; unset ones leave the child's size.
struct FrameLimits {
    std::optional<CGFloat> minWidth, idealWidth, maxWidth;
    std::optional<CGFloat> minHeight, idealHeight, maxHeight;
    Alignment alignment = Alignment::center();
};

struct Shadow {
    Color color = Color::black().opacity(0.33);
    CGFloat radius = 0;
    CGFloat x = 0, y = 0;
    bool operator==(const Shadow&) const = default;
};

enum class ImageRendering { original, template_ };
// What assistive technology (and the screen's outline) reads of an element besides its text.
enum class AccessibilityTraits : unsigned { none = 0, isSelected = 1 };
enum class ResizingMode { stretch, tile };

class View;

// Size and place of a geometry reader, handed to its content.
struct GeometryProxy {
    CGSize size;
    CGRect globalFrame;  // in the host's coordinates
    EdgeInsets safeAreaInsets;
};

namespace detail {
struct Node;
}

// A shape value: an outline that a fill, a stroke or a clip turns into something drawn. Used as a
// view it is filled with the foreground colour.
class Shape {
public:
    explicit Shape(ShapeGeometry geometry) : geometry_(std::move(geometry)) {}
    Shape trim(CGFloat from, CGFloat to) const;
    View fill(ShapeStyle style = {}) const;
    View stroke(ShapeStyle style, StrokeStyle strokeStyle) const;
    View stroke(ShapeStyle style = {}, CGFloat lineWidth = 1) const;

    const ShapeGeometry& geometry() const { return geometry_; }
    CGFloat trimFrom() const { return trimFrom_; }
    CGFloat trimTo() const { return trimTo_; }

private:
    ShapeGeometry geometry_;
    CGFloat trimFrom_ = 0, trimTo_ = 1;
};

Shape Rectangle();
Shape RoundedRectangle(CGFloat cornerRadius, RoundedCornerStyle style = RoundedCornerStyle::circular);
Shape Circle();
Shape Ellipse();
Shape Capsule();
Shape PathShape(Path path);
// A shape whose outline a function draws for each rectangle; `name` shows in dumps.
Shape CustomShape(std::string name, std::function<Path(CGRect)> path);

template <class T>
concept BodyView = requires(const T& view) {
    { view.body() } -> std::convertible_to<View>;
};
template <class T>
concept EnvironmentBodyView = requires(const T& view, const EnvironmentValues& environment) {
    { view.body(environment) } -> std::convertible_to<View>;
};

// Readable C++ name of a type, for dumps.
std::string typeName(const std::type_info& type);

// A preference: a value that views report to their ancestors, combined in order by `reduce`.
template <class K>
concept PreferenceKey = requires(typename K::Value& value, std::function<typename K::Value()> next) {
    { K::defaultValue() } -> std::convertible_to<typename K::Value>;
    K::reduce(value, next);
};

// An immutable view value. Copies share their tree; building one does no layout. A default view
// is the empty view.
class View {
public:
    View();
    View(Shape shape);
    View(Color color);
    View(LinearGradient gradient);
    template <class T>
        requires(BodyView<T> || EnvironmentBodyView<T>) && (!std::same_as<std::decay_t<T>, View>)
    View(const T& view);

    // Layout.
    View padding(CGFloat length = 16) const { return padding(Edge::all, length); }
    View padding(Edge::Set edges, CGFloat length = 16) const;
    View padding(EdgeInsets insets) const;
    View frame(std::optional<CGFloat> width, std::optional<CGFloat> height,
               Alignment alignment = Alignment::center()) const;
    View frame(FrameLimits limits) const;
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    View aspectRatio(std::optional<CGFloat> ratio, ContentMode mode) const;
    View aspectRatio(CGSize ratio, ContentMode mode) const { return aspectRatio(ratio.width / ratio.height, mode); }
    View scaledToFit() const { return aspectRatio(std::nullopt, ContentMode::fit); }
    View scaledToFill() const { return aspectRatio(std::nullopt, ContentMode::fill); }
    // Lets this view reach past the safe area on `edges` where its frame meets it, wherever it
    // stands in the tree (inside stacks and custom views too).
    View ignoresSafeArea(Edge::Set edges = Edge::all) const;
    View ignoresSafeArea(SafeAreaRegions regions, Edge::Set edges = Edge::all) const;
    View offset(CGFloat x, CGFloat y = 0) const;
    View hidden() const;

    // Layers around the view, sized to it.
    View background(View content, Alignment alignment = Alignment::center()) const;
    View overlay(View content, Alignment alignment = Alignment::center()) const;

    // Drawing.
    View clipShape(Shape shape) const;
    View clipped() const { return clipShape(Rectangle()); }
    View cornerRadius(CGFloat radius) const { return clipShape(RoundedRectangle(radius)); }
    View mask(View mask, Alignment alignment = Alignment::center()) const;
    View opacity(double opacity) const;
    View shadow(Color color, CGFloat radius, CGFloat x = 0, CGFloat y = 0) const;
    View rotationEffect(Angle angle, UnitPoint anchor = UnitPoint::center()) const;
    // Changes below animate with `animation` (recorded by the host) when `value` differs from the
    // last evaluation's; without a value every change does.
    View animation(Animation animation) const;
    template <class V>
    View animation(Animation animation, const V& value) const {
        return animationWith(animation, std::make_shared<std::any>(value),
                             [](const std::any& a, const std::any& b) { return std::any_cast<V>(a) == std::any_cast<V>(b); });
    }

    // Events.
    View onTapGesture(std::function<void()> action) const { return onTapGesture(1, std::move(action)); }
    View onTapGesture(int count, std::function<void()> action) const;

    // Text settings for everything below.
    View font(Font font) const;
    View foregroundColor(Color color) const;
    View lineLimit(std::optional<int> lines) const;
    View minimumScaleFactor(double factor) const;
    View multilineTextAlignment(TextAlignment alignment) const;
    View lineSpacing(CGFloat spacing) const;
    View baselineOffset(CGFloat offset) const;
    View kerning(CGFloat kerning) const;
    // Any other change of the environment for everything below.
    View transformEnvironment(std::string description, std::function<void(EnvironmentValues&)> change) const;
    View colorScheme(ColorScheme scheme) const;

    // Image settings (a no-op on anything but an image).
    View resizable(ui::EdgeInsets capInsets = {}, ResizingMode mode = ResizingMode::stretch) const;
    View renderingMode(ImageRendering mode) const;

    // Preferences.
    template <PreferenceKey K>
    View preference(typename K::Value value) const;
    template <PreferenceKey K>
    View onPreferenceChange(std::function<void(const typename K::Value&)> action) const;

    // A name for dumps and finding the node in a laid-out tree.
    View id(std::string identifier) const;
    // Traits of the element this view is (a tap action's, a text's), added to those it has.
    View accessibilityAddTraits(AccessibilityTraits traits) const;

    const std::shared_ptr<const detail::Node>& node() const { return node_; }
    explicit View(std::shared_ptr<const detail::Node> node) : node_(std::move(node)) {}

private:
    View animationWith(Animation animation, std::shared_ptr<std::any> value,
                       std::function<bool(const std::any&, const std::any&)> equal) const;
    View preferenceErased(std::type_index key, std::string keyName, std::any value,
                          std::function<void(std::any&, std::function<std::any()>)> reduce, std::any defaultValue) const;
    View onPreferenceErased(std::type_index key, std::string keyName, std::function<void(const std::any&)> action,
                            std::function<void(std::any&, std::function<std::any()>)> reduce, std::any defaultValue,
                            std::function<bool(const std::any&, const std::any&)> equal) const;
    static View composite(std::string name, std::function<View(const EnvironmentValues&)> body);

    std::shared_ptr<const detail::Node> node_;
};

using AnyView = View;
View EmptyView();
View TypeErased(View view);  // AnyView(view): shows "AnyView" in dumps, lays out as its content

// Containers. A spacing of none is the default: 8 between views, none next to a spacer.
View VStack(std::vector<View> children);
View VStack(HorizontalAlignment alignment, std::optional<CGFloat> spacing, std::vector<View> children);
View HStack(std::vector<View> children);
View HStack(VerticalAlignment alignment, std::optional<CGFloat> spacing, std::vector<View> children);
View LazyHStack(VerticalAlignment alignment, std::optional<CGFloat> spacing, std::vector<View> children);
View ZStack(std::vector<View> children);
View ZStack(Alignment alignment, std::vector<View> children);
View Spacer(std::optional<CGFloat> minLength = std::nullopt);
View GeometryReader(std::function<View(const GeometryProxy&)> content);

// One view per element, identified by `id`; its children join the enclosing container.
View ForEachViews(std::vector<std::pair<std::string, View>> identified);
template <std::ranges::range Range, class Id, class Content>
View ForEach(const Range& range, Id id, Content content) {
    std::vector<std::pair<std::string, View>> views;
    for (const auto& element : range) views.emplace_back(id(element), View(content(element)));
    return ForEachViews(std::move(views));
}
// Over the integers from `from` up to (not including) `to`.
View ForEach(int from, int to, const std::function<View(int)>& content);

// Text drawn as given.
View Text(std::string verbatim);
// Text from a table of the main bundle by key ("Localizable" when none), "%lld"-style arguments
// formatted in; a key the table lacks shows itself.
View LocalizedText(const std::string& key, const std::vector<long long>& arguments = {}, const std::string& table = "");

// An image from the asset catalogue; a name it lacks draws nothing.
View Image(const std::string& name);
View Image(std::shared_ptr<ui::Image> image, std::string description = "image");
View SystemImage(const std::string& name);

namespace detail {

enum class Kind {
    empty, text, image, shape, color, gradient, spacer,
    vstack, hstack, zstack, forEach, geometryReader,
    composite, typeErased,
    padding, frame, flexibleFrame, fixedSize, aspectRatio, ignoresSafeArea, offset, hidden,
    background, overlay, clipShape, mask, opacity, shadow, rotation, animation, tap,
    environment, preference, onPreference, imageOption,
};

struct PreferenceData {
    std::type_index key = typeid(void);
    std::string keyName;
    std::any value;  // what a preference writes
    std::function<void(std::any&, std::function<std::any()>)> reduce;
    std::any defaultValue;
    std::function<void(const std::any&)> action;  // what a reader does
    std::function<bool(const std::any&, const std::any&)> equal;
};

struct Node {
    Kind kind = Kind::empty;
    std::string name;  // the view's kind as dumps show it
    std::vector<View> children;

    // Leaves.
    std::string text;
    std::shared_ptr<ui::Image> image;
    std::string imageName;
    bool imageMissing = false;
    std::optional<Shape> shape;
    std::optional<ShapeStyle> fill;
    std::optional<StrokeStyle> stroke;
    Color color;
    LinearGradient gradient;
    std::optional<CGFloat> spacerMinLength;

    // Stacks and frames.
    Alignment alignment;
    std::optional<CGFloat> spacing;
    EdgeInsets insets;
    std::optional<CGFloat> width, height;
    FrameLimits limits;
    bool horizontal = true, vertical = true;
    std::optional<CGFloat> ratio;
    ContentMode contentMode = ContentMode::fit;
    unsigned edges = 0;
    CGPoint offset;
    std::vector<std::string> ids;  // for each
    std::function<View(const GeometryProxy&)> geometryContent;
    std::function<View(const EnvironmentValues&)> body;

    // Effects.
    double opacity = 1;
    Shadow shadow;
    Angle angle;
    UnitPoint anchor;
    Animation animation;
    std::shared_ptr<std::any> animationValue;
    std::function<bool(const std::any&, const std::any&)> animationEqual;
    int tapCount = 1;
    std::shared_ptr<const std::function<void()>> tapAction;
    std::string environmentDescription;
    std::function<void(EnvironmentValues&)> environmentChange;
    std::optional<bool> resizable;
    ui::EdgeInsets capInsets;
    ResizingMode resizingMode = ResizingMode::stretch;
    std::optional<ImageRendering> rendering;
    std::shared_ptr<PreferenceData> preference;
    std::string identifier;
    unsigned accessibilityTraits = 0;
};

}  // namespace detail

template <class T>
    requires(BodyView<T> || EnvironmentBodyView<T>) && (!std::same_as<std::decay_t<T>, View>)
View::View(const T& view)
    : View(composite(typeName(typeid(T)), [view](const EnvironmentValues& environment) -> View {
          if constexpr (EnvironmentBodyView<T>)
              return View(view.body(environment));
          else {
              (void)environment;
              return View(view.body());
          }
      })) {}

template <PreferenceKey K>
View View::preference(typename K::Value value) const {
    using V = typename K::Value;
    return preferenceErased(
        typeid(K), typeName(typeid(K)), std::any(std::move(value)),
        [](std::any& into, std::function<std::any()> next) {
            V& v = std::any_cast<V&>(into);
            K::reduce(v, [&next] { return std::any_cast<V>(next()); });
        },
        std::any(V(K::defaultValue())));
}

template <PreferenceKey K>
View View::onPreferenceChange(std::function<void(const typename K::Value&)> action) const {
    using V = typename K::Value;
    return onPreferenceErased(
        typeid(K), typeName(typeid(K)), [action = std::move(action)](const std::any& value) { action(std::any_cast<const V&>(value)); },
        [](std::any& into, std::function<std::any()> next) {
            V& v = std::any_cast<V&>(into);
            K::reduce(v, [&next] { return std::any_cast<V>(next()); });
        },
        std::any(V(K::defaultValue())),
        [](const std::any& a, const std::any& b) { return std::any_cast<const V&>(a) == std::any_cast<const V&>(b); });
}

}  // namespace declarative
