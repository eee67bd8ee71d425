#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Foundation/Environment.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"

namespace vevizor::testing {

// Runs a test against the app's own resources folder, in en_US, and puts the environment, the
// catalogue and the theme back afterwards.
class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = foundation::environment();
        useResources(NIMBORA_RESOURCES_DIR);
    }
    void TearDown() override {
        ui::AssetCatalog::setMain(nullptr);
        ThemeManager::shared().setTheme(Theme::light);
        foundation::setEnvironment(previous_);
    }
    void useResources(const std::filesystem::path& folder, const std::string& locale = "en_US") {
        auto environment = previous_;
        environment.resourcesDirectory = folder;
        environment.localeIdentifier = locale;
        foundation::setEnvironment(environment);
    }

  private:
    foundation::ProcessEnvironment previous_;
};

}  // namespace vevizor::testing
