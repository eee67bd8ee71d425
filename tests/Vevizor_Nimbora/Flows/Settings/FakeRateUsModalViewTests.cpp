/*
 * Drives the rating card by tapping its stars and buttons through their identifiers, then reads
 * back the button state and the analytics events. The fixture binds analytics before showing the
 * card, and the view event heads the expected list; it then advances the stage so that the card is
 * up before a test taps it.
 */
#include "Vevizor_Nimbora/Flows/Settings/FakeRateUsModalView.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "tests/Vevizor_Nimbora/Support/PromptStage.hpp"

namespace vevizor {
namespace {

using ui::Interaction;

class FakeRateUsModalViewTests : public ::testing::Test {
protected:
    testing::PromptStage stage;
    std::shared_ptr<FakeRateUsModalView> card = FakeRateUsModalView::make();

    void SetUp() override {
        card->bindAnalytics();
        ui::MessagePresenter::shared().show(card);
        stage.advance();
    }
    // One flag per star in button order, so a rating of 2 reads true, true, false, false, false.
    std::vector<bool> filled() const {
        std::vector<bool> filled;
        for (const auto& star : card->starButtons()) filled.push_back(star->isSelected());
        return filled;
    }
};

TEST_F(FakeRateUsModalViewTests, SubmitWaitsForAStarAndReportsTheLastOne) {
    EXPECT_FALSE(card->submitButton->isEnabled());
    ASSERT_TRUE(Interaction::tap("rateUs.star.4")) << Interaction::outline();
    EXPECT_TRUE(card->submitButton->isEnabled());
    EXPECT_EQ(card->submitButton->titleColor(), UIColor::themed("textOnboardingAccent"));
    ASSERT_TRUE(Interaction::tap("rateUs.star.2"));
    // A second tap on the chosen star keeps the rating at 2 instead of clearing it, and still logs
    // a star tap, which makes three in the list below.
    ASSERT_TRUE(Interaction::tap("rateUs.star.2"));
    EXPECT_EQ(filled(), (std::vector<bool>{true, true, false, false, false}));
    ASSERT_TRUE(Interaction::tap("rateUs.submit"));
    const auto events = testing::PromptStage::events();
    std::vector<std::string> names;
    for (const auto& [name, parameters] : events) {
        names.push_back(name);
        EXPECT_EQ(parameters["screen_name"], "rate_us_modal") << name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"rate_us_modal_view", "rate_us_star_tap", "rate_us_star_tap",
                                               "rate_us_star_tap", "rate_us_submit_tap"}));
    // The stars went 4, 2, 2, and submit carries the last choice.
    EXPECT_EQ(events.back().second["rating"], 2);
}

TEST_F(FakeRateUsModalViewTests, CancelLogsNoRating) {
    ASSERT_TRUE(Interaction::tap("rateUs.star.5"));
    ASSERT_TRUE(Interaction::tap("rateUs.cancel"));
    const auto events = testing::PromptStage::events();
    EXPECT_EQ(events.back().first, "rate_us_cancel_tap");
    // Five stars were chosen before the cancel, yet the cancel event must not carry them.
    EXPECT_FALSE(events.back().second.contains("rating"));
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty()) << "a five-star rating opens nothing";
}

}  // namespace
}  // namespace vevizor
