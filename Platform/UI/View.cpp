/*
 * Keeps a tree of views, each backed by a layer, and lays it out, converts points through it and
 * finds the view under a touch. Parents own their subviews through shared pointers, while the
 * links upward are raw and are cleared when a parent dies or a view is removed. One layout engine
 * at the root serves the whole tree. Changes to constraints, margins or priorities mark that
 * engine dirty, while setNeedsLayout only flags one view. layoutIfNeeded then solves the
 * constraints and runs the flagged views, whose layoutSubviews copies solved frames to their
 * subviews. Tree changes call the "will" hooks before the links change and the "did" hooks after.
 */
#include "Platform/UI/View.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/UTF8.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/LayoutEngine.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Platform/UI/Window.hpp"

namespace ui {
namespace {

// One direction for the whole process; views follow it unless they or an ancestor force their own.
bool& interfaceRightToLeft() {
    static bool value = false;
    return value;
}

void assertMain(const char* what) { foundation::assertOnMain(what); }

// Layout passes running on main (nested when layout code lays out another tree).
int layoutPassDepth = 0;

}  // namespace

View::View(const CGRect& frame) : View(frame, Layer::make()) {}

// A null layer is replaced by a plain one, so the rest of the class uses layer_ without checking
// it.
View::View(const CGRect& frame, std::shared_ptr<Layer> layer)
    : layer_(layer ? std::move(layer) : Layer::make()), serial_(LayoutEngine::nextSerial()) {
    layer_->owner_ = this;
    layer_->setFrame(frame);
}

// The layer, subviews, constraints and guides are shared and may outlive this view, so each raw
// pointer back to it is cleared. The constraints also become inactive, having no view to hold
// them.
View::~View() {
    layer_->owner_ = nullptr;
    for (auto& sub : subviews_) sub->superviewRaw_ = nullptr;
    for (auto& c : constraints_) c->installedOn_ = nullptr, c->active_ = false;
    if (safeAreaGuide_) safeAreaGuide_->owner_ = nullptr;
    if (marginsGuide_) marginsGuide_->owner_ = nullptr;
    for (auto& g : guides_) g->owner_ = nullptr;
}

std::shared_ptr<View> View::superview() const {
    return superviewRaw_ ? std::static_pointer_cast<View>(superviewRaw_->shared_from_this()) : nullptr;
}

View* View::rootView() {
    View* view = this;
    while (view->superviewRaw_) view = view->superviewRaw_;
    return view;
}

// The search starts at the view itself, so a window is its own window. Null means that the tree
// does not hang in a window.
Window* View::window() const {
    for (const View* view = this; view; view = view->superviewRaw_)
        if (auto* window = dynamic_cast<const Window*>(view)) return const_cast<Window*>(window);
    return nullptr;
}

// A view counts as its own descendant; the checks on constraints and editing rely on this to
// include the root of a subtree.
bool View::isDescendant(const View* ancestor) const {
    for (const View* view = this; view; view = view->superviewRaw_)
        if (view == ancestor) return true;
    return false;
}

// Searches depth first, starting with this view, so when several views share a tag the first one
// met in subview order is returned.
std::shared_ptr<View> View::viewWithTag(int wanted) {
    if (tag == wanted) return std::static_pointer_cast<View>(shared_from_this());
    for (const auto& sub : subviews_)
        if (auto found = sub->viewWithTag(wanted)) return found;
    return nullptr;
}

// Tells a view before its subviews. A move within one window calls nothing, and neither does a
// move between two trees that are both without a window.
void View::notifyWindowChange(Window* oldWindow, Window* newWindow, bool before) {
    if (oldWindow == newWindow) return;
    if (before) willMoveToWindow(newWindow);
    else didMoveToWindow();
    for (const auto& sub : subviews_) sub->notifyWindowChange(oldWindow, newWindow, before);
}

// SIZE_MAX stands for "at the end" and is cut down to the list's length on insertion.
void View::addSubview(const std::shared_ptr<View>& view) { insertSubviewAt(view, SIZE_MAX); }

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) { insertSubviewAt(view, index); }

// Later in the list means further in front, so "above" is one place after the sibling. A sibling
// that is not a subview here puts the view at the very front.
void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    insertSubviewAt(view, it == subviews_.end() ? SIZE_MAX : static_cast<size_t>(it - subviews_.begin()) + 1);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    insertSubviewAt(view, it == subviews_.end() ? SIZE_MAX : static_cast<size_t>(it - subviews_.begin()));
}

