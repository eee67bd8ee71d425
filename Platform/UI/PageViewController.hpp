/*
 * Declares a container that shows one page at a time, along with the interfaces it uses to find
 * neighbouring pages and report swipes. A swipe asks the data source for a page, tells the
 * delegate, changes the page and tells the delegate again when the change ends. Data source and
 * delegate are held weakly, so their owner has to keep them alive.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Platform/UI/ViewController.hpp"

namespace ui {

class PageViewController;
class PanGestureRecognizer;

class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;
    // Null means there is no page on that side, and the swipe then does nothing.
    virtual std::shared_ptr<ViewController> viewControllerBefore(PageViewController&, ViewController&) = 0;
    virtual std::shared_ptr<ViewController> viewControllerAfter(PageViewController&, ViewController&) = 0;
};

class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;
    // `pending` holds the one page about to be shown.
    virtual void willTransitionTo(PageViewController&, const std::vector<std::shared_ptr<ViewController>>& pending) {
        (void)pending;
    }
    // `previous` holds the page that was current when the swipe began.
    virtual void didFinishAnimating(PageViewController&, bool finished,
                                    const std::vector<std::shared_ptr<ViewController>>& previous, bool completed) {
        (void)finished, (void)previous, (void)completed;
    }
};

enum class PageTransitionStyle { scroll, pageCurl };
enum class PageNavigationOrientation { horizontal, vertical };
enum class PageNavigationDirection { forward, reverse };

// Pages of controllers. Code sets pages (the delegate hears nothing of that); a person swiping
// asks the data source for the neighbour and the delegate hears will-transition and did-finish.
class PageViewController : public ViewController {
public:
    // Seconds between the start of an animated change and the removal of the old page.
    static constexpr double transitionDuration = 0.35;
    explicit PageViewController(PageTransitionStyle style = PageTransitionStyle::scroll,
                                PageNavigationOrientation orientation = PageNavigationOrientation::horizontal);
    static std::shared_ptr<PageViewController> make(PageTransitionStyle style = PageTransitionStyle::scroll,
                                                    PageNavigationOrientation orientation = PageNavigationOrientation::horizontal);

    // Without a live data source swipe() returns false, while setting pages from code still works.
    std::weak_ptr<PageViewControllerDataSource> dataSource;
    std::weak_ptr<PageViewControllerDelegate> delegate;
    PageTransitionStyle transitionStyle() const { return style_; }
    PageNavigationOrientation navigationOrientation() const { return orientation_; }
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return pages_; }
    // Takes the first of `controllers` and must be called on the main thread. `completion` runs
    // before the return when the change is not animated or the view is not loaded.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, PageNavigationDirection direction,
                            bool animated, std::function<void(bool)> completion = {});
    // A person's swipe to the next (forward) or previous page; false when there is none.
    bool swipe(PageNavigationDirection direction);
    // Between the start and the end of an animated page change.
    bool isTransitioning() const { return transitioning_; }

    void loadView() override;
    std::string className() const override { return "PageViewController"; }

protected:
    // The current page, or nothing before the first one is set.
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;

private:
    // The shared path of setViewControllers() and swipe(). `page` must not be null, since its
    // parent is read.
    void show(const std::shared_ptr<ViewController>& page, bool animated, std::function<void(bool)> done);
    PageTransitionStyle style_;
    PageNavigationOrientation orientation_;
    // Empty until the first page is set, then exactly one. It names the new page from the start of
    // a transition, not from its end.
    std::vector<std::shared_ptr<ViewController>> pages_;
    // Null until loadView() creates it.
    std::shared_ptr<PanGestureRecognizer> pan_;
    bool transitioning_ = false;
};

}  // namespace ui
