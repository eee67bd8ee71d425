/*
 * Checks that fetching assets by identifier filters the photo library instead of following the
 * request, comparing the results as plain identifier lists so that order and absence show up
 * together.
 */
#include "Vevizor_Nimbora/Extensions/FetchAssets.hpp"

#include <gtest/gtest.h>

#include "tests/Vevizor_Nimbora/PhotoEngine/EngineFixture.hpp"

namespace vevizor {
namespace {

std::vector<std::string> identifiers(const std::vector<photos::AssetPtr>& assets) {
    std::vector<std::string> out;
    for (const auto& asset : assets) out.push_back(asset->localIdentifier());
    return out;
}

TEST(FetchAssetsTests, AssetsComeInLibraryOrderAndUnknownOnesAreAbsent) {
    testing::EngineFixture library;
    for (const char* id : {"A/L0/001", "B/L0/001", "C/L0/001"}) library.add(testing::EngineFixture::image(id, 1000));

    // The request names C first and again last, with an unknown id between, yet A then C comes
    // back: library order, one entry per asset, no gap.
    EXPECT_EQ(identifiers(fetchAssets({"C/L0/001", "gone/L0/001", "A/L0/001", "C/L0/001"})),
              (std::vector<std::string>{"A/L0/001", "C/L0/001"}));
    EXPECT_TRUE(fetchAssets({}).empty());

    // Limited access shows only the chosen photos, whatever the app asks for.
    library.library->setAuthorization(photos::AuthorizationStatus::limited, {"C/L0/001"});
    EXPECT_EQ(identifiers(fetchAssets({"A/L0/001", "C/L0/001"})), std::vector<std::string>{"C/L0/001"});
}

}  // namespace
}  // namespace vevizor
