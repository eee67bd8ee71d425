/*
 * Checks the model behind the screen shown after a deletion: first the percentage arithmetic
 * alone, then the four styled texts it publishes. The arithmetic is a static function and needs no
 * device, while the texts depend on the storage figures of the test device, which therefore has to
 * exist before the model. Each published text is split into runs of equal attributes and compared
 * with runs built from a table row.
 */
#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/DeletedAssetsViewModel.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "tests/Vevizor_Nimbora/Parents/AppResources.hpp"

namespace vevizor {
namespace {

// The freed share of the used storage is rounded up and never capped; nothing used gives no share.
TEST(DeletedAssetsViewModelTests, FreedShareOfTheUsedStorage) {
    constexpr int64_t GB = 1'000'000'000;
    struct Row {
        int64_t freed, total, free;
        // No value means that there is no share to tell, which is different from a share of zero.
        std::optional<int64_t> expected;
    };
    // Used storage is total minus free, 40 GB in the first three rows. Freeing 0.5 GB gives 1.25,
    // rounded up to 2; freeing nothing gives 0; freeing 80 GB gives 200. In the last row nothing
    // is used, so there is nothing to divide by.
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

// Each text is centred "textPrimary" in its own font; the freed size and the share stand out in
// "textTabbarActive" (the share in bold 26), the caption has no highlight and the link is underlined.
TEST(DeletedAssetsViewModelTests, TextsAndTheirStyles) {
    device::TestDevice device(device::TestDevice::Options{.configure = [](device::DeviceSettings& settings) {
        settings.storage.total = 64'000'000'000;
        settings.storage.available = 24'000'000'000;
    }});
    testing::AppResources resources;
    constexpr int64_t freed = 500'000'000;  // 1.25 % of the 40 GB used
    DeletedAssetsViewModel model(freed);
    // Taken from the same function the app formats sizes with, so the table does not depend on how
    // a size is written.
    const std::string size = cleanAssetsSizeText(freed);
    EXPECT_EQ(model.sizeText, size);
    EXPECT_TRUE(model.showsStorageShare);

    ui::ParagraphStyle centred;
    centred.alignment = ui::TextAlignment::center;
    auto style = [&](float points, ui::FontWeight weight, const char* colour, bool underlined = false) {
        ui::TextAttributes attributes{.font = ui::Font::systemFont(points, weight), .paragraphStyle = centred,
                                      .foregroundColor = UIColor::themed(colour)};
        if (underlined) attributes.underlineStyle = 1;
        return attributes;
    };
    using W = ui::FontWeight;
    // For a text without a highlight, `highlighted` is empty and `highlight` stays at its
    // defaults, unread.
    struct Row {
        rx::Observable<ui::AttributedString> stream;
        std::string text, highlighted;
        ui::TextAttributes base, highlight;
    };
    const std::vector<Row> rows{
        {model.output.storageOptimizedAttributedString, "Your storage optimized by\n" + size, size,
         style(24, W::bold, "textPrimary"), style(24, W::bold, "textTabbarActive")},
        {model.output.youCleanYourSrotageAttributedString, "You clean your storage at\n2%", "2%",
         style(20, W::regular, "textPrimary"), style(26, W::bold, "textTabbarActive")},
        {model.output.captionAttributedString,
         "Empty \"Recently Deleted\" Album on your iPhone to free up " + size + " space", "",
         style(17, W::bold, "textPrimary"), {}},
        {model.output.howToEmptyAttributedString, "How to empty \"Recently Deleted\"?", "",
         style(17, W::regular, "textPrimary", true), {}},
    };
    for (const auto& row : rows) {
        std::vector<ui::AttributedString> texts;
        bool completed = false;
        // Each stream has to deliver one text and complete before subscribe returns, as both
        // results are checked right after it.
        row.stream.subscribe([&](const ui::AttributedString& text) { texts.push_back(text); }, {},
                             [&] { completed = true; });
        ASSERT_EQ(texts.size(), 1u) << row.text;
        EXPECT_TRUE(completed) << row.text;
        const auto& text = texts[0];
        EXPECT_EQ(text.string(), row.text);
        // Runs as text and attributes: the base, with the highlighted part in its own style.
        std::vector<std::pair<std::string, ui::TextAttributes>> runs, expected;
        for (const auto& run : text.runs()) runs.emplace_back(text.substring(run.range).string(), run.attributes);
        // An empty string would be found at position 0, so a row without a highlight is sorted out
        // before the search.
        const auto at = row.highlighted.empty() ? std::string::npos : row.text.find(row.highlighted);
        if (at == std::string::npos) {
            expected.emplace_back(row.text, row.base);
        } else {
            // Empty pieces are left out, because the text has no runs for them. In "You clean your
            // storage at\n2%" the highlight starts at 26 and ends with the text at 28, so two runs
            // are expected: the 26 characters before it and "2%".
            if (at > 0) expected.emplace_back(row.text.substr(0, at), row.base);
            expected.emplace_back(row.highlighted, row.highlight);
            if (at + row.highlighted.size() < row.text.size())
                expected.emplace_back(row.text.substr(at + row.highlighted.size()), row.base);
        }
        EXPECT_EQ(runs, expected) << row.text;
    }
}

}  // namespace
}  // namespace vevizor
