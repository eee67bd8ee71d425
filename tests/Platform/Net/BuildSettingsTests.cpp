#include "Platform/Net/BuildSettings.hpp"

#include <gtest/gtest.h>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using net::BuildSettings;

TEST(BuildSettingsTests, ReadsRolesFromTheFileAndNeverShowsSecrets) {
    nimbora::testing::TemporaryDirectory folder;
    auto file = folder / "Settings.json";
    foundation::Data::fromString(R"({"backendBaseURL":"http://127.0.0.1:8080","attributionDevKey":"dev-key-secret",
                                     "productAnalyticsAPIKey":"0123abcd"})")
        .write(file);
    auto settings = BuildSettings::load(file);
    EXPECT_EQ(settings.require(BuildSettings::Key::backendBaseURL), "http://127.0.0.1:8080");
    EXPECT_EQ(settings.requireURL(BuildSettings::Key::backendBaseURL).port(), 8080);
    EXPECT_EQ(settings.value(BuildSettings::Key::supportEmail), std::nullopt);
    auto text = settings.description();
    EXPECT_EQ(text.find("dev-key-secret"), std::string::npos) << text;
    EXPECT_EQ(text.find("0123abcd"), std::string::npos) << text;
    EXPECT_NE(text.find("attributionDevKey = ***"), std::string::npos) << text;

    for (const auto* bad : {"[1]", "{\"a\":1}", "not json"}) {
        foundation::Data::fromString(bad).write(file);
        EXPECT_THROW(BuildSettings::load(file), foundation::Error) << bad;
    }
    EXPECT_THROW(BuildSettings::load(folder / "absent.json"), foundation::Error);
}

TEST(BuildSettingsDeathTest, AMissingRequiredRoleStopsNamingTheRole) {
    BuildSettings settings(std::map<std::string, std::string>{{"backendBaseURL", "no scheme"}});
    EXPECT_DEATH(settings.require(BuildSettings::Key::googleClientID), "googleClientID is missing");
    EXPECT_DEATH(settings.requireURL(BuildSettings::Key::backendBaseURL), "backendBaseURL is not an absolute URL");
}

}  // namespace
