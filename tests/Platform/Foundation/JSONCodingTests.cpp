/*
 * Fixes the JSON text that records, enumerations, variants and plain values take, and the errors
 * that bad text raises. The sample types declare their fields through macros or a hand-written
 * coder, and the tests encode them to exact strings and decode them back. Most record tests start
 * from one full record and its matching text, then swap a single fragment to get a lenient or a
 * failing input. A failure has to arrive as a DecodingError whose kind and coding path name the
 * place.
 */
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/JSONFields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

namespace sample {

using foundation::Data;
using foundation::Date;
using foundation::URL;
using foundation::UUID;

enum class Style { one, two, three };
// The table serves both directions. A string outside it is corrupt data, while a number in its
// place is a type mismatch.
NIMBORA_JSON_ENUM(Style, {Style::one, "one"}, {Style::two, "two"}, {Style::three, "three"})

enum class Level { low = 1, high = 2 };
// Raw values may be numbers as well: high is written as 2, and reading 3 throws because no entry
// has it.
NIMBORA_JSON_ENUM(Level, {Level::low, 1}, {Level::high, 2})

struct Record {
    UUID id;
    // URL::string returns an optional that is dereferenced at once, so the literal has to be a
    // valid URL.
    URL url = *URL::string("https://example.com");
    Date date{0};
    Data blob;
    // Left out of the text when empty; both a missing key and a null read back as empty.
    std::optional<std::string> note;
    int64_t count = 0;
    double ratio = 0;
    bool flag = false;
    Style style = Style::one;
    std::vector<std::string> tags;
};
// The order of the names here is the order of the keys in the output, which the expected text
// depends on.
NIMBORA_JSON_FIELDS(Record, id, url, date, blob, note, count, ratio, flag, style, tags)

struct Renamed {
    std::string userAgent;
    std::optional<Level> level;
    std::optional<URL> link;
    std::vector<URL> mirrors;
};
// Each pair gives a member and its key in the text, so userAgent travels as user_agent. The
// optional members may be absent when reading.
NIMBORA_JSON_KEYED(Renamed, (userAgent, "user_agent"), (level, "level"), (link, "link"), (mirrors, "mirrors"))

// An enumeration with payloads, written the way later records write theirs.
struct Photo {
    UUID id;
    URL url = *URL::string("file:///");
};
NIMBORA_JSON_FIELDS(Photo, id, url)
struct Video {
    UUID id;
    URL url = *URL::string("file:///");
};
NIMBORA_JSON_FIELDS(Video, id, url)
using Asset = std::variant<Photo, Video>;

}  // namespace sample

namespace foundation::json {
// Writes the variant as an object with one key naming the case, whose payload holds the record
// under "value", as in {"photo":{"value":{...}}}.
template <>
struct Coder<sample::Asset> {
    static void encode(JSON& json, const sample::Asset& asset) {
        // The else branch relies on there being just two alternatives; with a third, std::get
        // would throw for it instead of encoding.
        if (auto* photo = std::get_if<sample::Photo>(&asset)) json = encodeCase("photo", {{"value", json::encode(*photo)}});
        else json = encodeCase("video", {{"value", json::encode(std::get<sample::Video>(asset))}});
    }
    static void decode(const JSON& json, sample::Asset& asset) {
        // Exactly one of the listed names must be present. Having none or both throws, while an
        // unlisted key beside a listed one is ignored.
        auto [name, payload] = decodeCase(json, {"photo", "video"});
        // Running the payload's decoding inside nested puts the case name at the front of the
        // coding path, so a missing url is reported as photo.value.url.
        nested(name, [&] {
            if (name == "photo") asset = decodeField<sample::Photo>(*payload, "value");
            else asset = decodeField<sample::Video>(*payload, "value");
        });
    }
};
}  // namespace foundation::json

