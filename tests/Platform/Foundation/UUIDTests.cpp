/*
 * Checks that fresh identifiers print as distinct version 4 text in capitals, that parsing takes
 * either letter case but no other layout, and that order and equality agree with the bytes.
 */
#include "Platform/Foundation/UUID.hpp"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

namespace {

using foundation::UUID;

TEST(UUIDTests, FreshIdentifiersAreVersionFourUpperCaseAndDistinct) {
    std::unordered_set<UUID> seen;
    for (int i = 0; i < 200; ++i) {
        UUID uuid;
        auto text = uuid.uuidString();
        ASSERT_EQ(text.size(), 36u);
        // Index 14 is the first digit of the third group (8 + 1 + 4 + 1) and holds the version.
        // Index 19 opens the fourth group, where the two fixed variant bits 10 leave only 8, 9, A
        // or B.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
        for (char c : text) EXPECT_TRUE(c == '-' || std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << text;
        EXPECT_TRUE(seen.insert(uuid).second);
    }
}

TEST(UUIDTests, ParsesEitherCaseAndRejectsAnythingElse) {
    const std::string upper = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    auto parsed = UUID::fromString(upper);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->uuidString(), upper);
    auto lower = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(lower);
    EXPECT_EQ(*lower, *parsed);

    // The misplaced dash and the leading space still give 36 characters, so checking the length
    // alone would let them through.
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF",
                            "E621E1F8-C36C-495A-93FC_0C247A3E6E5F", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F-8C36C-495A-93FC-0C247A3E6E5F",
                            " E621E1F8-C36C-495A-93FC-0C247A3E6E5"})
        EXPECT_FALSE(UUID::fromString(bad)) << bad;
}

TEST(UUIDTests, OrderAndEqualityFollowTheBytes) {
    auto a = *UUID::fromString("00000000-0000-0000-0000-000000000001");
    auto b = *UUID::fromString("00000000-0000-0000-0000-000000000002");
    EXPECT_LT(a, b);
    EXPECT_NE(a, b);
    EXPECT_EQ(std::set<UUID>({b, a, b}).size(), 2u);
}

}  // namespace
