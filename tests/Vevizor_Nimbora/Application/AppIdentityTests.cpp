#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Device/PromptAlert.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"

namespace vevizor {
namespace {

// The app names itself to the platform only through its bundle: installed from its resources it is
// a member of the group its code asks for, the system prompts name it and its secrets are masked.
TEST(AppIdentityTests, TheAppsBundleNamesItToThePlatform) {
    device::TestDevice device({.resourcesDirectory = NIMBORA_RESOURCES_DIR});
    EXPECT_EQ(foundation::environment().bundleIdentifier, "gen.halvren.app.vevizor");
    const std::filesystem::path container = appGroupContainerURL().path();
    EXPECT_EQ(container.filename(), std::string(appGroupIdentifier));
    EXPECT_TRUE(std::filesystem::is_directory(container));

    device::PromptRecord prompt;
    prompt.kind = device::PromptKind::notifications;
    EXPECT_EQ(device::promptAlert(prompt).title, "\"Vevizor Nimbora\" Would Like to Send You Notifications");

    const net::BuildSettings settings(std::map<std::string, std::string>{
        {SettingKey::attributionDevKey, "secret-1"},
        {SettingKey::productAnalyticsAPIKey, "secret-2"},
        {SettingKey::adMediationAppKey, "secret-3"},
        {SettingKey::backendBaseURL, "https://api.example"},
    });
    const auto text = settings.description();
    for (const char* secret : {"secret-1", "secret-2", "secret-3"}) EXPECT_EQ(text.find(secret), std::string::npos) << text;
    EXPECT_NE(text.find("backendBaseURL = https://api.example"), std::string::npos) << text;
}

}  // namespace
}  // namespace vevizor
