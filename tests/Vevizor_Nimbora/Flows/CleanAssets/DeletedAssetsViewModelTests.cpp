#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/DeletedAssetsViewModel.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {
namespace {

// The freed share of the used storage is rounded up and never capped; nothing used gives no share.
TEST(DeletedAssetsViewModelTests, FreedShareOfTheUsedStorage) {
    constexpr int64_t GB = 1'000'000'000;
    struct Row {
        int64_t freed, total, free;
        std::optional<int64_t> expected;
    };
    const std::vector<Row> rows{
        {GB / 2, 64 * GB, 24 * GB, 2},  // 1.25 % of 40 GB used
        {0, 64 * GB, 24 * GB, 0},
        {80 * GB, 64 * GB, 24 * GB, 200},
        {GB, 0, 0, std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(DeletedAssetsViewModel::percentage(row.freed, row.total, row.free), row.expected) << row.freed;
    }
}

TEST(DeletedAssetsViewModelTests, Texts) {
    device::TestDevice device;
    DeletedAssetsViewModel model(2'500'000);
    EXPECT_EQ(model.storageOptimizedText, L10n::DeletedAssets::yourStorageOptimized(cleanAssetsSizeText(2'500'000)));
    EXPECT_EQ(model.youCleanYourStorageText.find("You clean your storage at"), 0u) << model.youCleanYourStorageText;
    EXPECT_EQ(model.youCleanYourStorageText.back(), '%');
}

}  // namespace
}  // namespace vevizor
