/*
 * Turns images into feature prints and checks their distances, archives and errors. An image goes
 * into a handler, perform() fills in the request's results, and the first observation is compared
 * with others through computeDistance, where smaller means more alike and 0.4 divides one scene
 * from another. Some tests build observations directly from a revision and a list of values, to
 * reach combinations the request does not produce. Expected failures are checked by the kind of
 * VisionError they throw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Vision/GenerateImageFeaturePrintRequest.hpp"
#include "Platform/Vision/ImageRequestHandler.hpp"
#include "Platform/Vision/VisionError.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"
#include "tests/Support/ErrorAssertions.hpp"

namespace vision {
namespace {

using imaging::PixelBuffer;
using Kind = VisionError::Kind;

// The results are optional: value() throws if perform() left none and at(0) if the list is empty,
// so a missing print ends the test with an exception instead of a bad read.
std::shared_ptr<FeaturePrintObservation> featurePrint(const PixelBuffer& image) {
    auto request = GenerateImageFeaturePrintRequest::make();
    ImageRequestHandler(image).perform({request});
    return request->results().value().at(0);
}

// What the analysis sees: the shot shrunk to fit 200 x 200.
PixelBuffer analysisThumbnail(const PixelBuffer& shot) {
    // The smaller ratio makes both sides fit: 320 x 240 gives 0.625 and so 200 x 150. It is not
    // capped at 1, so a shot under 200 on both sides is enlarged.
    const double scale = std::min(200.0 / shot.width, 200.0 / shot.height);
    return imagefixtures::resized(shot, static_cast<int>(std::lround(shot.width * scale)),
                                  static_cast<int>(std::lround(shot.height * scale)));
}

PixelBuffer flat(int width, int height, std::array<std::uint8_t, 4> colour) {
    PixelBuffer image = PixelBuffer::make(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) std::copy(colour.begin(), colour.end(), image.pixel(x, y));
    }
    return image;
}

::testing::AssertionResult throwsKind(const std::function<void()>& f, Kind expected) {
    return testsupport::throwsKind<VisionError>(f, expected);
}

// Bursts of real photographs: every pair within a burst stays under the grouping threshold, every pair of
// shots of different photographs stays above it, and both with room to spare.
TEST(FeaturePrint, GroupsShotsOfOneSceneAndSeparatesDifferentScenes) {
    const auto photos = imagefixtures::samplePhotos();
    std::vector<std::vector<std::shared_ptr<FeaturePrintObservation>>> bursts;
    // p also feeds the burst's seed, giving each photo its own repeatable variations. Burst a
    // comes from photos[2 * a], which the failure messages rely on; a change of step must change
    // them too.
    for (std::size_t p = 0; p < photos.size(); p += 2) {  // every other photo keeps the test quick
        const PixelBuffer photo = imaging::thumbnailFromFile(photos[p], {320, 320}, imaging::ContentMode::aspectFit);
        std::vector<std::shared_ptr<FeaturePrintObservation>> prints;
        for (const auto& shot : imagefixtures::makeBurst(photo, 4, 500 + p)) prints.push_back(featurePrint(analysisThumbnail(shot)));
        bursts.push_back(std::move(prints));
    }
    std::vector<float> within, across;
    for (std::size_t a = 0; a < bursts.size(); ++a) {
        for (std::size_t i = 0; i < bursts[a].size(); ++i) {
            // Starting at i + 1 takes each pair once and skips a shot against itself: four shots
            // give six pairs within a burst, and two bursts give sixteen across.
            for (std::size_t j = i + 1; j < bursts[a].size(); ++j) {
                within.push_back(bursts[a][i]->computeDistance(*bursts[a][j]));
                EXPECT_LT(within.back(), 0.4f) << photos[2 * a] << " shots " << i << ", " << j;
            }
            for (std::size_t b = a + 1; b < bursts.size(); ++b) {
                for (const auto& other : bursts[b]) {
                    across.push_back(bursts[a][i]->computeDistance(*other));
                    EXPECT_GT(across.back(), 0.4f) << photos[2 * a] << " and " << photos[2 * b];
                }
            }
        }
    }
    // Sorted so that the middle element is the median. The medians are held to tighter limits than
    // the single pairs, so a drift towards 0.4 shows before any pair crosses it. The across list
    // needs at least two bursts, hence three sample photos.
    std::sort(within.begin(), within.end());
    std::sort(across.begin(), across.end());
    EXPECT_LT(within[within.size() / 2], 0.25f);
    EXPECT_GT(across[across.size() / 2], 0.7f);
}

TEST(FeaturePrint, IsAUnitVectorThatDependsOnlyOnThePixels) {
    // at(8) throws unless there are nine sample photos.
    const PixelBuffer photo =
        imaging::thumbnailFromFile(imagefixtures::samplePhotos().at(8), {200, 200}, imaging::ContentMode::aspectFit);
    const auto print = featurePrint(photo);
    double norm = 0;
    for (float value : print->values()) norm += double(value) * value;
    // This is the squared length, which equals 1 exactly when the length does; the tolerance
    // allows for float rounding in the elements.
    EXPECT_NEAR(norm, 1.0, 1e-5);
    EXPECT_EQ(print->revision(), GenerateImageFeaturePrintRequest::revision1);
    EXPECT_EQ(print->elementType(), ElementType::float32);
    // Four bytes for each float32 element.
    EXPECT_EQ(print->data().size(), static_cast<std::size_t>(print->elementCount()) * 4);
    // A second, separate request on the same pixels must give a distance of exactly zero, not
    // merely a small one.
    EXPECT_EQ(print->computeDistance(*featurePrint(photo)), 0.0f);
}

TEST(FeaturePrint, FlatAndTinyImages) {
    struct Case {
        const char* name;
        PixelBuffer a, b;
        bool alike;
    };
    // Brightness alone does not separate two greys, while hue separates red from blue. White at
    // alpha 0 counts as black, so the colour of transparent pixels has no effect, and one pixel
    // matches a 64 x 64 image of its colour.
    const Case cases[] = {
        {"dark and light grey", flat(40, 30, {50, 50, 50, 255}), flat(40, 30, {200, 200, 200, 255}), true},
        {"red and blue", flat(40, 30, {220, 30, 30, 255}), flat(40, 30, {30, 30, 220, 255}), false},
        {"transparent is black", flat(8, 8, {255, 255, 255, 0}), flat(8, 8, {0, 0, 0, 255}), true},
        {"one pixel", flat(1, 1, {10, 200, 10, 255}), flat(64, 64, {10, 200, 10, 255}), true},
    };
    for (const auto& c : cases) {
        const auto a = featurePrint(c.a), b = featurePrint(c.b);
        // Checked before the distance because NaN < 0.4f is false: a print full of NaN would pass
        // as "not alike" in the red and blue case.
        for (float value : a->values()) ASSERT_TRUE(std::isfinite(value)) << c.name;
        EXPECT_EQ(a->computeDistance(*b) < 0.4f, c.alike) << c.name << ": " << a->computeDistance(*b);
    }
}

TEST(FeaturePrint, DistanceRefusesIncomparablePrints) {
    const FeaturePrintObservation print(1, {1.0f, 0.0f, 0.0f});
    // The distance is Euclidean: the two vectors differ by 1 in two places, giving the square root
    // of 2.
    EXPECT_FLOAT_EQ(print.computeDistance(FeaturePrintObservation(1, {0.0f, 1.0f, 0.0f})), std::sqrt(2.0f));
    // The values are identical here, so the revision alone has to cause the refusal.
    EXPECT_TRUE(throwsKind([&] { print.computeDistance(FeaturePrintObservation(2, {1.0f, 0.0f, 0.0f})); },
                           Kind::incompatibleObservations));
    // Caught as the base type to show that callers who know just foundation::Error still get the
    // domain.
    try {
        print.computeDistance(FeaturePrintObservation(1, {}));
        ADD_FAILURE() << "compared prints of different lengths";
    } catch (const foundation::Error& error) {
        EXPECT_EQ(error.domain(), "vision");
    }
    EXPECT_TRUE(throwsKind([&] { print.computeDistance(FeaturePrintObservation(1, {1.0f, 0.0f})); },
                           Kind::incompatibleObservations));
}

TEST(FeaturePrint, ArchiveRoundTripsAndRefusesOtherVersionsAndDamage) {
    const auto print = featurePrint(flat(16, 16, {90, 120, 200, 255}));
    const auto archive = print->archivedData();
    // The bytes and their base64 text must both restore the same print.
    for (const auto& restored :
         {FeaturePrintObservation::fromArchivedData(archive), FeaturePrintObservation::fromArchivedBase64(print->archivedBase64())}) {
        EXPECT_EQ(restored->revision(), print->revision());
        // With four iterators std::equal compares the lengths too, so a shortened copy fails.
        EXPECT_TRUE(std::equal(restored->values().begin(), restored->values().end(), print->values().begin(),
                               print->values().end()));
        EXPECT_EQ(restored->computeDistance(*print), 0.0f);
    }
    // A print of another revision survives the archive and stays incomparable.
    const auto other = FeaturePrintObservation::fromArchivedData(FeaturePrintObservation(7, {0.5f}).archivedData());
    // Restoring does not depend on which revisions a request supports: 7 is read back here, while
    // a request set to 2 is refused further down.
    EXPECT_EQ(other->revision(), 7);

    // Works on a copy, so each damaged archive differs from the intact one in a single byte.
    const auto changed = [&](std::size_t index, std::uint8_t value) {
        auto bytes = archive;
        bytes[index] = value;
        return bytes;
    };
    // The flipped bit in byte 20 leaves the length and header as they were, so the damage has to
    // be found from the content. Adding 1 to byte 12 makes the stated count disagree with the
    // elements present.
    const std::vector<std::vector<std::uint8_t>> damaged = {
        {},
        std::vector<std::uint8_t>(archive.begin(), archive.end() - 1),  // truncated
        changed(0, 'X'),                                                // not a print
        changed(4, 2),                                                  // a later format version
        changed(5, 2),                                                  // another element type
        changed(20, static_cast<std::uint8_t>(archive[20] ^ 0x40)),     // a damaged element
        changed(12, static_cast<std::uint8_t>(archive[12] + 1)),        // a wrong count
    };
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        EXPECT_TRUE(throwsKind([&] { FeaturePrintObservation::fromArchivedData(damaged[i]); }, Kind::invalidData)) << i;
    }
    const std::string text = print->archivedBase64();
    // In turn: a length that is no multiple of four, data after padding, a character outside the
    // base64 alphabet, and padding with no data.
    for (const std::string& bad : {text.substr(1), text.substr(0, text.size() - 4) + "A=A=", "@" + text.substr(1), std::string("====")}) {
        EXPECT_TRUE(throwsKind([&] { FeaturePrintObservation::fromArchivedBase64(bad); }, Kind::invalidData)) << bad;
    }
}

TEST(FeaturePrint, RequestsReportTheirFailures) {
    auto request = GenerateImageFeaturePrintRequest::make();
    EXPECT_EQ(request->revision(), GenerateImageFeaturePrintRequest::defaultRevision());
    // Before the first perform() the results are absent, which is different from an empty list.
    EXPECT_FALSE(request->results().has_value());
    ImageRequestHandler(flat(4, 4, {1, 2, 3, 255})).perform({request});
    ASSERT_TRUE(request->results().has_value());
    EXPECT_EQ(request->results()->size(), 1u);

    // A failed perform leaves no results behind.
    EXPECT_TRUE(throwsKind([&] { ImageRequestHandler(PixelBuffer{}).perform({request}); }, Kind::invalidImage));
    // The request held a result from the successful run above, so this shows that the failure
    // cleared it.
    EXPECT_FALSE(request->results().has_value());
    // A null image is reported with the same kind as an empty one.
    EXPECT_TRUE(throwsKind([&] { ImageRequestHandler(std::shared_ptr<const PixelBuffer>()).perform({request}); },
                           Kind::invalidImage));
    // Setting an unsupported revision is accepted; the refusal comes when the request is
    // performed.
    request->setRevision(2);
    EXPECT_TRUE(throwsKind([&] { ImageRequestHandler(flat(4, 4, {1, 2, 3, 255})).perform({request}); },
                           Kind::unsupportedRevision));
    EXPECT_FALSE(request->results().has_value());
}

TEST(FeaturePrint, ManyHandlersAtOnceAgree) {
    const PixelBuffer image = imagefixtures::blurred(flat(120, 90, {30, 160, 60, 255}), 1.0);
    const auto expected = featurePrint(image);
    // One counter per thread: the threads write to separate elements and need no lock.
    std::vector<int> agreements(6, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < agreements.size(); ++t) {
        // t is captured by value because the loop goes on changing it; what is captured by
        // reference outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            // The comparison adds 1 for an exact match and 0 otherwise, so full agreement comes to
            // 4.
            for (int i = 0; i < 4; ++i) agreements[t] += featurePrint(image)->computeDistance(*expected) == 0.0f;
        });
    }
    // The counters may be read only after every thread has finished. The expectations on them also
    // stay on the main thread.
    for (auto& thread : threads) thread.join();
    for (int count : agreements) EXPECT_EQ(count, 4);
}

}  // namespace
}  // namespace vision
