#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/AffineTransform.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/EdgeInsets.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/Responder.hpp"

namespace ui {

class GestureRecognizer;
class Image;
class LayoutEngine;
class ViewController;
class Window;

enum class ContentMode {
    scaleToFill, scaleAspectFit, scaleAspectFill, redraw, center, top, bottom, left, right,
    topLeft, topRight, bottomLeft, bottomRight
};
enum class SemanticContentAttribute { unspecified, playback, spatial, forceLeftToRight, forceRightToLeft };

enum AutoresizingMask : unsigned {
    autoresizingNone = 0,
    flexibleLeftMargin = 1 << 0,
    flexibleWidth = 1 << 1,
    flexibleRightMargin = 1 << 2,
    flexibleTopMargin = 1 << 3,
    flexibleHeight = 1 << 4,
    flexibleBottomMargin = 1 << 5,
};

// Options of view animations, as bits.
enum AnimationOptions : unsigned {
    animationNone = 0,
    allowUserInteraction = 1 << 1,
    beginFromCurrentState = 1 << 2,
    repeat = 1 << 3,
    autoreverse = 1 << 4,
    curveEaseInOut = 0,
    curveEaseIn = 1 << 16,
    curveEaseOut = 2 << 16,
    curveLinear = 3 << 16,
    transitionNone = 0,
    transitionFlipFromLeft = 1 << 20,
    transitionFlipFromRight = 2 << 20,
    transitionCurlUp = 3 << 20,
    transitionCurlDown = 4 << 20,
    transitionCrossDissolve = 5 << 20,
    transitionFlipFromTop = 6 << 20,
    transitionFlipFromBottom = 7 << 20,
};

struct TraitCollection {
    UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::light;
    double displayScale = 3;
    bool rightToLeft = false;
    bool operator==(const TraitCollection&) const = default;
};

inline constexpr CGFloat noIntrinsicMetric = -1;

// The headless view: geometry (held by its layer), looks, a subview tree whose order is z-order,
// constraints solved by layout passes, hit-testing and gestures.
class View : public Responder, public LayoutItem {
public:
    explicit View(const CGRect& frame = CGRect());
    // For views backed by a layer of their own class (gradient, shape, replicator…).
    View(const CGRect& frame, std::shared_ptr<Layer> layer);
    ~View() override;

    static std::shared_ptr<View> make(const CGRect& frame = CGRect()) { return std::make_shared<View>(frame); }

    // Tree. Subviews are in back-to-front order.
    std::shared_ptr<View> superview() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void exchangeSubviews(size_t first, size_t second);
    void removeFromSuperview();
    bool isDescendant(const View* ancestor) const;
    std::shared_ptr<View> viewWithTag(int tag);
    // The window the view is in, if any.
    Window* window() const;
    // Top of the tree the view is in.
    View* rootView();

    // Geometry.
    CGRect frame() const { return layer_->frame(); }
    void setFrame(const CGRect& frame);
    CGRect bounds() const { return layer_->bounds(); }
    void setBounds(const CGRect& bounds);
    CGPoint center() const { return layer_->position(); }
    void setCenter(CGPoint center);
    AffineTransform transform() const { return layer_->transform(); }
    void setTransform(const AffineTransform& transform);
    // Between this view's coordinates and `other`'s (nullptr: the window or root coordinates).
    CGPoint convertTo(CGPoint point, const View* other) const;
    CGRect convertTo(const CGRect& rect, const View* other) const;
    CGPoint convertFrom(CGPoint point, const View* other) const;
    CGRect convertFrom(const CGRect& rect, const View* other) const;

