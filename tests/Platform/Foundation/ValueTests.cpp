/*
 * Checks that a Value keeps its kind through a copy and can be read through its own accessor
 * alone, and that a trip through JSON text keeps integers apart from doubles. A dictionary is
 * written out, parsed back and inspected member by member, and a rectangle makes a similar trip
 * through a Value. The tests share no state and can run in any order.
 */
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/Value.hpp"

#include <gtest/gtest.h>

namespace {

using foundation::Value;
using Kind = foundation::Value::Kind;

TEST(ValueTests, EveryKindKeepsItsKindAndAnswersOnlyItsOwnAccessor) {
    struct Case {
        Value value;
        Kind kind;
    };
    std::vector<Case> cases = {{Value(), Kind::null},
                               {Value(true), Kind::boolean},
                               {Value(1), Kind::integer},
                               {Value(int64_t(1) << 40), Kind::integer},
                               {Value(1.5f), Kind::float32},
                               {Value(1.5), Kind::float64},
                               {Value("1"), Kind::string},
                               {Value(foundation::Data::fromString("1")), Kind::data},
                               {Value(foundation::Date(1)), Kind::date},
                               {Value(Value::Array{1}), Kind::array},
                               {Value(Value::Dictionary{{"a", 1}}), Kind::dictionary}};
    for (const auto& c : cases) {
        // The checks run on a copy, so they also show that copying keeps the kind and leaves the
        // contents readable.
        Value copy = c.value;
        EXPECT_EQ(copy.kind(), c.kind) << c.value.description();
        EXPECT_EQ(copy.boolValue().has_value(), c.kind == Kind::boolean);
        EXPECT_EQ(copy.int64Value().has_value(), c.kind == Kind::integer);
        EXPECT_EQ(copy.floatValue().has_value(), c.kind == Kind::float32);
        EXPECT_EQ(copy.doubleValue().has_value(), c.kind == Kind::float64);
        // The accessors for strings, data, arrays and dictionaries return pointers, null for a
        // value of another kind; the others return optionals.
        EXPECT_EQ(copy.stringValue() != nullptr, c.kind == Kind::string);
        EXPECT_EQ(copy.dataValue() != nullptr, c.kind == Kind::data);
        EXPECT_EQ(copy.dateValue().has_value(), c.kind == Kind::date);
        EXPECT_EQ(copy.arrayValue() != nullptr, c.kind == Kind::array);
        EXPECT_EQ(copy.dictionaryValue() != nullptr, c.kind == Kind::dictionary);
    }
    // Equality is by kind first: these are all different values.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1.0f), Value(1.0));
    EXPECT_NE(Value(true), Value(1));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_EQ(Value(Value::Dictionary{{"a", Value::Array{1, "x"}}}), Value(Value::Dictionary{{"a", Value::Array{1, "x"}}}));
}

TEST(ValueTests, JsonConversionKeepsIntegersAndDoublesApart) {
    Value::Dictionary parameters{{"count", 3},       {"ratio", 0.5},        {"small", 0.1f},      {"flag", false},
                                 {"name", "x"},      {"nothing", nullptr}, {"list", Value::Array{1, 2.0}},
                                 {"big", int64_t(9007199254740993)}};
    auto json = foundation::json::fromValue(Value(parameters));
    // The 2.0 keeps its fraction in the text, without which it would parse back as an integer. The
    // float 0.1f is written as 0.1, without the extra digits it gains when widened to double.
    EXPECT_EQ(json.dump(), R"({"big":9007199254740993,"count":3,"flag":false,"list":[1,2.0],"name":"x","nothing":null,"ratio":0.5,"small":0.1})");
    auto back = foundation::json::toValue(foundation::json::parse(json.dump()));
    EXPECT_EQ(back.find("count")->kind(), Kind::integer);
    // This is 2^53 + 1, which a double cannot hold, so it survives only if no step passes it
    // through one.
    EXPECT_EQ(back.find("big")->int64Value(), int64_t(9007199254740993));
    EXPECT_EQ(back.find("ratio")->kind(), Kind::float64);
    EXPECT_EQ(back.find("list")->arrayValue()->at(1).kind(), Kind::float64);
    EXPECT_EQ(back.find("flag")->kind(), Kind::boolean);
    // 2^64 - 1 is beyond int64_t, whose largest value is 2^63 - 1, so it comes back as a double.
    EXPECT_EQ(foundation::json::toValue(foundation::json::parse("18446744073709551615")).kind(), Kind::float64);
}

TEST(ValueTests, RectanglesTravelAsDictionaries) {
    foundation::CGRect frame(0, 500, 390, 344);
    EXPECT_EQ(foundation::rectFromValue(foundation::rectValue(frame)), frame);
    // An x alone makes no rectangle: missing members give an empty result, not zeros.
    EXPECT_FALSE(foundation::rectFromValue(Value(Value::Dictionary{{"x", 1}})));
    EXPECT_FALSE(foundation::rectFromValue(Value("frame")));
}

}  // namespace
