#pragma once

#include "Platform/Rx/Disposable.hpp"
#include "Platform/UI/View.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"

namespace vevizor {

// The base of the app's custom views: one dispose bag for the view's bindings, kept for life, and
// a set-up hook that builds the subviews with constraints. Build with makeView<T>(...).
class BaseDisposableView : public ui::View {
public:
    explicit BaseDisposableView(const foundation::CGRect& frame = foundation::CGRect());
    // For views backed by a layer of their own class (gradient views).
    BaseDisposableView(const foundation::CGRect& frame, std::shared_ptr<ui::Layer> layer);

    rx::DisposeBag disposeBag;

    // Adds and constrains the subviews; empty here.
    virtual void setupView() {}

    std::string className() const override { return "BaseDisposableView"; }
};

}  // namespace vevizor