void View::insertSubviewAt(const std::shared_ptr<View>& view, size_t index) {
    assertMain("View::addSubview");
    if (!view || view.get() == this) return;
    // Such an insertion would make a ring of parents, and every walk up to the root would then run
    // forever.
    if (isDescendant(view.get())) foundation::fatalError("Cannot add a view as a subview of its own descendant");
    // The caller's reference may be an element of the very list that is edited below. The copy
    // keeps the view alive and the reference valid across the erase.
    auto keep = view;
    if (keep->superviewRaw_ == this) {
        // Moving within the same superview only reorders.
        auto it = std::find(subviews_.begin(), subviews_.end(), keep);
        size_t old = static_cast<size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // The index was counted with the view still in the list, so the erase shifts later places
        // down by one. In A, B, C, moving A to index 2 gives index 1 after the erase and so B, A,
        // C: directly below C, as insertSubviewBelow asks.
        if (index != SIZE_MAX && index > old) --index;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<long>(index), keep);
        return;
    }
    Window* oldWindow = keep->window();
    Window* newWindow = window();
    keep->willMoveToSuperview(this);
    // A field that leaves its window ends its editing, as it does on the phone: the keyboard goes.
    if (oldWindow && oldWindow != newWindow) keep->endEditing(true);
    keep->notifyWindowChange(oldWindow, newWindow, true);
    if (keep->superviewRaw_) {
        View* oldSuper = keep->superviewRaw_;
        oldSuper->willRemoveSubview(keep.get());
        // Must run while the view still points to its old parent, because the search for
        // constraints climbs from there.
        keep->deactivateConstraintsCrossing(keep.get());
        auto& list = oldSuper->subviews_;
        list.erase(std::find(list.begin(), list.end(), keep));
        oldSuper->layoutChanged();
    }
    // The index is limited only now, since the removal and the hooks above may have changed the
    // list's length.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<long>(index), keep);
    keep->superviewRaw_ = this;
    // The view may have been a root with an engine of its own. From here on its subtree uses the
    // engine of the new root, so the old one is dropped.
    keep->engine_.reset();
    TraitCollection before = keep->traitCollection();
    keep->didMoveToSuperview();
    keep->notifyWindowChange(oldWindow, newWindow, false);
    didAddSubview(keep.get());
    if (!(keep->traitCollection() == before)) keep->propagateTraits(before);
    keep->setNeedsLayout();
    // The engine of the new tree has to take in the added subtree; the old tree's engine was
    // marked at the removal above.
    layoutChanged();
    Layer::startAnimationsShown();
}

void View::removeFromSuperview() {
    assertMain("View::removeFromSuperview");
    View* parent = superviewRaw_;
    if (!parent) return;
    // The parent's list may hold the last reference, so without this one the view could be
    // destroyed in the middle of its own method.
    auto keep = std::static_pointer_cast<View>(shared_from_this());
    Window* oldWindow = window();
    willMoveToSuperview(nullptr);
    notifyWindowChange(oldWindow, nullptr, true);
    parent->willRemoveSubview(this);
    // The focused input may be anywhere in the removed subtree (a popped screen, a sheet's card).
    endEditing(true);
    // Has to come before the parent link is cleared, or there would be no ancestors left to
    // search.
    deactivateConstraintsCrossing(this);
    auto& list = parent->subviews_;
    list.erase(std::find(list.begin(), list.end(), keep));
    superviewRaw_ = nullptr;
    parent->layoutChanged();
    didMoveToSuperview();
    notifyWindowChange(oldWindow, nullptr, false);
    Layer::startAnimationsShown();
}

// Constraints held within the subtree stay active and travel with it. One held above goes even
// when both of its ends lie inside.
void View::deactivateConstraintsCrossing(View* subtreeRoot) {
    // Constraints held above the subtree that pin something inside it go with the move.
    auto inside = [subtreeRoot](const LayoutAnchor& anchor) {
        View* owner = anchor.item ? anchor.item->layoutOwnerView() : nullptr;
        return owner && owner->isDescendant(subtreeRoot);
    };
    for (View* up = subtreeRoot->superviewRaw_; up; up = up->superviewRaw_) {
        // A copy is walked, so that deactivating a constraint is free to change the view's own
        // list during the loop.
        auto list = up->constraints_;
        for (const auto& c : list) {
            bool first = inside(c->firstAnchor());
            bool second = c->secondAnchor() && inside(*c->secondAnchor());
            if (first || second) c->setActive(false);
        }
    }
}

