/*
 * Loads a controller's view on first use, moves it through its appearance states, keeps parent and
 * child links, and presents or dismisses other controllers over it. Appearance changes come in
 * pairs: beginAppearanceTransition sends the "will" callbacks and endAppearanceTransition the
 * "did" ones, with afterTransition deciding when the second half runs. present checks and places
 * the view, then hands over to finishPresent; dismiss finds the presenter, whose dismissPresented
 * takes it all down. Owning pointers run from parent to child and from presenter to presented,
 * while links back are raw or weak. Controllers must be held by shared pointers, because these
 * paths use shared_from_this.
 */
#include "Platform/UI/ViewController.hpp"

#include <algorithm>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/TabBarController.hpp"
#include "Platform/UI/Window.hpp"

namespace ui {
namespace {

// The default style, automatic, counts as a sheet. custom and overFullScreen are neither sheet nor
// context style, so present gives them the window's full bounds.
bool isSheet(ModalPresentationStyle style) {
    return style == ModalPresentationStyle::automatic || style == ModalPresentationStyle::pageSheet ||
           style == ModalPresentationStyle::formSheet || style == ModalPresentationStyle::popover;
}

bool isContextStyle(ModalPresentationStyle style) {
    return style == ModalPresentationStyle::currentContext || style == ModalPresentationStyle::overCurrentContext;
}

// Runs `work` after `seconds` on the clock when animated, at once otherwise.
void afterTransition(bool animated, double seconds, std::function<void()> work) {
    // Without animation the work runs before this call returns, so a completion handler can run
    // inside present or dismiss itself.
    if (animated && View::areAnimationsEnabled() && seconds > 0) foundation::DispatchQueue::main()->asyncAfter(seconds, std::move(work));
    else work();
}

// What lies behind a sheet: the screen it was presented over, dimmed, as the phone recedes it; it
// takes the touches that would reach that screen past the sheet's top.
class SheetDimmingView final : public View {
public:
    explicit SheetDimmingView(const CGRect& frame) : View(frame) {
        setBackgroundColor(Color(0, 0, 0, 0.4));
        autoresizingMask = flexibleWidth | flexibleHeight;
    }
    std::string className() const override { return "SheetDimmingView"; }
};

// The dimming laid under a sheet's view, if it has one.
std::shared_ptr<View> dimmingUnder(const View& sheet) {
    auto* window = sheet.superview().get();
    if (!window) return nullptr;
    // Only the sibling directly below counts, which relies on present adding the dimming just
    // before the sheet. With subviews {root, dimming, sheet}, the sheet is found at 2 and index 1
    // is returned. The loop starts at 1 because the lowest view has nothing under it.
    const auto& siblings = window->subviews();
    for (size_t i = 1; i < siblings.size(); ++i)
        if (siblings[i].get() == &sheet && dynamic_cast<SheetDimmingView*>(siblings[i - 1].get())) return siblings[i - 1];
    return nullptr;
}

}  // namespace

ViewController::ViewController() = default;

// The view and the children can outlive this object through other owners, so their raw pointers
// back to it are cleared. A view that has since been given to another controller keeps that link.
ViewController::~ViewController() {
    if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
    for (auto& child : children_) child->parent_ = nullptr;
}

// loadingView_ stops recursion: calling view() inside loadView returns the pointer as it stands,
// null until setView has run. By the time viewDidLoad runs view_ is set, so using view() there is
// an ordinary read.
const std::shared_ptr<View>& ViewController::view() {
    foundation::assertOnMain("ViewController::view");
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        loadingView_ = false;
        if (!view_) foundation::fatalError(description() + ": loadView did not set a view");
        viewDidLoadInternal();
        viewDidLoad();
        notify(LifeCycleEvent::viewDidLoad, false);
    }
    return view_;
}

// The insets are copied over because they may have been set before any view existed, or while an
// earlier view was in place.
void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
    view_ = std::move(view);
    if (view_) {
        view_->controller_ = this;
        view_->additionalSafeAreaInsets = additionalSafeAreaInsets_;
    }
}

void ViewController::loadView() { setView(View::make(Screen::main().bounds())); }

// Writes the title through to both bar items, creating them if needed. A later change to an item's
// own title does not come back to title_.
void ViewController::setTitle(const std::string& title) {
    title_ = title;
    navigationItem()->title = title;
    tabBarItem()->title = title;
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>();
    return navigationItem_;
}

const std::shared_ptr<TabBarItem>& ViewController::tabBarItem() {
    if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>();
    return tabBarItem_;
}

EdgeInsets ViewController::additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }

