/*
 * Exercises the signed-in user's record on a test device: its creation time parsed or replaced by
 * the current time, its id kept in the user defaults, and its strict JSON decoding.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/AuthorizationUserInfo.hpp"

namespace vevizor {
namespace {

TEST(AuthorizationUserInfoTests, FormattedDate) {
    device::TestDevice device({.manualClock = true});
    AuthorizationUserInfo info{"id", "e", "n", "2024-02-29T13:45:10.250+0200"};
    // 2024-02-29 11:45:10.25 UTC
    EXPECT_DOUBLE_EQ(info.formattedDate().timeIntervalSince1970(), 1709207110.25);
    EXPECT_EQ(AuthorizationUserInfo::dayFormatter().string(info.formattedDate()), "2024-02-29");
    // None of these fits the full timestamp, a day without a time included, so the result is the
    // current date instead of an error.
    for (const char* text : {"2024-02-29", "", "yesterday"}) {
        info.createdAt = text;
        EXPECT_EQ(info.formattedDate(), foundation::Date()) << text;  // the clock stands still
    }
}

TEST(AuthorizationUserInfoTests, UuidIsMadeOnceInLowerCase) {
    device::TestDevice device;
    // The first call makes the id and stores it under "userId"; the later call returns the same
    // one.
    auto first = AuthorizationUserInfo::uuid();
    // 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(first.size(), 36u);
    EXPECT_TRUE(std::none_of(first.begin(), first.end(), [](unsigned char c) { return std::isupper(c); }));
    EXPECT_EQ(AuthorizationUserInfo::uuid(), first);
    EXPECT_EQ(foundation::UserDefaults::standard()->stringForKey("userId"), first);
}

TEST(AuthorizationUserInfoTests, EveryKeyIsRequired) {
    foundation::JSONDecoder decoder;
    auto info = decoder.decode<AuthorizationUserInfo>(
        R"({"id":"1","email":"a@b.c","fullName":"Ann","createdAt":"2024-01-01T00:00:00.000+0000"})");
    EXPECT_EQ(info, (AuthorizationUserInfo{"1", "a@b.c", "Ann", "2024-01-01T00:00:00.000+0000"}));
    // fullName is the key left out here.
    EXPECT_THROW(decoder.decode<AuthorizationUserInfo>(R"({"id":"1","email":"a@b.c","createdAt":"x"})"),
                 foundation::DecodingError);
}

}  // namespace
}  // namespace vevizor