// The end of the list is the front, the place where hitTest looks first. A view that is not a
// subview here is ignored.
void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.push_back(view);
}

// The start of the list is the back, hit-tested last.
void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), view);
}

// An index out of range makes the call do nothing.
void View::exchangeSubviews(size_t first, size_t second) {
    if (first < subviews_.size() && second < subviews_.size()) std::swap(subviews_[first], subviews_[second]);
}

// Geometry ----------------------------------------------------------------------------------------

void View::setFrame(const CGRect& frame) {
    assertMain("View::setFrame");
    if (transform().isIdentity()) {
        layer_->setFrame(frame);
    } else {
        CGRect standard = frame.standardized();
        setCenter({standard.midX(), standard.midY()});
    }
    geometryChanged();
}

void View::setBounds(const CGRect& bounds) {
    assertMain("View::setBounds");
    layer_->setBounds(bounds);
    geometryChanged();
}

void View::setCenter(CGPoint center) {
    assertMain("View::setCenter");
    layer_->setPosition(center);
    geometryChanged();
}

void View::setTransform(const AffineTransform& transform) {
    assertMain("View::setTransform");
    layer_->setTransform(transform);
}

void View::boundsDidChange(const CGRect& old) {
    // Only the origin moved, as in scrolling, so subviews keep their frames and no resizing is
    // worked out.
    if (old.size == bounds().size) {
        setNeedsLayout();
        return;
    }
    // Autoresizing subviews follow the new size.
    if (autoresizesSubviews) {
        double dw = bounds().width() - old.width(), dh = bounds().height() - old.height();
        for (const auto& sub : subviews_) {
            unsigned mask = sub->autoresizingMask;
            // Views placed by constraints get their frames from the engine and are skipped, as are
            // those with no flexible part.
            if (!sub->translatesAutoresizing_ || mask == autoresizingNone) continue;
            CGRect f = sub->frame();
            // Splits the change in size among the flexible parts in proportion to their old sizes.
            // A parent growing from 100 to 200, with a subview at 20 that is 60 wide and flexible
            // in width and right margin, gives the width 100 * 60 / 80 = 75 and the margin 25.
            // When the flexible parts add up to nothing, the change is divided evenly among them.
            auto share = [](double delta, bool a, bool b, bool c, double sizeA, double sizeB, double sizeC) {
                double total = (a ? sizeA : 0) + (b ? sizeB : 0) + (c ? sizeC : 0);
                int count = a + b + c;
                if (count == 0) return std::array<double, 3>{0, 0, 0};
                if (total <= 0) return std::array<double, 3>{a ? delta / count : 0, b ? delta / count : 0, c ? delta / count : 0};
                return std::array<double, 3>{a ? delta * sizeA / total : 0, b ? delta * sizeB / total : 0,
                                             c ? delta * sizeC / total : 0};
            };
            auto h = share(dw, mask & flexibleLeftMargin, mask & flexibleWidth, mask & flexibleRightMargin, f.minX(),
                           f.width(), old.width() - f.maxX());
            auto v = share(dh, mask & flexibleTopMargin, mask & flexibleHeight, mask & flexibleBottomMargin, f.minY(),
                           f.height(), old.height() - f.maxY());
            // Only the shares of the leading margin and the size are applied; the far margin is
            // whatever then remains.
            sub->setFrame(CGRect(f.minX() + h[0], f.minY() + v[0], f.width() + h[1], f.height() + v[1]));
        }
    }
    setNeedsLayout();
    if (auto* sub = superviewRaw_) sub->setNeedsLayout();
}

