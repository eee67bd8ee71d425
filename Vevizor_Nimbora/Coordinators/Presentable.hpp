#pragma once

#include <concepts>
#include <cstddef>
#include <memory>

#include "Platform/UI/ViewController.hpp"

namespace vevizor {

// Anything that can be shown: a controller is shown as itself, a router as its navigation controller.
class Presentable {
public:
    virtual ~Presentable() = default;
    virtual std::shared_ptr<ui::ViewController> toPresent() const = 0;
};

// A module handed to a router: a controller, anything presentable, or nothing (every router
// operation then does nothing).
class Module {
public:
    Module() = default;
    Module(std::nullptr_t) {}
    template <class T>
        requires std::derived_from<T, ui::ViewController>
    Module(std::shared_ptr<T> controller) : controller_(std::move(controller)) {}
    template <class T>
        requires(std::derived_from<T, Presentable> && !std::derived_from<T, ui::ViewController>)
    Module(std::shared_ptr<T> presentable) : presentable_(std::move(presentable)) {}

    std::shared_ptr<ui::ViewController> toPresent() const {
        if (controller_) return controller_;
        return presentable_ ? presentable_->toPresent() : nullptr;
    }
    explicit operator bool() const { return controller_ || presentable_; }

private:
    std::shared_ptr<ui::ViewController> controller_;
    std::shared_ptr<const Presentable> presentable_;
};

}  // namespace vevizor