void ViewController::setAdditionalSafeAreaInsets(const EdgeInsets& insets) {
    additionalSafeAreaInsets_ = insets;
    // Setting insets does not force the view to load; setView applies the stored value later.
    if (view_) {
        view_->additionalSafeAreaInsets = insets;
        view_->layoutChanged();
        view_->setNeedsLayout();
    }
}

// Appearance --------------------------------------------------------------------------------------

std::vector<std::shared_ptr<ViewController>> ViewController::appearanceChildren() const {
    std::vector<std::shared_ptr<ViewController>> visible;
    if (!view_) return visible;
    // Reads the child's view_ rather than calling view(), so asking for visible children never
    // loads one. A child whose view is not inside this one gets no callbacks.
    for (const auto& child : children_)
        if (child->view_ && child->view_->isDescendant(view_.get())) visible.push_back(child);
    return visible;
}

// Repeating the current direction does nothing, but a transition may be reversed halfway: going
// from appearing to disappearing means the next end sends viewDidDisappear, and viewDidAppear is
// not sent for the abandoned half.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // A hook or observer may drop the last other owner, so this reference keeps the object alive
    // until the method returns.
    auto keep = shared_from_this();
    if (appearing) {
        if (appearance_ == Appearance::appearing || appearance_ == Appearance::appeared) return;
        // Loading first guarantees that viewDidLoad comes before viewWillAppear.
        view();
        appearance_ = Appearance::appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
        notify(LifeCycleEvent::viewWillAppear, animated);
    } else {
        if (appearance_ == Appearance::disappearing || appearance_ == Appearance::disappeared) return;
        appearance_ = Appearance::disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
        notify(LifeCycleEvent::viewWillDisappear, animated);
    }
    // The list is a separate copy, so hooks may add or remove children during the loop. A child
    // already in the target state returns early.
    for (const auto& child : appearanceChildren()) child->beginAppearanceTransition(appearing, animated);
}

// Finishes whichever direction is under way, passing on the animated flag that begin stored. With
// no transition open it returns without reaching the children.
void ViewController::endAppearanceTransition() {
    auto keep = shared_from_this();
    if (appearance_ == Appearance::appearing) {
        appearance_ = Appearance::appeared;
        viewDidAppear(appearanceAnimated_);
        notify(LifeCycleEvent::viewDidAppear, appearanceAnimated_);
    } else if (appearance_ == Appearance::disappearing) {
        appearance_ = Appearance::disappeared;
        viewDidDisappear(appearanceAnimated_);
        notify(LifeCycleEvent::viewDidDisappear, appearanceAnimated_);
    } else {
        return;
    }
    for (const auto& child : appearanceChildren()) child->endAppearanceTransition();
}

void ViewController::setAppearance(bool appearing, bool animated, double duration) {
    beginAppearanceTransition(appearing, animated);
    // Layout is brought up to date between the "will" and "did" callbacks, so viewDidAppear sees
    // final frames.
    if (appearing && view_ && view_->window()) view_->layoutIfNeeded();
    // The weak reference means a waiting transition does not prolong the controller's life; if it
    // is gone by then, the "did" callbacks are dropped.
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    afterTransition(animated, duration, [weak] {
        if (auto self = weak.lock()) self->endAppearanceTransition();
    });
}

int ViewController::addLifeCycleObserver(LifeCycleObserver observer) {
    // Tokens count up from 1 and are not reused after removal, so removing with an old token
    // cannot hit a newer observer.
    int token = nextObserver_++;
    lifeCycleObservers_.emplace_back(token, std::move(observer));
    return token;
}

void ViewController::removeLifeCycleObserver(int token) {
    lifeCycleObservers_.erase(std::remove_if(lifeCycleObservers_.begin(), lifeCycleObservers_.end(),
                                             [&](const auto& o) { return o.first == token; }),
                              lifeCycleObservers_.end());
}

void ViewController::notify(LifeCycleEvent event, bool animated) {
    // Iterating over a copy lets an observer add or remove observers while being told. One removed
    // midway still receives this event.
    auto observers = lifeCycleObservers_;
    for (const auto& o : observers) o.second(event, animated);
}

void ViewController::layoutHook(bool will) {
    if (will) {
        viewWillLayoutSubviews();
        notify(LifeCycleEvent::viewWillLayoutSubviews, false);
    } else {
        viewDidLayoutSubviews();
        notify(LifeCycleEvent::viewDidLayoutSubviews, false);
    }
}

// Containment -------------------------------------------------------------------------------------

std::shared_ptr<ViewController> ViewController::parentShared() const {
    return parent_ ? std::static_pointer_cast<ViewController>(parent_->shared_from_this()) : nullptr;
}