    // Looks.
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha);
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden);
    // Hidden itself or under a hidden view (a window counts): what is drawn of it shows nowhere.
    bool isHiddenOnTheWayUp() const;
    std::optional<Color> backgroundColor() const { return layer_->backgroundColor(); }
    void setBackgroundColor(std::optional<Color> color);
    // Inherited from the superview when not set; system blue at the top.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    virtual void tintColorDidChange() {}
    bool clipsToBounds() const { return layer_->masksToBounds; }
    virtual void setClipsToBounds(bool clips) { layer_->masksToBounds = clips; }
    ContentMode contentMode = ContentMode::scaleToFill;
    int tag = 0;
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isExclusiveTouch = false;
    bool isMultipleTouchEnabled = false;
    SemanticContentAttribute semanticContentAttribute = SemanticContentAttribute::unspecified;
    unsigned autoresizingMask = autoresizingNone;
    bool autoresizesSubviews = true;
    const std::shared_ptr<Layer>& layer() const { return layer_; }

    // Accessibility.
    std::string accessibilityIdentifier;
    std::optional<std::string> accessibilityLabel;
    std::optional<std::string> accessibilityValue;
    std::optional<bool> isAccessibilityElement;  // none: the class's default
    bool accessibilityElementsHidden = false;

    // Margins and safe area.
    EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(const EdgeInsets& margins);
    DirectionalEdgeInsets directionalLayoutMargins() const;
    void setDirectionalLayoutMargins(const DirectionalEdgeInsets& margins);
    bool insetsLayoutMarginsFromSafeArea = true;
    // The part of the view that bars, the notch and the home indicator do not cover.
    EdgeInsets safeAreaInsets() const { return safeAreaInsets_; }
    virtual void safeAreaInsetsDidChange() {}
    // Extra insets a controller adds for its root view, and those its container's bars add.
    EdgeInsets additionalSafeAreaInsets;
    EdgeInsets barSafeAreaInsets;

    // Layout.
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizing_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Solves constraints and runs pending layout passes of the whole tree the view is in.
    void layoutIfNeeded();
    // True while a layout pass runs or a layout engine reads a tree (an intrinsic size asked then
    // must not lay out again).
    static bool isInLayout();
    // Places the subviews; the base applies the solved frames of constrained subviews.
    virtual void layoutSubviews();
    // A view that sizes its subviews by what they contain (a bar fitting its items) is laid out again
    // whenever anything below it needs layout.
    virtual bool laysOutByContent() const { return false; }
    virtual CGSize intrinsicContentSize() const { return {noIntrinsicMetric, noIntrinsicMetric}; }
    void invalidateIntrinsicContentSize();
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();
    // The smallest size the view's constraints allow, with `target` as the preference.
    CGSize systemLayoutSizeFitting(CGSize target, LayoutPriority horizontal = priority::fittingSizeLevel,
                                   LayoutPriority vertical = priority::fittingSizeLevel);
    LayoutPriority contentHuggingPriority(LayoutAxis axis) const;
    void setContentHuggingPriority(LayoutPriority priority, LayoutAxis axis);
    LayoutPriority contentCompressionResistancePriority(LayoutAxis axis) const;
    void setContentCompressionResistancePriority(LayoutPriority priority, LayoutAxis axis);
    // Distances of the first baseline from the top and the last from the bottom, for views that
    // show text; none makes both baselines the bottom edge.
    virtual std::optional<std::pair<CGFloat, CGFloat>> baselineOffsets() const { return std::nullopt; }

    // Constraints installed on this view (active ones whose closest common ancestor it is).
    std::vector<std::shared_ptr<LayoutConstraint>> constraints() const { return constraints_; }
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    // Every active constraint anywhere in the tree that pins this view.
    std::vector<std::shared_ptr<LayoutConstraint>> constraintsAffecting() const;

    // Edge, centre and size anchors come from LayoutItem.
    LayoutAnchor firstBaselineAnchor() { return anchor(LayoutAttribute::firstBaseline); }
    LayoutAnchor lastBaselineAnchor() { return anchor(LayoutAttribute::lastBaseline); }
    LayoutAnchor anchor(LayoutAttribute attribute) override;

    const std::shared_ptr<LayoutGuide>& safeAreaLayoutGuide();
    const std::shared_ptr<LayoutGuide>& layoutMarginsGuide();
    void addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
    void removeLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
    const std::vector<std::shared_ptr<LayoutGuide>>& layoutGuides() const { return guides_; }

    // Traits.
    TraitCollection traitCollection() const;
    UserInterfaceStyle overrideUserInterfaceStyle = UserInterfaceStyle::unspecified;
    virtual void traitCollectionDidChange(const TraitCollection& previous) { (void)previous; }
    // Effective reading direction of this view's content.
    bool isRightToLeft() const;
    // The process-wide direction of the interface (from the device's language).
    static void setUserInterfaceLayoutDirectionRightToLeft(bool rightToLeft);
    static bool userInterfaceLayoutDirectionIsRightToLeft();

    // Drawing. Nothing is drawn; requests are counted so tests can see a redraw was asked for.
    void setNeedsDisplay() { ++displayRequests_; }
    int displayRequests() const { return displayRequests_; }
    virtual void draw(const CGRect& rect) { (void)rect; }
    // A stand-in of the view as it looks now: same frame, nothing reachable inside; it shows the
    // view's picture when a snapshot drawer is installed (the renderer installs one).
    std::shared_ptr<View> snapshotView(bool afterScreenUpdates = false) const;
    using SnapshotDrawer = std::function<std::shared_ptr<Image>(const View&)>;
    static void setSnapshotDrawer(SnapshotDrawer drawer);

    // Hit-testing, in this view's coordinates. Hidden, transparent (alpha < 0.01) and
    // non-interactive views, and points outside a view, find nothing.
    virtual std::shared_ptr<View> hitTest(CGPoint point);
    virtual bool pointInside(CGPoint point) const;
    // Resigns the first responder within this view.
    bool endEditing(bool force);

    // Gestures.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // The controller whose root view this is.
    ViewController* viewController() const { return controller_; }
    std::shared_ptr<Responder> nextResponder() const override;

    // Inspection: class name, the text or value a person sees, and states worth showing.
    virtual std::string className() const { return "View"; }
    virtual std::string outlineText() const { return {}; }
    virtual std::vector<std::string> outlineStates() const { return {}; }
    // Views a person can reach as one element: by default views with an identifier or label.
    virtual bool isAccessibilityElementByDefault() const { return false; }
    std::string description() const override;

    // View animations on the foundation clock. Model values change at once; the completion runs
    // on main once the duration has passed (finished = true), at once when animations are off or
    // the duration is 0, and with false when the animation was removed first.
    using Animations = std::function<void()>;
    using Completion = std::function<void(bool finished)>;
    static void animate(double duration, Animations animations, Completion completion = {});
    static void animate(double duration, double delay, unsigned options, Animations animations, Completion completion = {});
    static void animateSpring(double duration, double delay, double damping, double initialVelocity, unsigned options,
                              Animations animations, Completion completion = {});
    static void animateKeyframes(double duration, double delay, unsigned options, Animations animations,
                                 Completion completion = {});
    // Inside animateKeyframes: a step of the whole, by relative start and duration.
    static void addKeyframe(double relativeStartTime, double relativeDuration, Animations animations);
    static void transition(const std::shared_ptr<View>& view, double duration, unsigned options, Animations animations,
                           Completion completion = {});
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    // Runs the actions with animations off: changes apply at once, animation blocks started inside
    // apply at once and run their completions at once; the setting is restored afterwards.
    static void performWithoutAnimation(const Animations& actions);

    // LayoutItem.
    View* layoutOwnerView() const override { return const_cast<View*>(this); }
    std::shared_ptr<foundation::Object> layoutObject() override { return shared_from_this(); }
    std::string layoutDescription() const override { return description(); }

