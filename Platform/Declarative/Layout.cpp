/*
 * Turns a declarative view tree into a tree of placed, drawable nodes in three steps. Expansion
 * evaluates bodies and flattens for-each views into elements that own their environment. Arranging
 * answers, for a proposed size, how large an element is and where its children sit relative to it,
 * and caches the answer per proposal. Placing then walks the cached arrangements with absolute
 * origins and resolves colours, paths and texts. ViewGraph keeps the last placed tree, compares it
 * with the new one to record animations, delivers preferences, and lays out again while those
 * deliveries change state.
 */
#include "Platform/Declarative/Layout.hpp"

#include <algorithm>
#include <deque>
#include <cmath>
#include <numeric>
#include <tuple>

#include "Platform/UI/Animation.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/TextMeasurer.hpp"
#include "Platform/UI/View.hpp"

namespace declarative {

using detail::Kind;
using detail::Node;

namespace {

// Set by EnvironmentScope while a body or a geometry reader's content is evaluated on this thread,
// and null otherwise, when EnvironmentValues::current() falls back to default values.
thread_local const EnvironmentValues* currentEnvironment = nullptr;

// The layout's whole area and the part of it inside the safe area, in the root's space.
struct SafeAreaFrame {
    // With bounds 0 to 800 and a top inset of 47, `safe` starts at 47 while `bounds` still starts
    // at 0. A view that ignores the safe area grows from the first to the second.
    CGRect bounds, safe;
};
// Points at a local of the running layout() call and is restored when that call ends, so it must
// not be kept past it. It reaches place() this way instead of through each recursive call.
thread_local const SafeAreaFrame* currentSafeArea = nullptr;

// Used between two stack neighbours when the stack names no spacing and neither neighbour is a
// spacer.
constexpr CGFloat defaultSpacing = 8;
constexpr CGFloat defaultSpacerLength = 8;
// What shapes, colours, gradients and geometry readers take on an axis where no size is proposed,
// since they have no size of their own to answer with.
constexpr CGFloat defaultFlexibleSize = 10;
// Bounds the relayouts in ViewGraph::update(), where a preference action may change state that
// leads to another action.
constexpr int maximumPasses = 8;

// The direction in which a spacer may grow. `none` is a spacer that is not a direct child of a row
// or column, which grows both ways.
enum class Axis { none, horizontal, vertical };

struct Element;

// One child's place in its parent. The proposal is stored with it because place() must ask the
// child with the same one to get back the arrangement the parent was built from. The child is not
// owned here: it lives in the parent element's `children` or `geometryContent`.
struct Slot {
    Element* child = nullptr;
    ProposedSize proposal;
    // Relative to the parent's top left corner, so an arrangement does not depend on where its
    // element ends up.
    CGPoint origin;
};

// The answer of one element to one proposal. It holds no absolute position, which is what lets it
// be cached and used again wherever the element is placed.
struct Arrangement {
    CGSize size;
    std::optional<CGFloat> first, last;  // baselines from the top
    std::vector<Slot> slots;
    // Text resolved while sizing.
    std::optional<ResolvedText> text;
};

// A view value expanded under its environment: bodies evaluated, for-each flattened, sizes cached.
struct Element {
    std::shared_ptr<const Node> node;
    // Held by value: the changed environment an environment modifier makes is a local of
    // expandInto() and is gone before sizing starts.
    EnvironmentValues environment;
    std::vector<std::unique_ptr<Element>> children;
    std::string identifier;  // given with `.id`, also on a wrapper folded into this element
    // The id of the innermost for-each that produced this element. An outer for-each fills it in
    // just where it is still empty.
    std::string forEachId;
    Axis stackAxis = Axis::none;
    // Image options gathered from the wrappers around the image.
    bool resizable = false;
    ui::EdgeInsets capInsets;
    ResizingMode resizingMode = ResizingMode::stretch;
    std::optional<ImageRendering> rendering;

    std::deque<std::pair<ProposedSize, Arrangement>> cache;  // stable: callers hold references
    // Text boxes by font size, width and line limit: offers differing in height alone measure once.
    std::map<std::tuple<double, double, int>, ui::TextBox> measured;
    // Content built for a geometry reader, by the reader's width and height. Slots point at these
    // elements, so they must live as long as the reader's own element.
    std::map<std::pair<CGFloat, CGFloat>, std::unique_ptr<Element>> geometryContent;

