#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/ViewController.hpp"

namespace ui {

class NavigationBar;
class ScrollView;
class NavigationController;

enum class NavigationOperation { none, push, pop };

// What a custom transition animator is given: the container, both controllers and their views.
class ContextTransitioning {
public:
    virtual ~ContextTransitioning() = default;
    virtual std::shared_ptr<View> containerView() const = 0;
    virtual std::shared_ptr<ViewController> fromViewController() const = 0;
    virtual std::shared_ptr<ViewController> toViewController() const = 0;
    std::shared_ptr<View> fromView() const { return fromViewController()->view(); }
    std::shared_ptr<View> toView() const { return toViewController()->view(); }
    virtual bool isAnimated() const = 0;
    virtual bool transitionWasCancelled() const = 0;
    // Ends the transition; the navigation finishes (or rolls back when not completed).
    virtual void completeTransition(bool completed) = 0;
};

class AnimatedTransitioning {
public:
    virtual ~AnimatedTransitioning() = default;
    virtual double transitionDuration(ContextTransitioning* context) = 0;
    virtual void animateTransition(ContextTransitioning& context) = 0;
};

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShow(NavigationController&, ViewController&, bool animated) { (void)animated; }
    virtual void didShow(NavigationController&, ViewController&, bool animated) { (void)animated; }
    virtual std::shared_ptr<AnimatedTransitioning> animationController(NavigationController&, NavigationOperation,
                                                                       ViewController& from, ViewController& to) {
        (void)from, (void)to;
        return nullptr;
    }
};

// A stack of controllers with a bar. Transitions take 0.35 s on the clock when animated (or what a
// delegate's animator asks for); the stack itself changes at once.
class NavigationController : public ViewController {
public:
    static constexpr double transitionDuration = 0.35;

    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> root);
    static std::shared_ptr<NavigationController> make(std::shared_ptr<ViewController> root = nullptr);
    ~NavigationController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // The top controller, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    // Pushing a navigation controller, or one already on a stack, traps.
    virtual void push(const std::shared_ptr<ViewController>& controller, bool animated);
    // None when only the root is left.
    virtual std::shared_ptr<ViewController> popViewController(bool animated);
    // What was popped, bottom to top; empty when `controller` is not on the stack or already on top.
    virtual std::vector<std::shared_ptr<ViewController>> popTo(const std::shared_ptr<ViewController>& controller,
                                                               bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToRoot(bool animated);

    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    const std::shared_ptr<NavigationBar>& navigationBar();
    std::weak_ptr<NavigationControllerDelegate> delegate;
    // The back swipe from the left edge.
    const std::shared_ptr<ScreenEdgePanGestureRecognizer>& interactivePopGestureRecognizer();
    // A person swiping back: pops like the back button when the gesture may begin. False when
    // nothing was popped.
    bool swipeBack();
    // A person tapping the bar's back button.
    bool tapBackButton();

    bool isTransitioning() const { return transitions_ > 0; }
    std::string className() const override { return "NavigationController"; }
    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;

private:
    class Context;
    void transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                    NavigationOperation operation, bool animated,
                    std::vector<std::shared_ptr<ViewController>> removed);
    void place(const std::shared_ptr<ViewController>& controller);
    void updateBar();
    // How far under the top of the safe area a child's own safe area starts: the bar (with its large
    // title's row when the child takes one), and the search bar of its navigation item when it has one.
    double barInset(ViewController& controller) const;
    // Whether a controller on the stack takes a large title: its item's display mode, an automatic
    // one resolved through the items below it.
    bool takesLargeTitle(ViewController& controller) const;
    // The bar at the top of the safe area at its current height, and the search bar under it.
    void placeBar();
    // The top screen's safe area under the bar, its search bar and what is left of its large title.
    void updateTopSafeArea();
    // Where the top screen's list is: how far it has scrolled from where it rests, and whether it
    // runs under the bar or lies below it.
    struct ListPosition {
        double scrolledBy = 0;
        bool underBar = false;
    };
    ListPosition listPosition();
    bool isShown() const;
    // Follows the top screen's list: the bar wears its scroll-edge appearance while the list rests
    // at its top.
    void observeContentScrollView();
    void updateScrollEdge();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<View> container_;
    std::shared_ptr<View> searchBar_;  // the top item's, shown under the bar
    std::shared_ptr<ScreenEdgePanGestureRecognizer> popGesture_;
    bool barHidden_ = false;
    int transitions_ = 0;
    std::weak_ptr<ScrollView> observed_;
    int observedToken_ = 0;
};

}  // namespace ui
