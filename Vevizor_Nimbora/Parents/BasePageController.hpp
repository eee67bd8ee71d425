#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/PageViewController.hpp"
#include "Platform/UI/ScrollView.hpp"

namespace vevizor {

// The scroll view a page controller pages with: the first direct subview of its view that is one.
std::shared_ptr<ui::ScrollView> scrollView(ui::PageViewController& controller);

// Who shows the page indicator of a paged screen.
class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;
    virtual void didUpdateNumberOfPages(int64_t count) = 0;
    virtual void didUpdateCurrentPage(int64_t index) = 0;
};

// Horizontally paged content over a fixed list of pages that a subclass supplies once. The
// controller is its own data source and delegate, ignores page changes asked for while one runs,
// and reports the count and the current page.
class BasePageController : public ui::PageViewController,
                           public ui::PageViewControllerDataSource,
                           public ui::PageViewControllerDelegate {
public:
    explicit BasePageController(ui::PageTransitionStyle style = ui::PageTransitionStyle::scroll,
                                ui::PageNavigationOrientation orientation = ui::PageNavigationOrientation::horizontal);

    std::weak_ptr<vevizor::PageViewControllerDelegate> pageDelegate;
    bool transitionInProgress = false;
    // Forward past the last page wraps to the first; backwards never wraps.
    bool loopSliding = false;

    // Built on first read and kept.
    virtual const std::vector<std::shared_ptr<ui::ViewController>>& orderedViewControllers();
    // Subclasses give the pages; the base stops the app.
    virtual std::vector<std::shared_ptr<ui::ViewController>> makeOrderedViewControllers();
    virtual void scrollToNextPage();
    virtual void showPage(const std::shared_ptr<ui::ViewController>& page, ui::PageNavigationDirection direction);
    virtual void updateCurrentPage();

    void viewDidLoad() override;

    std::shared_ptr<ui::ViewController> viewControllerBefore(ui::PageViewController&, ui::ViewController& page) override;
    std::shared_ptr<ui::ViewController> viewControllerAfter(ui::PageViewController&, ui::ViewController& page) override;
    void willTransitionTo(ui::PageViewController&, const std::vector<std::shared_ptr<ui::ViewController>>&) override;
    void didFinishAnimating(ui::PageViewController&, bool finished,
                            const std::vector<std::shared_ptr<ui::ViewController>>& previous, bool completed) override;

    std::string className() const override { return "BasePageController"; }

private:
    std::optional<size_t> indexOf(const ui::ViewController& page);
    std::optional<std::vector<std::shared_ptr<ui::ViewController>>> ordered_;
};

}  // namespace vevizor
