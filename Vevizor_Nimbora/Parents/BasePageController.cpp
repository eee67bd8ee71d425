#include "Vevizor_Nimbora/Parents/BasePageController.hpp"

#include "Platform/Foundation/Diagnostics.hpp"

namespace vevizor {

std::shared_ptr<ui::ScrollView> scrollView(ui::PageViewController& controller) {
    for (const auto& subview : controller.view()->subviews())
        if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(subview)) return scroll;
    return nullptr;
}

BasePageController::BasePageController(ui::PageTransitionStyle style, ui::PageNavigationOrientation orientation)
    : ui::PageViewController(style, orientation) {}

const std::vector<std::shared_ptr<ui::ViewController>>& BasePageController::orderedViewControllers() {
    if (!ordered_) ordered_ = makeOrderedViewControllers();
    return *ordered_;
}

std::vector<std::shared_ptr<ui::ViewController>> BasePageController::makeOrderedViewControllers() {
    foundation::fatalError("Must be overriden by inheritance");
}

void BasePageController::viewDidLoad() {
    ui::PageViewController::viewDidLoad();
    setTitle("");
    dataSource = std::dynamic_pointer_cast<ui::PageViewControllerDataSource>(shared_from_this());
    delegate = std::dynamic_pointer_cast<ui::PageViewControllerDelegate>(shared_from_this());
    const auto& pages = orderedViewControllers();
    if (!pages.empty()) showPage(pages.front(), ui::PageNavigationDirection::forward);
    if (auto target = pageDelegate.lock()) target->didUpdateNumberOfPages(static_cast<int64_t>(pages.size()));
}

void BasePageController::scrollToNextPage() {
    if (viewControllers().empty()) return;
    auto current = viewControllers().front();
    if (auto next = viewControllerAfter(*this, *current)) showPage(next, ui::PageNavigationDirection::forward);
}

void BasePageController::showPage(const std::shared_ptr<ui::ViewController>& page,
                                  ui::PageNavigationDirection direction) {
    if (transitionInProgress) return;
    transitionInProgress = true;
    std::weak_ptr<BasePageController> weak = weakAs<BasePageController>();
    setViewControllers({page}, direction, true, [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->updateCurrentPage();
        // Cleared whether or not the change finished: an unfinished one must not block later changes.
        self->transitionInProgress = false;
    });
}

void BasePageController::updateCurrentPage() {
    if (viewControllers().empty()) return;
    auto index = indexOf(*viewControllers().front());
    if (!index) return;
    if (auto target = pageDelegate.lock()) target->didUpdateCurrentPage(static_cast<int64_t>(*index));
}

std::optional<size_t> BasePageController::indexOf(const ui::ViewController& page) {
    const auto& pages = orderedViewControllers();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].get() == &page) return i;
    return std::nullopt;
}

std::shared_ptr<ui::ViewController> BasePageController::viewControllerBefore(ui::PageViewController&,
                                                                            ui::ViewController& page) {
    auto index = indexOf(page);
    if (!index || *index == 0) return nullptr;
    return orderedViewControllers()[*index - 1];
}

std::shared_ptr<ui::ViewController> BasePageController::viewControllerAfter(ui::PageViewController&,
                                                                           ui::ViewController& page) {
    auto index = indexOf(page);
    if (!index) return nullptr;
    const auto& pages = orderedViewControllers();
    const size_t next = *index + 1;
    if (next == pages.size()) return loopSliding && !pages.empty() ? pages.front() : nullptr;
    return pages[next];
}

void BasePageController::willTransitionTo(ui::PageViewController&,
                                          const std::vector<std::shared_ptr<ui::ViewController>>&) {
    transitionInProgress = true;
}

void BasePageController::didFinishAnimating(ui::PageViewController&, bool,
                                            const std::vector<std::shared_ptr<ui::ViewController>>&, bool) {
    updateCurrentPage();
    transitionInProgress = false;
}

}  // namespace vevizor
