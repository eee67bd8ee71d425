/*
 * Turns router calls into operations on one navigation controller and answers that controller's
 * delegate calls. The list of waiting completions ties the two halves together: push fills it,
 * popModule and popToRootModule empty it and run what they took, and didShow clears entries whose
 * controller has left the stack. The tab container's bar is hidden in push and brought back in
 * willShow. The animator maker is one value shared by all routers and has a lock; the completion
 * list has none and relies on the main thread.
 */
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"

#include <algorithm>
#include <mutex>

#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/TabBarController.hpp"
#include "Vevizor_Nimbora/Application/TopMostViewController.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"

namespace vevizor {

namespace {

// Guards the maker below, which is read and replaced only under this lock.
std::mutex animatorMutex;
RouterImp::PreviewAnimatorMaker& previewAnimatorMaker() {
    static RouterImp::PreviewAnimatorMaker maker;
    return maker;
}

// A controller outside a tab controller, or in one that is not a TabBarContainer, fails the cast
// and nothing happens.
void setTabContainerHidden(const ui::ViewController& controller, bool hidden) {
    if (auto* container = dynamic_cast<TabBarContainer*>(controller.tabBarController()))
        container->setContainerHidden(hidden);
}

// Whether the tab container's bar comes back when `controller` is about to be shown.
bool bringsTabBarBack(const ui::ViewController& controller) {
    // A controller that is not a TabRootScreen gives false, which leaves the bar as it is rather
    // than hiding it.
    const auto* root = dynamic_cast<const TabRootScreen*>(&controller);
    return root && root->bringsTabBarBack();
}

}  // namespace

bool contactsRootBringsTabBarBack() {
    // The test value is read only when the new-user flag is set.
    return foundation::UserDefaults::standard()->boolForKey("isForNewUser") &&
           RemoteConfigService::shared()->testValue<analyze_storage_2_3_2>();
}

std::shared_ptr<RouterImp> RouterImp::make(std::shared_ptr<ui::NavigationController> rootController) {
    auto router = std::shared_ptr<RouterImp>(new RouterImp(std::move(rootController)));
    // The delegate is set here and not in the constructor, because there no shared pointer owns
    // the router yet.
    router->rootController_->delegate = router;
    return router;
}

RouterImp::RouterImp(std::shared_ptr<ui::NavigationController> rootController)
    : rootController_(std::move(rootController)) {}

void RouterImp::setPreviewAnimatorMaker(PreviewAnimatorMaker maker) {
    std::lock_guard lock(animatorMutex);
    previewAnimatorMaker() = std::move(maker);
}

void RouterImp::present(const Module& module, bool animated) {
    auto controller = module.toPresent();
    if (!controller) return;
    if (auto top = topMostViewController(rootController_)) top->present(controller, animated);
}

void RouterImp::push(const Module& module, bool animated, Completion completion) {
    const auto& stack = rootController_->viewControllers();
    auto first = stack.empty() ? nullptr : stack.front();
    auto top = topMostViewController(rootController_);
    // The bar is hidden only when the root itself is on top. With a stack of A alone it hides;
    // with A and B, or with something presented over A, the bar is left untouched.
    if (first && top && first == top) setTabContainerHidden(*first, true);

    auto controller = module.toPresent();
    // A router handed in as a module yields its navigation controller, so it ends here: it can be
    // presented but not pushed.
    if (!controller || std::dynamic_pointer_cast<ui::NavigationController>(controller)) return;
    if (completion) {
        auto entry = std::find_if(completions_.begin(), completions_.end(),
                                  [&](const auto& pending) { return pending.first == controller; });
        // Each controller has at most one entry, so pushing the same one with a new completion
        // replaces the old one, and takeCompletion can stop at the first match.
        if (entry != completions_.end())
            entry->second = std::move(completion);
        else
            completions_.emplace_back(controller, std::move(completion));
    }
    rootController_->push(controller, animated);
}

RouterImp::Completion RouterImp::takeCompletion(const std::shared_ptr<ui::ViewController>& controller) {
    auto entry = std::find_if(completions_.begin(), completions_.end(),
                              [&](const auto& pending) { return pending.first == controller; });
    // Callers get an empty function when nothing waits and must test it before calling.
    if (entry == completions_.end()) return {};
    auto completion = std::move(entry->second);
    completions_.erase(entry);
    return completion;
}

// The completions are taken out before the pop: a pop without animation tells the delegate at once,
// and the delegate drops the entries of controllers no longer on the stack.
void RouterImp::popModule(bool animated) {
    const auto& stack = rootController_->viewControllers();
    // The root is never popped, and an empty stack must not reach back().
    if (stack.size() <= 1) return;
    auto completion = takeCompletion(stack.back());
    if (rootController_->popViewController(animated) && completion) completion();
}

void RouterImp::setRootModule(const Module& module, bool hideBar) {
    auto controller = module.toPresent();
    if (!controller) return;
    rootController_->setViewControllers({controller}, false);
    rootController_->setNavigationBarHidden(hideBar);
}

void RouterImp::popToRootModule(bool animated) {
    const auto& stack = rootController_->viewControllers();
    // Pairs each controller above the root with its completion, or with an empty function. For a
    // stack A, B, C where only C has one, the list holds B with nothing and C with its own, and
    // one completion runs.
    std::vector<std::pair<std::shared_ptr<ui::ViewController>, Completion>> waiting;
    for (size_t i = 1; i < stack.size(); ++i) waiting.emplace_back(stack[i], takeCompletion(stack[i]));
    // Completions run in the order the pop returns the controllers, and only for those it really
    // removed.
    for (const auto& popped : rootController_->popToRoot(animated)) {
        auto entry = std::find_if(waiting.begin(), waiting.end(), [&](const auto& w) { return w.first == popped; });
        if (entry != waiting.end() && entry->second) entry->second();
    }
}

void RouterImp::dismissModule() {
    if (auto top = topMostViewController(rootController_)) top->dismiss(true);
}

void RouterImp::willShow(ui::NavigationController&, ui::ViewController& controller, bool) {
    if (bringsTabBarBack(controller)) setTabContainerHidden(controller, false);
}

// A controller that left the stack in another way (back button, swipe back, a replaced stack) keeps
// no completion: it would never run and would keep the controller alive.
void RouterImp::didShow(ui::NavigationController& navigation, ui::ViewController&, bool) {
    const auto& stack = navigation.viewControllers();
    std::erase_if(completions_, [&](const auto& pending) {
        return std::find(stack.begin(), stack.end(), pending.first) == stack.end();
    });
}

std::shared_ptr<ui::AnimatedTransitioning> RouterImp::animationController(ui::NavigationController&,
                                                                          ui::NavigationOperation operation,
                                                                          ui::ViewController& from,
                                                                          ui::ViewController& to) {
    // Only a push can get the special animation; other operations get no animator from here.
    if (operation != ui::NavigationOperation::push) return nullptr;
    PreviewAnimatorMaker maker;
    {
        // The maker is copied under the lock and called after it is released, so a maker that
        // installs another one does not deadlock.
        std::lock_guard lock(animatorMutex);
        maker = previewAnimatorMaker();
    }
    return maker ? maker(from, to) : nullptr;
}

}  // namespace vevizor
