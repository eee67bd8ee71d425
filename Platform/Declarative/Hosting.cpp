#include "Platform/Declarative/Hosting.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Screen.hpp"

namespace declarative {

namespace {

// The states an element's traits show in the outline, as a control's do.
std::vector<std::string> traitStates(unsigned traits) {
    if (traits & static_cast<unsigned>(AccessibilityTraits::isSelected)) return {"selected"};
    return {};
}

// A transparent view over a tap action's frame, so taps go through hit-testing and the
// interaction API finds the texts it covers.
class TapTargetView final : public ui::View {
public:
    // The action is read through a weak reference: the recognizer the view owns must not own it.
    void install() {
        auto weak = weakAs<TapTargetView>();
        auto recognizer = ui::TapGestureRecognizer::make([weak](ui::GestureRecognizer& r) {
            auto self = weak.lock();
            if (!self || r.state() != ui::GestureState::ended) return;
            if (auto action = self->action_; action && *action) (*action)();
        });
        recognizer_ = recognizer;
        addGestureRecognizer(recognizer);
    }
    // The tree is laid out in the host's bounds, the coordinates subview frames are in.
    void configure(const LaidOutNode& node) {
        action_ = node.source->tapAction;
        recognizer_->numberOfTapsRequired = node.source->tapCount;
        setFrame(node.frame);
        accessibilityIdentifier = node.identifier;
        std::string joined;
        for (const auto& text : node.texts()) joined += (joined.empty() ? "" : " ") + text;
        text_ = joined;
        traits_ = node.source->accessibilityTraits;
    }
    std::string className() const override { return "HostingTapTarget"; }
    std::string outlineText() const override { return text_; }
    std::vector<std::string> outlineStates() const override { return traitStates(traits_); }
    bool isAccessibilityElementByDefault() const override { return true; }

private:
    std::shared_ptr<const std::function<void()>> action_;
    std::shared_ptr<ui::TapGestureRecognizer> recognizer_;
    std::string text_;
    unsigned traits_ = 0;
};

// A text of the tree as the screen outline and the interaction API see it; it takes no touches.
class TextElementView final : public ui::View {
public:
    TextElementView() { setUserInteractionEnabled(false); }
    void configure(const LaidOutNode& node) {
        setFrame(node.frame);
        accessibilityIdentifier = node.identifier;
        text_ = node.text->text;
        traits_ = node.source->accessibilityTraits;
    }
    std::string className() const override { return "HostingText"; }
    std::string outlineText() const override { return text_; }
    std::vector<std::string> outlineStates() const override { return traitStates(traits_); }
    bool isAccessibilityElementByDefault() const override { return true; }

private:
    std::string text_;
    unsigned traits_ = 0;
};

EdgeInsets declarativeInsets(const ui::EdgeInsets& insets) { return {insets.top, insets.left, insets.bottom, insets.right}; }

}  // namespace

HostingView::HostingView(declarative::View root) : graph_(std::move(root)) { setNeedsLayout(); }

void HostingView::connectGraph() const {
    if (connected_) return;
    connected_ = true;
    auto weak = const_cast<HostingView*>(this)->weakAs<HostingView>();
    auto refresh = [weak] {
        if (auto self = weak.lock()) {
            self->invalidateIntrinsicContentSize();
            self->setNeedsLayout();
        }
    };
    // A model published from another thread (which the platform warns about) updates on main.
    graph_.setInvalidationHandler([refresh] {
        if (foundation::isMainThread())
            refresh();
        else
            foundation::DispatchQueue::main()->async(refresh);
    });
}

void HostingView::setRootView(declarative::View root) {
    graph_.setRootView(std::move(root));
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void HostingView::setEnvironmentOverride(std::function<void(EnvironmentValues&)> change) {
    environmentOverride_ = std::move(change);
    graph_.setEnvironment(environment());
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

EnvironmentValues HostingView::environment() const {
    EnvironmentValues values;
    auto traits = traitCollection();
    values.colorScheme = traits.userInterfaceStyle == ui::UserInterfaceStyle::dark ? ColorScheme::dark : ColorScheme::light;
    values.displayScale = traits.displayScale;
    values.layoutDirection = isRightToLeft() ? LayoutDirection::rightToLeft : LayoutDirection::leftToRight;
    if (environmentOverride_) environmentOverride_(values);
    return values;
}

// Sizing runs inside the UI layer's solving, so it only reads: the environment is kept (and
// changes announced) by layout passes.
CGSize HostingView::intrinsicContentSize() const {
    connectGraph();
    auto values = environment();
    return graph_.sizeThatFits(ProposedSize::unspecified(), &values);
}

CGSize HostingView::sizeThatFits(CGSize size) const {
    connectGraph();
    auto values = environment();
    return graph_.sizeThatFits(ProposedSize::of(size), &values);
}

void HostingView::traitCollectionDidChange(const ui::TraitCollection& previous) {
    ui::View::traitCollectionDidChange(previous);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void HostingView::layoutSubviews() {
    ui::View::layoutSubviews();
    laidOutTree();
}

const LaidOutNode& HostingView::laidOutTree() {
    connectGraph();
    graph_.setEnvironment(environment());
    const auto& tree = graph_.update(bounds(), declarativeInsets(safeAreaInsets()));
    syncElements(tree);
    return tree;
}

void HostingView::syncElements(const LaidOutNode& tree) {
    // What a person can see and reach: tap actions, and the texts outside them. Hidden and
    // invisible subtrees show neither.
    std::vector<const LaidOutNode*> taps, texts;
    std::function<void(const LaidOutNode&, bool)> visit = [&](const LaidOutNode& node, bool insideTap) {
        if (node.hidden || node.opacity <= 0) return;
        if (node.kind == detail::Kind::tap) {
            taps.push_back(&node);
            insideTap = true;
        }
        if (node.text && !insideTap && !node.text->text.empty()) texts.push_back(&node);
        for (const auto& child : node.children) visit(child, insideTap);
    };
    visit(tree, false);
    if (tapTargets_.size() != taps.size() || textElements_.size() != texts.size()) {
        for (auto& view : tapTargets_) view->removeFromSuperview();
        for (auto& view : textElements_) view->removeFromSuperview();
        tapTargets_.clear();
        textElements_.clear();
        // Tap targets first: the texts above them take no touches, so taps fall through.
        for (size_t i = 0; i < taps.size(); ++i) {
            auto target = std::make_shared<TapTargetView>();
            target->install();
            addSubview(target);
            tapTargets_.push_back(target);
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            auto element = std::make_shared<TextElementView>();
            addSubview(element);
            textElements_.push_back(element);
        }
    }
    for (size_t i = 0; i < taps.size(); ++i) static_cast<TapTargetView&>(*tapTargets_[i]).configure(*taps[i]);
    for (size_t i = 0; i < texts.size(); ++i) static_cast<TextElementView&>(*textElements_[i]).configure(*texts[i]);
}

HostingController::HostingController(declarative::View root) : root_(std::move(root)) {}

void HostingController::setRootView(declarative::View root) {
    root_ = root;
    if (auto view = hostingView()) view->setRootView(std::move(root));
}

std::shared_ptr<HostingView> HostingController::hostingView() {
    return std::dynamic_pointer_cast<HostingView>(view());
}

CGSize HostingController::sizeThatFits(CGSize size) { return hostingView()->sizeThatFits(size); }

void HostingController::loadView() {
    auto view = std::make_shared<HostingView>(root_);
    view->setFrame(ui::Screen::main().bounds());
    setView(view);
}

}  // namespace declarative
