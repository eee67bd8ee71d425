#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/Responder.hpp"
#include "Platform/UI/View.hpp"

namespace ui {

class NavigationController;
class TabBarController;
class ViewController;

enum class ModalPresentationStyle {
    automatic, fullScreen, pageSheet, formSheet, currentContext, custom, overFullScreen, overCurrentContext, popover
};
enum class ModalTransitionStyle { coverVertical, flipHorizontal, crossDissolve, partialCurl };

class PresentationController;

// The presentation controller's delegate: asked about and told of sheet dismissals a person makes
// by swiping (not of dismissals the code asks for).
class AdaptivePresentationControllerDelegate {
public:
    virtual ~AdaptivePresentationControllerDelegate() = default;
    virtual bool presentationControllerShouldDismiss(PresentationController&) { return true; }
    virtual void presentationControllerWillDismiss(PresentationController&) {}
    virtual void presentationControllerDidDismiss(PresentationController&) {}
    virtual void presentationControllerDidAttemptToDismiss(PresentationController&) {}
};

class PresentationController : public foundation::Object {
public:
    std::weak_ptr<AdaptivePresentationControllerDelegate> delegate;
    std::shared_ptr<ViewController> presentedViewController() const { return presented_.lock(); }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }

private:
    friend class ViewController;
    std::weak_ptr<ViewController> presented_, presenting_;
};

// A screen's controller. Its view loads on first use (loadView, then viewDidLoad); appearance
// callbacks come in the platform's order on push, pop, present, dismiss and tab switches, the "did"
// ones once the transition's time has passed on the clock (at once without animation).
class ViewController : public Responder {
public:
    ViewController();
    ~ViewController() override;

    static constexpr double presentationDuration = 0.5;

    // View.
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    void setView(std::shared_ptr<View> view);
    void loadViewIfNeeded() { view(); }

    // Life cycle hooks.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void viewSafeAreaInsetsDidChange() {}
    virtual void traitCollectionDidChange(const TraitCollection& previous) { (void)previous; }
    virtual void willMoveToParent(ViewController* parent) { (void)parent; }
    virtual void didMoveToParent(ViewController* parent) { (void)parent; }

    // Observers of the life cycle, told after each hook ran (the flag is the hook's `animated`).
    enum class LifeCycleEvent {
        viewDidLoad, viewWillAppear, viewDidAppear, viewWillDisappear, viewDidDisappear, viewWillLayoutSubviews,
        viewDidLayoutSubviews
    };
    using LifeCycleObserver = std::function<void(LifeCycleEvent, bool animated)>;
    int addLifeCycleObserver(LifeCycleObserver observer);
    void removeLifeCycleObserver(int token);

    // Where the controller stands in its appearance cycle.
    enum class Appearance { disappeared, appearing, appeared, disappearing };
    Appearance appearance() const { return appearance_; }
    // Drive appearance by hand (containers use these for their children).
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParent() const { return movingToParent_; }
    bool isMovingFromParent() const { return movingFromParent_; }

    // Bars.
    std::string title() const { return title_; }
    virtual void setTitle(const std::string& title);
    const std::shared_ptr<NavigationItem>& navigationItem();
    const std::shared_ptr<TabBarItem>& tabBarItem();
    bool hidesBottomBarWhenPushed = false;

    // Containment.
    ViewController* parent() const { return parent_; }
    std::shared_ptr<ViewController> parentShared() const;
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    void addChild(const std::shared_ptr<ViewController>& child);
    void removeFromParent();
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // Presentation.
    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::automatic;
    ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::coverVertical;
    bool isModalInPresentation = false;
    bool definesPresentationContext = false;
    // Refused with a warning while this controller already presents one, or when its view is not
    // in a window.
    void present(const std::shared_ptr<ViewController>& controller, bool animated,
                 std::function<void()> completion = {});
    // Dismisses what this controller presents (with everything above it), or this controller when
    // it presents nothing and was presented.
    void dismiss(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
    const std::shared_ptr<PresentationController>& presentationController();
    // A person swiping a sheet down: asks and tells the presentation controller's delegate.
    // False when the sheet stayed (modal in presentation, or the delegate refused).
    bool swipeToDismiss();

    UserInterfaceStyle overrideUserInterfaceStyle = UserInterfaceStyle::unspecified;
    EdgeInsets additionalSafeAreaInsets() const;
    void setAdditionalSafeAreaInsets(const EdgeInsets& insets);

    virtual std::string className() const { return "ViewController"; }
    std::string description() const override;

    // Runs appearance changes for a window's root controller.
    void setAppearance(bool appearing, bool animated, double duration);

protected:
    // Containers forward appearance to their visible children.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() const;
    // The view frame a new child gets (containers place children themselves).
    virtual void viewDidLoadInternal() {}

private:
    friend class NavigationController;
    friend class View;
    void notify(LifeCycleEvent event, bool animated);
    void layoutHook(bool will);
    friend class TabBarController;
    friend class PageViewController;
    friend class Window;
    void finishPresent(const std::shared_ptr<ViewController>& controller, bool animated, bool coversPresenter,
                       std::function<void()> completion);
    void dismissPresented(bool animated, std::function<void()> completion, bool interactive);
    std::shared_ptr<ViewController> presentationContext();

    std::shared_ptr<View> view_;
    bool loadingView_ = false;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::shared_ptr<PresentationController> presentationController_;
    bool coversPresenter_ = false;
    Appearance appearance_ = Appearance::disappeared;
    bool appearanceAnimated_ = false;
    bool beingPresented_ = false, beingDismissed_ = false;
    bool movingToParent_ = false, movingFromParent_ = false;
    EdgeInsets additionalSafeAreaInsets_;
    std::vector<std::pair<int, LifeCycleObserver>> lifeCycleObservers_;
    int nextObserver_ = 1;
};

}  // namespace ui