// A null `other` asks for the root's own coordinates, and the climb ends early when `other` is an
// ancestor or this view.
CGPoint View::convertTo(CGPoint point, const View* other) const {
    // Up to the root through each view's frame origin (less its bounds origin), then down to `other`.
    CGPoint p = point;
    for (const View* view = this; view; view = view->superviewRaw_) {
        if (view == other) return p;
        // One step up: measure from the anchor point, apply the transform, add the centre. With
        // bounds at (0, 10) sized 100 by 50, a centred anchor, no transform and the centre at (60,
        // 45), the point (5, 15) becomes (-45, -20) and then (15, 25).
        CGRect b = view->bounds();
        CGPoint local{p.x - b.minX() - b.width() * view->layer_->anchorPoint().x,
                      p.y - b.minY() - b.height() * view->layer_->anchorPoint().y};
        CGPoint moved = view->transform().apply(local);
        if (!view->superviewRaw_ && !other) return p;
        p = {moved.x + view->center().x, moved.y + view->center().y};
        if (!view->superviewRaw_) {
            // `other` is in another branch: come down from the root.
            return other->convertFrom(p, nullptr);
        }
    }
    return p;
}

CGPoint View::convertFrom(CGPoint point, const View* other) const {
    CGPoint inRoot = other ? other->convertTo(point, nullptr) : point;
    // Chain from the root down to this view.
    std::vector<const View*> chain;
    for (const View* view = this; view; view = view->superviewRaw_) chain.push_back(view);
    CGPoint p = inRoot;
    // The chain was gathered from this view upward, so it is walked backwards to start at the
    // root.
    for (size_t i = chain.size(); i-- > 0;) {
        const View* view = chain[i];
        if (!view->superviewRaw_) continue;  // root coordinates are the root's own
        CGRect b = view->bounds();
        // The step of convertTo undone in reverse order: take off the centre, invert the
        // transform, then add the anchor offset and the bounds origin. In the numbers used there,
        // (15, 25) comes back as (5, 15).
        CGPoint local = view->transform().inverted().apply(CGPoint{p.x - view->center().x, p.y - view->center().y});
        p = {local.x + b.minX() + b.width() * view->layer_->anchorPoint().x,
             local.y + b.minY() + b.height() * view->layer_->anchorPoint().y};
    }
    return p;
}

