/*
 * Checks how attribution texts, flags and session values are kept in user defaults. The tests
 * write through the typed properties and read the raw objects back by key, or plant raw objects
 * and read them through the properties, so a wrong key or a wrong kind of value shows on either
 * side. The shared storage and its defaults come from a fixture that sets up a test device first.
 */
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
    // Members are built in the order they are declared, so the device exists before the shared
    // storage is asked for and outlives the fixture's hold on it.
    device::TestDevice device;
    std::shared_ptr<DefaultStorage> storage = DefaultStorage::shared();
    std::shared_ptr<foundation::UserDefaults> defaults = storage->defaults();
};

// Every key is a property of its own name, stored under that exact spelling: texts as string objects,
// flags as Booleans; together the properties are the key lists, no more and no fewer.
TEST_F(AnalyticStorageTests, EveryKeyIsAPropertyStoredUnderItsOwnSpelling) {
    // In this style the death test at the end starts the test program afresh and runs this test
    // again up to the dying statement, instead of only forking a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using S = AnalyticStorage;
    // Pairs a key with pointers to its getter and setter, so one loop can exercise all the text
    // properties.
    struct TextProperty {
        std::string key;
        std::optional<std::string> (S::*get)() const;
        void (S::*set)(const std::string&);
    };
    // The order matters: the keys are gathered row by row and compared with textKeys() as a
    // sequence. A new key must take the same place in both.
    const std::vector<TextProperty> texts = {
        {"utm_campaign", &S::utm_campaign, &S::setUtm_campaign},
        {"utm_campaign_id", &S::utm_campaign_id, &S::setUtm_campaign_id},
        {"utm_ad_id", &S::utm_ad_id, &S::setUtm_ad_id},
        {"utm_placement_type", &S::utm_placement_type, &S::setUtm_placement_type},
        {"utm_source", &S::utm_source, &S::setUtm_source},
        {"utm_medium", &S::utm_medium, &S::setUtm_medium},
        {"ttclid", &S::ttclid, &S::setTtclid},
        {"utmID", &S::utmID, &S::setUtmID},
        {"utmTerm", &S::utmTerm, &S::setUtmTerm},
        {"utmContent", &S::utmContent, &S::setUtmContent},
        {"domain", &S::domain, &S::setDomain},
        {"scapi_screen_name", &S::scapi_screen_name, &S::setScapi_screen_name},
        {"ScCid", &S::ScCid, &S::setScCid},
        {"customer_user_id", &S::customer_user_id, &S::setCustomer_user_id},
        {"attributed_install", &S::attributed_install, &S::setAttributed_install},
        {"ad_id", &S::ad_id, &S::setAd_id},
        {"adset_id", &S::adset_id, &S::setAdset_id},
        {"campaign_id", &S::campaign_id, &S::setCampaign_id},
        {"ad_name", &S::ad_name, &S::setAd_name},
        {"adset_name", &S::adset_name, &S::setAdset_name},
        {"campaign_name", &S::campaign_name, &S::setCampaign_name},
        {"placement", &S::placement, &S::setPlacement},
        {"site_source_name", &S::site_source_name, &S::setSite_source_name},
    };
    struct FlagProperty {
        std::string key;
        bool (S::*get)() const;
        void (S::*set)(bool);
    };
    const std::vector<FlagProperty> flags = {
        {"isTikTokCapi", &S::isTikTokCapi, &S::setIsTikTokCapi},
        {"is_scapi", &S::is_scapi, &S::setIs_scapi},
        {"is_snapchat_capi", &S::is_snapchat_capi, &S::setIs_snapchat_capi},
    };
    S& analytics = *storage;
    std::vector<std::string> textKeys, flagKeys;
    for (const auto& property : texts) {
        SCOPED_TRACE(property.key);
        textKeys.push_back(property.key);
        // Read before its own setter runs, so this also catches an earlier row's setter that wrote
        // to this key by mistake.
        EXPECT_EQ((analytics.*property.get)(), std::nullopt);
        (analytics.*property.set)("value of " + property.key);
        // Reads the raw object by key, because a getter and setter sharing one misspelt key would
        // still agree with each other. The value contains the key, so no two rows store the same
        // text.
        EXPECT_EQ(defaults->objectForKey(property.key), Value("value of " + property.key));
        EXPECT_EQ((analytics.*property.get)(), "value of " + property.key);
    }
    for (const auto& property : flags) {
        SCOPED_TRACE(property.key);
        flagKeys.push_back(property.key);
        // An absent flag reads as false, where an absent text reads as nullopt.
        EXPECT_FALSE((analytics.*property.get)());
        (analytics.*property.set)(true);
        EXPECT_EQ(defaults->objectForKey(property.key), Value(true));
        EXPECT_TRUE((analytics.*property.get)());
    }
    EXPECT_EQ(textKeys, AnalyticStorage::textKeys());
    EXPECT_EQ(flagKeys, AnalyticStorage::flagKeys());
    storage->setCapi({"fb.1", "", "Agent"});
    // The three fields become one JSON string under a single key, and the empty middle one is kept
    // as an empty string, not left out.
    EXPECT_EQ(defaults->stringForKey("capi"), R"({"fbp":"fb.1","fbc":"","ua":"Agent"})");
    // An unknown key ends the process; the text is matched against what the dying process writes
    // to standard error.
    EXPECT_DEATH(storage->analyticText("utm_unknown"), "Not an attribution key: utm_unknown");
}

