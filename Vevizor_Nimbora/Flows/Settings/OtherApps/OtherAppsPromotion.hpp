#pragma once

#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"

namespace vevizor {

class CoordinatorBase;

// The analytics "screen_name" of a tab screen.
std::string otherAppsScreenName(Constants::TabName tab);

// The maker's other apps as a bottom sheet over the current screen, until its close button is
// tapped; a tapped app opens its store page over the sheet. Its subscriptions live in the
// coordinator's bag. Emits one value and completes.
rx::Observable<rx::Unit> showOtherApps(CoordinatorBase& coordinator, Constants::TabName tab);

// Each tab name of `taps` shows the sheet for that tab (a newer tap takes over); the subscription
// lives in the coordinator's bag and holds it weakly.
void showOtherAppsOnTap(CoordinatorBase& coordinator, const rx::Observable<Constants::TabName>& taps);

// Records a cross-promotion click, then shows the app's store page through the coordinator's router
// once it has loaded, while the coordinator still exists.
void openAppStorePage(CoordinatorBase& coordinator, const std::string& appId);

}  // namespace vevizor