    const Arrangement& arrange(ProposedSize proposal);
    Element* geometryChild(CGSize size, CGRect global);
};

// What a chain of image option wrappers has set so far. The wrappers get no element of their own:
// expandInto() carries these values down and copies them to the element of the wrapped view.
struct ImageOptions {
    std::string identifier;
    bool resizable = false;
    ui::EdgeInsets capInsets;
    ResizingMode resizingMode = ResizingMode::stretch;
    std::optional<ImageRendering> rendering;
};

// Makes an environment current for the lifetime of the object. The previous pointer is put back at
// the end, so a layout started from inside a body returns to that body's environment. The
// environment given is not copied and must outlive the scope.
class EnvironmentScope {
public:
    explicit EnvironmentScope(const EnvironmentValues& environment) : previous_(std::exchange(currentEnvironment, &environment)) {}
    ~EnvironmentScope() { currentEnvironment = previous_; }

private:
    const EnvironmentValues* previous_;
};

// Declared ahead because expandOne() and expandInto() call each other. One view can append none,
// one or several elements to `out`.
void expandInto(const View& view, const EnvironmentValues& environment, std::vector<std::unique_ptr<Element>>& out,
                const ImageOptions& image = {});

// Expands a view where the parent has room for exactly one element, as the wrapper kinds do when
// they read their child by position.
std::unique_ptr<Element> expandOne(const View& view, const EnvironmentValues& environment) {
    std::vector<std::unique_ptr<Element>> out;
    expandInto(view, environment, out);
    if (out.size() == 1) return std::move(out.front());
    // Several views where one is expected (a body that is a for-each) stack on each other.
    auto group = std::make_unique<Element>();
    // This is also reached with no views at all, for example a for-each over an empty list. The
    // group then has no children and a size of zero.
    group->node = ZStack({}).node();
    group->environment = environment;
    group->children = std::move(out);
    return group;
}

// Whether an element comes down to an empty view once custom bodies, environment changes and type
// erasure are looked through. Other wrappers count as content: an empty view with padding still
// takes a slot, since the padding has a size.
bool isEmpty(const Element& element) {
    switch (element.node->kind) {
    case Kind::empty: return true;
    case Kind::composite:
    case Kind::environment:
    case Kind::typeErased: return element.children.size() == 1 && isEmpty(*element.children.front());
    default: return false;
    }
}

void expandInto(const View& view, const EnvironmentValues& environment, std::vector<std::unique_ptr<Element>>& out,
                const ImageOptions& image) {
    const auto& node = view.node();
    // A for-each leaves no element behind. Its views join the parent's children directly, so a
    // stack puts its spacing between them as if they had been written out one by one.
    if (node->kind == Kind::forEach) {
        for (size_t i = 0; i < node->children.size(); ++i) {
            // One child may expand to several elements, or to none, so the ids go to what was
            // appended since this index rather than to the last element.
            size_t before = out.size();
            expandInto(node->children[i], environment, out);
            for (size_t k = before; k < out.size(); ++k)
                if (out[k]->forEachId.empty()) out[k]->forEachId = node->ids[i];
        }
        return;
    }
    if (node->kind == Kind::imageOption) {
        // Starts from the outer wrappers' options and overwrites them with this one's, so the
        // wrapper nearest the image wins where two set the same option.
        ImageOptions options = image;
        if (!node->identifier.empty()) options.identifier = node->identifier;
        if (node->resizable) {
            options.resizable = true;
            options.capInsets = node->capInsets;
            options.resizingMode = node->resizingMode;
        }
        if (node->rendering) options.rendering = node->rendering;
        expandInto(node->children.front(), environment, out, options);
        return;
    }
    auto element = std::make_unique<Element>();
    element->node = node;
    element->environment = environment;
    // The view's own identifier goes before one given to an option wrapper around it. Without this
    // fallback an identifier set on a wrapper would be lost, as the wrapper has no element.
    element->identifier = node->identifier.empty() ? image.identifier : node->identifier;
    element->resizable = image.resizable;
    element->capInsets = image.capInsets;
    element->resizingMode = image.resizingMode;
    element->rendering = image.rendering;
    switch (node->kind) {
    case Kind::composite: {
        View body;
        {
            // Covers the evaluation of this body alone. Bodies nested in the result are expanded
            // after the scope has ended, and each of them opens a scope with its own environment.
            EnvironmentScope scope(environment);
            body = node->body(environment);
        }
        element->children.push_back(expandOne(body, environment));
        break;
    }
    case Kind::environment: {
        // Changes a copy, so the modifier reaches the subtree below it and leaves siblings and
        // parents as they were.
        EnvironmentValues changed = environment;
        if (node->environmentChange) node->environmentChange(changed);
        element->children.push_back(expandOne(node->children.front(), changed));
        break;
    }
    // The content depends on a size that is not known yet. geometryChild() builds it during
    // sizing.
    case Kind::geometryReader: break;
    case Kind::zstack:
        for (const auto& child : node->children) expandInto(child, environment, element->children);
        break;
    case Kind::vstack:
    case Kind::hstack:
        for (const auto& child : node->children) expandInto(child, environment, element->children);
        // Empty views (also custom views whose body is empty) take no slot in a stack.
        std::erase_if(element->children, [](const auto& child) { return isEmpty(*child); });
        // Looks at direct children after for-each flattening. A spacer wrapped in another view
        // keeps `none` and so asks for its minimum in both directions.
        for (auto& child : element->children)
            if (child->node->kind == Kind::spacer) child->stackAxis = node->kind == Kind::hstack ? Axis::horizontal : Axis::vertical;
        break;
    default:
        // Each child becomes exactly one element here. Background, overlay and mask rely on it:
        // they read children[0] as the content and children[1] as the layer.
        for (const auto& child : node->children) element->children.push_back(expandOne(child, environment));
        break;
    }
    out.push_back(std::move(element));
}

CGFloat orDefault(std::optional<CGFloat> value, CGFloat fallback) { return value ? *value : fallback; }

// No proposal stays no proposal, and a space smaller than what is taken off gives zero. An offer
// of 20 less 32 of padding is 0, not -12.
std::optional<CGFloat> shrink(std::optional<CGFloat> value, CGFloat by) {
    if (!value) return value;
    return std::max(0.0, *value - by);
}

// The result is negative when the child is the larger one: a child of 140 centred in 100 starts at
// -20 and hangs over by 20 on both sides.
CGFloat alignX(HorizontalAlignment alignment, CGFloat container, CGFloat child) {
    switch (alignment) {
    case HorizontalAlignment::leading: return 0;
    case HorizontalAlignment::center: return (container - child) / 2;
    case HorizontalAlignment::trailing: return container - child;
    }
    return 0;
}

bool isBaseline(VerticalAlignment alignment) {
    return alignment == VerticalAlignment::firstTextBaseline || alignment == VerticalAlignment::lastTextBaseline;
}

// The baseline a vertical alignment aligns on, from the top; views without text use their bottom.
CGFloat alignmentLine(VerticalAlignment alignment, const Arrangement& child) {
    if (alignment == VerticalAlignment::firstTextBaseline) return child.first.value_or(child.size.height);
    return child.last.value_or(child.size.height);
}

// The default case means centre. Both callers deal with the two baseline alignments before they
// get here.
CGFloat alignY(VerticalAlignment alignment, CGFloat container, CGFloat child) {
    switch (alignment) {
    case VerticalAlignment::top: return 0;
    case VerticalAlignment::bottom: return container - child;
    default: return (container - child) / 2;
    }
}

// Widens the container's baselines to take in a child placed at `y`: the topmost first baseline
// and the lowest last baseline win. A child without text leaves them as they are.
void addBaselines(Arrangement& arrangement, const Arrangement& child, CGFloat y) {
    if (child.first && (!arrangement.first || y + *child.first < *arrangement.first)) arrangement.first = y + *child.first;
    if (child.last && (!arrangement.last || y + *child.last > *arrangement.last)) arrangement.last = y + *child.last;
}

// Places one child in a container of `size` by `alignment`, carrying its baselines.
void placeAligned(Arrangement& arrangement, Element* child, ProposedSize proposal, Alignment alignment,
                  CGPoint shift = {}) {
    // The container's size must be final before this, since the alignment is worked out against
    // it. The child's size comes from its cache if it was asked with this proposal before.
    const auto& inner = child->arrange(proposal);
    CGFloat x = alignX(alignment.horizontal, arrangement.size.width, inner.size.width);
    CGFloat y = isBaseline(alignment.vertical) ? 0 : alignY(alignment.vertical, arrangement.size.height, inner.size.height);
    arrangement.slots.push_back({child, proposal, {x + shift.x, y + shift.y}});
    // Uses `y` without the shift, so a view moved by an offset still reports its baselines at the
    // place its parent laid it out.
    addBaselines(arrangement, inner, y);
}

// Measures a text for one proposal: the offered height becomes a line limit, then the font shrinks
// if the environment allows it and the text does not fit. The resolved text is stored in the
// arrangement, so place() copies it without measuring again.
Arrangement arrangeText(Element& element, ProposedSize proposal) {
    const auto& environment = element.environment;
    auto& measurer = ui::TextMeasurer::current();
    const Font font = environment.font.value_or(Font::body());
    const ui::Font base = font.resolve();
    const CGFloat maxWidth = proposal.width ? *proposal.width : infinity;
    // Zero stands for no limit until an offered height sets one.
    int lines = environment.lineLimit.value_or(0);
    if (proposal.height) {
        // A text offered less height than it needs shows as many whole lines as fit (at least one).
        double lineHeight = measurer.metrics(base).lineHeight;
        // A block of n lines needs n line heights and n - 1 gaps, hence one extra gap on both
        // sides of the division. With lines of 20, a gap of 4 and 50 offered, 54 / 24 gives 2
        // lines, which need 44. The tiny addend keeps an exact fit from being rounded down a line.
        int fit = std::max(1, static_cast<int>(std::floor((*proposal.height + environment.lineSpacing + 1e-9) /
                                                          (lineHeight + environment.lineSpacing))));
        lines = lines > 0 ? std::min(lines, fit) : fit;
    }
    // Measures at one font size through the element's own cache. Width and line count are part of
    // the key because another proposal to the same element may bring different ones.
    auto measureAt = [&](double size) {
        auto key = std::make_tuple(size, maxWidth, lines);
        if (auto it = element.measured.find(key); it != element.measured.end()) return it->second;
        ui::TextLayoutRequest request;
        request.runs.push_back({element.node->text, base.withSize(size), environment.kerning});
        request.maxWidth = maxWidth;
        request.numberOfLines = lines;
        request.lineSpacing = environment.lineSpacing;
        return element.measured[key] = measurer.measure(request);
    };
    double size = base.pointSize;
    ui::TextBox box = measureAt(size);
    // Shrinks in half points until the whole text fits, down to the minimum scale.
    const double minimum = base.pointSize * std::clamp(environment.minimumScaleFactor, 0.0, 1.0);
    // Truncation counts as not fitting even when the box is low enough, because the line limit may
    // have cut the text to make it so.
    auto fits = [&](const ui::TextBox& b) {
        return !b.truncated() && (!proposal.height || b.height <= *proposal.height + 1e-9);
    };
    // With a minimum scale of 1 there are no steps to try: `high` stays 0 and the full size is
    // kept, cut where the lines run out.
    if (!fits(box)) {
        // The largest half-point step that fits; a smaller font never fits worse.
        const int steps = static_cast<int>(std::floor((base.pointSize - minimum) / 0.5 + 1e-9));
        int low = 0, high = steps;  // `low` does not fit
        // The search makes sense if the smallest size fits. If it does not, `high` stays at the
        // last step and the text is shown at the smallest size, truncated or too tall.
        if (steps > 0 && fits(measureAt(base.pointSize - 0.5 * steps))) {
            // Keeps `low` on a step that does not fit and `high` on one that does. For 20 points
            // with a minimum scale of 0.9 there are 4 steps: if 19 fits and 19.5 does not, `high`
            // goes 4, 2, `low` goes 0, 1, and step 2 gives 19 points.
            while (high - low > 1) {
                int middle = (low + high) / 2;
                (fits(measureAt(base.pointSize - 0.5 * middle)) ? high : low) = middle;
            }
        }
        size = base.pointSize - 0.5 * high;
        box = measureAt(size);
    }
    Arrangement arrangement;
    const double offset = environment.baselineOffset;
    // The box grows by the offset in either direction, so shifted glyphs stay inside the frame.
    arrangement.size = {box.width, box.height + std::abs(offset)};
    ResolvedText text;
    text.text = element.node->text;
    text.font = base.withSize(size);
    Color color = environment.foregroundColor.value_or(Color::primary());
    text.color = color.resolve(environment.colorScheme).value_or(ui::RGBA{0, 0, 0, 0});
    text.alignment = environment.multilineTextAlignment;
    text.lineLimit = environment.lineLimit;
    text.lineSpacing = environment.lineSpacing;
    text.kerning = environment.kerning;
    // Raised text keeps its alignment baseline where it was and gains room below; lowered text
    // gains room above.
    text.glyphOriginY = std::max(0.0, -offset);
    // This is the baseline the glyphs are drawn on, while the arrangement's baselines below are
    // what neighbours align to. With a box baseline of 15, an offset of 4 gives 15 here and 19
    // there, which lifts the text by 4 against its neighbours. An offset of -4 gives 19 here and
    // 15 there.
    text.lastBaseline = text.glyphOriginY + box.lastBaseline;
    text.lineCount = box.lineCount;
    text.truncated = box.truncated();
    arrangement.first = box.firstBaseline + std::max(0.0, offset);
    arrangement.last = box.lastBaseline + std::max(0.0, offset);
    arrangement.text = std::move(text);
    return arrangement;
}

// Lays out a row or a column in three passes: decide what each child is offered, add up the sizes
// they answer with, then set their origins. The passes ask the children again with the same
// proposals, which their caches answer.
Arrangement arrangeStack(Element& element, ProposedSize proposal) {
    const auto& node = *element.node;
    const bool horizontal = node.kind == Kind::hstack;
    auto& children = element.children;
    Arrangement arrangement;
    const size_t count = children.size();
    // Without children the size is zero, and the spacing is not applied.
    if (count == 0) return arrangement;

    std::vector<CGFloat> spacings(count, 0);  // before each child
    for (size_t i = 1; i < count; ++i) {
        // The default gap disappears beside a spacer, but a spacing the stack names is kept there
        // too. Three texts get gaps of 0, 8 and 8, while text, spacer, text gets 0, 0 and 0.
        bool nextToSpacer = children[i - 1]->node->kind == Kind::spacer || children[i]->node->kind == Kind::spacer;
        spacings[i] = node.spacing ? *node.spacing : (nextToSpacer ? 0 : defaultSpacing);
    }
    const CGFloat totalSpacing = std::accumulate(spacings.begin(), spacings.end(), 0.0);
    // These helpers express the rest of the method in main and cross direction, so rows and
    // columns share one path.
    auto along = [&](CGSize size) { return horizontal ? size.width : size.height; };
    auto across = [&](CGSize size) { return horizontal ? size.height : size.width; };
    auto make = [&](std::optional<CGFloat> main, std::optional<CGFloat> cross) {
        return horizontal ? ProposedSize{main, cross} : ProposedSize{cross, main};
    };
    const std::optional<CGFloat> mainProposal = horizontal ? proposal.width : proposal.height;
    const std::optional<CGFloat> crossProposal = horizontal ? proposal.height : proposal.width;

    std::vector<ProposedSize> proposals(count);
    if (!mainProposal) {
        // With no limit along the stack there is nothing to share out, and each child is asked for
        // its ideal length.
        for (size_t i = 0; i < count; ++i) proposals[i] = make(std::nullopt, crossProposal);
    } else {
        // The least flexible children are offered their share first; what they leave goes on to
        // the more flexible ones. Spacers ask only their minimum of a child that has a limit (a
        // text beside a spacer is offered the row less the spacer's minimum); they share what is
        // left with the children that take any size.
        std::vector<CGFloat> flexibility(count), least(count);
        size_t spacersLeft = 0;
        CGFloat spacerMinimums = 0;
        for (size_t i = 0; i < count; ++i) {
            // Asks each child for its length at zero and at infinity. The difference tells how far
            // it can give way: a fixed image gives 0, a colour gives infinity.
            least[i] = along(children[i]->arrange(make(0.0, crossProposal)).size);
            CGFloat most = along(children[i]->arrange(make(infinity, crossProposal)).size);
            flexibility[i] = most - least[i];
            if (children[i]->node->kind == Kind::spacer) {
                ++spacersLeft;
                spacerMinimums += least[i];
            }
        }
        std::vector<size_t> order(count);
        std::iota(order.begin(), order.end(), 0);
        // The sort is stable so that equally flexible children are served in the order they stand
        // in the stack.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return flexibility[a] < flexibility[b]; });
        // May become negative when the children or gaps need more than is offered. The shares are
        // clamped to zero further down.
        CGFloat remaining = *mainProposal - totalSpacing;
        for (size_t k = 0; k < count; ++k) {
            size_t i = order[k];
            const bool spacer = children[i]->node->kind == Kind::spacer;
            CGFloat share = 0;
            // The divisor counts the children still to serve without the spacers, this one
            // included, so it is at least 1. For text, spacer, text in 300, the first text is
            // offered (300 - 8) / 2 = 146. If it takes 100, the second is offered (200 - 8) / 1 =
            // 192, and if that takes 60, the spacer gets the last 140.
            if (!spacer && spacersLeft > 0 && std::isfinite(flexibility[i]))
                share = (remaining - spacerMinimums) / static_cast<CGFloat>(count - k - spacersLeft);
            else
                share = remaining / static_cast<CGFloat>(count - k);
            proposals[i] = make(std::max(0.0, share), crossProposal);
            // Subtracts what the child took, not what it was offered. Space a child declines goes
            // on to the later ones, and a child that overflows leaves them less.
            remaining -= along(children[i]->arrange(proposals[i]).size);
            if (spacer) {
                // A spacer that has been served is part of `remaining` by now, so its minimum must
                // no longer be held back from the others.
                --spacersLeft;
                spacerMinimums -= least[i];
            }
        }
    }

    CGFloat crossSize = 0, mainSize = totalSpacing;
    CGFloat aboveLine = 0, belowLine = 0;
    const VerticalAlignment vertical = node.alignment.vertical;
    const bool baseline = horizontal && isBaseline(vertical);
    for (size_t i = 0; i < count; ++i) {
        const auto& inner = children[i]->arrange(proposals[i]);
        mainSize += along(inner.size);
        crossSize = std::max(crossSize, across(inner.size));
        if (baseline) {
            // Each child is split at its alignment line, and the deepest part above and below the
            // lines is kept.
            CGFloat line = alignmentLine(vertical, inner);
            aboveLine = std::max(aboveLine, line);
            belowLine = std::max(belowLine, inner.size.height - line);
        }
    }
    // A baseline row can be taller than its tallest child. Two children of 30 with lines at 10 and
    // 25 need 25 above and 20 below, so 45.
    if (baseline) crossSize = aboveLine + belowLine;
    arrangement.size = horizontal ? CGSize{mainSize, crossSize} : CGSize{crossSize, mainSize};

    CGFloat position = 0;
    for (size_t i = 0; i < count; ++i) {
        const auto& inner = children[i]->arrange(proposals[i]);
        position += spacings[i];
        CGPoint origin;
        if (horizontal) {
            origin.x = position;
            // Puts the child's line on the common one. In the row of 45 the child with its line at
            // 10 starts at 25 - 10 = 15, the other at 0.
            origin.y = baseline ? aboveLine - alignmentLine(vertical, inner) : alignY(vertical, crossSize, inner.size.height);
        } else {
            origin.y = position;
            origin.x = alignX(node.alignment.horizontal, crossSize, inner.size.width);
        }
        // The slots stay in child order, whatever order the children were served in. The baseline
        // code below uses one index for both.
        arrangement.slots.push_back({children[i].get(), proposals[i], origin});
        position += along(inner.size);
    }
    if (horizontal) {
        for (size_t i = 0; i < count; ++i) addBaselines(arrangement, children[i]->arrange(proposals[i]), arrangement.slots[i].origin.y);
    } else {
        // A column's first baseline is its first text's, its last its last text's.
        for (size_t i = 0; i < count && !arrangement.first; ++i) {
            const auto& inner = children[i]->arrange(proposals[i]);
            if (inner.first) arrangement.first = arrangement.slots[i].origin.y + *inner.first;
        }
        // Runs from the last child to the first. The test comes before the decrement, so the
        // unsigned index visits 0 and then stops without wrapping into use.
        for (size_t i = count; i-- > 0 && !arrangement.last;) {
            const auto& inner = children[i]->arrange(proposals[i]);
            if (inner.last) arrangement.last = arrangement.slots[i].origin.y + *inner.last;
        }
    }
    return arrangement;
}

// One axis of a flexible frame: what the child is offered and the size the frame takes.
std::optional<CGFloat> flexibleProposal(std::optional<CGFloat> proposed, std::optional<CGFloat> minimum,
                                        std::optional<CGFloat> ideal, std::optional<CGFloat> maximum) {
    // With no offer the child gets the ideal size, or stays without an offer when there is none.
    // Otherwise the offer is clamped, and the maximum is applied last, so it wins over a larger
    // minimum: 300 offered with limits 100 and 200 gives 200.
    if (!proposed) return ideal;
    CGFloat value = *proposed;
    if (minimum) value = std::max(*minimum, value);
    if (maximum) value = std::min(*maximum, value);
    return value;
}

CGFloat flexibleSize(CGFloat child, std::optional<CGFloat> offered, std::optional<CGFloat> minimum,
                     std::optional<CGFloat> maximum) {
    CGFloat result = child;
    // A minimum lets the frame follow the child down to that minimum, a maximum lets it grow to
    // the offer. For a child of 50 offered 300, a minimum of 100 gives a frame of 100. An infinite
    // maximum gives 300. A child of 400 with just that minimum gets a frame of 300 and hangs over
    // it.
    if (minimum) result = std::max(*minimum, std::min(result, offered.value_or(result)));
    if (maximum) result = std::min(*maximum, std::max(result, offered.value_or(result)));
    return result;
}

// Computes the arrangement of one element by the kind of its node, without looking at the cache.
// Element::arrange() is the way in, for children too, since slots and later passes count on the
// cached result.
Arrangement arrangeElement(Element& element, ProposedSize proposal) {
    const auto& node = *element.node;
    Arrangement arrangement;
    auto flexible = [&] {
        return CGSize{orDefault(proposal.width, defaultFlexibleSize), orDefault(proposal.height, defaultFlexibleSize)};
    };
    // For kinds that do not change layout, such as custom views, opacity or environment changes.
    // The first child decides the size. An element without children keeps a size of zero.
    auto passThrough = [&] {
        if (element.children.empty()) return;
        arrangement.size = element.children.front()->arrange(proposal).size;
        for (auto& child : element.children) placeAligned(arrangement, child.get(), proposal, Alignment::center());
    };
    switch (node.kind) {
    case Kind::empty: break;
    case Kind::text: return arrangeText(element, proposal);
    case Kind::image: {
        // An image that could not be found has a natural size of zero. A resizable one takes each
        // offered length on its own, so its proportions hold just when an aspect ratio above it
        // proposes matching lengths.
        CGSize natural = node.image ? node.image->size() : CGSize{};
        if (element.resizable)
            arrangement.size = {orDefault(proposal.width, natural.width), orDefault(proposal.height, natural.height)};
        else
            arrangement.size = natural;
        break;
    }
    case Kind::shape:
    case Kind::color:
    case Kind::gradient: arrangement.size = flexible(); break;
    case Kind::spacer: {
        CGFloat minimum = orDefault(node.spacerMinLength, defaultSpacerLength);
        // Takes what is offered but not less than the minimum, and the minimum when nothing is
        // offered. Inside a stack the other direction stays 0, so a spacer does not make a row
        // taller.
        auto length = [&](std::optional<CGFloat> offered) { return std::max(minimum, orDefault(offered, minimum)); };
        if (element.stackAxis == Axis::horizontal)
            arrangement.size = {length(proposal.width), 0};
        else if (element.stackAxis == Axis::vertical)
            arrangement.size = {0, length(proposal.height)};
        else
            arrangement.size = {length(proposal.width), length(proposal.height)};
        break;
    }
    case Kind::vstack:
    case Kind::hstack: return arrangeStack(element, proposal);
    case Kind::zstack: {
        // The size must be known from the whole set of children before the first can be aligned in
        // it, hence two loops over the same proposal.
        for (auto& child : element.children) {
            const auto& inner = child->arrange(proposal);
            arrangement.size.width = std::max(arrangement.size.width, inner.size.width);
            arrangement.size.height = std::max(arrangement.size.height, inner.size.height);
        }
        for (auto& child : element.children) placeAligned(arrangement, child.get(), proposal, node.alignment);
        break;
    }
    case Kind::geometryReader: {
        arrangement.size = flexible();
        // The reader is treated as standing at the origin while sizing, because its place is not
        // known yet. place() builds the content again when the reader ends up elsewhere.
        Element* content = element.geometryChild(arrangement.size, CGRect({}, arrangement.size));
        ProposedSize offered = ProposedSize::of(arrangement.size);
        const auto& inner = content->arrange(offered);
        arrangement.slots.push_back({content, offered, {}});
        addBaselines(arrangement, inner, 0);
        break;
    }
    case Kind::padding: {
        const auto& insets = node.insets;
        // The child is offered what the insets leave, and the insets are added back to its answer.
        // With 16 on both sides and 100 offered, a child gets 84, and if it takes 50 the padded
        // view is 82 wide.
        ProposedSize offered{shrink(proposal.width, insets.leading + insets.trailing),
                             shrink(proposal.height, insets.top + insets.bottom)};
        Element* child = element.children.front().get();
        const auto& inner = child->arrange(offered);
        arrangement.size = {inner.size.width + insets.leading + insets.trailing, inner.size.height + insets.top + insets.bottom};
        arrangement.slots.push_back({child, offered, {insets.leading, insets.top}});
        addBaselines(arrangement, inner, insets.top);
        break;
    }
    case Kind::frame: {
        // A fixed length replaces the offer, an unset one passes it on. The child may still answer
        // with another size. It is then aligned in the frame and can stick out of it.
        ProposedSize offered{node.width ? node.width : proposal.width, node.height ? node.height : proposal.height};
        Element* child = element.children.front().get();
        const auto& inner = child->arrange(offered);
        arrangement.size = {orDefault(node.width, inner.size.width), orDefault(node.height, inner.size.height)};
        placeAligned(arrangement, child, offered, node.alignment);
        break;
    }
    case Kind::flexibleFrame: {
        const auto& l = node.limits;
        ProposedSize offered{flexibleProposal(proposal.width, l.minWidth, l.idealWidth, l.maxWidth),
                             flexibleProposal(proposal.height, l.minHeight, l.idealHeight, l.maxHeight)};
        Element* child = element.children.front().get();
        const auto& inner = child->arrange(offered);
        arrangement.size = {flexibleSize(inner.size.width, offered.width, l.minWidth, l.maxWidth),
                            flexibleSize(inner.size.height, offered.height, l.minHeight, l.maxHeight)};
        placeAligned(arrangement, child, offered, node.alignment);
        break;
    }
    case Kind::fixedSize: {
        // Dropping the offer on the chosen axes makes the child answer with its ideal length
        // there, for instance a text on one long line. The result can be larger than what the
        // parent offered.
        ProposedSize offered{node.horizontal ? std::nullopt : proposal.width, node.vertical ? std::nullopt : proposal.height};
        Element* child = element.children.front().get();
        arrangement.size = child->arrange(offered).size;
        placeAligned(arrangement, child, offered, Alignment::center());
        break;
    }
    case Kind::aspectRatio: {
        Element* child = element.children.front().get();
        CGFloat ratio = 1;
        if (node.ratio) {
            ratio = *node.ratio;
        } else {
            // Without a given ratio the child's ideal proportions are used. They stay at 1 when
            // either ideal side is zero, which avoids dividing by it.
            CGSize ideal = child->arrange({}).size;
            if (ideal.width > 0 && ideal.height > 0) ratio = ideal.width / ideal.height;
        }
        ProposedSize offered;
        if (proposal.width && proposal.height) {
            // For 200 by 100 offered and a ratio of 1.5, fit takes min(200, 150) and offers 150 by
            // 100, while fill takes max(200, 150) and offers 200 by about 133.
            CGFloat w = node.contentMode == ContentMode::fit ? std::min(*proposal.width, *proposal.height * ratio)
                                                             : std::max(*proposal.width, *proposal.height * ratio);
            offered = {w, w / ratio};
        } else if (proposal.width) {
            offered = {*proposal.width, *proposal.width / ratio};
        } else if (proposal.height) {
            offered = {*proposal.height * ratio, *proposal.height};
        } else {
            CGSize ideal = child->arrange({}).size;
            offered = {ideal.width, ideal.width / ratio};
        }
        // The ratio shapes the offer alone. A child that ignores offers, such as an image that is
        // not resizable, keeps its own size.
        arrangement.size = child->arrange(offered).size;
        placeAligned(arrangement, child, offered, Alignment::center());
        break;
    }
    case Kind::offset: {
        Element* child = element.children.front().get();
        // The size is the child's own and just the slot moves, so siblings are laid out as if
        // there were no offset.
        arrangement.size = child->arrange(proposal).size;
        placeAligned(arrangement, child, proposal, Alignment::center(), node.offset);
        break;
    }
    case Kind::background:
    case Kind::overlay:
    case Kind::mask: {
        Element* content = element.children[0].get();
        Element* layer = element.children[1].get();
        const auto& inner = content->arrange(proposal);
        arrangement.size = inner.size;
        ProposedSize offered = ProposedSize::of(inner.size);
        // The slot order becomes the child order of the laid-out node: a background goes before
        // its content, an overlay after it. For a mask, place() counts on the content in slot 0
        // and the mask in slot 1.
        if (node.kind == Kind::background) placeAligned(arrangement, layer, offered, node.alignment);
        arrangement.slots.push_back({content, proposal, {}});
        addBaselines(arrangement, inner, 0);
        if (node.kind != Kind::background) placeAligned(arrangement, layer, offered, node.alignment);
        // placeAligned() mixed the layer's baselines in. They are put back to the content's, so a
        // text in a background or overlay does not move the line its neighbours align to.
        arrangement.first = inner.first;
        arrangement.last = inner.last;
        break;
    }
    default: passThrough(); break;
    }
    return arrangement;
}

// Finds the arrangement for exactly this proposal or computes and keeps it. The returned reference
// stays valid while further proposals are added, which callers need: they hold it while asking the
// same child again.
const Arrangement& Element::arrange(ProposedSize proposal) {
    for (const auto& [offered, arrangement] : cache)
        if (offered == proposal) return arrangement;
    Arrangement arrangement = arrangeElement(*this, proposal);
    cache.emplace_back(proposal, std::move(arrangement));
    return cache.back().second;
}

// Gets or builds the content for one reader size. The key leaves out `global`, so content made
// here fits one position per size, and sizing passes the origin each time.
Element* Element::geometryChild(CGSize size, CGRect global) {
    auto key = std::make_pair(size.width, size.height);
    auto it = geometryContent.find(key);
    if (it != geometryContent.end()) return it->second.get();
    GeometryProxy proxy{size, global, {}};
    View content;
    {
        EnvironmentScope scope(environment);
        // A reader without a content function shows an empty view.
        content = node->geometryContent ? node->geometryContent(proxy) : View();
    }
    auto child = expandOne(content, environment);
    return geometryContent.emplace(key, std::move(child)).first->second.get();
}

// MARK: Resolving for drawing

ResolvedPaint resolvePaint(const ShapeStyle& style, const EnvironmentValues& environment, CGRect frame) {
    ResolvedPaint paint;
    // A colour that does not resolve is drawn as fully transparent.
    auto resolve = [&](const Color& color) { return color.resolve(environment.colorScheme).value_or(ui::RGBA{0, 0, 0, 0}); };
    switch (style.kind) {
    case ShapeStyle::Kind::foreground: paint.color = resolve(environment.foregroundColor.value_or(Color::primary())); break;
    case ShapeStyle::Kind::color: paint.color = resolve(style.color); break;
    case ShapeStyle::Kind::linearGradient:
        paint.kind = ResolvedPaint::Kind::linearGradient;
        for (const auto& stop : style.gradient.gradient.stops) paint.stops.emplace_back(resolve(stop.color), stop.location);
        // Gradient points are fractions of the frame and become absolute here: a start of 0.5 in a
        // frame at x 20 and 100 wide is 70. This ties the paint to the frame, so mirror() has to
        // shift both.
        paint.startPoint = {frame.minX() + style.gradient.startPoint.x * frame.width(),
                            frame.minY() + style.gradient.startPoint.y * frame.height()};
        paint.endPoint = {frame.minX() + style.gradient.endPoint.x * frame.width(),
                          frame.minY() + style.gradient.endPoint.y * frame.height()};
        break;
    }
    return paint;
}

// The textual twin of resolvePaint() for the dump. It names colours instead of resolving them to
// components.
std::string describePaint(const ShapeStyle& style, const EnvironmentValues& environment) {
    switch (style.kind) {
    case ShapeStyle::Kind::foreground:
        return "foreground:" + environment.foregroundColor.value_or(Color::primary()).describe(environment.colorScheme);
    case ShapeStyle::Kind::color: return style.color.describe(environment.colorScheme);
    case ShapeStyle::Kind::linearGradient: {
        std::string text = "LinearGradient[";
        for (size_t i = 0; i < style.gradient.gradient.stops.size(); ++i) {
            const auto& stop = style.gradient.gradient.stops[i];
            text += (i ? ", " : "") + stop.color.describe(environment.colorScheme) + "@" + formatNumber(stop.location);
        }
        return text + "]";
    }
    }
    return {};
}

const char* describeHorizontal(HorizontalAlignment alignment) {
    // Indexed by the enumerator's number, so the names must stay in the order the enum declares
    // them.
    static const char* names[] = {"leading", "center", "trailing"};
    return names[static_cast<int>(alignment)];
}

const char* describeVertical(VerticalAlignment alignment) {
    static const char* names[] = {"top", "center", "bottom", "firstTextBaseline", "lastTextBaseline"};
    return names[static_cast<int>(alignment)];
}

std::string describeAlignment(Alignment alignment) {
    return std::string(describeVertical(alignment.vertical)) + "-" + describeHorizontal(alignment.horizontal);
}

std::string describeOptional(std::optional<CGFloat> value) { return value ? formatNumber(*value) : "nil"; }

// Builds the text that dump() prints after a node's name. It takes the arrangement as well because
// a text's line count, truncation and shrunken size depend on the proposal.
std::string parametersOf(const Element& element, const Arrangement& arrangement) {
    const auto& node = *element.node;
    const auto& environment = element.environment;
    std::string text;
    switch (node.kind) {
    case Kind::text: {
        // arrangeText() fills this on each path, so it is present for a text node.
        const auto& resolved = *arrangement.text;
        text = "\"" + node.text + "\" font=" + environment.font.value_or(Font::body()).describe();
        // Shown just when the font was shrunk to fit, with the size that was settled on.
        if (resolved.font.pointSize != environment.font.value_or(Font::body()).resolve().pointSize)
            text += " scaled=" + formatNumber(resolved.font.pointSize);
        text += " color=" + environment.foregroundColor.value_or(Color::primary()).describe(environment.colorScheme);
        text += " lines=" + std::to_string(resolved.lineCount);
        if (resolved.truncated) text += " truncated";
        break;
    }
    case Kind::image:
        text = "\"" + node.imageName + "\"" + (node.imageMissing ? " missing" : "");
        if (element.resizable) text += " resizable";
        if (element.rendering == ImageRendering::template_)
            text += " template tint=" + environment.foregroundColor.value_or(Color::primary()).describe(environment.colorScheme);
        break;
    case Kind::shape: {
        const auto& shape = *node.shape;
        text = node.stroke ? "stroke=" + describePaint(*node.fill, environment) + " lineWidth=" + formatNumber(node.stroke->lineWidth)
                           : "fill=" + describePaint(*node.fill, environment);
        if (shape.trimFrom() != 0 || shape.trimTo() != 1)
            text += " trim=" + formatNumber(shape.trimFrom()) + "..." + formatNumber(shape.trimTo());
        break;
    }
    case Kind::color: text = node.color.describe(environment.colorScheme); break;
    case Kind::gradient: text = describePaint(ShapeStyle(node.gradient), environment); break;
    case Kind::spacer: text = node.spacerMinLength ? "minLength=" + formatNumber(*node.spacerMinLength) : ""; break;
    case Kind::vstack:
    case Kind::hstack:
        text = std::string("alignment=") + (node.kind == Kind::vstack ? describeHorizontal(node.alignment.horizontal)
                                                                       : describeVertical(node.alignment.vertical));
        text += " spacing=" + (node.spacing ? formatNumber(*node.spacing) : std::string("default"));
        break;
    case Kind::zstack: text = "alignment=" + describeAlignment(node.alignment); break;
    case Kind::padding:
        text = "top=" + formatNumber(node.insets.top) + " leading=" + formatNumber(node.insets.leading) + " bottom=" +
               formatNumber(node.insets.bottom) + " trailing=" + formatNumber(node.insets.trailing);
        break;
    case Kind::frame:
        text = "width=" + describeOptional(node.width) + " height=" + describeOptional(node.height) + " alignment=" + describeAlignment(node.alignment);
        break;
    case Kind::flexibleFrame: {
        const auto& l = node.limits;
        // Gives an empty string for a limit that is not set, so the dump lists the limits in
        // force.
        auto part = [](const char* name, std::optional<CGFloat> v) { return v ? std::string(" ") + name + "=" + formatNumber(*v) : std::string(); };
        text = "alignment=" + describeAlignment(node.alignment) + part("minWidth", l.minWidth) + part("idealWidth", l.idealWidth) +
               part("maxWidth", l.maxWidth) + part("minHeight", l.minHeight) + part("idealHeight", l.idealHeight) +
               part("maxHeight", l.maxHeight);
        break;
    }
    case Kind::fixedSize: text = std::string("horizontal=") + (node.horizontal ? "true" : "false") + " vertical=" + (node.vertical ? "true" : "false"); break;
    case Kind::aspectRatio:
        text = "ratio=" + describeOptional(node.ratio) + (node.contentMode == ContentMode::fit ? " fit" : " fill");
        break;
    case Kind::offset: text = "x=" + formatNumber(node.offset.x) + " y=" + formatNumber(node.offset.y); break;
    case Kind::opacity: text = formatNumber(node.opacity); break;
    case Kind::shadow:
        text = "color=" + node.shadow.color.describe(environment.colorScheme) + " radius=" + formatNumber(node.shadow.radius) +
               " x=" + formatNumber(node.shadow.x) + " y=" + formatNumber(node.shadow.y);
        break;
    case Kind::rotation: text = formatNumber(node.angle.degreesValue()) + "deg"; break;
    case Kind::clipShape: text = node.shape->geometry().describe(); break;
    case Kind::animation: text = node.animation.describe(); break;
    case Kind::tap: text = "count=" + std::to_string(node.tapCount); break;
    case Kind::environment: text = node.environmentDescription; break;
    case Kind::preference:
    case Kind::onPreference: text = node.preference->keyName; break;
    case Kind::background:
    case Kind::overlay:
    case Kind::mask: text = "alignment=" + describeAlignment(node.alignment); break;
    case Kind::ignoresSafeArea: text = "edges=" + std::to_string(node.edges); break;
    default: break;
    }
    return text;
}

// Declared ahead because place() and placeChildren() call each other.
LaidOutNode place(Element& element, ProposedSize proposal, CGPoint origin);

void placeChildren(LaidOutNode& out, const Arrangement& arrangement, CGPoint origin) {
    // Adds the parent's absolute origin to each relative slot. A parent at (20, 50) with a slot at
    // (16, 8) places that child at (36, 58).
    for (const auto& slot : arrangement.slots)
        out.children.push_back(place(*slot.child, slot.proposal, {origin.x + slot.origin.x, origin.y + slot.origin.y}));
}

// Turns an element's arrangement into a node with an absolute frame and resolved drawing values,
// then does the same for its children. The proposal must be the one the parent used, or the frame
// would not match the room left for it. The node shares ownership of its source, so it outlives
// the element tree.
LaidOutNode place(Element& element, ProposedSize proposal, CGPoint origin) {
    const auto& node = *element.node;
    const auto& environment = element.environment;
    const Arrangement& arrangement = element.arrange(proposal);
    LaidOutNode out;
    out.kind = node.kind;
    out.name = node.name;
    out.source = element.node;
    // An identifier given to the view goes before its for-each id.
    out.identifier = element.identifier.empty() ? element.forEachId : element.identifier;
    out.frame = CGRect(origin, arrangement.size);
    out.firstBaseline = arrangement.first;
    out.lastBaseline = arrangement.last;
    out.parameters = parametersOf(element, arrangement);
    // dump() looks for this prefix to avoid printing the same id twice, so both places must keep
    // the same form.
    if (!element.forEachId.empty()) out.parameters = "id=" + element.forEachId + (out.parameters.empty() ? "" : " " + out.parameters);

    switch (node.kind) {
    case Kind::text: out.text = arrangement.text; break;
    case Kind::image: {
        ResolvedImage image;
        image.image = node.image;
        image.name = node.imageName;
        image.resizable = element.resizable;
        image.capInsets = element.capInsets;
        image.resizingMode = element.resizingMode;
        // An option on the view decides first. The image's own rendering mode is asked when no
        // option was given.
        if (element.rendering == ImageRendering::template_ ||
            (!element.rendering && node.image && node.image->renderingMode() == ui::ImageRenderingMode::alwaysTemplate))
            image.tint = environment.foregroundColor.value_or(Color::primary()).resolve(environment.colorScheme);
        out.image = std::move(image);
        break;
    }
    case Kind::shape: {
        ResolvedShape shape;
        shape.geometry = node.shape->geometry();
        // The path is in absolute coordinates, like the frame.
        shape.path = shape.geometry.path(out.frame);
        shape.trimFrom = node.shape->trimFrom();
        shape.trimTo = node.shape->trimTo();
        if (node.stroke) {
            // `fill` holds the paint for both cases. Whether a stroke style is present decides if
            // it colours the outline or the inside.
            shape.stroke = resolvePaint(*node.fill, environment, out.frame);
            shape.strokeStyle = *node.stroke;
        } else {
            shape.fill = resolvePaint(*node.fill, environment, out.frame);
        }
        out.shape = std::move(shape);
        break;
    }
    case Kind::color: out.paint = resolvePaint(ShapeStyle(node.color), environment, out.frame); break;
    case Kind::gradient: out.paint = resolvePaint(ShapeStyle(node.gradient), environment, out.frame); break;
    case Kind::opacity: out.opacity = node.opacity; break;
    case Kind::shadow:
        out.shadow = ResolvedShadow{node.shadow.color.resolve(environment.colorScheme).value_or(ui::RGBA{0, 0, 0, 0}),
                                    node.shadow.radius, node.shadow.x, node.shadow.y};
        break;
    case Kind::clipShape: out.clip = node.shape->geometry().path(out.frame); break;
    case Kind::rotation:
        // The anchor, given in fractions of the frame, becomes an absolute point. The frame itself
        // stays unrotated, so a rotation does not affect layout.
        out.rotation = std::make_pair(node.angle, CGPoint{out.frame.minX() + node.anchor.x * out.frame.width(),
                                                          out.frame.minY() + node.anchor.y * out.frame.height()});
        break;
    // A hidden view keeps its frame and its children are still placed, so it goes on taking up
    // room.
    case Kind::hidden: out.hidden = true; break;
    case Kind::geometryReader: {
        // The content sees where the reader is, so it is made again for this place.
        const auto& slot = arrangement.slots.front();
        CGRect global(origin, arrangement.size);
        Element* content = slot.child;
        // Content cached during sizing was told it stands at the origin, so it can be used as it
        // is just there.
        if (origin.x != 0 || origin.y != 0) {
            GeometryProxy proxy{arrangement.size, global, {}};
            View view;
            {
                EnvironmentScope scope(environment);
                view = node.geometryContent ? node.geometryContent(proxy) : View();
            }
            // This element tree ends with the block. The nodes placed from it stay valid because
            // they hold their texts, paths and source nodes themselves.
            auto placed = expandOne(view, environment);
            out.children.push_back(place(*placed, slot.proposal, origin));
            return out;
        }
        out.children.push_back(place(*content, slot.proposal, origin));
        return out;
    }
    case Kind::ignoresSafeArea: {
        // The frame grows past the safe area on each edge it names where it meets that edge, and
        // the content is offered the grown size.
        const SafeAreaFrame* area = currentSafeArea;
        // With no edges named or nothing inside, the view is placed like a plain wrapper by the
        // code after the switch.
        if (!area || !node.edges || arrangement.slots.empty()) break;
        constexpr CGFloat touching = 0.5;
        CGFloat minX = out.frame.minX(), minY = out.frame.minY(), maxX = out.frame.maxX(), maxY = out.frame.maxY();
        // With the safe area starting at 47 and the bounds at 0, a frame at 47 grows up to 0,
        // while one at 60 does not touch the edge and stays. The half point of tolerance absorbs
        // fractions left by centring.
        if ((node.edges & Edge::top) && minY <= area->safe.minY() + touching) minY = std::min(minY, area->bounds.minY());
        if ((node.edges & Edge::leading) && minX <= area->safe.minX() + touching) minX = std::min(minX, area->bounds.minX());
        if ((node.edges & Edge::bottom) && maxY >= area->safe.maxY() - touching) maxY = std::max(maxY, area->bounds.maxY());
        if ((node.edges & Edge::trailing) && maxX >= area->safe.maxX() - touching) maxX = std::max(maxX, area->bounds.maxX());
        const CGRect grown(minX, minY, maxX - minX, maxY - minY);
        if (grown == out.frame) break;
        // Just this node and what is inside it grow. The parents were sized before and keep their
        // frames.
        out.frame = grown;
        Element* child = arrangement.slots.front().child;
        const ProposedSize offered = ProposedSize::of(grown.size);
        const CGSize inner = child->arrange(offered).size;
        // The child may not take the whole grown size, so it is centred in it.
        out.children.push_back(place(*child, offered, {minX + (grown.width() - inner.width) / 2, minY + (grown.height() - inner.height) / 2}));
        return out;
    }
    case Kind::mask: {
        const auto& contentSlot = arrangement.slots[0];
        const auto& maskSlot = arrangement.slots[1];
        out.children.push_back(place(*contentSlot.child, contentSlot.proposal,
                                     {origin.x + contentSlot.origin.x, origin.y + contentSlot.origin.y}));
        // Kept apart from the children, so searches such as find() and texts(), which walk
        // children, do not come across what is in the mask.
        out.mask = std::make_shared<LaidOutNode>(
            place(*maskSlot.child, maskSlot.proposal, {origin.x + maskSlot.origin.x, origin.y + maskSlot.origin.y}));
        return out;
    }
    default: break;
    }
    placeChildren(out, arrangement, origin);
    return out;
}

// Moves every frame to its mirror image about the vertical line at `axis` (twice the centre x);
// the content drawn in a frame moves with it unmirrored, texts align to the other side.
void mirror(LaidOutNode& node, CGFloat axis) {
    // In bounds from 0 to 400 the axis is 400. A frame from 20 to 120 gets 400 - 120 - 20 = 260
    // and lands at 280 to 380, as far from the right edge as it was from the left. It must be
    // worked out before the frame moves.
    const CGFloat dx = axis - node.frame.maxX() - node.frame.minX();
    node.frame.origin.x += dx;
    // Paths, gradient points and rotation anchors are absolute and must move by the same distance
    // as the frame, or the drawing would stay behind.
    if (node.shape) node.shape->path = node.shape->path.offsetBy(dx, 0);
    if (node.clip) node.clip = node.clip->offsetBy(dx, 0);
    auto shiftPaint = [dx](std::optional<ResolvedPaint>& paint) {
        if (!paint) return;
        paint->startPoint.x += dx;
        paint->endPoint.x += dx;
    };
    if (node.shape) {
        shiftPaint(node.shape->fill);
        shiftPaint(node.shape->stroke);
    }
    shiftPaint(node.paint);
    if (node.rotation) node.rotation->second.x += dx;
    if (node.text) {
        if (node.text->alignment == TextAlignment::leading)
            node.text->alignment = TextAlignment::trailing;
        else if (node.text->alignment == TextAlignment::trailing)
            node.text->alignment = TextAlignment::leading;
    }
    // Frames are absolute, so each descendant works out its own distance from the same axis.
    for (auto& child : node.children) mirror(child, axis);
    if (node.mask) mirror(*node.mask, axis);
}

}  // namespace

const EnvironmentValues& EnvironmentValues::current() {
    if (currentEnvironment) return *currentEnvironment;
    // Made anew each time: the process's locale and zone change with the device.
    thread_local EnvironmentValues standard;
    // The reference returned is to this thread's one copy, which the next call outside a body
    // overwrites. Copy the values to keep them.
    standard = EnvironmentValues();
    return standard;
}

std::string Animation::describe() const {
    static const char* curves[] = {"linear", "easeIn", "easeOut", "easeInOut", "spring"};
    return std::string(curves[static_cast<int>(curve)]) + "(" + formatNumber(duration) + ")";
}

// MARK: Laid-out tree

const LaidOutNode* LaidOutNode::find(const std::function<bool(const LaidOutNode&)>& predicate) const {
    // Searches depth first, a node before its children, and returns the first match or null. The
    // pointer leads into this tree and is invalid once the tree is replaced, as
    // ViewGraph::update() does.
    if (predicate(*this)) return this;
    for (const auto& child : children)
        if (auto found = child.find(predicate)) return found;
    return nullptr;
}

// Collects matches in the same order as find(), also below a node that matched.
std::vector<const LaidOutNode*> LaidOutNode::findAll(const std::function<bool(const LaidOutNode&)>& predicate) const {
    std::vector<const LaidOutNode*> found;
    std::function<void(const LaidOutNode&)> visit = [&](const LaidOutNode& node) {
        if (predicate(node)) found.push_back(&node);
        for (const auto& child : node.children) visit(child);
    };
    visit(*this);
    return found;
}

const LaidOutNode* LaidOutNode::findText(const std::string& value) const {
    return find([&](const LaidOutNode& node) { return node.text && node.text->text == value; });
}

const LaidOutNode* LaidOutNode::findIdentifier(const std::string& value) const {
    return find([&](const LaidOutNode& node) { return node.identifier == value; });
}

// Lists the strings in tree order, with those of hidden and transparent views among them.
std::vector<std::string> LaidOutNode::texts() const {
    std::vector<std::string> result;
    for (const auto* node : findAll([](const LaidOutNode& node) { return node.text.has_value(); }))
        result.push_back(node->text->text);
    return result;
}

// Writes one line per node, indented by two spaces per level, in the order of the children. A mask
// follows the children of its node with a label of its own.
std::string dump(const LaidOutNode& root) {
    std::string out;
    std::function<void(const LaidOutNode&, int, const char*)> visit = [&](const LaidOutNode& node, int depth, const char* role) {
        out.append(static_cast<size_t>(depth) * 2, ' ');
        out += role;
        out += node.name;
        if (!node.identifier.empty() && !node.parameters.starts_with("id=" + node.identifier)) out += " #" + node.identifier;
        if (!node.parameters.empty()) out += " " + node.parameters;
        out += " frame=(" + formatNumber(node.frame.origin.x) + ", " + formatNumber(node.frame.origin.y) + ", " +
               formatNumber(node.frame.size.width) + ", " + formatNumber(node.frame.size.height) + ")";
        if (node.lastBaseline && node.text) out += " baseline=" + formatNumber(*node.lastBaseline);
        out += "\n";
        for (const auto& child : node.children) visit(child, depth + 1, "");
        if (node.mask) visit(*node.mask, depth + 1, "mask: ");
    };
    visit(root, 0, "");
    return out;
}

// Expands and sizes the view but does not place it, so no drawing values are made. The elements
// and their caches are dropped on return.
CGSize sizeThatFits(const View& view, ProposedSize proposal, const EnvironmentValues& environment) {
    auto element = expandOne(view, environment);
    return element->arrange(proposal).size;
}

LaidOutNode layout(const View& view, CGRect bounds, const EnvironmentValues& environment, EdgeInsets safeArea) {
    // Laid out in the safe area; views that ignore it grow past it where they meet its edges.
    const CGRect area(bounds.minX() + safeArea.leading, bounds.minY() + safeArea.top,
                      std::max(0.0, bounds.width() - safeArea.leading - safeArea.trailing),
                      std::max(0.0, bounds.height() - safeArea.top - safeArea.bottom));
    // The place where the thread's safe area comes from. The scope below puts the previous one
    // back on leaving, also when a body lays out another view or throws.
    const SafeAreaFrame frames{bounds, area};
    struct SafeAreaScope {
        const SafeAreaFrame* previous;
        ~SafeAreaScope() { currentSafeArea = previous; }
    } scope{std::exchange(currentSafeArea, &frames)};
    auto element = expandOne(view, environment);
    ProposedSize proposal = ProposedSize::of(area.size);
    CGSize size = element->arrange(proposal).size;
    // The root is asked with the safe area's size and centred in it if it takes another: 100 wide
    // in an area of 393 starts 146.5 from the area's left edge.
    CGPoint origin{area.minX() + (area.width() - size.width) / 2, area.minY() + (area.height() - size.height) / 2};
    LaidOutNode tree = place(*element, proposal, origin);
    // The whole tree is placed left to right first and flipped at the end. The axis is that of the
    // full bounds, not of the safe area.
    if (environment.layoutDirection == LayoutDirection::rightToLeft) mirror(tree, bounds.minX() + bounds.maxX());
    return tree;
}

// MARK: ViewGraph

struct ViewGraph::Tracker : detail::Invalidation {
    // Starts out true because nothing has been laid out yet. Until the first update, invalidate()
    // therefore returns before it reaches the handler.
    bool dirty = true;
    // While an update runs, a change just sets `dirty`, and the update's loop reacts with another
    // pass instead of the handler being called.
    bool updating = false;
    // Whether the changes since the last update were made with animations off (all of them).
    bool changed = false, changedAnimated = false;
    std::function<void()> handler;
    void invalidate() override {
        // Noted before the early return, so later changes of a batch count as well. One change
        // made with animations on is enough to animate the whole update.
        changed = true;
        if (ui::View::areAnimationsEnabled()) changedAnimated = true;
        if (dirty) return;
        dirty = true;
        if (!updating && handler) handler();
    }
};

ViewGraph::ViewGraph(View root) : root_(std::move(root)), tracker_(std::make_shared<Tracker>()) {}
ViewGraph::~ViewGraph() = default;

void ViewGraph::setRootView(View root) {
    root_ = std::move(root);
    // Clearing the flag first gets invalidate() past its early return, so the handler hears of the
    // new root even if an update was already due.
    tracker_->dirty = false;
    tracker_->invalidate();
}

void ViewGraph::setEnvironment(EnvironmentValues environment) {
    // The moment alone changes nothing: bodies read it when they are evaluated anyway.
    const bool same = environment.widgetFamily == environment_.widgetFamily &&
                      environment.displayScale == environment_.displayScale &&
                      environment.colorScheme == environment_.colorScheme &&
                      environment.layoutDirection == environment_.layoutDirection &&
                      environment.locale.identifier() == environment_.locale.identifier() &&
                      environment.timeZone == environment_.timeZone;
    // Stored even if nothing compared above differs, so the next update still sees the new moment.
    environment_ = std::move(environment);
    if (same) return;
    tracker_->dirty = false;
    tracker_->invalidate();
}

void ViewGraph::setInvalidationHandler(std::function<void()> handler) { tracker_->handler = std::move(handler); }

bool ViewGraph::needsUpdate() const { return tracker_->dirty; }

CGSize ViewGraph::sizeThatFits(ProposedSize proposal, const EnvironmentValues* environment) {
    // Bodies run under the tracker here as in update(). The environment passed in is used for this
    // one call and not stored, and the last laid-out tree stays as it was.
    detail::TrackingScope scope(tracker_);
    return declarative::sizeThatFits(root_, proposal, environment ? *environment : environment_);
}

namespace {
// Combines what a subtree reports for one key, in tree order. The first value is taken as it is
// and later ones are reduced into it. The search stops at a reporting node, so a report nested
// inside another for the same key is not seen.
void collectPreference(const LaidOutNode& node, std::type_index key, std::optional<std::any>& value) {
    if (node.kind == Kind::preference && node.source->preference->key == key) {
        const auto& data = *node.source->preference;
        if (!value)
            value = data.value;
        else
            data.reduce(*value, [&] { return data.value; });
        return;
    }
    for (const auto& child : node.children) collectPreference(child, key, value);
}
}  // namespace

// Tells each preference reader its subtree's value if it differs from the one last delivered, and
// returns whether an action ran. A reader is recognised by its path of child indexes and names, so
// one that moves in the tree counts as new.
bool ViewGraph::runPreferences(const LaidOutNode& tree) {
    std::vector<std::pair<std::function<void(const std::any&)>, std::any>> actions;
    std::map<std::string, std::any> delivered;  // readers gone from the tree are forgotten
    std::function<void(const LaidOutNode&, const std::string&)> visit = [&](const LaidOutNode& node, const std::string& path) {
        if (node.kind == Kind::onPreference) {
            const auto& data = *node.source->preference;
            std::optional<std::any> reported;
            for (const auto& child : node.children) collectPreference(child, data.key, reported);
            std::any value = reported ? *reported : data.defaultValue;
            std::string key = path + "#" + data.keyName;
            auto previous = deliveredPreferences_.find(key);
            // A reader met for the first time is told its value even if that is the default.
            if (previous == deliveredPreferences_.end() || !data.equal(previous->second, value)) actions.emplace_back(data.action, value);
            delivered[key] = std::move(value);
        }
        for (size_t i = 0; i < node.children.size(); ++i)
            visit(node.children[i], path + "/" + std::to_string(i) + node.children[i].name);
    };
    visit(tree, tree.name);
    // Stored before the actions run and after the walk is finished. An action may change state
    // that leads to another pass, and that pass must compare with the values delivered now, or the
    // same action would run again.
    deliveredPreferences_ = std::move(delivered);
    for (auto& [action, value] : actions) action(value);
    return !actions.empty();
}

// Walks the old and new tree side by side and logs frame changes under an animation modifier. The
// path built here must have the same form as in the first layout of update(), since both are keys
// into `animationValues_`.
void ViewGraph::recordAnimations(const LaidOutNode& before, const LaidOutNode& after, bool animate) {
    std::function<void(const LaidOutNode&, const LaidOutNode&, const std::string&, const detail::Node*)> visit =
        [&](const LaidOutNode& a, const LaidOutNode& b, const std::string& path, const detail::Node* animation) {
            // Another kind of view at the same place is a replacement, not a move, so nothing
            // below it is compared.
            if (a.name != b.name) return;
            if (b.kind == Kind::animation) {
                animation = b.source.get();
                if (animation->animationValue) {
                    auto previous = animationValues_.find(path);
                    bool changed = previous == animationValues_.end() ||
                                   !animation->animationEqual(previous->second, *animation->animationValue);
                    // The value is stored even when `animate` is false, so a change made without
                    // animation is not animated by a later update.
                    animationValues_[path] = *animation->animationValue;
                    // A modifier tied to a value that did not change switches animation off for
                    // its subtree, also one inherited from further out.
                    if (!changed) animation = nullptr;
                }
            }
            if (animation && animate && a.frame != b.frame) {
                animatedChanges_.push_back({path, animation->animation, a.frame, b.frame});
                ui::AnimationRecord record;
                record.target = "declarative " + path;
                record.keyPath = "frame";
                record.kind = "declarative";
                record.from = a.frame;
                record.to = b.frame;
                record.duration = animation->animation.duration;
                record.startTime = ui::currentMediaTime();
                ui::AnimationLog::shared().append(record);
                // Stops at the outermost frame that changed, so one movement is not logged again
                // for the views inside it.
                return;
            }
            // Children are paired by index up to the shorter list. Added or removed ones at the
            // end have no counterpart and are skipped.
            for (size_t i = 0; i < std::min(a.children.size(), b.children.size()); ++i)
                visit(a.children[i], b.children[i], path + "/" + std::to_string(i) + b.children[i].name, animation);
        };
    visit(before, after, after.name, nullptr);
}

// Lays out the root and repeats while preference actions change state that the tree depends on.
// The returned reference, and pointers into the tree, hold until the next update replaces it.
const LaidOutNode& ViewGraph::update(CGRect bounds, EdgeInsets safeArea) {
    tracker_->updating = true;
    // Changes made inside performWithoutAnimation (or with animations off) move at once.
    const bool animate = !tracker_->changed || tracker_->changedAnimated;
    // Cleared before the passes, so changes made during this update are judged by the next one.
    // The passes here share the answer above.
    tracker_->changed = tracker_->changedAnimated = false;
    for (int pass = 0; pass < maximumPasses; ++pass) {
        // Cleared before layout rather than after it, so a change made while bodies run or actions
        // are delivered is still seen below.
        tracker_->dirty = false;
        std::optional<LaidOutNode> tree;
        {
            // Tracking covers the layout alone. Preference actions run after this scope has ended.
            detail::TrackingScope scope(tracker_);
            tree = layout(root_, bounds, environment_, safeArea);
        }
        if (laidOut_) {
            // Each pass is compared with the one before it, so the changes of a second pass are
            // logged as further steps.
            recordAnimations(*laidOut_, *tree, animate);
        } else {
            // The first layout sets the animation values it starts from.
            std::function<void(const LaidOutNode&, const std::string&)> seed = [&](const LaidOutNode& node, const std::string& path) {
                if (node.kind == Kind::animation && node.source->animationValue) animationValues_[path] = *node.source->animationValue;
                for (size_t i = 0; i < node.children.size(); ++i) seed(node.children[i], path + "/" + std::to_string(i) + node.children[i].name);
            };
            seed(*tree, tree->name);
        }
        laidOut_ = std::move(tree);
        runPreferences(*laidOut_);
        if (!tracker_->dirty) break;
    }
    tracker_->updating = false;
    // Still dirty here means the passes ran out before things settled. The handler is asked for a
    // later update instead of looping on, which it can take up now that `updating` is false.
    if (tracker_->dirty && tracker_->handler) tracker_->handler();
    return *laidOut_;
}

}  // namespace declarative
