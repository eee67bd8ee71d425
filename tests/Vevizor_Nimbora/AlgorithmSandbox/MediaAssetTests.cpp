/*
 * Checks how slices are cut into time windows and how a MediaAsset compares, hashes and travels
 * through JSON. The window cases run through one template for both slice types, so the two
 * implementations are held to the same table. The JSON test encodes assets with and without a
 * feature print, decodes them again, and then damages the encoded form to see that decoding fails.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Vision/FeaturePrintObservation.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAsset.hpp"

namespace vevizor {
namespace {

using Ids = std::vector<std::string>;

// Names the slices s0, s1 and so on by their place in the input, so an expected window shows which
// input times it took. Each window comes back as its date and its members' names.
template <class S>
std::vector<std::pair<double, Ids>> cut(const std::vector<double>& times, double gap = 30) {
    std::vector<S> slices;
    for (size_t i = 0; i < times.size(); ++i) {
        S slice;
        slice.id = "s" + std::to_string(i);
        slice.date = foundation::Date::fromTimeIntervalSince1970(times[i]);
        slices.push_back(slice);
    }
    std::vector<std::pair<double, Ids>> out;
    for (const auto& window : S::timeWindows(slices, gap)) {
        Ids ids;
        for (const auto& s : window.slices) ids.push_back(s.id);
        out.emplace_back(window.date.timeIntervalSince1970(), ids);
    }
    return out;
}

TEST(TimeWindows, CutNeighboursAtMostTheGapApartAndDropLoneSlices) {
    using W = std::vector<std::pair<double, Ids>>;
    struct Case {
        const char* name;
        std::vector<double> times;
        W windows;
    };
    // The gap is measured between neighbours, not across a window: 0, 25 and 50 stay together
    // although the ends are 50 apart. A window carries its first slice's date, so newest-first
    // input gives 200 and 50. In the last case 100 is 90 from one neighbour and 100 from the
    // other, so s2 is dropped.
    const Case cases[] = {
        {"empty", {}, {}},
        {"single", {100}, {}},
        {"pair", {100, 110}, {{100, {"s0", "s1"}}}},
        {"newest first", {200, 190, 50, 45}, {{200, {"s0", "s1"}}, {50, {"s2", "s3"}}}},
        {"steps chain", {0, 25, 50}, {{0, {"s0", "s1", "s2"}}}},
        {"equal dates", {7, 7}, {{7, {"s0", "s1"}}}},
        {"exactly the gap", {0, 30}, {{0, {"s0", "s1"}}}},
        {"just beyond", {0, 30.001}, {}},
        {"lone in the middle", {0, 10, 100, 200, 210}, {{0, {"s0", "s1"}}, {200, {"s3", "s4"}}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cut<MediaAsset::Slice>(c.times), c.windows) << c.name;
        EXPECT_EQ(cut<AssetSlice>(c.times), c.windows) << c.name;
    }
}

TEST(MediaAsset, EqualsByIdentifierAndCodesItsFiveKeys) {
    MediaAsset a{"x", foundation::Date(10), 100, 5, nullptr};
    MediaAsset b{"x", foundation::Date(20), 999, 1, nullptr};
    // Only the identifier agrees here; date, size and variance all differ. Equal assets must also
    // hash alike, or hashed containers would hold both.
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<MediaAsset>{}(a), std::hash<MediaAsset>{}(b));

    auto print = std::make_shared<vision::FeaturePrintObservation>(1, std::vector<float>{0.5f, 0.25f});
    MediaAsset printed{"p", foundation::Date(30), 42, -7, print};
    for (const auto& asset : {a, printed}) {
        auto json = foundation::json::encode(asset);
        Ids keys;
        for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
        // The comparison includes the order of the keys. The first asset has no print, so this
        // also requires "fpo" to be written when it is null.
        EXPECT_EQ(keys, (Ids{"id", "size", "date", "variance", "fpo"}));
        auto back = foundation::json::decode<MediaAsset>(json);
        EXPECT_EQ(back.size, asset.size);
        EXPECT_EQ(back.variance, asset.variance);
        EXPECT_EQ(back.date, asset.date);
        ASSERT_EQ(back.fpo != nullptr, asset.fpo != nullptr);
        if (back.fpo) {
            EXPECT_FLOAT_EQ(back.fpo->computeDistance(*print), 0.f);
        }
    }
    auto json = foundation::json::encode(printed);
    for (const char* key : {"id", "size", "date", "variance", "fpo"}) {
        // Each round starts from a full copy, so exactly one key is absent when decoding has to
        // throw. That includes "fpo": null is accepted, a missing key is not.
        auto missing = json;
        missing.erase(key);
        EXPECT_THROW(foundation::json::decode<MediaAsset>(missing), foundation::DecodingError) << key;
    }
    // Here the key is present but its text must be refused with the same error, not read as an
    // asset without a print.
    json["fpo"] = "bm90IGFuIGFyY2hpdmU=";
    EXPECT_THROW(foundation::json::decode<MediaAsset>(json), foundation::DecodingError);
}

}  // namespace
}  // namespace vevizor
