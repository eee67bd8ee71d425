#include "Vevizor_Nimbora/Services/Analytic/AnalyticStorage.hpp"

#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {
namespace {

using foundation::Value;

class AnalyticStorageTests : public ::testing::Test {
protected:
    device::TestDevice device;
    std::shared_ptr<DefaultStorage> storage = DefaultStorage::shared();
    std::shared_ptr<foundation::UserDefaults> defaults = storage->defaults();
};

TEST_F(AnalyticStorageTests, AttributionKeysAreStoredUnderTheirOwnSpellingAsTextsAndBooleans) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& key : {"utmID", "utmTerm", "utmContent", "ScCid", "scapi_screen_name", "site_source_name"}) {
        EXPECT_NE(std::find(AnalyticStorage::textKeys().begin(), AnalyticStorage::textKeys().end(), key),
                  AnalyticStorage::textKeys().end())
            << key;
    }
    for (const auto& key : AnalyticStorage::textKeys()) {
        SCOPED_TRACE(key);
        EXPECT_EQ(storage->analyticText(key), std::nullopt);
        storage->setAnalyticText(key, "value of " + key);
        EXPECT_EQ(defaults->objectForKey(key), Value("value of " + key));
    }
    for (const auto& key : AnalyticStorage::flagKeys()) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(storage->analyticFlag(key));
        storage->setAnalyticFlag(key, true);
        EXPECT_EQ(defaults->objectForKey(key), Value(true));
    }
    EXPECT_EQ(storage->scapi_screen_name(), "value of scapi_screen_name");
    storage->setCapi({"fb.1", "", "Agent"});
    EXPECT_EQ(defaults->stringForKey("capi"), R"({"fbp":"fb.1","fbc":"","ua":"Agent"})");
    EXPECT_DEATH(storage->analyticText("utm_unknown"), "Not an attribution key: utm_unknown");
}

TEST_F(AnalyticStorageTests, SessionAndSurveyFlagsReadTheirDefaultsAndKinds) {
    struct Row {
        const char* key;
        std::optional<Value> stored;
        bool reads;
    };
    const auto read = [this](const std::string& key) {
        if (key == "isFirstLaunch") return storage->isFirstLaunch();
        if (key == "isUserAddedSiri") return storage->isUserAddedSiri();
        if (key == "attributedInstallIsSent") return storage->attributedInstallIsSent();
        if (key == "isLikeDislikeSurveyViewShown") return storage->isLikeDislikeSurveyViewShown();
        return storage->isUserEnjoyVezozAdurudir();
    };
    const std::vector<Row> rows = {
        {"isFirstLaunch", std::nullopt, true},         {"isFirstLaunch", Value("no"), true},
        {"isFirstLaunch", Value(false), false},        {"isUserAddedSiri", std::nullopt, false},
        {"attributedInstallIsSent", std::nullopt, false}, {"attributedInstallIsSent", Value(true), true},
        {"isLikeDislikeSurveyViewShown", std::nullopt, false}, {"isUserEnjoyVezozAdurudir", Value(true), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + (row.stored ? row.stored->description() : "absent"));
        if (row.stored) {
            defaults->set(*row.stored, row.key);
        } else {
            defaults->removeObject(row.key);
        }
        EXPECT_EQ(read(row.key), row.reads);
    }
    storage->setIsFirstLaunch(false);
    storage->setIsUserAddedSiri(true);
    storage->setAttributedInstallIsSent(true);
    storage->setIsLikeDislikeSurveyViewShown(true);
    storage->setIsUserEnjoyVezozAdurudir(false);
    for (const auto& [key, value] : std::vector<std::pair<std::string, bool>>{
             {"isFirstLaunch", false}, {"isUserAddedSiri", true}, {"attributedInstallIsSent", true},
             {"isLikeDislikeSurveyViewShown", true}, {"isUserEnjoyVezozAdurudir", false}}) {
        EXPECT_EQ(defaults->objectForKey(key), Value(value)) << key;
    }

    EXPECT_EQ(storage->ratedSessionNumber(), std::nullopt);
    defaults->set(Value("3"), "ratedSessionNumber");
    EXPECT_EQ(storage->ratedSessionNumber(), std::nullopt) << "not a whole number";
    storage->setRatedSessionNumber(4);
    EXPECT_EQ(defaults->objectForKey("ratedSessionNumber"), Value(4));
    storage->setRatedSessionNumber(std::nullopt);
    EXPECT_FALSE(defaults->objectForKey("ratedSessionNumber"));
}

}  // namespace
}  // namespace vevizor