TEST_F(AnalyticStorageTests, SessionAndSurveyFlagsReadTheirDefaultsAndKinds) {
    struct Row {
        const char* key;
        std::optional<Value> stored;
        bool reads;
    };
    // A key without a branch falls through to the last getter, so a row for another flag needs its
    // own branch here or it would test the wrong property.
    const auto read = [this](const std::string& key) {
        if (key == "isFirstLaunch") return storage->isFirstLaunch();
        if (key == "isUserAddedSiri") return storage->isUserAddedSiri();
        if (key == "attributedInstallIsSent") return storage->attributedInstallIsSent();
        if (key == "isLikeDislikeSurveyViewShown") return storage->isLikeDislikeSurveyViewShown();
        return storage->isUserEnjoyVezozAdurudir();
    };
    // isFirstLaunch reads true when absent, and the text "no" counts as absent too, so only a
    // stored Boolean false turns it off. The other flags tried without a value read false.
    const std::vector<Row> rows = {
        {"isFirstLaunch", std::nullopt, true},         {"isFirstLaunch", Value("no"), true},
        {"isFirstLaunch", Value(false), false},        {"isUserAddedSiri", std::nullopt, false},
        {"attributedInstallIsSent", std::nullopt, false}, {"attributedInstallIsSent", Value(true), true},
        {"isLikeDislikeSurveyViewShown", std::nullopt, false}, {"isUserEnjoyVezozAdurudir", Value(true), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + (row.stored ? row.stored->description() : "absent"));
        // Each row sets or removes its key first, so it does not depend on what an earlier row for
        // the same key left behind.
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
    // The last row above left this flag true, so finding false below shows that the setter
    // replaced the stored value.
    storage->setIsUserEnjoyVezozAdurudir(false);
    for (const auto& [key, value] : std::vector<std::pair<std::string, bool>>{
             {"isFirstLaunch", false}, {"isUserAddedSiri", true}, {"attributedInstallIsSent", true},
             {"isLikeDislikeSurveyViewShown", true}, {"isUserEnjoyVezozAdurudir", false}}) {
        EXPECT_EQ(defaults->objectForKey(key), Value(value)) << key;
    }

    EXPECT_EQ(storage->ratedSessionNumber(), std::nullopt);
    // The digits are stored as text, and the getter does not convert them: it answers as if
    // nothing were there.
    defaults->set(Value("3"), "ratedSessionNumber");
    EXPECT_EQ(storage->ratedSessionNumber(), std::nullopt) << "not a whole number";
    storage->setRatedSessionNumber(4);
    EXPECT_EQ(defaults->objectForKey("ratedSessionNumber"), Value(4));
    // Setting nullopt removes the key instead of storing a placeholder, which the raw lookup below
    // confirms.
    storage->setRatedSessionNumber(std::nullopt);
    EXPECT_FALSE(defaults->objectForKey("ratedSessionNumber"));
}

}  // namespace
}  // namespace vevizor
