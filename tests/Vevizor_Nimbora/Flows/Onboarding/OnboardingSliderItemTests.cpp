/*
 * Checks what an onboarding page item answers: its raw name, fonts, texts, pictures and analytics
 * name. Those answers can follow the phone model, the screen width and the remote group in force,
 * so the table tests build a stage for each row, set the group if there is one, and make the items
 * after that. Items are made where they are read and not carried over from one row to the next.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/OnboardingSliderItem.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/TextMeasurer.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/OnboardingStage.hpp"

namespace vevizor {
namespace {

using C = OnboardingSliderItem::Case;

// Reads the font at the title's first character, so the page must have a title with text.
// Comparing the whole font covers both size and weight.
std::optional<ui::Font> titleFont(C page) { return OnboardingSliderItem(page).title()->attributes(0).font; }

TEST(OnboardingSliderItem, PagesByTheirCaseNames) {
    // Adding or removing a page changes this count, so the number has to be updated with it.
    ASSERT_EQ(OnboardingSliderItem::allCases().size(), 23u);
    // The round trip also keeps raw names unique: if two pages shared one, fromRawValue could
    // return only one of them and the other would fail.
    for (auto page : OnboardingSliderItem::allCases())
        EXPECT_EQ(OnboardingSliderItem::fromRawValue(OnboardingSliderItem::rawValue(page)), page);
    EXPECT_EQ(OnboardingSliderItem::fromRawValue("four"), C::four);
    // A capital, a trailing space or a nearly matching version gives no page, not the closest one.
    for (const char* other : {"Four", "", "one_2_3_7", "four "}) EXPECT_EQ(OnboardingSliderItem::fromRawValue(other), std::nullopt);
    EXPECT_EQ(OnboardingSliderItem(C::six), OnboardingSliderItem(C::six));
    EXPECT_FALSE(OnboardingSliderItem(C::six) == OnboardingSliderItem(C::five));
}

TEST(OnboardingSliderItem, TheClassicPagesAreSmallerOnTheFirstIPhoneSE) {
    struct Row {
        std::string model;
        double title, subtitle;
    };
    // Both phones get the same 375 by 667 screen, so only the model identifier can account for the
    // different sizes.
    for (const auto& row : {Row{"iPhone8,4", 20, 14}, Row{"iPhone12,8", 26, 16}}) {
        testing::OnboardingStage stage({row.model, 375, 667});
        SCOPED_TRACE(row.model);
        for (auto page : {C::one, C::two, C::three}) {
            EXPECT_EQ(titleFont(page), ui::Font::systemFont(row.title, ui::FontWeight::bold));
            EXPECT_EQ(OnboardingSliderItem(page).subtitle()->attributes(0).font, ui::Font::systemFont(row.subtitle));
        }
    }
}

// The title test's groups b to g start the new-title pages at 38 pt and shrink them one point at a
// time until its four titles fit 80 % of the screen; a and none keep 34. Fixed advance: each
// character is half the font size wide.
TEST(OnboardingSliderItem, TheNewTitlePagesFollowTheTitleTest) {
    struct Row {
        std::string group;
        double width, size;
        std::string title, subtitle, contactsImage;
    };
    const std::string older = "illustration14Onboarding3", backup = "illustrationOnboarding3BackupContacts";
    // At width 390 the limit is 312. In group b "Clean Up Contacts" has 17 characters: 17 × 18.5 =
    // 314.5 is too wide at 37 pt, 17 × 18 = 306 fits at 36. At width 375 the limit is 300, and 17
    // × 17.5 = 297.5 fits at 35. In group g the 18 characters of "Clean your Storage" take 315 at
    // 35 pt and 306 at 34.
    const std::vector<Row> rows{
        {"none", 390, 34, "Clean Up", "Your phone storage easily", older},
        {"a", 390, 34, "Clean Up", "Your phone storage easily", older},
        {"b", 390, 36, "Free Up Storage", "Make room for new memories", backup},  // "Clean Up Contacts": 17 × 18 > 312
        {"b", 375, 35, "Free Up Storage", "Make room for new memories", backup},
        {"c", 390, 38, "Declutter", "Your phone storage with ease", backup},
        // The other column's texts under the new size and picture: "Clean your Storage" shrinks it.
        {"g", 390, 34, "Clean Up", "Your phone storage easily", backup},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.group + " " + std::to_string(row.width));
        testing::OnboardingStage stage({"iPhone13,2", row.width, 844});
        // With a fixed advance the width depends on character count and font size alone, which
        // lets the expected sizes be worked out by hand. It must be set before the titles are
        // read.
        ui::TextMeasurer::setCurrent(std::make_shared<ui::FixedAdvanceTextMeasurer>());
        stage.remote->active["onboarding_new_title_2_3_3"] = row.group;
        const OnboardingSliderItem four(C::four);
        EXPECT_EQ(four.title()->string(), row.title);
        EXPECT_EQ(four.subtitle()->string(), row.subtitle);
        for (auto page : {C::four, C::five, C::six}) EXPECT_EQ(titleFont(page), ui::Font::systemFont(row.size, ui::FontWeight::bold));
        EXPECT_EQ(OnboardingSliderItem(C::four).image()->assetName(), "illustration14Onboarding1");
        EXPECT_EQ(OnboardingSliderItem(C::five).image()->assetName(), "illustration14Onboarding2");
        // Of the three pictures only this one changes with the group: none and a keep the older
        // one, the other groups listed get the backup one.
        EXPECT_EQ(OnboardingSliderItem(C::six).image()->assetName(), row.contactsImage);
        // The measurer is shared by the whole process, so it is cleared here to keep the fixed one
        // from reaching later tests.
        ui::TextMeasurer::setCurrent(nullptr);
    }
}

// The shorter fact lists of the "less" test name their pages by what is shown.
TEST(OnboardingSliderItem, FactPagesCountThePagesActuallyShown) {
    struct Row {
        std::string group, three, four;
    };
    // Group c shows pages one, two and four, so page four counts as the third. Page three is not
    // in that list and keeps its usual name, which is why both columns agree.
    for (const auto& row : {Row{"none", "three_onboarding", "four_onboarding"}, Row{"b", "two_onboarding", "three_onboarding"},
                            Row{"c", "three_onboarding", "three_onboarding"}}) {
        SCOPED_TRACE(row.group);
        testing::OnboardingStage stage;
        stage.remote->active["onboarding_less_2_4_3"] = row.group;
        EXPECT_EQ(OnboardingSliderItem(C::one_2_3_6).analyticTitle(), "one_onboarding");
        EXPECT_EQ(OnboardingSliderItem(C::three_2_3_6).analyticTitle(), row.three);
        EXPECT_EQ(OnboardingSliderItem(C::four_2_3_6).analyticTitle(), row.four);
    }
    testing::OnboardingStage stage;
    EXPECT_EQ(OnboardingSliderItem(C::one_2_3_6).metricsTitle()->string(), "+72%");
    EXPECT_EQ(OnboardingSliderItem(C::four_2_3_6).metricsTitle()->string(), "40%");
    // A page without a figure gives no value at all, whereas the pages below do give a title and
    // subtitle, of length 0.
    EXPECT_EQ(OnboardingSliderItem(C::four).metricsTitle(), std::nullopt);
    for (auto page : {C::interactiveBubble, C::interactiveMemoryCategories, C::welcomeFirstVariation, C::welcomeSecondVariation}) {
        EXPECT_EQ(OnboardingSliderItem(page).title()->length(), 0);
        EXPECT_EQ(OnboardingSliderItem(page).subtitle()->length(), 0);
    }
}

}  // namespace
}  // namespace vevizor
