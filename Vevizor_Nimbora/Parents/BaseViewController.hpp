#pragma once

#include <memory>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"

namespace vevizor {

class Router;

// A screen over its view model (and the router it may navigate with, none for most screens).
template <class VM>
class BaseViewController : public ViewController {
public:
    BaseViewController(std::shared_ptr<VM> viewModel, std::shared_ptr<Router> router)
        : viewModel(std::move(viewModel)), router(std::move(router)) {}
    ~BaseViewController() override { foundation::debugPrint("⚰️ " + deinitDescription() + " deinit ⚰️"); }

    const std::shared_ptr<VM> viewModel;
    const std::shared_ptr<Router> router;
};

}  // namespace vevizor
