#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Tools/Artwork/ChargingClips.hpp"
#include "Tools/Artwork/ColorLookup.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace artwork {
namespace {

double meanDistance(const imaging::PixelBuffer& a, const imaging::PixelBuffer& b) {
    double sum = 0;
    for (size_t i = 0; i < a.bytes.size(); ++i) sum += std::abs(int(a.bytes[i]) - int(b.bytes[i]));
    return sum / static_cast<double>(a.bytes.size());
}

// The brightest pixel within `radius` of the middle, 0…255 (the mean of its three channels).
double brightestNearTheMiddle(const imaging::PixelBuffer& frame, double radius) {
    double brightest = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            if (std::hypot(x + 0.5 - frame.width / 2.0, y + 0.5 - frame.height / 2.0) > radius) continue;
            const auto* p = frame.pixel(x, y);
            brightest = std::max(brightest, (p[0] + p[1] + p[2]) / 3.0);
        }
    return brightest;
}

// Every clip moves, comes round to where it started so the loop has no seam, keeps the middle dark
// for the battery figure, and is drawn on the app's page rather than on black or white.
TEST(ChargingClipsTests, EveryClipMovesLoopsWithoutASeamAndKeepsTheMiddleForTheFigure) {
    ColorLookup colors(ui::AssetCatalog::load(NIMBORA_APP_SOURCE_RESOURCES));
    const int frames = static_cast<int>(std::lround(chargingClipSeconds * chargingClipFramesPerSecond));
    ASSERT_EQ(chargingClipNames().size(), 10u);
    for (const auto& name : chargingClipNames()) {
        SCOPED_TRACE(name);
        // A seventh of the loop: no motif is symmetric under it.
        const auto first = chargingClipFrame(name, 0, colors), later = chargingClipFrame(name, frames / 7, colors),
                   last = chargingClipFrame(name, frames - 1, colors);
        const auto middle = chargingClipFrame(name, frames / 2, colors), next = chargingClipFrame(name, frames / 2 + 1, colors);
        ASSERT_EQ(first.width, chargingClipWidth);
        ASSERT_EQ(first.height, chargingClipHeight);
        EXPECT_GT(meanDistance(first, later), 0.4) << "the clip stands still";
        // The step from the last frame to the first is a step like any other, not a jump.
        const double step = meanDistance(middle, next), seam = meanDistance(last, first);
        EXPECT_LT(seam, 2 * step + 0.2) << "the loop jumps where it starts again";
        for (const auto* frame : {&first, &later, &middle})
            EXPECT_LT(brightestNearTheMiddle(*frame, 36), 110) << "the motif crosses the battery figure";
        const auto* corner = first.pixel(2, 2);
        EXPECT_LT(corner[0] + corner[1] + corner[2], 3 * 80) << "not the app's dark page";
        EXPECT_GT(corner[2], corner[0]) << "not the app's navy page";
    }
    EXPECT_THROW(chargingClipFrame("Nothing", 0, colors), std::invalid_argument);
}

TEST(ChargingClipsTests, AClipReadsBackAsAMovieOfItsLength) {
    ColorLookup colors(ui::AssetCatalog::load(NIMBORA_APP_SOURCE_RESOURCES));
    nimbora::testing::TemporaryDirectory folder;
    const auto file = folder / "Dream.mp4";
    foundation::fileio::writeFileAtomically(file, chargingClip("Dream", colors));
    auto asset = media::URLAsset::make(foundation::URL::fileURL(file));
    asset->load();
    EXPECT_TRUE(asset->isPlayable());
    EXPECT_NEAR(asset->duration().seconds(), chargingClipSeconds, 0.05);
}

}  // namespace
}  // namespace artwork
