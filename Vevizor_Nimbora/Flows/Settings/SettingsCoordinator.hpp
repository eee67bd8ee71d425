#pragma once

#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarBottomInsetObservable.hpp"
#include "Vevizor_Nimbora/Flows/Unavailable/FeatureUnavailableController.hpp"

namespace vevizor {

class CoordinatorFactory;

// The tab's root screen until the feature is built.
class SettingsController final : public FeatureUnavailableController, public TabBarBottomInsetObservable,
      public TabRootScreen {
public:
    SettingsController() : FeatureUnavailableController("Settings") {}
    std::string className() const override { return "SettingsController"; }
    std::optional<rx::AnyObserver<double>> bottomInsetObserver() const override { return bottomInsetsSubject.asObserver(); }
    const rx::ReplaySubject<double> bottomInsetsSubject{1};
};

class SettingsCoordinator final : public UnavailableFlowCoordinator<rx::Unit> {
public:
    using UnavailableFlowCoordinator::UnavailableFlowCoordinator;

protected:
    std::shared_ptr<ui::ViewController> makeRootScreen() const override { return std::make_shared<SettingsController>(); }
};

}  // namespace vevizor
