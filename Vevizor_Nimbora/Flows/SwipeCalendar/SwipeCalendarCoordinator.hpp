/*
 * Gives the tab a root screen that says the feature is unavailable: the coordinator supplies the
 * controller through makeRootScreen and inherits the rest of its flow.
 */
#pragma once

#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarBottomInsetObservable.hpp"
#include "Vevizor_Nimbora/Flows/Unavailable/FeatureUnavailableController.hpp"

namespace vevizor {

class CoordinatorFactory;

// The tab's root screen until the feature is built.
class SwipeCalendarViewController final : public FeatureUnavailableController, public TabBarBottomInsetObservable,
      public TabRootScreen {
public:
    SwipeCalendarViewController() : FeatureUnavailableController("Swipe cleaning") {}
    std::string className() const override { return "SwipeCalendarViewController"; }
    // Hands out the writing end of bottomInsetsSubject, so insets sent by the tab bar arrive in
    // the subject the screen exposes.
    std::optional<rx::AnyObserver<double>> bottomInsetObserver() const override { return bottomInsetsSubject.asObserver(); }
    // Keeps the latest inset, so a subscriber that comes after it was sent still receives it.
    const rx::ReplaySubject<double> bottomInsetsSubject{1};
};

class SwipeCalendarCoordinator final : public UnavailableFlowCoordinator<int64_t> {
public:
    using UnavailableFlowCoordinator::UnavailableFlowCoordinator;

protected:
    std::shared_ptr<ui::ViewController> makeRootScreen() const override { return std::make_shared<SwipeCalendarViewController>(); }
};

}  // namespace vevizor
