/*
 * Checks ranges counted in UTF-16 units against text stored as UTF-8, where one character may
 * differ in length between the two.
 */
#include "Platform/Foundation/NSRange.hpp"

#include <gtest/gtest.h>

namespace {

using foundation::NSMakeRange;
using foundation::NSRange;

// "a", "С" (two UTF-8 bytes, one UTF-16 unit), "😀" (four bytes, two units), "b".
const std::string text = "a\xD0\xA1\xF0\x9F\x98\x80" "b";

TEST(NSRangeTests, CountsUtf16Units) {
    EXPECT_EQ(NSRange::fromUTF8(text, 0, text.size()), NSMakeRange(0, 5));
    // Bytes 0 to 2 hold two characters of one unit each, so byte 3 is unit 2.
    EXPECT_EQ(NSRange::fromUTF8(text, 3, 4), NSMakeRange(2, 2));
    EXPECT_EQ(NSMakeRange(2, 2).substring(text), "\xF0\x9F\x98\x80");
    EXPECT_EQ(NSMakeRange(4, 1).substring(text), "b");
    // The pair is byte offset and byte length.
    EXPECT_EQ(NSMakeRange(1, 1).utf8Bounds(text), (std::pair<size_t, size_t>{1, 2}));
}

TEST(NSRangeTests, RejectsRangesPastTheEndOrInsideASurrogatePair) {
    // Unit 3 is the second half of the emoji's pair.
    EXPECT_FALSE(NSMakeRange(3, 1).substring(text));
    EXPECT_FALSE(NSMakeRange(2, 1).substring(text));
    EXPECT_FALSE(NSMakeRange(4, 2).substring(text));
    EXPECT_FALSE(NSMakeRange(NSRange::notFound, 0).substring(text));
}

TEST(NSRangeTests, IntersectionAndUnion) {
    EXPECT_EQ(NSMakeRange(0, 5).intersection(NSMakeRange(3, 5)), NSMakeRange(3, 2));
    EXPECT_EQ(NSMakeRange(0, 2).intersection(NSMakeRange(5, 1)).length, 0);
    // The union also covers the gap between the two, units 2 to 4.
    EXPECT_EQ(NSMakeRange(0, 2).unionWith(NSMakeRange(5, 1)), NSMakeRange(0, 6));
    EXPECT_TRUE(NSMakeRange(3, 2).contains(4));
    EXPECT_FALSE(NSMakeRange(3, 2).contains(5));
}

}  // namespace
