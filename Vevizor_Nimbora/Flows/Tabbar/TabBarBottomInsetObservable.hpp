#pragma once

#include <optional>

#include "Platform/Rx/Rx.hpp"

namespace ui {
class ViewController;
}

namespace vevizor {

// A screen that wants to know how much of the bottom edge the tab container covers.
class TabBarBottomInsetObservable {
public:
    virtual ~TabBarBottomInsetObservable() = default;
    virtual std::optional<rx::AnyObserver<double>> bottomInsetObserver() const = 0;
};

// The observer of a tab's controller: its own when it adopts the protocol; a navigation controller's
// is that of the first controller of its stack.
std::optional<rx::AnyObserver<double>> bottomInsetObserver(const ui::ViewController& controller);

}  // namespace vevizor