namespace {

using foundation::DecodingError;
using foundation::JSONDecoder;
using foundation::JSONEncoder;
using ErrorKind = foundation::DecodingError::Kind;

const char* const uuidText = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

// Leaves note unset on purpose of the expected text, which has no such key; the tests that need a
// note add it themselves.
sample::Record fullRecord() {
    sample::Record r;
    r.id = *foundation::UUID::fromString(uuidText);
    r.url = *foundation::URL::string("file:///container/secretStorage/x.png");
    // A quarter of a second is exact in binary, so the date can be compared for equality after a
    // round trip.
    r.date = foundation::Date(726000000.25);
    r.blob = foundation::Data::fromString("hi");
    r.count = 3;
    r.ratio = 0.1;
    r.flag = true;
    r.style = sample::Style::two;
    r.tags = {"a", "b"};
    return r;
}

// The exact encoding of fullRecord(). The tests below search it for fragments to replace, so a
// change here must be carried into their tables too.
const std::string fullText =
    R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","url":"file:///container/secretStorage/x.png","date":726000000.25,)"
    R"("blob":"aGk=","count":3,"ratio":0.1,"flag":true,"style":"two","tags":["a","b"]})";

TEST(JSONCodingTests, RecordsUseThePlatformCodersDefaults) {
    // Compact, declaration order, date as seconds since 2001, data as Base64, upper-case UUID,
    // absolute URL string, the empty optional left out, the enum as its raw value.
    EXPECT_EQ(JSONEncoder().encodeToString(fullRecord()), fullText);
    // A note that is set takes its declared place, between blob and count, rather than going to
    // the end.
    auto withNote = fullRecord();
    withNote.note = "n";
    EXPECT_NE(JSONEncoder().encodeToString(withNote).find(R"("blob":"aGk=","note":"n","count")"), std::string::npos);
}

TEST(JSONCodingTests, ReadingIsLenientWhereThePlatformIs) {
    struct Case {
        const char* what;
        std::string from, to;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"whole-second dates", R"("date":726000000.25)", R"("date":726000000)"},
             {"escaped slashes", R"("url":"file:///container/secretStorage/x.png")", R"("url":"file:\/\/\/container\/secretStorage\/x.png")"},
             {"lower-case UUIDs", uuidText, "e621e1f8-c36c-495a-93fc-0c247a3e6e5f"},
             {"unknown keys", R"("count":3)", R"("count":3,"extra":{"deep":[1]})"},
             {"null optionals", R"("count":3)", R"("note":null,"count":3)"},
             {"whole-number floats for integers", R"("count":3)", R"("count":3.0)"},
             {"integers for doubles", R"("ratio":0.1)", R"("ratio":0)"}}) {
        std::string text = fullText;
        auto at = text.find(c.from);
        // Stops the test if the fragment is gone, because replacing at npos would throw
        // std::out_of_range and hide the cause.
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        sample::Record decoded;
        ASSERT_NO_THROW(decoded = JSONDecoder().decode<sample::Record>(text)) << c.what;
        EXPECT_EQ(decoded.id, fullRecord().id) << c.what;
        EXPECT_EQ(decoded.url, fullRecord().url) << c.what;
        EXPECT_FALSE(decoded.note) << c.what;
    }
    // The date is checked on the unedited text, since the first case above drops its fraction.
    EXPECT_EQ(JSONDecoder().decode<sample::Record>(fullText).date, foundation::Date(726000000.25));
}

TEST(JSONCodingTests, MissingKeysAndWrongTypesFailWithTheirPlace) {
    struct Case {
        std::string from, to;
        ErrorKind kind;
        std::string path;
    };
    // The kinds separate four situations: no key at all, a null where a value is required, the
    // wrong JSON type, and the right type with an unusable value. So "3" for count is a mismatch,
    // but 3.5 is corrupt data, although 3.0 is accepted as an integer. Array positions in a path
    // count from zero, which makes the second tag tags[1].
    for (const auto& c : std::initializer_list<Case>{
             {R"("count":3,)", "", ErrorKind::keyNotFound, "count"},
             {R"("count":3)", R"("count":"3")", ErrorKind::typeMismatch, "count"},
             {R"("count":3)", R"("count":3.5)", ErrorKind::dataCorrupted, "count"},
             {R"("count":3)", R"("count":null)", ErrorKind::valueNotFound, "count"},
             {R"("flag":true)", R"("flag":1)", ErrorKind::typeMismatch, "flag"},
             {R"("ratio":0.1)", R"("ratio":"0.1")", ErrorKind::typeMismatch, "ratio"},
             {R"("date":726000000.25)", R"("date":"2024-01-01")", ErrorKind::typeMismatch, "date"},
             {R"("blob":"aGk=")", R"("blob":"a*k=")", ErrorKind::dataCorrupted, "blob"},
             {uuidText, "not-a-uuid", ErrorKind::dataCorrupted, "id"},
             {"file:///container", "file:///con tainer", ErrorKind::dataCorrupted, "url"},
             {R"("style":"two")", R"("style":"six")", ErrorKind::dataCorrupted, "style"},
             {R"("style":"two")", R"("style":2)", ErrorKind::typeMismatch, "style"},
             {R"("tags":["a","b"])", R"("tags":["a",2])", ErrorKind::typeMismatch, "tags[1]"},
             {R"("tags":["a","b"])", R"("tags":"a")", ErrorKind::typeMismatch, "tags"},
         }) {
        std::string text = fullText;
        auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        try {
            JSONDecoder().decode<sample::Record>(text);
            // Reached when nothing was thrown; it records the failure and lets the remaining cases
            // run.
            ADD_FAILURE() << "decoded " << text;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.to << ": " << error.what();
            EXPECT_EQ(error.codingPath(), c.path) << c.to;
            EXPECT_FALSE(error.localizedDescription().empty());
        }
    }
}