// Converts two opposite corners and puts them in order again, so a mirroring or a half-turn on the
// way, which swaps the corners, still gives a positive size.
CGRect View::convertTo(const CGRect& rect, const View* other) const {
    CGPoint a = convertTo(CGPoint{rect.minX(), rect.minY()}, other);
    CGPoint b = convertTo(CGPoint{rect.maxX(), rect.maxY()}, other);
    return CGRect(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

CGRect View::convertFrom(const CGRect& rect, const View* other) const {
    CGPoint a = convertFrom(CGPoint{rect.minX(), rect.minY()}, other);
    CGPoint b = convertFrom(CGPoint{rect.maxX(), rect.maxY()}, other);
    return CGRect(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// Looks -------------------------------------------------------------------------------------------

void View::setAlpha(double alpha) {
    assertMain("View::setAlpha");
    layer_->setOpacity(alpha);
}

void View::setHidden(bool hidden) {
    assertMain("View::setHidden");
    // Setting the same state again returns before the hook, so the superview hears only of real
    // changes.
    if (hidden == isHidden()) return;
    layer_->setHidden(hidden);
    if (hidden && isFirstResponder()) resignFirstResponder();
    if (superviewRaw_) superviewRaw_->hiddenStateOfSubviewChanged(this);
    if (!hidden) Layer::startAnimationsShown();
}

bool View::isHiddenOnTheWayUp() const {
    for (const View* view = this; view; view = view->superviewRaw_)
        if (view->isHidden()) return true;
    return false;
}

void View::setBackgroundColor(std::optional<Color> color) {
    assertMain("View::setBackgroundColor");
    layer_->setBackgroundColor(std::move(color));
}

// The nearest view with a tint of its own decides, starting with this one; a blue is used when
// none has any.
Color View::tintColor() const {
    for (const View* view = this; view; view = view->superviewRaw_)
        if (view->tintColor_) return *view->tintColor_;
    return Color(0, 122 / 255.0, 1);
}

// An empty colour makes the view inherit again. The notice goes down the tree but stops at
// subviews with their own tint, because nothing changes for them or for what inherits from them.
void View::setTintColor(std::optional<Color> color) {
    tintColor_ = std::move(color);
    std::function<void(View&)> notify = [&](View& view) {
        view.tintColorDidChange();
        for (const auto& sub : view.subviews_)
            if (!sub->tintColor_) notify(*sub);
    };
    notify(*this);
}

// Margins, safe area, traits ----------------------------------------------------------------------

void View::setLayoutMargins(const EdgeInsets& margins) {
    layoutMargins_ = margins;
    layoutChanged();
}

// Margins are stored as left and right. Where the text runs right to left the two swap, so left 8
// and right 20 are reported as 20 on the leading side and 8 on the trailing one.
DirectionalEdgeInsets View::directionalLayoutMargins() const {
    bool rtl = isRightToLeft();
    return {layoutMargins_.top, rtl ? layoutMargins_.right : layoutMargins_.left, layoutMargins_.bottom,
            rtl ? layoutMargins_.left : layoutMargins_.right};
}

// Resolved to left and right at the time of the call. If the direction changes later, the stored
// sides stay where they are.
void View::setDirectionalLayoutMargins(const DirectionalEdgeInsets& margins) {
    setLayoutMargins(margins.resolved(isRightToLeft()));
}

void View::setSafeAreaInsets(const EdgeInsets& insets) {
    // Setting equal insets again must not ask for layout, or repeated updates would keep the
    // passes of layoutIfNeeded from settling.
    if (insets == safeAreaInsets_) return;
    safeAreaInsets_ = insets;
    // The insets matter to the solver only through these guides, so without them the engine stays
    // as it is and only this view is flagged.
    if (safeAreaGuide_ || marginsGuide_) layoutChanged();
    setNeedsLayout();
    safeAreaInsetsDidChange();
    if (controller_) controller_->viewSafeAreaInsetsDidChange();
}

TraitCollection View::traitCollection() const {
    TraitCollection traits;
    traits.rightToLeft = userInterfaceLayoutDirectionIsRightToLeft();
    std::vector<const View*> chain;
    for (const View* view = this; view; view = view->superviewRaw_) chain.push_back(view);
    // Goes from the root down, so that the override nearest to this view is applied last and wins.
    // A window first puts in the system style and its scale, and its own override then comes on
    // top.
    for (size_t i = chain.size(); i-- > 0;) {
        const View* view = chain[i];
        if (auto* window = dynamic_cast<const Window*>(view)) {
            traits.userInterfaceStyle = window->systemInterfaceStyle();
            traits.displayScale = window->screenScale();
        }
        UserInterfaceStyle override = view->overrideUserInterfaceStyle;
        // A controller's override takes the place of the one set on its view.
        if (view->controller_ && view->controller_->overrideUserInterfaceStyle != UserInterfaceStyle::unspecified)
            override = view->controller_->overrideUserInterfaceStyle;
        if (override != UserInterfaceStyle::unspecified) traits.userInterfaceStyle = override;
    }
    return traits;
}

void View::propagateTraits(const TraitCollection& previous) {
    traitCollectionDidChange(previous);
    if (controller_) controller_->traitCollectionDidChange(previous);
    for (const auto& sub : subviews_) sub->propagateTraits(previous);
}

// The nearest forced direction wins, this view's first. Playback and spatial content count as left
// to right, and when nobody on the way up decides, the process-wide direction applies.
bool View::isRightToLeft() const {
    for (const View* view = this; view; view = view->superviewRaw_) {
        if (view->semanticContentAttribute == SemanticContentAttribute::forceLeftToRight) return false;
        if (view->semanticContentAttribute == SemanticContentAttribute::forceRightToLeft) return true;
        if (view->semanticContentAttribute == SemanticContentAttribute::playback ||
            view->semanticContentAttribute == SemanticContentAttribute::spatial)
            return false;
    }
    return userInterfaceLayoutDirectionIsRightToLeft();
}

void View::setUserInterfaceLayoutDirectionRightToLeft(bool rightToLeft) { interfaceRightToLeft() = rightToLeft; }
bool View::userInterfaceLayoutDirectionIsRightToLeft() { return interfaceRightToLeft(); }

// Layout ------------------------------------------------------------------------------------------

LayoutEngine& View::engine() {
    View* root = rootView();
    if (!root->engine_) root->engine_ = std::make_shared<LayoutEngine>();
    return *root->engine_;
}

void View::layoutChanged() { engine().markDirty(); }

void View::geometryChanged() {
    LayoutEngine& e = engine();
    // Most frame changes do not concern the solver. It must run again only when the root's
    // geometry changes or when the engine pins this view's frame.
    if (!superviewRaw_ || e.pinsFrameOf(this)) e.markDirty();
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    translatesAutoresizing_ = translates;
    layoutChanged();
    if (superviewRaw_) superviewRaw_->setNeedsLayout();
}

// Only sets a flag; the work is done when layoutIfNeeded reaches the view.
void View::setNeedsLayout() { needsLayout_ = true; }

// The cached size is dropped in either case, before the early return, because
// cachedIntrinsicContentSize would otherwise keep giving the old one.
void View::invalidateIntrinsicContentSize() {
    intrinsicCache_.reset();
    // Only views laid out by constraints take their intrinsic size into the engine.
    if (translatesAutoresizing_) return;
    layoutChanged();
    if (superviewRaw_) superviewRaw_->setNeedsLayout();
}

// Measured once and kept until invalidateIntrinsicContentSize, which therefore has to be called
// when the content's size changes.
CGSize View::cachedIntrinsicContentSize() const {
    if (!intrinsicCache_) intrinsicCache_ = intrinsicContentSize();
    return *intrinsicCache_;
}

bool View::isInLayout() { return layoutPassDepth > 0 || LayoutEngine::isCollecting(); }

// Always works on the whole tree from the root, whichever view is asked. The views must be owned
// by shared pointers, since the walk takes a reference to each one it visits.
void View::layoutIfNeeded() {
    assertMain("View::layoutIfNeeded");
    View* root = rootView();
    auto keep = root->shared_from_this();
    std::function<bool(View&)> pending = [&](View& view) {
        if (view.needsLayout_) return true;
        for (const auto& sub : view.subviews_)
            if (pending(*sub)) return true;
        return false;
    };
    std::function<void(View&)> run = [&](View& view) {
        auto hold = view.shared_from_this();
        // A view that is laid out by its content must run again when something below it is
        // waiting, even if nobody flagged the view itself.
        if (!view.needsLayout_ && view.laysOutByContent() && pending(view)) view.needsLayout_ = true;
        if (view.needsLayout_) {
            // Cleared before the layout code runs, so a request made during it survives and is
            // served by the next pass.
            view.needsLayout_ = false;
            if (view.controller_) view.controller_->layoutHook(true);
            view.layoutSubviews();
            if (view.controller_) view.controller_->layoutHook(false);
        }
        // Layout code may add or remove subviews, so a copy is walked, and the parent check skips
        // those that have left in the meantime.
        auto subs = view.subviews_;
        for (const auto& sub : subs)
            if (sub->superviewRaw_ == &view) run(*sub);
    };
    // Passes repeat while one pass's results change the inputs of the next (a multi-line label's
    // height after its width, safe areas after frames); the limit stops layouts that never settle.
    ++layoutPassDepth;
    for (int pass = 0; pass < 8; ++pass) {
        // Comes before the solving, because changed insets can make the engine dirty, and the
        // solver should see the new values in this same pass.
        LayoutEngine::updateSafeAreas(*root);
        LayoutEngine& e = root->engine();
        if (e.isDirty()) {
            e.solve(*root);
            for (View* view : e.laidOutViews()) {
                auto frame = e.solvedFrame(view);
                // A solved frame is applied by the superview's layoutSubviews, so the superview is
                // flagged wherever the solution differs from the present frame.
                if (frame && !(*frame == view->frame()) && view->superviewRaw_) view->superviewRaw_->needsLayout_ = true;
            }
        }
        // A tree that has settled leaves here without running any layout code.
        if (!pending(*root) && !e.isDirty()) break;
        run(*root);
    }
    --layoutPassDepth;
}

void View::layoutSubviews() {
    LayoutEngine& e = engine();
    // Within a layout pass the pass solves once for everyone; called on its own, solve first.
    if (e.isDirty() && layoutPassDepth == 0) {
        View* root = rootView();
        e.solve(*root);
    }
    for (const auto& sub : subviews_) {
        if (sub->translatesAutoresizing_) continue;
        auto frame = e.solvedFrame(sub.get());
        // The engine has no answer for this view, so it stays where it is.
        if (!frame) continue;
        CGSize oldSize = sub->bounds().size;
        // Bounds and position are set instead of the frame: this leaves the view's transform alone
        // and keeps its bounds origin, which holds a scroll offset. The position is that of the
        // anchor point, so x 10 and width 100 with a centred anchor give 60.
        sub->layer_->setBounds(CGRect(sub->bounds().origin, frame->size));
        sub->layer_->setPosition({frame->minX() + frame->width() * sub->layer_->anchorPoint().x,
                                  frame->minY() + frame->height() * sub->layer_->anchorPoint().y});
        // A multi-line text view measures at its width: a new width can change its height.
        if (!(oldSize == frame->size)) sub->layoutSizeDidChange(oldSize);
    }
}

// A negative intrinsic measure means none on that axis. With none on either, the present size is
// returned; with one, the other becomes 0, so (-1, 20) gives (0, 20). The offered size plays no
// part here.
CGSize View::sizeThatFits(CGSize size) const {
    CGSize intrinsic = intrinsicContentSize();
    if (intrinsic.width < 0 && intrinsic.height < 0) return bounds().size;
    (void)size;
    return {intrinsic.width < 0 ? 0 : intrinsic.width, intrinsic.height < 0 ? 0 : intrinsic.height};
}

void View::sizeToFit() {
    CGSize size = sizeThatFits(bounds().size);
    CGRect f = frame();
    setFrame(CGRect(f.origin, size));
}

CGSize View::systemLayoutSizeFitting(CGSize target, LayoutPriority horizontal, LayoutPriority vertical) {
    return LayoutEngine::fittingSize(*this, target, horizontal, vertical);
}

LayoutPriority View::contentHuggingPriority(LayoutAxis axis) const { return hugging_[static_cast<int>(axis)]; }
void View::setContentHuggingPriority(LayoutPriority p, LayoutAxis axis) {
    hugging_[static_cast<int>(axis)] = p;
    layoutChanged();
}
LayoutPriority View::contentCompressionResistancePriority(LayoutAxis axis) const {
    return compression_[static_cast<int>(axis)];
}
void View::setContentCompressionResistancePriority(LayoutPriority p, LayoutAxis axis) {
    compression_[static_cast<int>(axis)] = p;
    layoutChanged();
}

// A constraint is held by one view at a time, so it is first deactivated where it was. Adding it
// again to the same view does not list it twice.
void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    if (!constraint) return;
    if (constraint->installedOn_ && constraint->installedOn_ != this) constraint->setActive(false);
    if (std::find(constraints_.begin(), constraints_.end(), constraint) == constraints_.end())
        constraints_.push_back(constraint);
    constraint->installedOn_ = this;
    constraint->active_ = true;
    layoutChanged();
    setNeedsLayout();
}

void View::addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints) addConstraint(c);
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    auto it = std::find(constraints_.begin(), constraints_.end(), constraint);
    if (it == constraints_.end()) return;
    // Keeps the constraint alive after the erase, which may drop the last other reference to it,
    // so that its fields can still be reset.
    auto keep = *it;
    constraints_.erase(it);
    keep->installedOn_ = nullptr;
    keep->active_ = false;
    layoutChanged();
    setNeedsLayout();
}

void View::removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints) removeConstraint(c);
}

