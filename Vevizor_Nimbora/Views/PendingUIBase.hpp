#pragma once

// TEMPORARY: the base view of the UI base classes, by the interface they define, until they land
// on main; this file goes then and the includes point at Views/UIKit/BaseDisposableView.hpp.

#include <memory>
#include <utility>

#include "Platform/Rx/Disposable.hpp"
#include "Platform/UI/View.hpp"

namespace vevizor {

template <class T, class... Args>
std::shared_ptr<T> makeView(Args&&... args) {
    auto view = std::make_shared<T>(std::forward<Args>(args)...);
    view->setupView();
    return view;
}

class BaseDisposableView : public ui::View {
public:
    explicit BaseDisposableView(const foundation::CGRect& frame = foundation::CGRect()) : ui::View(frame) {
        setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    rx::DisposeBag disposeBag;
    virtual void setupView() {}
    std::string className() const override { return "BaseDisposableView"; }
};

}  // namespace vevizor