// A field list written once codes both ways, in its order, beside a part with a form of its own.
TEST(JSONCodingTests, AFieldListWrittenOnceCodesBothWays) {
    struct Tile {
        std::string id;
        std::optional<int64_t> size;
        double score = 0;
        std::vector<int> own;  // written by hand as "a,b"
    };
    // The tile parameter is generic so that one list serves both directions: it binds to a const
    // Tile when encoding and to a mutable one when decoding. The field argument is the callback
    // that does the work for each key.
    constexpr auto fields = [](auto& tile, auto&& field) {
        field("id", tile.id);
        field("size", tile.size);
        field("score", tile.score);
    };
    const Tile tile{"t1", 42, 0.5, {1, 2}};
    foundation::JSON json;
    foundation::json::encodeFields(json, tile, fields);
    // Added after encodeFields, so the hand-written part follows the listed fields in the output.
    json["own"] = std::to_string(tile.own[0]) + "," + std::to_string(tile.own[1]);
    EXPECT_EQ(json.dump(), R"({"id":"t1","size":42,"score":0.5,"own":"1,2"})");

    Tile read;
    foundation::json::decodeFields(json, read, fields);
    EXPECT_EQ(read.id, "t1");
    EXPECT_EQ(read.size, 42);
    EXPECT_EQ(read.score, 0.5);

    Tile unsized{"t2", std::nullopt, 1.5, {}};
    // The same json object is reused deliberately: the earlier size and own must vanish, so
    // encoding starts from an empty object instead of merging.
    foundation::json::encodeFields(json, unsized, fields);
    EXPECT_EQ(json.dump(), R"({"id":"t2","score":1.5})");
    foundation::json::decodeFields(json, read, fields);
    // The tile still held 42 from the first read, so a missing optional key has to clear the
    // member and not leave it alone.
    EXPECT_EQ(read.size, std::nullopt);

    // score is not optional, so its default of 0 does not stand in for the missing key.
    json.erase("score");
    try {
        foundation::json::decodeFields(json, read, fields);
        ADD_FAILURE() << "decoded without a score";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::keyNotFound);
        EXPECT_EQ(error.codingPath(), "score");
    }
}

TEST(JSONCodingTests, OneBadElementFailsTheWholeArray) {
    std::string good = fullText;
    std::string bad = fullText;
    // The 9 is the length of "count":3 with its quotes. A boolean is not accepted as a number, so
    // this element fails.
    bad.replace(bad.find(R"("count":3)"), 9, R"("count":true)");
    try {
        JSONDecoder().decode<std::vector<sample::Record>>("[" + good + "," + bad + "]");
        FAIL();
    } catch (const DecodingError& error) {
        // The path starts with the index of the bad element, and the good one before it does not
        // rescue the array.
        EXPECT_EQ(error.codingPath(), "[1].count");
        EXPECT_NE(std::string(error.what()).find("[1].count"), std::string::npos);
    }
    EXPECT_EQ(JSONDecoder().decode<std::vector<sample::Record>>("[" + good + "," + good + "]").size(), 2u);
}