// A constraint on this view may be held by the view itself or by any ancestor, so the whole way up
// is searched.
std::vector<std::shared_ptr<LayoutConstraint>> View::constraintsAffecting() const {
    std::vector<std::shared_ptr<LayoutConstraint>> result;
    const LayoutItem* self = this;
    for (const View* up = this; up; up = up->superviewRaw_)
        for (const auto& c : up->constraints_)
            if (c->references(self)) result.push_back(c);
    return result;
}

LayoutAnchor View::anchor(LayoutAttribute attribute) {
    // The anchor carries a weak reference beside the raw pointer, so it does not keep the view
    // alive.
    return LayoutAnchor{weak_from_this(), this, attribute};
}

// Made on first use, so views that never ask for the guide have none, and changed insets then need
// no new solving on its account.
const std::shared_ptr<LayoutGuide>& View::safeAreaLayoutGuide() {
    if (!safeAreaGuide_) {
        safeAreaGuide_ = LayoutGuide::make();
        safeAreaGuide_->kind_ = LayoutGuide::Kind::safeArea;
        safeAreaGuide_->owner_ = this;
        safeAreaGuide_->identifier = "SafeAreaLayoutGuide";
    }
    return safeAreaGuide_;
}

const std::shared_ptr<LayoutGuide>& View::layoutMarginsGuide() {
    if (!marginsGuide_) {
        marginsGuide_ = LayoutGuide::make();
        marginsGuide_->kind_ = LayoutGuide::Kind::layoutMargins;
        marginsGuide_->owner_ = this;
        marginsGuide_->identifier = "LayoutMarginsGuide";
    }
    return marginsGuide_;
}

