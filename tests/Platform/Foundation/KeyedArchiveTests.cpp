/*
 * Archives value graphs to bytes and reads them back, then feeds the unarchiver damaged, oversized
 * and too deeply nested input. Reading takes a list of allowed class names and gives either the
 * whole graph or an ArchiveError, never a part of it. The handmade archives share one layout: four
 * letters, a version byte, then the root node, which is a tag followed by its content.
 */
#include "Platform/Foundation/KeyedArchive.hpp"

#include <gtest/gtest.h>

namespace {

using foundation::ArchiveError;
using foundation::Data;
using foundation::KeyedArchive;
using foundation::KeyedArchiver;
using foundation::KeyedUnarchiver;
using foundation::Value;

const std::set<std::string> allowed{"FeaturePrint", "Contact", "LabeledValue"};

// One object with many kinds of value. The image data gives its length because a plain C string
// would end at the zero byte, and 1e300 would not fit in a 32-bit float.
Value contact() {
    return KeyedArchive::object(
        "Contact", {{"identifier", "A1"},
                    {"givenName", "\xD0\xA1\xD0\xB0\xD1\x88\xD0\xB0"},
                    {"birthday", foundation::Date(-1.5)},
                    {"imageData", Data::fromString(std::string("\x00\xFF", 2))},
                    {"phoneNumbers", Value::Array{KeyedArchive::object("LabeledValue", {{"label", "mobile"}, {"value", "+1"}})}},
                    {"note", nullptr},
                    {"flags", Value::Dictionary{{"starred", true}, {"rank", int64_t(-7)}}},
                    {"weight", 0.25f},
                    {"score", 1e300}});
}

TEST(KeyedArchiveTests, AGraphComesBackWithEveryKindAndClass) {
    Value root = Value::Array{contact(), nullptr, KeyedArchive::object("FeaturePrint", {{"elements", Data::fromString("abc")}})};
    auto data = KeyedArchiver::archivedData(root);
    auto back = KeyedUnarchiver::unarchivedValue(data, allowed);
    EXPECT_EQ(back, root);
    const auto& first = back.arrayValue()->at(0);
    EXPECT_EQ(KeyedArchive::className(first), "Contact");
    // 0.25 is exact in both float widths, so the value alone would not show that the narrower kind
    // was kept.
    EXPECT_EQ(first.find("weight")->kind(), Value::Kind::float32);
    // A null entry keeps its key instead of vanishing from the object.
    EXPECT_TRUE(first.find("note")->isNull());
    EXPECT_TRUE(back.arrayValue()->at(1).isNull());
    EXPECT_FALSE(KeyedArchive::className(*first.find("flags")));
}

TEST(KeyedArchiveTests, AnythingUndecodableFailsTheWholeArchive) {
    auto data = KeyedArchiver::archivedData(Value::Array{contact()});
    auto mutate = [&](auto change) {
        // Works on a copy, so each case damages the intact archive in just one way.
        auto bytes = data.bytes();
        change(bytes);
        return Data(bytes);
    };
    struct Case {
        const char* what;
        Data input;
    };
    // Byte 4 is the version and byte 5 the root's tag. The oversized count decodes to 2097151 with
    // no elements after it, and in the malformed text 0xC3 needs a continuation byte that 0x28 is
    // not.
    std::vector<Case> cases{
        {"empty", Data()},
        {"another format", Data::fromString("{\"json\":true}")},
        {"a newer version", mutate([](auto& b) { b[4] = 2; })},
        {"cut short", mutate([](auto& b) { b.resize(b.size() - 3); })},
        {"trailing bytes", mutate([](auto& b) { b.push_back(0); })},
        {"an unknown tag", mutate([](auto& b) { b[5] = 42; })},
        {"a count larger than the data", Data(std::vector<uint8_t>{'N', 'M', 'K', 'A', 1, 9, 0xFF, 0xFF, 0x7F})},
        {"malformed text", Data(std::vector<uint8_t>{'N', 'M', 'K', 'A', 1, 6, 2, 0xC3, 0x28})},
    };
    for (const auto& c : cases) EXPECT_THROW(KeyedUnarchiver::unarchivedValue(c.input, allowed), ArchiveError) << c.what;

    // Secure decoding: a class outside the allowed list fails, wherever it sits.
    EXPECT_THROW(KeyedUnarchiver::unarchivedValue(data, {"Contact"}), ArchiveError);
    // FeaturePrint is not in this archive, so leaving it off the list does no harm.
    EXPECT_NO_THROW(KeyedUnarchiver::unarchivedValue(data, {"Contact", "LabeledValue"}));
}

// A node of one byte becomes a whole value in memory: an archive that is mostly such nodes would
// grow tens of times its size, and is refused; one as long in real values reads.
TEST(KeyedArchiveTests, AnArchiveThatWouldGrowFarPastItsSizeIsRefused) {
    auto arrayOf = [](uint64_t count, std::vector<uint8_t> element) {
        std::vector<uint8_t> bytes{'N', 'M', 'K', 'A', 1, 9};
        // Writes the count in groups of 7 bits, lowest first, with the high bit set while more
        // follow: 1000 becomes 0xE8 0x07.
        for (uint64_t n = count; ; n >>= 7) {
            bytes.push_back(static_cast<uint8_t>((n & 0x7F) | (n >= 0x80 ? 0x80 : 0)));
            if (n < 0x80) break;
        }
        for (uint64_t i = 0; i < count; ++i) bytes.insert(bytes.end(), element.begin(), element.end());
        return Data(std::move(bytes));
    };
    EXPECT_THROW(KeyedUnarchiver::unarchivedValue(arrayOf(2'000'000, {0}), allowed), ArchiveError) << "nulls";
    EXPECT_THROW(KeyedUnarchiver::unarchivedValue(arrayOf(2'000'000, {1}), allowed), ArchiveError) << "falses";
    // 200,000 nodes of 9 bytes make about 1.8 MB, close to the 2 MB refused above, so length alone
    // is not the reason.
    auto integers = KeyedUnarchiver::unarchivedValue(arrayOf(200'000, {3, 1, 0, 0, 0, 0, 0, 0, 0}), allowed);
    ASSERT_TRUE(integers.arrayValue());
    EXPECT_EQ(integers.arrayValue()->size(), 200'000u);
    EXPECT_EQ(KeyedUnarchiver::unarchivedValue(arrayOf(1000, {0}), allowed).arrayValue()->size(), 1000u) << "a small one reads";
}

TEST(KeyedArchiveTests, DeepNestingIsRefusedInsteadOfOverflowingTheStack) {
    std::vector<uint8_t> bytes{'N', 'M', 'K', 'A', 1};
    for (int i = 0; i < 100000; ++i) bytes.insert(bytes.end(), {9, 1});
    // The innermost element completes the archive, so it cannot be refused as cut short.
    bytes.push_back(0);
    EXPECT_THROW(KeyedUnarchiver::unarchivedValue(Data(bytes), allowed), ArchiveError);
}

}  // namespace