TEST(JSONCodingTests, PayloadEnumerationsAreTaggedByCase) {
    sample::Asset asset = sample::Video{*foundation::UUID::fromString(uuidText), *foundation::URL::string("file:///s/a.mp4")};
    const std::string text = R"([{"video":{"value":{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","url":"file:///s/a.mp4"}}}])";
    EXPECT_EQ(JSONEncoder().encodeToString(std::vector<sample::Asset>{asset}), text);
    auto decoded = JSONDecoder().decode<std::vector<sample::Asset>>(text);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<sample::Video>(decoded[0]));

    // The unknown key comes first, so the case cannot simply be taken from the first member.
    EXPECT_NO_THROW(JSONDecoder().decode<sample::Asset>(R"({"other":1,"photo":{"value":{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","url":"file:///p"}}})"));
    // In turn: no case, an unknown case, two cases at once, a payload without "value", an invalid
    // id inside the record, and an array where an object is needed.
    for (const char* bad : {R"({})", R"({"other":{}})",
                            R"({"photo":{"value":{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","url":"file:///p"}},"video":{"value":{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","url":"file:///p"}}})",
                            R"({"photo":{}})", R"({"photo":{"value":{"id":"x","url":"file:///p"}}})", R"([])"})
        EXPECT_THROW(JSONDecoder().decode<sample::Asset>(bad), DecodingError) << bad;
    try {
        JSONDecoder().decode<sample::Asset>(R"({"photo":{"value":{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}}})");
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.codingPath(), "photo.value.url");
        EXPECT_EQ(error.kind(), ErrorKind::keyNotFound);
    }
}

// Objects read as the library reads them, small or with thousands of members: members in their order,
// a repeated key in its first place with its last value, nested containers whole.
TEST(JSONCodingTests, ObjectsOfAnySizeKeepTheirOrderAndTheLastOfARepeatedKey) {
    std::string large = "{";
    // Each member ends with a comma because the tail appended next continues the same object.
    for (int i = 0; i < 3000; ++i) large += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    large += R"("k7":"again","k2999":[{"a":1,"a":2}],"last":null})";
    for (const auto& text : {std::string(R"({"b":1,"a":{"x":[1,{"y":2}]},"b":3})"), large}) {
        SCOPED_TRACE(text.substr(0, 40));
        const auto expected = foundation::JSON::parse(text);
        const auto read = foundation::json::parse(text);
        // Comparing the dumps checks the order of members as well as their values.
        EXPECT_EQ(read.dump(), expected.dump());
        EXPECT_EQ(foundation::json::parseIfValid(text)->dump(), expected.dump());
    }
    const auto read = foundation::json::parse(large);
    // 3000 numbered keys plus "last"; the repeated k7 and k2999 add nothing to the count.
    EXPECT_EQ(read.size(), 3001u);
    EXPECT_EQ(read["k7"], "again");
    EXPECT_EQ(read.begin().key(), "k0");
    // A map written as an object: its keys in the map's order, each once.
    const auto map = JSONDecoder().decode<std::map<std::string, foundation::JSON>>(large);
    // Filled in the map's own sorted order, where k10 comes before k2, so the expected text
    // differs from the order in the source.
    foundation::JSON byKey;
    for (const auto& [key, value] : map) byKey[key] = value;
    EXPECT_EQ(JSONEncoder().encodeToString(map), byKey.dump());
}

