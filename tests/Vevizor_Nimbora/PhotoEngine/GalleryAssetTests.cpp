/*
 * Checks the record kept for a library asset and the dated sections that group such records.
 * Records are built by hand, from a library asset's metadata, or by analysing its picture, and the
 * tests follow them through equality, hashing and JSON. Record equality carries over into section
 * equality, which is why the round-trip tests compare fields one by one. The last part compares
 * two ways of ordering sections by date.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>

#include "EngineFixture.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Vision/FeaturePrintObservation.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/Section.hpp"

namespace vevizor {
namespace {

using foundation::JSON;
using testing::EngineFixture;

// The half second in the date makes a loss of fractions visible in the round trip. The timestamp
// is the same moment counted from 1970.
GalleryAsset record(std::string id, int8_t variance = 0) {
    GalleryAsset a;
    a.id = std::move(id);
    a.size = 1234;
    a.date = foundation::Date(700000000.5);
    a.pixelSize = {4032, 3024};
    a.duration = 0;
    a.timestamp = a.date.timeIntervalSince1970();
    a.variance = variance;
    return a;
}

TEST(GalleryAsset, IdentityIsTheIdentifierAlone) {
    auto a = record("x", 10);
    auto b = record("x", -3);
    b.isBestResult = true;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<GalleryAsset>{}(a), std::hash<GalleryAsset>{}(b));
    EXPECT_NE(a, record("y", 10));
    // "a" and "b" collapse into one element although variance and best flag differ, which leaves
    // two. Hash and equality have to agree for this to hold.
    std::unordered_set<GalleryAsset> set{a, b, record("y")};
    EXPECT_EQ(set.size(), 2u);
}

TEST(GalleryAsset, JSONRoundTripKeepsEveryFieldAndThePrint) {
    auto analysed = record("with-print", 97);
    analysed.isBestResult = true;
    // The two components form a vector of length one, as 0.36 plus 0.64 is 1.
    analysed.fpo = std::make_shared<vision::FeaturePrintObservation>(1, std::vector<float>{0.6f, 0.8f});
    for (const auto& original : {analysed, record("listed")}) {
        JSON json = foundation::json::encode(original);
        std::vector<std::string> keys;
        for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
        // The comparison is on a vector, so it fixes the order of the keys as well as their names.
        EXPECT_EQ(keys, (std::vector<std::string>{"id", "size", "date", "pixelSize", "duration", "timestamp",
                                                  "variance", "isBestResult", "fpo"}));
        EXPECT_EQ(json["date"], 700000000.5);
        EXPECT_EQ(json["pixelSize"], JSON::parse("[4032.0, 3024.0]"));
        // Holds for the record without a print too: a missing print is still written as a string,
        // not as null.
        EXPECT_TRUE(json["fpo"].is_string());

        // Goes through text and back, so the written form of the numbers is tested and not just
        // the object in memory.
        auto back = foundation::json::decode<GalleryAsset>(JSON::parse(json.dump()));
        EXPECT_EQ(back.id, original.id);
        EXPECT_EQ(back.size, original.size);
        EXPECT_EQ(back.date, original.date);
        EXPECT_EQ(back.pixelSize, original.pixelSize);
        EXPECT_EQ(back.timestamp, original.timestamp);
        EXPECT_EQ(back.variance, original.variance);
        EXPECT_EQ(back.isBestResult, original.isBestResult);
        // Both must have a print or both lack one; stopping here keeps the distance below from
        // using a null print.
        ASSERT_EQ(static_cast<bool>(back.fpo), static_cast<bool>(original.fpo)) << original.id;
        if (back.fpo) {
            EXPECT_FLOAT_EQ(back.fpo->computeDistance(*original.fpo), 0.0f);
        }
    }
}

TEST(GalleryAsset, DecodingFailsOnAMissingKeyOrABadPrintAndIgnoresExtraKeys) {
    const JSON good = foundation::json::encode(record("r"));
    for (const char* key : {"id", "size", "date", "pixelSize", "duration", "timestamp", "variance", "isBestResult", "fpo"}) {
        JSON missing = good;
        // Each pass starts from a fresh copy, so exactly one key is missing at a time. The print's
        // key is required as well, even though this record has no print.
        missing.erase(key);
        EXPECT_THROW(foundation::json::decode<GalleryAsset>(missing), foundation::DecodingError) << key;
    }
    JSON damaged = good;
    // Valid base64 of three bytes, so the failure comes from reading the print and not from the
    // text encoding.
    damaged["fpo"] = foundation::Data(std::vector<uint8_t>{1, 2, 3}).base64EncodedString();
    EXPECT_THROW(foundation::json::decode<GalleryAsset>(damaged), foundation::DecodingError);
    JSON extra = good;
    extra["somethingElse"] = 5;
    EXPECT_EQ(foundation::json::decode<GalleryAsset>(extra).id, "r");
}

TEST(GalleryAsset, ListedRecordOfALibraryAsset) {
    EngineFixture f;
    // The clock is set before the records are made, because an asset without a creation date takes
    // the current time, 800000000 here.
    f.device.clock()->set(800000000);
    auto dated = EngineFixture::image("dated", 650000000);
    dated.main.size = 4096;
    auto undated = EngineFixture::image("undated", 0);
    undated.record.creationDate.reset();
    undated.sizeUnreadable = true;
    f.add(dated);
    f.add(undated);

    GalleryAsset a(*f.asset("dated"));
    EXPECT_EQ(a.id, "dated");
    EXPECT_EQ(a.size, 4096);
    EXPECT_EQ(a.date, foundation::Date(650000000));
    // Record dates count from 2001 and timestamps from 1970, 978307200 seconds apart: 650000000
    // becomes 1628307200.
    EXPECT_EQ(a.timestamp, 650000000 + foundation::Date::timeIntervalBetween1970AndReferenceDate);
    EXPECT_EQ(a.pixelSize, (foundation::CGSize{4032, 3024}));
    EXPECT_EQ(a.variance, 0);
    EXPECT_FALSE(a.isBestResult);
    EXPECT_FALSE(a.fpo);

    GalleryAsset b(*f.asset("undated"));
    // The record has no way to say that a size is unknown, so an unreadable one is stored as zero.
    EXPECT_EQ(b.size, 0);
    EXPECT_EQ(b.date, foundation::Date(800000000));
    EXPECT_EQ(b.timestamp, 800000000 + foundation::Date::timeIntervalBetween1970AndReferenceDate);
}

// The records keep the assets' order. A file the codec refuses (not an image) gives a record without a
// print, which never groups and is not asked for again; an asset with no file on the device is left out.
TEST(GalleryAsset, AnalysedRecordsKeepOrderAndMarkWhatTheCodecRefused) {
    EngineFixture f;
    const auto samples = imagefixtures::samplePhotos();
    // Makes an asset with a fixed size of 2048 and an optional picture; without a source there is
    // nothing the codec could decode.
    auto photo = [&](std::string id, double created, std::optional<std::filesystem::path> source, bool cloudOnly = false) {
        auto a = EngineFixture::image(std::move(id), created);
        a.main = photos::TestFile{.source = source, .size = 2048, .originalFilename = "IMG.JPG"};
        a.record.cloudOnly = cloudOnly;
        return f.add(a);
    };
    photo("first", 30, samples.at(1));
    photo("not-an-image", 20, std::nullopt);
    // It has a good picture behind it, so only the cloud flag can be the reason it is left out.
    photo("in-the-cloud", 15, samples.at(3), true);
    photo("last", 10, samples.at(2));
    std::vector<photos::AssetPtr> assets{f.asset("first"), f.asset("not-an-image"), f.asset("in-the-cloud"), f.asset("last")};

    auto analysed = GalleryAsset::makeAnalysed(assets);
    ASSERT_EQ(analysed.size(), 3u);
    EXPECT_EQ(analysed[0].id, "first");
    EXPECT_EQ(analysed[1].id, "not-an-image");
    EXPECT_EQ(analysed[2].id, "last");
    for (const auto& a : analysed) {
        // Checked in both directions: the refused file must have no print, and the other two must
        // have one.
        EXPECT_EQ(a.fpo != nullptr, a.id != "not-an-image") << a.id;
        EXPECT_EQ(a.variance > 0, a.id != "not-an-image") << a.id;
        EXPECT_GT(a.size, 0) << a.id;
        EXPECT_FALSE(a.isBestResult);
    }
}

TEST(Section, EqualityComparesMembersInOrderOnly) {
    Section<GalleryAsset> ab("s1", foundation::Date(1), {record("a"), record("b")});
    // Identifier, date and the first member's variance all differ from the section above. They
    // still compare equal because members compare by identifier.
    Section<GalleryAsset> sameMembers("s2", foundation::Date(2), {record("a", 5), record("b")});
    Section<GalleryAsset> reversed("s1", foundation::Date(1), {record("b"), record("a")});
    EXPECT_EQ(ab, sameMembers);
    EXPECT_NE(ab, reversed);
    MediaAssetSection<int> m1("x", foundation::Date(1), {1, 2});
    MediaAssetSection<int> m2("y", foundation::Date(9), {1, 2});
    EXPECT_EQ(m1, m2);
    EXPECT_NE(m1, (MediaAssetSection<int>("x", foundation::Date(1), {2, 1})));
}

TEST(Section, JSONFormKeepsIdDateAndValues) {
    Section<GalleryAsset> section("group", foundation::Date(42.5), {record("a"), record("b")});
    JSON json = foundation::json::encode(section);
    // The first 28 characters reach just into the third key, which pins the key order and the
    // plain number form of the date without spelling out the members.
    EXPECT_EQ(json.dump().substr(0, 28), R"({"id":"group","date":42.5,"v)");
    auto back = foundation::json::decode<Section<GalleryAsset>>(json);
    EXPECT_EQ(back.id, "group");
    EXPECT_EQ(back.date, foundation::Date(42.5));
    // Section equality ignores identifier and date, so the two checks above are needed beside this
    // one.
    EXPECT_EQ(back, section);
    json.erase("date");
    EXPECT_THROW(foundation::json::decode<Section<GalleryAsset>>(json), foundation::DecodingError);
}

// A first analysis keeps its groups newest first one insertion at a time: the order must be the one a
// stable sort of the arrival order gives (ties stay in arrival order).
TEST(Section, GrowingListStaysInStableNewestFirstOrder) {
    std::vector<MediaAssetSection<int>> grown, sorted;
    for (int n = 0; n < 500; ++n) {
        // The 500 sections share 23 dates, so ties are plentiful: numbers 0, 1 and 2 get dates 0,
        // 14 and 5, and number 23 falls on date 0 again.
        MediaAssetSection<int> section(std::to_string(n), foundation::Date((n * 37) % 23), {n});
        // The copy has to be taken before the section is moved into the growing list.
        sorted.push_back(section);
        insertNewestFirst(grown, std::move(section));
    }
    sortNewestFirst(sorted);
    std::vector<std::string> grownIds, sortedIds;
    for (const auto& s : grown) grownIds.push_back(s.id);
    for (const auto& s : sorted) sortedIds.push_back(s.id);
    // Identifiers are unique, so a swapped pair of equal dates would show here.
    EXPECT_EQ(grownIds, sortedIds);
    // Agreement alone could hide a shared mistake, so the sorted list is also checked to run from
    // newest to oldest.
    for (size_t i = 1; i < sorted.size(); ++i) ASSERT_GE(sorted[i - 1].date, sorted[i].date);
}

}  // namespace
}  // namespace vevizor
