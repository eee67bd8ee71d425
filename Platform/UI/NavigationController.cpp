/*
 * Keeps a stack of screens, shows the top one in a container view, and lays a navigation bar, with
 * a search bar under it when the screen has one, over that container. Push, pop and replacement
 * change the stack first and then go through transition, which places the new screen, refreshes
 * the bar and finishes at once, after a delay, or when a delegate's animator says so. Layout
 * passes and scrolling of the top screen's list feed the bar, whose large title shrinks as the
 * list moves, and the screen's top safe area is then worked out from the bar. The view is built
 * late: before loadView runs, the stack changes without any view work.
 */
#include "Platform/UI/NavigationController.hpp"

#include <algorithm>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/SearchBar.hpp"
#include "Platform/UI/SearchController.hpp"

namespace ui {

// What an animator is handed for one transition: the two screens, the container they move in, and
// the call that ends the transition.
class NavigationController::Context final : public ContextTransitioning {
public:
    Context(std::shared_ptr<View> container, std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
            bool animated, std::function<void(bool)> finish)
        : container_(std::move(container)), from_(std::move(from)), to_(std::move(to)), animated_(animated),
          finish_(std::move(finish)) {}
    std::shared_ptr<View> containerView() const override { return container_; }
    std::shared_ptr<ViewController> fromViewController() const override { return from_; }
    std::shared_ptr<ViewController> toViewController() const override { return to_; }
    bool isAnimated() const override { return animated_; }
    bool transitionWasCancelled() const override { return cancelled_; }
    void completeTransition(bool completed) override {
        // An empty finish_ marks the transition as already completed, so a second call does
        // nothing. The callback is moved out and the member cleared before it runs, so a call made
        // from within the callback also stops here.
        if (!finish_) return;
        cancelled_ = !completed;
        auto finish = std::move(finish_);
        finish_ = nullptr;
        finish(completed);
    }

private:
    std::shared_ptr<View> container_;
    std::shared_ptr<ViewController> from_, to_;
    bool animated_;
    bool cancelled_ = false;
    std::function<void(bool)> finish_;
};

NavigationController::NavigationController() = default;

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) {
        if (dynamic_cast<NavigationController*>(root.get()))
            foundation::fatalError("Pushing a navigation controller is not supported");
        // There is no transition for the root, so it joins the stack and is told of its parent
        // straight away; its view is placed later by loadView.
        stack_.push_back(root);
        addChild(root);
        root->didMoveToParent(this);
    }
}

// The controller has to be owned by a shared_ptr, since transition takes a strong reference to it
// through shared_from_this.
std::shared_ptr<NavigationController> NavigationController::make(std::shared_ptr<ViewController> root) {
    return std::make_shared<NavigationController>(std::move(root));
}

NavigationController::~NavigationController() {
    // The list belongs to the screen and can outlive this controller, so the listener is taken off
    // here.
    if (auto scroll = observed_.lock()) scroll->removeListener(observedToken_);
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

// A screen presented by this controller itself wins over one presented by the top screen; with
// neither, the top of the stack is the visible one.
std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (presentedViewController()) return presentedViewController();
    if (top && top->presentedViewController()) return top->presentedViewController();
    return top;
}

// Made on first use, so the bar can be configured before the view is loaded; loadView then adds
// this same bar.
const std::shared_ptr<NavigationBar>& NavigationController::navigationBar() {
    if (!bar_) bar_ = std::make_shared<NavigationBar>();
    return bar_;
}

const std::shared_ptr<ScreenEdgePanGestureRecognizer>& NavigationController::interactivePopGestureRecognizer() {
    if (!popGesture_) {
        popGesture_ = ScreenEdgePanGestureRecognizer::make();
        // The recognizer is owned by this controller, so its target holds the controller weakly; a
        // strong reference would be a cycle that keeps both alive. The pop happens once, when the
        // gesture ends, and not while it moves.
        std::weak_ptr<NavigationController> weak = weakAs<NavigationController>();
        popGesture_->addTarget([weak](GestureRecognizer& g) {
            if (g.state() != GestureState::ended) return;
            if (auto self = weak.lock()) self->popViewController(true);
        });
    }
    return popGesture_;
}