TEST(JSONCodingTests, FragmentsNumbersAndContainers) {
    EXPECT_EQ(JSONEncoder().encodeToString(std::string("space")), R"("space")");
    EXPECT_EQ(JSONDecoder().decode<std::string>(R"("space")"), "space");
    EXPECT_EQ(JSONDecoder().decode<int64_t>("9223372036854775807"), INT64_MAX);
    // This is 2^53 + 1, which a double cannot hold, so the last digit would change if integers
    // passed through floating point.
    EXPECT_EQ(JSONEncoder().encodeToString(int64_t(9007199254740993)), "9007199254740993");
    // Values outside the target type throw instead of wrapping: 300 is above the int8_t maximum of
    // 127, and -1 is below zero for an unsigned type.
    EXPECT_THROW(JSONDecoder().decode<int8_t>("300"), DecodingError);
    EXPECT_THROW(JSONDecoder().decode<uint32_t>("-1"), DecodingError);
    EXPECT_THROW(JSONDecoder().decode<int64_t>("9223372036854775808"), DecodingError);
    // Includes the smallest positive and the largest finite double, so the round trip is tested at
    // both ends of the range.
    for (double d : {0.1, 1e-7, 123456.789, 5e-324, 1.7976931348623157e308, 726000000.123456}) {
        auto text = JSONEncoder().encodeToString(d);
        EXPECT_EQ(JSONDecoder().decode<double>(text), d) << text;
        // The longest double needs a sign, 17 digits, a point and an exponent such as e-308, which
        // makes 24 characters.
        EXPECT_LE(text.size(), 24u) << text;
    }
    // A float must be printed at its own precision; widened to double first, it would show as
    // 0.10000000149011612.
    EXPECT_EQ(JSONEncoder().encodeToString(0.1f), "0.1");
    EXPECT_EQ(JSONDecoder().decode<float>("0.1"), 0.1f);
    // JSON has no notation for NaN or infinity, so encoding them is an error.
    EXPECT_THROW(JSONEncoder().encode(std::nan("")), foundation::EncodingError);
    EXPECT_THROW(JSONEncoder().encode(INFINITY), foundation::EncodingError);

    std::map<std::string, std::set<std::string>> months{{"2024-03", {"b", "a"}}};
    // A set is written as an array in its sorted order, and on reading a repeated element
    // collapses into one.
    EXPECT_EQ(JSONEncoder().encodeToString(months), R"({"2024-03":["a","b"]})");
    EXPECT_EQ((JSONDecoder().decode<std::map<std::string, std::set<std::string>>>(R"({"2024-03":["a","b","a"]})")), months);
    // A size is an unkeyed pair, width then height. The whole number 390 keeps its .0 because the
    // member is a double, and reading accepts it without.
    EXPECT_EQ(JSONEncoder().encodeToString(foundation::CGSize{390, 844.5}), "[390.0,844.5]");
    EXPECT_EQ(JSONDecoder().decode<foundation::CGSize>("[390,844.5]"), (foundation::CGSize{390, 844.5}));
    EXPECT_THROW(JSONDecoder().decode<foundation::CGSize>("[390]"), DecodingError);

    sample::Renamed renamed{"agent/1", sample::Level::high, std::nullopt, {*foundation::URL::string("https://m/1")}};
    EXPECT_EQ(JSONEncoder().encodeToString(renamed), R"({"user_agent":"agent/1","level":2,"mirrors":["https://m/1"]})");
    auto read = JSONDecoder().decode<sample::Renamed>(R"({"user_agent":"a","link":"https://l","mirrors":[]})");
    EXPECT_EQ(read.link, foundation::URL::string("https://l"));
    EXPECT_FALSE(read.level);
    // The key is present but 3 matches no Level, so it throws; being optional excuses a missing
    // value, not a wrong one.
    EXPECT_THROW(JSONDecoder().decode<sample::Renamed>(R"({"user_agent":"a","level":3,"mirrors":[]})"), DecodingError);
    EXPECT_EQ(foundation::json::rawValue(sample::Style::three), "three");
    // Raw values are matched with their case, and a miss here gives an empty optional rather than
    // an exception.
    EXPECT_EQ(foundation::json::fromRawValue<sample::Style>("Three"), std::nullopt);

    // The library's own conversions use the same forms.
    foundation::JSON viaLibrary = {{"when", foundation::Date(5)}, {"id", *foundation::UUID::fromString(uuidText)}};
    EXPECT_EQ(viaLibrary.dump(), R"({"when":5.0,"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})");
    EXPECT_EQ(viaLibrary["when"].get<foundation::Date>(), foundation::Date(5));
    // Asking for the wrong type through the library's own get still raises this project's
    // DecodingError.
    EXPECT_THROW(viaLibrary["when"].get<foundation::UUID>(), DecodingError);

    // Empty text, an unclosed object, a trailing comma, a missing comma and a cut-off literal all
    // end as corrupt data.
    for (const char* malformed : {"", "{", R"({"a":1,})", "[1 2]", "nul"}) {
        try {
            JSONDecoder().decode<foundation::JSON>(std::string(malformed));
            ADD_FAILURE() << malformed;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), ErrorKind::dataCorrupted);
        }
    }
}

}  // namespace
