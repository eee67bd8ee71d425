/*
 * Shows child controllers side by side in columns of equal width. Replacing the controllers
 * detaches the old ones before the new ones are added; their views are placed at once if the
 * split's view is loaded, and otherwise in loadView().
 */
#include "Platform/UI/SplitViewController.hpp"

#include "Platform/UI/Screen.hpp"

namespace ui {

std::shared_ptr<SplitViewController> SplitViewController::make(std::vector<std::shared_ptr<ViewController>> controllers) {
    auto split = std::make_shared<SplitViewController>();
    split->setViewControllers(std::move(controllers));
    return split;
}

void SplitViewController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
    for (const auto& old : columns_) {
        // Asking first avoids loading a view just to remove it.
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        old->removeFromParent();
    }
    columns_ = std::move(controllers);
    for (const auto& column : columns_) addChild(column);
    if (isViewLoaded()) placeColumns();
}

void SplitViewController::loadView() {
    setView(View::make(Screen::main().bounds()));
    placeColumns();
}

void SplitViewController::placeColumns() {
    // A view that is already in place isn't added again.
    for (const auto& column : columns_)
        if (column->view()->superview().get() != view().get()) view()->addSubview(column->view());
    viewDidLayoutSubviews();
}

void SplitViewController::viewDidLayoutSubviews() {
    // Also prevents a division by zero. Three columns in a width of 900 get 300 each, at x = 0,
    // 300 and 600.
    if (columns_.empty()) return;
    const CGRect bounds = view()->bounds();
    const double width = bounds.width() / static_cast<double>(columns_.size());
    for (size_t index = 0; index < columns_.size(); ++index)
        columns_[index]->view()->setFrame(CGRect(width * static_cast<double>(index), 0, width, bounds.height()));
}

}  // namespace ui