void View::addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    if (!guide || guide->owner_ == this) return;
    // A guide has one owner. The old one must let go first: its removal clears owner_ and
    // deactivates constraints on the guide, so the new owner is set only afterwards.
    if (guide->owner_) guide->owner_->removeLayoutGuide(guide);
    guide->owner_ = this;
    guides_.push_back(guide);
}

void View::removeLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    auto it = std::find(guides_.begin(), guides_.end(), guide);
    if (it == guides_.end()) return;
    // Constraints on the guide may sit on this view or on any ancestor. They are deactivated
    // before the guide loses its owner.
    for (View* up = this; up; up = up->superviewRaw_) {
        auto list = up->constraints_;
        for (const auto& c : list)
            if (c->references(guide.get())) c->setActive(false);
    }
    // Cleared before the erase, which may release the last reference to the guide.
    guide->owner_ = nullptr;
    guides_.erase(it);
}

// Snapshots, hit-testing, editing -----------------------------------------------------------------

namespace {

View::SnapshotDrawer& snapshotDrawer() {
    static View::SnapshotDrawer drawer;
    return drawer;
}

}  // namespace

void View::setSnapshotDrawer(SnapshotDrawer drawer) { snapshotDrawer() = std::move(drawer); }

// The picture is taken at the time of the call, so later changes to this view do not show in it.
// Without a drawer, or when it gives no picture, the result is an empty view with the same frame.
std::shared_ptr<View> View::snapshotView(bool) const {
    auto snapshot = View::make(frame());
    snapshot->accessibilityIdentifier = "snapshot";
    snapshot->setUserInteractionEnabled(false);
    if (const auto& drawer = snapshotDrawer()) {
        if (auto picture = drawer(*this)) {
            auto image = ImageView::make(std::move(picture));
            image->setFrame(CGRect({}, bounds().size));
            image->setUserInteractionEnabled(false);
            snapshot->addSubview(image);
        }
    }
    return snapshot;
}

