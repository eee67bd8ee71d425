#include "Vevizor_Nimbora/Application/TopMostViewController.hpp"

#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/SplitViewController.hpp"
#include "Platform/UI/TabBarController.hpp"

namespace vevizor {

std::shared_ptr<ui::ViewController> topMostViewController(const std::shared_ptr<ui::ViewController>& controller) {
    if (!controller) return nullptr;
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller))
        return topMostViewController(navigation->topViewController());
    if (auto split = std::dynamic_pointer_cast<ui::SplitViewController>(controller))
        return split->viewControllers().empty() ? nullptr : topMostViewController(split->viewControllers().back());
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(controller))
        return topMostViewController(tabs->selectedViewController());
    // A child's presentation goes to its container, so what it shows over itself is what its closest
    // presenting ancestor presents.
    for (auto* up = controller.get(); up; up = up->parent())
        if (auto presented = up->presentedViewController()) return topMostViewController(presented);
    return controller;
}

}  // namespace vevizor
