/*
 * Checks two ways of asking for a store review: the system prompt, which needs a foreground-active
 * scene, and the write-review page, whose address comes from two build settings. PromptStage
 * provides the app around them and the log of events.
 */
#include "Vevizor_Nimbora/Flows/Settings/StoreReview.hpp"

#include <gtest/gtest.h>

#include "Platform/Net/BuildSettings.hpp"
#include "tests/Vevizor_Nimbora/Support/PromptStage.hpp"

namespace vevizor {
namespace {

class StoreReviewTests : public ::testing::Test {
protected:
    testing::PromptStage stage;
    // The build settings are shared by the whole process, so values left in place would reach the
    // next test.
    ~StoreReviewTests() override { net::BuildSettings::setShared(nullptr); }

    static void settings(std::map<std::string, std::string> values) {
        net::BuildSettings::setShared(std::make_shared<net::BuildSettings>(std::move(values)));
    }
    // Counts the requests logged so far, so a call that asks for nothing leaves the number as it
    // was.
    static size_t reviewRequests() { return sdk::ServiceLog::shared().callNames("storeReview").size(); }
};

TEST_F(StoreReviewTests, TheSystemPromptIsAskedOnlyInAnActiveScene) {
    requestReviewInActiveScene();
    EXPECT_EQ(reviewRequests(), 1u);
    // Declining returns how many sheets were up, and clears them so that the later 0 means no new
    // one appeared.
    EXPECT_EQ(stage.declineRatingSheets(), 1u) << "the store's rating sheet is up";
    ui::Application::shared().resignActive();
    ui::Application::shared().enterBackground();
    requestReviewInActiveScene();
    EXPECT_EQ(reviewRequests(), 1u) << "no foreground-active scene: nothing asked";
    EXPECT_EQ(stage.declineRatingSheets(), 0u);
}

TEST_F(StoreReviewTests, WriteReviewPageLogsOnceThenOpensTheAddress) {
    settings({{"storeWebHost", "apps.store.example"}, {"appStoreIdentifier", "1234567"}});
    EXPECT_EQ(appStoreLink(), "https://apps.store.example/app/id1234567");
    ASSERT_TRUE(appStoreWriteReviewURL());
    EXPECT_EQ(appStoreWriteReviewURL()->absoluteString(), "https://apps.store.example/app/id1234567?action=write-review");
    openAppStoreWriteReview();
    EXPECT_EQ(testing::PromptStage::eventNames(), std::vector<std::string>{"app_store_write_review_screen_view"});
    ASSERT_EQ(ui::Application::shared().openedURLs().size(), 1u);
    EXPECT_EQ(ui::Application::shared().openedURLs()[0].absoluteString(),
              "https://apps.store.example/app/id1234567?action=write-review");
}

TEST_F(StoreReviewTests, WithoutAnAddressNothingIsLoggedOrOpened) {
    // No settings at all, a host without an identifier, and an identifier with a letter in it:
    // each must give no link. The checks after the loop cover all three rounds together.
    for (const auto& values : std::vector<std::map<std::string, std::string>>{
             {}, {{"storeWebHost", "apps.store.example"}}, {{"storeWebHost", "apps.store.example"}, {"appStoreIdentifier", "12a"}}}) {
        settings(values);
        EXPECT_FALSE(appStoreLink());
        EXPECT_FALSE(appStoreWriteReviewURL());
        openAppStoreWriteReview();
    }
    EXPECT_TRUE(testing::PromptStage::eventNames().empty());
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
}

}  // namespace
}  // namespace vevizor
