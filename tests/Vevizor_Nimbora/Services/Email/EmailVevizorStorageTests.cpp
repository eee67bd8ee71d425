/*
 * Checks how the email unsubscribe settings and the Google sign-in flag travel between the storage
 * object and the user defaults beneath it. The tests work from both ends: one plants raw values
 * under the settings key and reads them through the storage, another writes through the storage
 * and inspects the raw value. This relies on the shared storage using the same standard defaults
 * that the fixture holds. The last test passes in a recording analytics service to observe the
 * order of a save.
 */
#include "Vevizor_Nimbora/Services/Email/EmailVevizorStorage.hpp"

#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsServiceProtocol.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {
namespace {

using foundation::Data;
using foundation::Value;

class EmailVevizorStorageTests : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the device exists before the defaults and
    // the storage are fetched, and it is destroyed after both are released.
    device::TestDevice device;
    std::shared_ptr<foundation::UserDefaults> defaults = foundation::UserDefaults::standard();
    std::shared_ptr<DefaultStorage> storage = DefaultStorage::shared();
};

// What the settings key reads as for each stored value: only well-formed JSON data counts.
TEST_F(EmailVevizorStorageTests, SettingsReadAsStoredOrAsTheDefault) {
    struct Row {
        const char* what;
        // Empty means the key is removed before the read, not that a null is stored.
        std::optional<Value> stored;
        // The braces give moveMessagesToTrash first, then dontAskConfirmationAgain.
        EmailUnsubscribeSettings expected;
    };
    auto data = [](const char* text) { return Value(Data::fromString(text)); };
    // Decoding is all or nothing: the row with only moveMessagesToTrash set to true expects
    // {false, false}, where a member-by-member read would give {true, false}.
    const std::vector<Row> rows{
        {"nothing", std::nullopt, {false, false}},
        {"both members", data(R"({"moveMessagesToTrash":true,"dontAskConfirmationAgain":false})"), {true, false}},
        {"an extra member", data(R"({"dontAskConfirmationAgain":true,"moveMessagesToTrash":true,"x":1})"), {true, true}},
        {"a member missing", data(R"({"moveMessagesToTrash":true})"), {false, false}},
        {"not a Boolean", data(R"({"moveMessagesToTrash":1,"dontAskConfirmationAgain":true})"), {false, false}},
        {"not JSON", data("{"), {false, false}},
        {"text, not data", Value(std::string(R"({"moveMessagesToTrash":true,"dontAskConfirmationAgain":true})")), {false, false}},
        {"a number", Value(3), {false, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The key is spelled out here, so a change of its name in the storage, which would orphan
        // settings already saved, fails the test.
        if (row.stored) defaults->set(*row.stored, "emailUnsubscribeSettings");
        else defaults->removeObject("emailUnsubscribeSettings");
        EXPECT_EQ(storage->emailUnsubscribeSettings(), row.expected);
        // A read never writes the default back.
        EXPECT_EQ(defaults->objectForKey("emailUnsubscribeSettings").has_value(), row.stored.has_value());
    }
}

TEST_F(EmailVevizorStorageTests, SettingsAreStoredAsJSONDataAndTheSignInFlagAsABoolean) {
    storage->setEmailUnsubscribeSettings({true, false});
    auto stored = defaults->objectForKey("emailUnsubscribeSettings");
    // Stops the test here if nothing or something other than data was stored, since the next check
    // dereferences it.
    ASSERT_TRUE(stored && stored->dataValue());
    // Both sides are parsed, so member order and spacing in the stored text don't matter.
    EXPECT_EQ(nlohmann::json::parse(stored->dataValue()->stringView()),
              nlohmann::json::parse(R"({"moveMessagesToTrash":true,"dontAskConfirmationAgain":false})"));
    EXPECT_EQ(storage->emailUnsubscribeSettings(), (EmailUnsubscribeSettings{true, false}));

    EXPECT_FALSE(storage->userWasSignedInWithGoogle());
    storage->setUserWasSignedInWithGoogle(true);
    EXPECT_EQ(defaults->objectForKey("userWasSignedInWithGoogle"), Value(true));
}

TEST_F(EmailVevizorStorageTests, CodingKeysNameOnlyTheTwoMembers) {
    using Keys = EmailUnsubscribeSettings::CodingKeys;
    for (auto key : {Keys::moveMessagesToTrash, Keys::dontAskConfirmationAgain})
        EXPECT_EQ(EmailUnsubscribeSettings::codingKey(EmailUnsubscribeSettings::stringValue(key)), key);
    EXPECT_EQ(EmailUnsubscribeSettings::stringValue(Keys::moveMessagesToTrash), "moveMessagesToTrash");
    // Names match by exact case, and an integer maps to no key.
    EXPECT_FALSE(EmailUnsubscribeSettings::codingKey("MoveMessagesToTrash"));
    EXPECT_FALSE(EmailUnsubscribeSettings::codingKey(0));
}

// A sheet saves before it reports: the record is stored first, then each user property in an update
// of its own.
TEST_F(EmailVevizorStorageTests, SavingFromASheetStoresThenSetsBothUserProperties) {
    // Reads the settings back during each property update, so every line shows what was stored at
    // that moment.
    struct Recorder final : AnalyticsServiceProtocol {
        std::shared_ptr<DefaultStorage> storage;
        std::vector<std::string> lines;
        void application(const std::shared_ptr<foundation::Object>&, const foundation::Value::Dictionary&) override {}
        void setUserIdentity(const AuthorizationUserInfo&) override {}
        void handleAuthorizedUser(const AuthorizationUserInfo&) override {}
        void setUserProperty(UserProperty property, const foundation::Value& value) override {
            auto stored = storage->emailUnsubscribeSettings();
            // The value must hold text, not a Boolean, or this dereference has nothing to read.
            lines.push_back(userPropertyName(property) + "=" + *value.stringValue() + " stored " +
                            (stored.moveMessagesToTrash ? "1" : "0") + (stored.dontAskConfirmationAgain ? "1" : "0"));
        }
        void incrementUserProperty(UserProperty) override {}
    } recorder;
    recorder.storage = storage;
    saveEmailUnsubscribeSettings({false, true}, *storage, recorder);
    // Saving {false, true} must read back as "01" in both lines; an update sent before the store
    // would show the earlier settings instead.
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"move_to_trash=false stored 01", "no_confirmation=true stored 01"}));
}

}  // namespace
}  // namespace vevizor
