#pragma once

#include <memory>
#include <utility>

namespace vevizor {

// Builds a view, cell or button of the app and then runs its set-up hook. The hook builds the
// subviews and is virtual, so it runs once the object is complete, never from a constructor
// (where a subclass's override would not be reached).
template <class T, class... Args>
std::shared_ptr<T> makeView(Args&&... args) {
    auto view = std::make_shared<T>(std::forward<Args>(args)...);
    view->setupView();
    return view;
}

}  // namespace vevizor