bool View::pointInside(CGPoint point) const {
    CGRect b = bounds();
    // The left and top edges belong to the view, the right and bottom ones do not, so a point on
    // the line between two touching views falls in just one of them.
    return point.x >= b.minX() && point.x < b.maxX() && point.y >= b.minY() && point.y < b.maxY();
}

std::shared_ptr<View> View::hitTest(CGPoint point) {
    // Hidden, disabled or nearly transparent views take their whole subtree out of the search.
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01) return nullptr;
    // A subview reaching beyond these bounds cannot be hit in the part that sticks out.
    if (!pointInside(point)) return nullptr;
    // Goes from the front to the back, so of overlapping subviews the one on top gets the hit.
    // This view itself answers only when no subview does.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& sub = *it;
        CGPoint local = sub->convertFrom(point, this);
        if (auto hit = sub->hitTest(local)) return hit;
    }
    return std::static_pointer_cast<View>(shared_from_this());
}

bool View::endEditing(bool force) {
    auto current = Responder::currentFirstResponder();
    auto* view = dynamic_cast<View*>(current.get());
    // True also when there is nothing to end: no focused input, or one outside this subtree.
    if (!view || !view->isDescendant(this)) return true;
    if (force) {
        bool resigned = view->resignFirstResponder();
        return resigned;
    }
    return view->resignFirstResponder();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recognizer belongs to one view, so it leaves the old one first. Adding it again to the
    // same view moves it to the end of the list.
    if (auto* old = recognizer->view()) old->removeGestureRecognizer(recognizer);
    recognizers_.push_back(recognizer);
    recognizer->view_ = this;
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (it == recognizers_.end()) return;
    (*it)->view_ = nullptr;
    recognizers_.erase(it);
}

// A controller comes into the chain directly after its own view; other views pass on to their
// superview.
std::shared_ptr<Responder> View::nextResponder() const {
    if (controller_) return std::static_pointer_cast<Responder>(controller_->shared_from_this());
    return superview();
}

std::string View::description() const {
    std::string text = className();
    if (!accessibilityIdentifier.empty()) text += " " + foundation::utf8::markedIdentifier(accessibilityIdentifier);
    return text;
}

}  // namespace ui