void NavigationController::loadView() {
    auto root = View::make(Screen::main().bounds());
    container_ = View::make(root->bounds());
    container_->autoresizingMask = flexibleWidth | flexibleHeight;
    // The container fills the whole view and goes in before the bar, so screens reach up under the
    // bar and are drawn beneath it.
    root->addSubview(container_);
    root->addSubview(navigationBar());
    std::weak_ptr<NavigationController> weak = weakAs<NavigationController>();
    bar_->onBack = [weak] {
        if (auto self = weak.lock()) self->tapBackButton();
    };
    root->addGestureRecognizer(interactivePopGestureRecognizer());
    // The view is set before place and updateBar, because updateBar reaches for view().
    setView(root);
    if (auto top = topViewController()) place(top);
    updateBar();
}

namespace {

// The list a screen's bar follows, as the phone finds it: the screen's view when it scrolls, else the
// first scroll view on screen inside it, in the order its views are drawn.
std::shared_ptr<ScrollView> contentScrollView(View& view) {
    if (view.isHidden()) return nullptr;
    // The search stops at the first match, so a scroll view nested in a list is not considered; a
    // hidden view is skipped with everything inside it.
    if (auto* scroll = dynamic_cast<ScrollView*>(&view)) return std::static_pointer_cast<ScrollView>(scroll->shared_from_this());
    for (const auto& sub : view.subviews())
        if (auto found = contentScrollView(*sub)) return found;
    return nullptr;
}

// Tells the bar where the list is each time it scrolls, holding the controller weakly.
class ScrollEdgeListener : public ScrollViewDelegate {
public:
    explicit ScrollEdgeListener(std::function<void()> scrolled) : scrolled_(std::move(scrolled)) {}
    void scrollViewDidScroll(ScrollView&) override { scrolled_(); }
    // The distance is measured from the resting offset, which the insets move, so a change of
    // inset has to be reported even when the list did not scroll.
    void scrollViewDidChangeAdjustedContentInset(ScrollView&) override { scrolled_(); }

private:
    std::function<void()> scrolled_;
};

}  // namespace

// Finds the list again on each layout pass and bar update, and moves the listener only when it is
// a different one. The list is held weakly: one that has been destroyed needs no removal. A screen
// whose view is not loaded is left unloaded and counts as having no list.
void NavigationController::observeContentScrollView() {
    auto top = topViewController();
    std::shared_ptr<ScrollView> scroll = top && top->isViewLoaded() ? contentScrollView(*top->view()) : nullptr;
    auto current = observed_.lock();
    if (scroll != current) {
        if (current) current->removeListener(observedToken_);
        observed_ = scroll;
        observedToken_ = 0;
        if (scroll) {
            std::weak_ptr<NavigationController> weak = weakAs<NavigationController>();
            observedToken_ = scroll->addListener(std::make_shared<ScrollEdgeListener>([weak] {
                if (auto self = weak.lock()) self->updateScrollEdge();
            }));
        }
    }
    // Runs for an unchanged list too, since the bar or the item it shows may have changed.
    updateScrollEdge();
}

NavigationController::ListPosition NavigationController::listPosition() {
    auto scroll = observed_.lock();
    if (!scroll || !bar_ || !isViewLoaded() || !scroll->superview()) return {};
    // Under the bar, a list's frame reaches up under its inline row and its inset keeps the content
    // clear of the bar. Pulled down past its top, the content still meets the bar's edge.
    const double top = scroll->superview()->convertTo(scroll->frame(), view().get()).minY();
    // The half point absorbs rounding. With the bar at 50, the inline row ends at 94 and the limit
    // is 93.5: a list starting at 0 runs under the bar, one starting at 94 lies below it. Under
    // the bar, an offset of -60 with a minimum of -96 counts as scrolled by 36.
    if (top < bar_->frame().minY() + NavigationBar::height - 0.5)
        return {scroll->contentOffset().y - scroll->minimumContentOffset().y, true};
    // Below the bar its inset holds nothing of the bar's: measured from its own inset, the distance
    // stays put while the safe area around it follows the bar (and its frame a pass behind).
    return {scroll->contentOffset().y + scroll->contentInset().top, false};
}

