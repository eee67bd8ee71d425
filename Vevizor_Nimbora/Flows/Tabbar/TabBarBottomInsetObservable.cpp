/*
 * Picks by run-time type the observer that hears how much of a tab's bottom edge is covered.
 */
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarBottomInsetObservable.hpp"

#include "Platform/UI/NavigationController.hpp"

namespace vevizor {

std::optional<rx::AnyObserver<double>> bottomInsetObserver(const ui::ViewController& controller) {
    if (const auto* navigation = dynamic_cast<const ui::NavigationController*>(&controller)) {
        const auto& stack = navigation->viewControllers();
        // Guards front(), which needs a non-empty stack. Screens pushed above the first are not
        // asked, nor is the navigation controller itself.
        if (stack.empty()) return std::nullopt;
        const auto* first = dynamic_cast<const TabBarBottomInsetObservable*>(stack.front().get());
        return first ? first->bottomInsetObserver() : std::nullopt;
    }
    const auto* observable = dynamic_cast<const TabBarBottomInsetObservable*>(&controller);
    return observable ? observable->bottomInsetObserver() : std::nullopt;
}

}  // namespace vevizor