void ViewController::addChild(const std::shared_ptr<ViewController>& child) {
    if (!child || child->parent_ == this) return;
    // Leaving the old parent first keeps a controller in one children list at a time. It therefore
    // hears didMoveToParent(nullptr) before willMoveToParent for the new parent.
    if (child->parent_) child->removeFromParent();
    child->willMoveToParent(this);
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParent() {
    if (!parent_) return;
    // Erasing from the parent's list may release the last owner, and members are still used
    // afterwards.
    auto keep = shared_from_this();
    auto& list = parent_->children_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; }), list.end());
    parent_ = nullptr;
    didMoveToParent(nullptr);
}

NavigationController* ViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller does not return itself, and the
    // nearest enclosing one wins.
    for (ViewController* up = parent_; up; up = up->parent_)
        if (auto* nav = dynamic_cast<NavigationController*>(up)) return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* up = parent_; up; up = up->parent_)
        if (auto* tabs = dynamic_cast<TabBarController*>(up)) return tabs;
    return nullptr;
}

// Presentation ------------------------------------------------------------------------------------

const std::shared_ptr<PresentationController>& ViewController::presentationController() {
    if (!presentationController_) {
        presentationController_ = std::make_shared<PresentationController>();
        // The link back is weak because this controller owns the presentation controller; a shared
        // one would keep both alive forever.
        presentationController_->presented_ = weakAs<ViewController>();
    }
    return presentationController_;
}

// Walks to the root of the containment chain. For a screen inside a navigation controller inside a
// tab bar controller, the tab bar controller becomes the presenter, so the presented view also
// lies over its bars.
std::shared_ptr<ViewController> ViewController::presentationContext() {
    // Context styles present over the closest controller that defines a context; the others over
    // the top of the containment chain.
    ViewController* top = this;
    while (top->parent_) top = top->parent_;
    return std::static_pointer_cast<ViewController>(top->shared_from_this());
}

void ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion) {
    foundation::assertOnMain("ViewController::present");
    if (!controller) return;
    if (dynamic_cast<NavigationController*>(controller.get()) == nullptr && controller->parent_)
        foundation::fatalError("Application tried to present " + controller->description() +
                               ", which is a child of another controller");
    if (controller->presenting_.lock())
        foundation::fatalError("Application tried to present " + controller->description() +
                               " modally while it is already presented");
    std::shared_ptr<ViewController> presenter;
    if (isContextStyle(controller->modalPresentationStyle)) {
        // The root ends the search even if it defines no context, so presenter is always set after
        // the loop.
        for (ViewController* up = this; up; up = up->parent_)
            if (up->definesPresentationContext || !up->parent_) {
                presenter = std::static_pointer_cast<ViewController>(up->shared_from_this());
                break;
            }
    } else {
        presenter = presentationContext();
    }
    // Both refusals below come before any state changes, so the same controller can be presented
    // again later. The completion is not run.
    if (presenter->presented_) {
        foundation::systemLog("Attempt to present " + controller->description() + " on " + presenter->description() +
                              " which is already presenting " + presenter->presented_->description());
        return;
    }
    Window* window = presenter->view_ ? presenter->view_->window() : nullptr;
    if (!window) {
        foundation::systemLog("Attempt to present " + controller->description() + " on " + presenter->description() +
                              " whose view is not in the window hierarchy");
        return;
    }
    auto style = controller->modalPresentationStyle;
    // Only these two styles take the presenter through its own disappearance; under the others it
    // stays appeared behind the new view.
    bool covers = style == ModalPresentationStyle::fullScreen || style == ModalPresentationStyle::currentContext;
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    controller->presentationController()->presenting_ = presenter;
    controller->coversPresenter_ = covers;
    controller->beingPresented_ = true;

    // Loading happens after the links are set, so viewDidLoad can already read
    // presentingViewController.
    const auto& presentedView = controller->view();
    CGRect frame = window->bounds();
    if (isSheet(style)) {
        // In a window 800 high with a top inset of 40, top is 50 and the height 750, so the sheet
        // still reaches the bottom edge.
        double top = window->safeAreaInsets().top + 10;
        frame = CGRect(0, top, frame.width(), frame.height() - top);
        // A sheet is a card: its top corners are rounded, as a phone draws it.
        const auto& layer = controller->view()->layer();
        // A radius the controller chose for itself is left alone.
        if (layer->cornerRadius() == 0) {
            layer->setCornerRadius(10);
            layer->maskedCorners = topLeft | topRight;
            layer->masksToBounds = true;
        }
    } else if (isContextStyle(style)) {
        // A context presentation covers just the area of the presenter's view, which may be
        // smaller than the window.
        frame = presenter->view_->convertTo(presenter->view_->bounds(), nullptr);
    }
    presentedView->setFrame(frame);
    presentedView->autoresizingMask = flexibleWidth | flexibleHeight;
    if (isSheet(style)) window->addSubview(std::make_shared<SheetDimmingView>(window->bounds()));
    window->addSubview(presentedView);
    presenter->finishPresent(controller, animated, covers, std::move(completion));
}

