#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Tools/Artwork/ColorLookup.hpp"
#include "Tools/Artwork/TutorialMovie.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace artwork {
namespace {

// How far two frames are apart: the mean difference of their bytes.
double frameDistance(const imaging::PixelBuffer& a, const imaging::PixelBuffer& b) {
    double sum = 0;
    for (size_t i = 0; i < a.bytes.size(); ++i) sum += std::abs(int(a.bytes[i]) - int(b.bytes[i]));
    return sum / static_cast<double>(a.bytes.size());
}

// The clip shows the steps: each scene differs from the one before, and it reads back as a movie of
// its length.
TEST(TutorialMovieTests, TheClipShowsEachStepAndReadsBackAtItsLength) {
    ColorLookup colors(ui::AssetCatalog::load(NIMBORA_APP_SOURCE_RESOURCES));
    const auto press = tutorialMovieFrame(2, colors), jiggle = tutorialMovieFrame(20, colors),
               sheet = tutorialMovieFrame(42, colors), placed = tutorialMovieFrame(60, colors);
    EXPECT_EQ(press.width, tutorialMovieWidth);
    EXPECT_EQ(press.height, tutorialMovieHeight);
    EXPECT_GT(frameDistance(press, jiggle), 1.0) << "the icons jiggle and the + shows";
    EXPECT_GT(frameDistance(jiggle, sheet), 5.0) << "the widget sheet rises";
    EXPECT_GT(frameDistance(sheet, placed), 5.0) << "the widget stands on the home screen";

    nimbora::testing::TemporaryDirectory folder;
    const auto file = folder / "widget_tutorial.mp4";
    foundation::fileio::writeFileAtomically(file, tutorialMovie(colors));
    auto asset = media::URLAsset::make(foundation::URL::fileURL(file));
    asset->load();
    EXPECT_TRUE(asset->isPlayable());
    EXPECT_NEAR(asset->duration().seconds(), tutorialMovieSeconds, 0.05);
}

}  // namespace
}  // namespace artwork
