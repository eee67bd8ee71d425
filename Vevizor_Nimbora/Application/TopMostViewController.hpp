#pragma once

#include <memory>

namespace ui {
class ViewController;
}

namespace vevizor {

// The controller the user currently sees from `controller`: a container answers for its visible
// child (a navigation controller's top, a split view's last column, a tab controller's selected
// tab), any other controller for what is presented over it, else itself. Containers are examined
// first. Nothing for an empty navigation stack, a split view without columns or a tab controller
// without tabs.
std::shared_ptr<ui::ViewController> topMostViewController(const std::shared_ptr<ui::ViewController>& controller);

}  // namespace vevizor
