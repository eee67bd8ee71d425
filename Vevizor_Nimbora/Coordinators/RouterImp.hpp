#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"

namespace vevizor {

// The one router class. It is its navigation controller's delegate, and through that role slides the
// tab container's bar away while a tab shows a pushed screen and gives the push from a cleaning grid
// to its preview its own animation.
class RouterImp final : public foundation::Object, public Router, public ui::NavigationControllerDelegate {
public:
    // The navigation controller holds its delegate weakly: whoever makes the router keeps it.
    static std::shared_ptr<RouterImp> make(std::shared_ptr<ui::NavigationController> rootController);

    void present(const Module& module, bool animated = true) override;
    void push(const Module& module, bool animated = true, Completion completion = {}) override;
    void popModule(bool animated = true) override;
    void setRootModule(const Module& module, bool hideBar = false) override;
    void popToRootModule(bool animated) override;
    void dismissModule() override;
    std::shared_ptr<ui::ViewController> toPresent() const override { return rootController_; }
    const std::shared_ptr<ui::NavigationController>& rootController() const override { return rootController_; }

    // Controllers with a completion waiting for their pop through this router.
    size_t pendingCompletions() const { return completions_.size(); }

    // ui::NavigationControllerDelegate
    void willShow(ui::NavigationController&, ui::ViewController& controller, bool animated) override;
    void didShow(ui::NavigationController&, ui::ViewController& controller, bool animated) override;
    std::shared_ptr<ui::AnimatedTransitioning> animationController(ui::NavigationController&,
                                                                   ui::NavigationOperation operation,
                                                                   ui::ViewController& from,
                                                                   ui::ViewController& to) override;

    // The animator of the push from a cleaning grid to its full-screen preview; installed by the
    // cleaning flow, which owns both screens and tells them by type: it answers null for any other push.
    using PreviewAnimatorMaker =
        std::function<std::shared_ptr<ui::AnimatedTransitioning>(ui::ViewController& grid, ui::ViewController& preview)>;
    static void setPreviewAnimatorMaker(PreviewAnimatorMaker maker);

private:
    explicit RouterImp(std::shared_ptr<ui::NavigationController> rootController);
    Completion takeCompletion(const std::shared_ptr<ui::ViewController>& controller);

    std::shared_ptr<ui::NavigationController> rootController_;
    std::vector<std::pair<std::shared_ptr<ui::ViewController>, Completion>> completions_;
};

}  // namespace vevizor
