/*
 * Shows one child controller at a time and swaps it for another with the parent and appearance
 * calls that go with it. Both setViewControllers and swipe lead to show(), which replaces the
 * current page at once and leaves the clean-up of the old one to a finishing step, run immediately
 * or after the transition time. Swipes also go through the data source and the delegate, and are
 * refused while a transition is running.
 */
#include "Platform/UI/PageViewController.hpp"

#include <cmath>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Screen.hpp"

namespace ui {

PageViewController::PageViewController(PageTransitionStyle style, PageNavigationOrientation orientation)
    : style_(style), orientation_(orientation) {}

std::shared_ptr<PageViewController> PageViewController::make(PageTransitionStyle style,
                                                             PageNavigationOrientation orientation) {
    return std::make_shared<PageViewController>(style, orientation);
}

void PageViewController::loadView() {
    auto root = View::make(Screen::main().bounds());
    // The view and pan_ hold the recognizer, so a strong capture in its handler would keep this
    // controller alive in a cycle.
    std::weak_ptr<PageViewController> weak = weakAs<PageViewController>();
    pan_ = PanGestureRecognizer::make([weak](GestureRecognizer& g) {
        auto self = weak.lock();
        if (!self || g.state() != GestureState::ended) return;
        auto& pan = static_cast<PanGestureRecognizer&>(g);
        CGPoint t = pan.translation(nullptr);
        bool horizontal = self->orientation_ == PageNavigationOrientation::horizontal;
        double along = horizontal ? t.x : t.y;
        // Leading-to-trailing content: a swipe towards the leading edge goes forward.
        bool rtl = horizontal && self->viewIfLoaded() && self->viewIfLoaded()->isRightToLeft();
        // A drag shorter than 50 along the paging axis turns no page. Beyond that, -80 goes
        // forward in a left-to-right layout, and +80 does so in a right-to-left one.
        if (std::fabs(along) < 50) return;
        bool forward = rtl ? along > 0 : along < 0;
        self->swipe(forward ? PageNavigationDirection::forward : PageNavigationDirection::reverse);
    });
    root->addGestureRecognizer(pan_);
    setView(root);
    // Before the view is loaded, show() only records the page, so its view is put in place here.
    if (!pages_.empty()) {
        const auto& v = pages_.front()->view();
        v->setFrame(root->bounds());
        v->autoresizingMask = flexibleWidth | flexibleHeight;
        root->addSubview(v);
    }
}

// Just the current page; an outgoing one gets its appearance calls from show(), even while its
// view is still in place.
std::vector<std::shared_ptr<ViewController>> PageViewController::appearanceChildren() const {
    if (pages_.empty()) return {};
    return {pages_.front()};
}

// Makes `page` the current one. When it already is, the parent and appearance calls are skipped
// but `done` still runs.
void PageViewController::show(const std::shared_ptr<ViewController>& page, bool animated, std::function<void(bool)> done) {
    auto old = pages_.empty() ? nullptr : pages_.front();
    if (page != old && page->parent() != this) {
        addChild(page);
        page->didMoveToParent(this);
    }
    pages_ = {page};
    if (!isViewLoaded()) {
        if (done) done(true);
        return;
    }
    // The pages get appearance calls only when this controller is itself on screen or on its way
    // there; `shown` is captured so that each begin is matched by its end.
    bool shown = appearance() == Appearance::appeared || appearance() == Appearance::appearing;
    animated = animated && shown && View::areAnimationsEnabled();
    if (shown && old && old != page) old->beginAppearanceTransition(false, animated);
    const auto& v = page->view();
    v->setFrame(view()->bounds());
    v->autoresizingMask = flexibleWidth | flexibleHeight;
    view()->addSubview(v);
    if (shown && old != page) page->beginAppearanceTransition(true, animated);
    // Must be set before the finishing step, which clears it and may run before this method
    // returns.
    transitioning_ = true;
    // The strong reference keeps the controller alive until the delayed step has run.
    auto self = std::static_pointer_cast<PageViewController>(shared_from_this());
    auto finish = [self, old, page, shown, done] {
        self->transitioning_ = false;
        if (old && old != page) {
            // The old view is taken out only if it still sits in this controller's view; it may
            // have been moved elsewhere during the delay.
            if (old->isViewLoaded() && old->view()->superview() == self->view()) old->view()->removeFromSuperview();
            if (shown) old->endAppearanceTransition();
            old->willMoveToParent(nullptr);
            old->removeFromParent();
        }
        if (shown && old != page) page->endAppearanceTransition();
        if (done) done(true);
    };
    if (animated) foundation::DispatchQueue::main()->asyncAfter(transitionDuration, finish);
    else finish();
}

// Only the first controller is shown. An empty list changes nothing and does not call
// `completion`.
void PageViewController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                            PageNavigationDirection direction, bool animated,
                                            std::function<void(bool)> completion) {
    foundation::assertOnMain("PageViewController::setViewControllers");
    (void)direction;
    if (controllers.empty()) return;
    show(controllers.front(), animated, std::move(completion));
}

// True means the change has started; when animated, it ends later.
bool PageViewController::swipe(PageNavigationDirection direction) {
    if (pages_.empty() || transitioning_) return false;
    auto source = dataSource.lock();
    if (!source) return false;
    auto current = pages_.front();
    auto next = direction == PageNavigationDirection::forward ? source->viewControllerAfter(*this, *current)
                                                             : source->viewControllerBefore(*this, *current);
    if (!next) return false;
    std::vector<std::shared_ptr<ViewController>> previous{current};
    // Told before show() replaces the pages, so viewControllers() still returns the old page
    // during this call.
    if (auto d = delegate.lock()) d->willTransitionTo(*this, {next});
    std::weak_ptr<PageViewControllerDelegate> weakDelegate = delegate;
    auto self = std::static_pointer_cast<PageViewController>(shared_from_this());
    // `previous` is captured because the page list already holds the new page by now. The delegate
    // is held weakly, so one that goes away during the transition is not told.
    show(next, true, [self, weakDelegate, previous](bool finished) {
        if (auto d = weakDelegate.lock()) d->didFinishAnimating(*self, finished, previous, true);
    });
    return true;
}

}  // namespace ui