protected:
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) { (void)subview; }
    virtual void willRemoveSubview(View* subview) { (void)subview; }
    // A subview was hidden or shown (stack views collapse hidden arranged views).
    virtual void hiddenStateOfSubviewChanged(View* subview) { (void)subview; }
    // The layout pass gave the view a new size (text that wraps measures again at a new width).
    virtual void layoutSizeDidChange(CGSize oldSize) { (void)oldSize; }

private:
    friend class Layer;
    friend class LayoutEngine;
    friend class LayoutConstraint;
    friend class ViewController;
    friend class Window;
    friend class GestureRecognizer;

    void boundsDidChange(const CGRect& old);
    void insertSubviewAt(const std::shared_ptr<View>& view, size_t index);
    void notifyWindowChange(Window* oldWindow, Window* newWindow, bool before);
    void deactivateConstraintsCrossing(View* subtreeRoot);
    void propagateTraits(const TraitCollection& previous);
    void setSafeAreaInsets(const EdgeInsets& insets);
    void layoutChanged();
    // The frame changed: the engine cares only about roots and the frame-based views it pins.
    void geometryChanged();
    CGSize cachedIntrinsicContentSize() const;
    LayoutEngine& engine();

    std::shared_ptr<Layer> layer_;
    // Cleared by the superview's destructor.
    View* superviewRaw_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::optional<Color> tintColor_;
    bool userInteractionEnabled_ = true;
    EdgeInsets layoutMargins_{8, 8, 8, 8};
    EdgeInsets safeAreaInsets_;
    bool translatesAutoresizing_ = true;
    bool needsLayout_ = true;
    LayoutPriority hugging_[2] = {priority::defaultLow, priority::defaultLow};
    LayoutPriority compression_[2] = {priority::defaultHigh, priority::defaultHigh};
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<LayoutGuide>> guides_;
    std::shared_ptr<LayoutGuide> safeAreaGuide_, marginsGuide_;
    std::shared_ptr<LayoutEngine> engine_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    ViewController* controller_ = nullptr;
    int displayRequests_ = 0;
    uint64_t serial_ = 0;
    mutable std::optional<CGSize> intrinsicCache_;
};

}  // namespace ui