void NavigationController::updateScrollEdge() {
    if (!bar_) return;
    // The height is read before the bar hears the new distance, to tell whether the row changed.
    // Scrolling 20 from rest takes a large title bar from 96 to 76, so the bar is placed again;
    // once the row is used up, further scrolling leaves the height at 44 and ends here.
    const double height = bar_->currentHeight();
    const auto list = listPosition();
    bar_->setContentScrolledBy(list.scrolledBy, list.underBar);
    if (bar_->currentHeight() == height || !isViewLoaded()) return;
    // A large title shrinking or coming out moves the bar's bottom (and a search bar under it).
    placeBar();
    updateTopSafeArea();
}

// Both callers, updateScrollEdge and viewDidLayoutSubviews, return early without a bar, so bar_ is
// used here unchecked.
void NavigationController::updateTopSafeArea() {
    auto top = topViewController();
    if (!top || !top->isViewLoaded()) return;
    // A list running under the bar keeps the large title's whole row in its inset while the title
    // shrinks, so its resting offset stays where it was and, scrolling, it carries the title up.
    // Content laid out below the top of the safe area (a list in a clipping content area) follows
    // the bar's bottom instead, as the phone moves the safe area with the bar.
    const bool underBar = listPosition().underBar;
    // For a list below the bar, with 30 of the row's 52 left, shrunk is 22 and the inset 96 - 22 =
    // 74, which is the bar's present height of 44 + 30.
    const double shrunk = bar_->displaysLargeTitle() && !underBar ? NavigationBar::largeTitleHeight - bar_->largeTitleRowHeight() : 0;
    const EdgeInsets insets{barInset(*top) - shrunk, 0, 0, 0};
    // Layout passes end up here, so asking for layout with unchanged insets would make each pass
    // request another.
    if (top->view()->barSafeAreaInsets == insets) return;
    // The next layout pass takes it.
    top->view()->barSafeAreaInsets = insets;
    top->view()->setNeedsLayout();
}

// The order matters: the list's position and the title mode decide the bar's height, which the
// safe area and the bar's frame are then taken from. The bar is placed here whether or not its
// height changed, since the view's bounds or safe area may have.
void NavigationController::viewDidLayoutSubviews() {
    if (!bar_) return;
    observeContentScrollView();
    auto top = topViewController();
    // The screens turn large titles on and off in their settings as they appear.
    bar_->setItemTakesLargeTitle(top && !barHidden_ && takesLargeTitle(*top));
    updateTopSafeArea();
    placeBar();
}

void NavigationController::placeBar() {
    CGRect b = view()->bounds();
    // Out of the window the view has no safe area: a bar placed below the window's unsafe strip
    // keeps that place through a layout while its tab is away (a table reloaded behind another tab),
    // or the tab's next showing would first lay the bar's items out under the status bar.
    const double top = !view()->window() && bar_->frame().minY() > 0 ? bar_->frame().minY() : view()->safeAreaInsets().top;
    bar_->setFrame(CGRect(0, top, b.width(), bar_->currentHeight()));
    bar_->refreshAppearance();
    // The search bar hangs from the bar's bottom edge, so it is placed after the bar has its new
    // frame.
    if (searchBar_) searchBar_->setFrame(CGRect(0, bar_->frame().maxY(), b.width(), searchBar_->intrinsicContentSize().height));
}