void ViewController::finishPresent(const std::shared_ptr<ViewController>& controller, bool animated, bool covers,
                                   std::function<void()> completion) {
    if (covers) beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    if (auto* window = controller->view_->window()) window->layoutIfNeeded();
    std::weak_ptr<ViewController> weakPresenter = weakAs<ViewController>();
    // The controller is held strongly so that its transition can finish, while the presenter may
    // vanish meanwhile and is then skipped.
    afterTransition(animated, presentationDuration, [weakPresenter, controller, covers, completion] {
        auto presenter = weakPresenter.lock();
        if (covers && presenter) presenter->endAppearanceTransition();
        controller->endAppearanceTransition();
        controller->beingPresented_ = false;
        if (completion) completion();
    });
}

// Tries what this controller presents, then its own presenter, then its parent. A screen inside a
// presented navigation controller thus dismisses the whole navigation controller. If the root is
// reached with nothing to dismiss, the completion is not run.
void ViewController::dismiss(bool animated, std::function<void()> completion) {
    foundation::assertOnMain("ViewController::dismiss");
    if (presented_) {
        dismissPresented(animated, std::move(completion), false);
    } else if (auto presenter = presenting_.lock()) {
        presenter->dismissPresented(animated, std::move(completion), false);
    } else if (parent_) {
        parent_->dismiss(animated, std::move(completion));
    }
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion, bool interactive) {
    auto target = presented_;
    // A second request while the dismissal is running is ignored, along with its completion.
    if (!target || target->beingDismissed_) return;
    std::vector<std::shared_ptr<ViewController>> chain;
    // If this presents B and B presents C, the chain is {B, C}. It is walked backwards, so C is
    // told before B.
    for (auto c = target; c; c = c->presented_) chain.push_back(c);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->beingDismissed_ = true;
        (*it)->beginAppearanceTransition(false, animated);
    }
    // Only the lowest controller in the chain can have covered this one, so its flag decides
    // whether this one reappears.
    bool covers = target->coversPresenter_;
    if (covers) beginAppearanceTransition(true, animated);
    auto self = std::static_pointer_cast<ViewController>(shared_from_this());
    afterTransition(animated, presentationDuration, [self, chain, covers, completion, interactive] {
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const auto& c = *it;
            if (c->view_) {
                // The dimming must go first: it is found through the sheet's place among its
                // siblings, which is lost once the sheet is removed.
                if (auto dimming = dimmingUnder(*c->view_)) dimming->removeFromSuperview();
                c->view_->removeFromSuperview();
            }
            c->endAppearanceTransition();
            c->beingDismissed_ = false;
            // Clearing both links allows the controller to be presented again, as present stops on
            // one that still has a presenter. The captured chain keeps each controller alive until
            // the block is done.
            c->presented_.reset();
            c->presenting_.reset();
        }
        self->presented_.reset();
        if (covers) self->endAppearanceTransition();
        if (interactive) {
            auto& pc = chain.front()->presentationController();
            if (auto d = pc->delegate.lock()) d->presentationControllerDidDismiss(*pc);
        }
        if (completion) completion();
    });
}

// A sheet that is modal in presentation is refused without asking the delegate, which still hears
// of the attempt. Otherwise the order is should, will, then did once the views are gone. True
// means the dismissal has started, not that it has ended.
bool ViewController::swipeToDismiss() {
    auto presenter = presenting_.lock();
    if (!presenter || !isSheet(modalPresentationStyle) || beingDismissed_) return false;
    auto& pc = presentationController();
    auto delegate = pc->delegate.lock();
    if (isModalInPresentation || (delegate && !delegate->presentationControllerShouldDismiss(*pc))) {
        if (delegate) delegate->presentationControllerDidAttemptToDismiss(*pc);
        return false;
    }
    if (delegate) delegate->presentationControllerWillDismiss(*pc);
    presenter->dismissPresented(true, {}, true);
    return true;
}

std::string ViewController::description() const {
    // With the title Home this gives ViewController "Home"; without one, just the class name.
    return title_.empty() ? className() : className() + " \"" + title_ + "\"";
}

}  // namespace ui
