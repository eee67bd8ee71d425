#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Tools/Artwork/ColorLookup.hpp"
#include "Tools/Artwork/Icons.hpp"
#include "Tools/Artwork/SplashMovie.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace artwork {
namespace {

// Whether the pixel at (x, y) has the colour, to within rounding.
bool pixelIs(const imaging::PixelBuffer& frame, int x, int y, const ui::RGBA& colour) {
    const auto* p = frame.pixel(x, y);
    const double channels[] = {colour.red, colour.green, colour.blue};
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[i] - channels[i] * 255) > 2) return false;
    return true;
}

// The splash lays its clip out in a square on its page: the picture is square and has the page's
// colour to its edges (no box on the page), the logo in the middle, the ring moving between
// frames; the clip reads back square and one second long.
TEST(SplashMovieTests, TheClipIsASquareOfThePageWithTheLogoInItsMiddle) {
    ColorLookup colors(ui::AssetCatalog::load(NIMBORA_APP_SOURCE_RESOURCES));
    const auto icons = IconTable::load(NIMBORA_APP_ICON_TABLE);
    const auto first = splashMovieFrame(0, colors, icons), middle = splashMovieFrame(5, colors, icons);
    ASSERT_EQ(first.width, splashMovieSide);
    ASSERT_EQ(first.height, splashMovieSide);
    const auto page = colors(splashMoviePage, ui::UserInterfaceStyle::light);
    const int edge = splashMovieSide - 1, half = splashMovieSide / 2;
    for (auto [x, y] : {std::pair{0, 0}, {edge, 0}, {0, edge}, {edge, edge}, {half, 2}, {2, half}})
        EXPECT_TRUE(pixelIs(first, x, y, page)) << "the page's colour at " << x << "," << y;
    EXPECT_FALSE(pixelIs(first, half, half, page)) << "the logo stands in the middle";
    EXPECT_NE(first.bytes, middle.bytes) << "the ring breathes";

    nimbora::testing::TemporaryDirectory folder;
    const auto file = folder / "splashdark.mp4";
    foundation::fileio::writeFileAtomically(file, splashMovie(colors, icons));
    auto asset = media::URLAsset::make(foundation::URL::fileURL(file));
    asset->load();
    ASSERT_TRUE(asset->isPlayable());
    EXPECT_NEAR(asset->duration().seconds(), splashMovieSeconds, 0.05);
    const auto video = asset->tracks(media::MediaType::video);
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].naturalSize.width, video[0].naturalSize.height);
}

}  // namespace
}  // namespace artwork
