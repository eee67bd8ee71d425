#pragma once

#include <memory>
#include <string>

#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"

namespace vevizor {

class MediumLabel;

// The root screen of a feature this build does not have yet: it says so, and offers nothing.
class FeatureUnavailableController : public ViewController {
public:
    explicit FeatureUnavailableController(std::string feature);
    void viewDidLoad() override;

    const std::string feature;
    // "<feature> is not available yet."
    std::string message() const;

private:
    std::shared_ptr<MediumLabel> messageLabel_;
};

// A flow of a feature not built yet: shows its root screen and reports no result.
template <class Result>
class UnavailableFlowCoordinator : public NewBaseCoordinator<Result> {
public:
    using NewBaseCoordinator<Result>::NewBaseCoordinator;
    rx::Observable<Result> start() override {
        this->router->setRootModule(makeRootScreen());
        return this->resultSubject;
    }

protected:
    virtual std::shared_ptr<ui::ViewController> makeRootScreen() const = 0;
};

}  // namespace vevizor
