/*
 * Checks how look-alike photos are grouped: first with synthetic prints whose distances follow
 * from chosen angles, then with prints computed from generated bursts, and last how a group is
 * tidied after deletions. The helpers build records from an angle and flatten results to
 * identifiers, so expectations read as lists of names. Those lists are compared in order, so both
 * the order of the groups and the order inside a group are part of what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Vision/FeaturePrintObservation.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/BlurDetector.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/SimilarGrouping.hpp"

namespace vevizor {
namespace {

using Ids = std::vector<std::string>;

// A record whose print is the unit vector at `angle` (radians) in a plane: distance 2 sin(d/2).
GalleryAsset at(std::string id, std::optional<float> angle, int8_t variance = 0, int64_t revision = 1) {
    GalleryAsset a;
    a.id = std::move(id);
    a.variance = variance;
    // With no angle the print stays null, while a NaN angle still yields a print, one whose
    // components are NaN. The two take different roads into the grouping.
    if (angle)
        a.fpo = std::make_shared<vision::FeaturePrintObservation>(
            revision, std::vector<float>{std::cos(*angle), std::sin(*angle)});
    return a;
}

// The angle between two unit vectors at distance `d`.
float apart(float d) { return 2 * std::asin(d / 2); }

Ids ids(const std::vector<GalleryAsset>& values) {
    Ids out;
    for (const auto& v : values) out.push_back(v.id);
    return out;
}

// Leaves out the records that found no partner; those are checked apart through `notRelevant`.
std::vector<Ids> groupIds(const SimilarGrouping::Result& result) {
    std::vector<Ids> out;
    for (const auto& g : result.groups) out.push_back(ids(g.values));
    return out;
}

TEST(SimilarGrouping, GroupsWindowsByGreedySeedOrder) {
    const float t = 0.4f;
    // About 0.301 radians. Twice that angle is a distance of about 0.593, so in the chain case a-b
    // and b-c lie under 0.4 while a-c lies beyond it.
    const float near = apart(0.3f);
    struct Case {
        const char* name;
        std::vector<GalleryAsset> window;
        std::vector<Ids> groups;
        Ids notRelevant;
    };
    const Case cases[] = {
        {"just under the threshold", {at("a", 0), at("b", apart(0.399f))}, {{"a", "b"}}, {}},
        {"beyond the threshold", {at("a", 0), at("b", apart(0.45f))}, {}, {"a", "b"}},
        // A-B and B-C are close, A-C is not: C is never compared with B once B is taken.
        {"chain", {at("a", 0), at("b", near), at("c", 2 * near)}, {{"a", "b"}}, {"c"}},
        {"close to two seeds joins the earlier",
         {at("a", 0), at("b", apart(1.0f)), at("c", near)}, {{"a", "c"}}, {"b"}},
        // A record nobody can compare stays out of every group.
        {"seed without a print", {at("a", std::nullopt), at("b", 0), at("c", 0.01f)}, {{"b", "c"}}, {"a"}},
        {"candidate without a print", {at("a", 0), at("b", std::nullopt), at("c", 0.01f)}, {{"a", "c"}}, {"b"}},
        {"incomparable revisions", {at("a", 0), at("b", 0, 0, 2)}, {}, {"a", "b"}},
        {"not a number", {at("a", std::numeric_limits<float>::quiet_NaN()), at("b", 0)}, {}, {"a", "b"}},
        {"no pair", {at("a", 0), at("b", 1), at("c", 2)}, {}, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        Section<GalleryAsset> window("w", foundation::Date(500), c.window);
        auto result = SimilarGrouping::groupSimilar(window, t);
        EXPECT_EQ(groupIds(result), c.groups) << c.name;
        EXPECT_EQ(ids(result.notRelevant), c.notRelevant) << c.name;
        // A group takes over the date of its window but needs an identifier of its own.
        for (const auto& g : result.groups) {
            EXPECT_EQ(g.date, foundation::Date(500)) << c.name;
            EXPECT_NE(g.id, "w") << c.name;
        }
    }
}

TEST(SimilarGrouping, BurstsOfRealPhotosGroupApartFromOtherScenes) {
    const auto samples = imagefixtures::samplePhotos();
    std::vector<GalleryAsset> window;
    auto add = [&](const std::string& id, const imaging::PixelBuffer& image) {
        // The print and the blur variance are taken from the same 200 by 150 thumbnail, so both
        // describe the same pixels.
        auto thumbnail = std::make_shared<const imaging::PixelBuffer>(imagefixtures::resized(image, 200, 150));
        GalleryAsset a;
        a.id = id;
        a.fpo = featurePrint(thumbnail);
        a.variance = BlurDetector::shared().detect(*pixelBuffer(thumbnail));
        window.push_back(a);
    };
    auto photoA = imaging::thumbnailFromFile(samples.at(4), {800, 800}, imaging::ContentMode::aspectFit);
    auto photoB = imaging::thumbnailFromFile(samples.at(9), {800, 800}, imaging::ContentMode::aspectFit);
    auto burstA = imagefixtures::makeBurst(photoA, 3, 11);
    auto burstB = imagefixtures::makeBurst(photoB, 2, 12);
    // The bursts are interleaved, with a stranger in between, so grouping by neighbourhood alone
    // would fail. Groups are expected in the order of their first photo, a0 before b0, and their
    // members in window order.
    add("a0", burstA[0]);
    add("b0", burstB[0]);
    add("a1", burstA[1]);
    add("lone", imaging::thumbnailFromFile(samples.at(6), {800, 800}, imaging::ContentMode::aspectFit));
    add("b1", burstB[1]);
    add("a2", burstA[2]);
    auto result = SimilarGrouping::groupSimilar(Section<GalleryAsset>("w", foundation::Date(0), window), 0.4f);
    EXPECT_EQ(groupIds(result), (std::vector<Ids>{{"a0", "a1", "a2"}, {"b0", "b1"}}));
    EXPECT_EQ(ids(result.notRelevant), (Ids{"lone"}));
}

TEST(SimilarGrouping, DeletionsReorderBySharpnessAndBreakGroupsOfOne) {
    struct Case {
        const char* name;
        std::set<std::string> deleted;
        Ids left;
    };
    // What is left is sorted by falling variance: 90, 40, 40, 5. The two ties keep their input
    // order, and the sort is expected even when nothing was deleted. A single survivor is no
    // group, so the section ends up empty.
    const Case cases[] = {
        {"nothing", {}, {"sharp", "tie-1", "tie-2", "soft"}},
        {"best shot", {"sharp"}, {"tie-1", "tie-2", "soft"}},
        {"down to one", {"sharp", "tie-1", "tie-2"}, {}},
        {"unknown ids", {"elsewhere"}, {"sharp", "tie-1", "tie-2", "soft"}},
    };
    for (const auto& c : cases) {
        Section<GalleryAsset> section("s", foundation::Date(0),
                                      {at("tie-1", 0, 40), at("soft", 0, 5), at("sharp", 0, 90), at("tie-2", 0, 40)});
        // The flag starts on tie-1, which is first in the input but not the sharpest, so the loop
        // below shows that it moves to the new first value and is cleared elsewhere.
        section.values[0].isBestResult = true;
        SimilarGrouping::removeDeleted(section, c.deleted);
        EXPECT_EQ(ids(section.values), c.left) << c.name;
        for (size_t i = 0; i < section.values.size(); ++i)
            EXPECT_EQ(section.values[i].isBestResult, i == 0) << c.name << " " << section.values[i].id;
    }
}

}  // namespace
}  // namespace vevizor
