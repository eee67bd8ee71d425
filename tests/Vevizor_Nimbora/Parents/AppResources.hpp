#pragma once

#include "Platform/Foundation/Environment.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"

namespace vevizor::testing {

// The app's own resources folder in en_US and the dark theme the app runs in, for as long as it
// lives; declared after the test device so it wraps that device's environment.
struct AppResources {
    AppResources() : previous(foundation::environment()) {
        auto environment = previous;
        environment.resourcesDirectory = NIMBORA_RESOURCES_DIR;
        environment.localeIdentifier = "en_US";
        foundation::setEnvironment(environment);
        ThemeManager::shared().setTheme(Theme::dark);
    }
    ~AppResources() {
        ui::AssetCatalog::setMain(nullptr);
        ThemeManager::shared().setTheme(Theme::light);
        foundation::setEnvironment(previous);
    }
    foundation::ProcessEnvironment previous;
};

}  // namespace vevizor::testing