// Walks from the given screen down to the root until an item says always or never. With a root of
// always, a second screen of never and a third of automatic, the third takes the second's answer,
// false. A screen outside the stack gets false.
bool NavigationController::takesLargeTitle(ViewController& controller) const {
    auto at = std::find_if(stack_.begin(), stack_.end(), [&](const auto& c) { return c.get() == &controller; });
    if (at == stack_.end()) return false;
    // An automatic item takes what the item below it takes; the root's takes one.
    for (++at; at != stack_.begin();) {
        switch ((*--at)->navigationItem()->largeTitleDisplayMode) {
        case LargeTitleDisplayMode::always: return true;
        case LargeTitleDisplayMode::never: return false;
        case LargeTitleDisplayMode::automatic: break;
        }
    }
    return true;
}

// The height the bar takes from a given screen, with the large title's row at full size however
// far the list has scrolled; updateTopSafeArea subtracts the shrunken part. A large title and a
// search bar 50 high give 44 + 52 + 50 = 146.
double NavigationController::barInset(ViewController& controller) const {
    if (barHidden_) return 0;
    const auto& search = controller.navigationItem()->searchController;
    const bool large = bar_ && bar_->settings.prefersLargeTitles && takesLargeTitle(controller);
    return NavigationBar::height + (large ? NavigationBar::largeTitleHeight : 0) +
           (search ? search->searchBar()->intrinsicContentSize().height : 0);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() const {
    auto top = topViewController();
    if (!top) return {};
    return {top};
}

// Appearing counts as shown, so a push made while this controller is itself coming on screen still
// sends its screens their appearance calls.
bool NavigationController::isShown() const {
    return appearance() == Appearance::appeared || appearance() == Appearance::appearing;
}

void NavigationController::place(const std::shared_ptr<ViewController>& controller) {
    // Checked before view() is asked for, so a push made before loadView does not load the
    // screen's view here.
    if (!container_) return;
    const auto& v = controller->view();
    v->barSafeAreaInsets = {barInset(*controller), 0, 0, 0};
    // A view already in the container keeps its frame and its place among the others; just its
    // inset is refreshed.
    if (v->superview() != container_) {
        v->setFrame(container_->bounds());
        v->autoresizingMask = flexibleWidth | flexibleHeight;
        container_->addSubview(v);
    }
}

void NavigationController::updateBar() {
    // The bar can exist before the view does, because navigationBar() makes it on demand; the
    // container shows that loadView has got far enough.
    if (!bar_ || !container_) return;
    bar_->setHidden(barHidden_);
    auto top = topViewController();
    std::optional<std::string> backTitle;
    if (stack_.size() > 1) {
        auto& below = stack_[stack_.size() - 2];
        const auto& item = below->navigationItem();
        // The back title comes from the screen below: its back item's title if not empty, then its
        // backButtonTitle, which counts even when empty, then its own title, and "Back" when that
        // is empty.
        if (item->backBarButtonItem && !item->backBarButtonItem->title.empty()) backTitle = item->backBarButtonItem->title;
        else if (item->backButtonTitle) backTitle = *item->backButtonTitle;
        else backTitle = item->title.empty() ? std::string("Back") : item->title;
    }
    bar_->setItemTakesLargeTitle(top && !barHidden_ && takesLargeTitle(*top));
    bar_->show(top ? top->navigationItem() : nullptr, backTitle);
    observeContentScrollView();
    // The bar's height may change with the item it shows.
    view()->setNeedsLayout();
    std::shared_ptr<View> search;
    if (top && !barHidden_ && top->navigationItem()->searchController) search = top->navigationItem()->searchController->searchBar();
    if (search != searchBar_) {
        // The search bar belongs to its search controller and may have been moved to another
        // parent meanwhile, so it is removed only while it is still in this view.
        if (searchBar_ && searchBar_->superview() == view()) searchBar_->removeFromSuperview();
        searchBar_ = search;
        if (searchBar_) view()->insertSubviewBelow(searchBar_, bar_);
    }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    (void)animated;
    barHidden_ = hidden;
    // Before the view is loaded, recording the flag is enough: loadView ends with updateBar, which
    // reads it.
    if (!container_) return;
    // The inset of each screen depends on barHidden_, so the loaded ones lower in the stack are
    // updated along with the top one.
    for (const auto& c : stack_)
        if (c->isViewLoaded()) c->view()->barSafeAreaInsets = {barInset(*c), 0, 0, 0};
    updateBar();
    view()->setNeedsLayout();
    if (view()->window()) view()->layoutIfNeeded();
}

void NavigationController::push(const std::shared_ptr<ViewController>& controller, bool animated) {
    foundation::assertOnMain("NavigationController::push");
    if (!controller) return;
    if (dynamic_cast<NavigationController*>(controller.get()))
        foundation::fatalError("Pushing a navigation controller is not supported");
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end())
        foundation::fatalError("Pushing the same view controller instance more than once is not supported");
    auto from = topViewController();
    // The screen joins the stack before the transition, because place works out its inset through
    // takesLargeTitle, which answers false for a screen that is not on the stack.
    stack_.push_back(controller);
    addChild(controller);
    transition(from, controller, NavigationOperation::push, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    foundation::assertOnMain("NavigationController::popViewController");
    // The root stays: with one screen or none, nothing is popped and null is returned, which
    // tapBackButton and swipeBack turn into false.
    if (stack_.size() <= 1) return nullptr;
    auto popped = stack_.back();
    stack_.pop_back();
    // Leaving the parent takes two steps: the notice here, and removeFromParent when the
    // transition finishes.
    popped->willMoveToParent(nullptr);
    transition(popped, stack_.back(), NavigationOperation::pop, animated, {popped});
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popTo(const std::shared_ptr<ViewController>& controller,
                                                                         bool animated) {
    foundation::assertOnMain("NavigationController::popTo");
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    // Nothing to pop when the screen is not on the stack or is already on top.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    // Copied before the erase, which ends these references to them in the stack. From A, B, C, D,
    // popping to B returns C and D, and the transition runs straight from D to B.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    for (const auto& c : popped) c->willMoveToParent(nullptr);
    transition(from, controller, NavigationOperation::pop, animated, popped);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRoot(bool animated) {
    if (stack_.empty()) return {};
    return popTo(stack_.front(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    foundation::assertOnMain("NavigationController::setViewControllers");
    for (const auto& c : controllers)
        if (dynamic_cast<NavigationController*>(c.get()))
            foundation::fatalError("Pushing a navigation controller is not supported");
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> removed;
    for (const auto& old : stack_)
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) removed.push_back(old);
    // Decides the direction and must be worked out before the stack is replaced and controllers
    // moved from. Going from A, B, C to A, B is a pop, as B was already there; going from A, B to
    // A, D is a push.
    bool wasOnStack = !controllers.empty() && std::find(stack_.begin(), stack_.end(), controllers.back()) != stack_.end();
    for (const auto& c : removed) c->willMoveToParent(nullptr);
    // Screens that stay keep their parent and are not added again.
    for (const auto& c : controllers)
        if (c->parent() != this) addChild(c);
    stack_ = std::move(controllers);
    auto to = topViewController();
    if (!to) {
        for (const auto& c : removed) {
            if (c->isViewLoaded()) c->view()->removeFromSuperview();
            c->removeFromParent();
        }
        return;
    }
    // The same screen stays on top, so no transition runs, but the screens below may have changed,
    // and with them the back title.
    if (to == from) {
        for (const auto& c : removed) c->removeFromParent();
        updateBar();
        return;
    }
    transition(from, to, wasOnStack ? NavigationOperation::pop : NavigationOperation::push, animated, removed);
}

void NavigationController::transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                                      NavigationOperation operation, bool animated,
                                      std::vector<std::shared_ptr<ViewController>> removed) {
    // The strong reference travels in finish, so the controller lives until a delayed or animated
    // transition is over.
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    bool shown = isViewLoaded() && isShown();
    // Off screen there is nothing to animate, so finish runs at once there.
    animated = animated && shown && View::areAnimationsEnabled();
    ++transitions_;
    auto d = delegate.lock();
    if (isViewLoaded()) {
        to->loadViewIfNeeded();
        // The delegate and the appearance calls come before place and updateBar, so changes they
        // make to the bar or the item, such as hiding the bar, are picked up below.
        if (d) d->willShow(*this, *to, animated);
        if (shown) {
            if (from) from->beginAppearanceTransition(false, animated);
            to->beginAppearanceTransition(true, animated);
        }
        place(to);
        updateBar();
        // Laid out now, so the new screen and the bar have their final frames before an animator
        // starts.
        if (view()->window()) view()->layoutIfNeeded();
    }
    std::weak_ptr<NavigationControllerDelegate> weakDelegate = delegate;
    auto finish = [self, from, to, operation, animated, removed, shown, weakDelegate](bool) {
        // The stack may have changed while a delayed finish was waiting. If a push from A to B is
        // followed by a pop back to A before it finishes, A is on top again and its view must
        // stay.
        if (from && from != to && from->isViewLoaded() && from->view()->superview() == self->container_ &&
            self->topViewController() != from)
            from->view()->removeFromSuperview();
        for (const auto& c : removed)
            if (c->isViewLoaded() && c->view()->superview() == self->container_) c->view()->removeFromSuperview();
        // Uses the value captured at the start, so each begin call gets its matching end even if
        // the controller has left the screen since.
        if (shown) {
            if (from) from->endAppearanceTransition();
            to->endAppearanceTransition();
        }
        // A screen that has been given another parent in the meantime is left with it.
        for (const auto& c : removed)
            if (c->parent() == self.get()) c->removeFromParent();
        if (operation == NavigationOperation::push) to->didMoveToParent(self.get());
        if (self->isViewLoaded())
            if (auto d = weakDelegate.lock()) d->didShow(*self, *to, animated);
        --self->transitions_;
    };
    // Without a view, the parent bookkeeping is completed on the spot; the screen's view is placed
    // when loadView runs.
    if (!isViewLoaded()) {
        finish(true);
        return;
    }
    std::shared_ptr<AnimatedTransitioning> animator;
    // The delegate is asked for an animator only when the change is animated and there is a screen
    // to leave.
    if (d && from && animated) animator = d->animationController(*this, operation, *from, *to);
    if (animator) {
        // The context lives until the animator completes it.
        auto slot = std::make_shared<std::shared_ptr<Context>>();
        // The context holds this callback, the callback holds the slot, and the slot holds the
        // context: this deliberate cycle keeps the context alive after this method returns, even
        // if the animator stores just a reference.
        auto context = std::make_shared<Context>(container_, from, to, animated, [finish, slot](bool completed) {
            finish(completed);
            // Breaking the cycle waits for a later turn of the main queue, because
            // completeTransition is still running on the context at this point.
            foundation::DispatchQueue::main()->async([slot] { slot->reset(); });
        });
        *slot = context;
        animator->animateTransition(*context);
        return;
    }
    // Without an animator, an animated change keeps the old view in the container for
    // transitionDuration and then finishes; an unanimated one finishes before this method returns.
    if (animated) foundation::DispatchQueue::main()->asyncAfter(transitionDuration, [finish] { finish(true); });
    else finish(true);
}

bool NavigationController::tapBackButton() { return popViewController(true) != nullptr; }

// Goes back under the same conditions as the edge gesture: the recognizer has to be enabled, and
// its delegate, if there is one, has to let it begin. It returns true only when a screen was
// popped.
bool NavigationController::swipeBack() {
    if (stack_.size() <= 1) return false;
    const auto& gesture = interactivePopGestureRecognizer();
    if (!gesture->isEnabled()) return false;
    if (auto d = gesture->delegate.lock())
        if (!d->gestureRecognizerShouldBegin(*gesture)) return false;
    return popViewController(true) != nullptr;
}

}  // namespace ui
