/*
 * Checks how named settings are read from a JSON file and how the program stops when one it needs
 * is missing or malformed. load() throws an error for a bad file, while shared(), require(),
 * requireURL() and positiveNumber() end the process with a message naming the file or role. Those
 * are tested as death tests, whose bodies run in a child process. The description of the settings
 * must mask the values whose names the bundle's manifest lists as secret.
 */
#include "Platform/Net/BuildSettings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/Error.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using net::BuildSettings;

TEST(BuildSettingsTests, ReadsRolesFromTheFileAndNeverShowsSecrets) {
    // The secrets are the ones the main bundle's manifest declares.
    nimbora::testing::TemporaryEnvironment environment;
    const auto& folder = environment.folder();
    // Takes a copy of the current environment and changes only the resources folder, so that the
    // Info.json written below is the manifest in use. It has to be in place before the settings
    // are described.
    auto resources = environment.environment();
    resources.resourcesDirectory = folder.path();
    foundation::setEnvironment(resources);
    foundation::Data::fromString(R"({"secretSettingKeys":["attributionDevKey","productAnalyticsAPIKey"]})")
        .write(folder / "Info.json");
    auto file = folder / "Settings.json";
    foundation::Data::fromString(R"({"backendBaseURL":"http://127.0.0.1:8080","attributionDevKey":"dev-key-secret",
                                     "productAnalyticsAPIKey":"0123abcd"})")
        .write(file);
    auto settings = BuildSettings::load(file);
    EXPECT_EQ(settings.require("backendBaseURL"), "http://127.0.0.1:8080");
    EXPECT_EQ(settings.requireURL("backendBaseURL").port(), 8080);
    // An absent role is an empty optional here, whereas require() stops the program for it.
    EXPECT_EQ(settings.value("supportEmail"), std::nullopt);
    auto text = settings.description();
    EXPECT_EQ(text.find("dev-key-secret"), std::string::npos) << text;
    EXPECT_EQ(text.find("0123abcd"), std::string::npos) << text;
    // The role's name still shows, so a reader can see that it is set; only the value is replaced.
    EXPECT_NE(text.find("attributionDevKey = ***"), std::string::npos) << text;

    // An array at the top, a value that is not a string, and text that is not JSON. Each
    // overwrites the same file, so load() has to read it anew.
    for (const auto* bad : {"[1]", "{\"a\":1}", "not json"}) {
        foundation::Data::fromString(bad).write(file);
        EXPECT_THROW(BuildSettings::load(file), foundation::Error) << bad;
    }
    EXPECT_THROW(BuildSettings::load(folder / "absent.json"), foundation::Error);
}

// Endless, huge or deep files are refused after reading at most the bound, with the file named.
TEST(BuildSettingsTests, AnUnreadableFileIsAnErrorNamingIt) {
    nimbora::testing::TemporaryDirectory folder;
    auto large = folder / "large.json";
    foundation::Data::fromString("").write(large);
    std::filesystem::resize_file(large, 300ull << 20);  // sparse: claims 300 MB
    auto deep = folder / "deep.json";
    // 100,000 arrays inside one another: a parser that called itself for each level could run out
    // of stack before it reported an error.
    foundation::Data::fromString(std::string(100000, '[') + std::string(100000, ']')).write(deep);
    auto nested = folder / "nested.json";
    foundation::Data::fromString(R"({"a":)" + std::string(20, '{') + std::string(20, '}') + "}").write(nested);
    struct Case {
        std::filesystem::path file;
        std::string reason;
    };
    // The device file never ends, so it has to be refused for what it is and not for its size.
    // Each reason is matched as part of the message, together with the path.
    const std::vector<Case> cases = {{"/dev/zero", "not a regular file"}, {large, "larger than"}, {deep, "not a JSON object"},
                                     {nested, "not a JSON object"}, {folder / "absent.json", "no such file"}};
    for (const auto& c : cases) {
        try {
            BuildSettings::load(c.file);
            // Reached only if load() accepts the file.
            ADD_FAILURE() << c.file;
        } catch (const foundation::Error& error) {
            std::string text = error.what();
            EXPECT_NE(text.find(c.file.string()), std::string::npos) << text;
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        }
    }
}

TEST(BuildSettingsDeathTest, ANamedFileThatCannotBeReadStopsNamingIt) {
    nimbora::testing::TemporaryDirectory folder;
    auto absent = (folder / "absent-settings.json").string();
    // The variable and the cleared shared settings change only the child process, so later tests
    // do not see them. Clearing comes first so that shared() has to load again and look at the
    // variable.
    EXPECT_DEATH(
        {
            ::setenv("NIMBORA_SETTINGS", absent.c_str(), 1);
            BuildSettings::setShared(nullptr);
            BuildSettings::shared();
        },
        "absent-settings.json cannot be read.*named by NIMBORA_SETTINGS");
    EXPECT_DEATH(
        {
            ::setenv("NIMBORA_SETTINGS", "/dev/zero", 1);
            BuildSettings::setShared(nullptr);
            BuildSettings::shared();
        },
        "/dev/zero cannot be read.*not a regular file");
}

TEST(BuildSettingsDeathTest, AMissingRequiredRoleStopsNamingTheRole) {
    // Built from a map, without a file. The role is present, so requireURL() stops because of its
    // form and not because it is missing.
    BuildSettings settings(std::map<std::string, std::string>{{"backendBaseURL", "no scheme"}});
    EXPECT_DEATH(settings.require("googleClientID"), "googleClientID is missing");
    EXPECT_DEATH(settings.requireURL("backendBaseURL"), "backendBaseURL is not an absolute URL");
}

// A bound with a default: absent takes the default, a number is read, anything else stops.
TEST(BuildSettingsDeathTest, ANumberRoleTakesItsDefaultOnlyWhenAbsent) {
    // The space before 0.5 is accepted. The default of 1 passed below differs from both values, so
    // a match shows that the text was read.
    BuildSettings settings(std::map<std::string, std::string>{{"bytes", "67108864"}, {"seconds", " 0.5"}});
    EXPECT_EQ(settings.positiveNumber("bytes", 1), 67108864.0);
    EXPECT_EQ(settings.positiveNumber("seconds", 1), 0.5);
    EXPECT_EQ(settings.positiveNumber("absent", 120), 120.0);
    // A role that is present but unusable must not fall back to the default. "12 MB" has text
    // after the number, and "1e999" is too large for a double.
    for (const char* wrong : {"", "0", "-5", "12 MB", "inf", "nan", "1e999"}) {
        BuildSettings bad(std::map<std::string, std::string>{{"bound", wrong}});
        EXPECT_DEATH(bad.positiveNumber("bound", 1), "bound is not a number above 0") << wrong;
    }
}

}  // namespace
