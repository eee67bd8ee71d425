#include <gtest/gtest.h>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Services/AudioSession.hpp"
#include "Platform/Services/MailComposeViewController.hpp"
#include "Platform/Services/NetworkReachabilityManager.hpp"
#include "Platform/Services/SafariViewController.hpp"
#include "Platform/Services/StoreKit.hpp"
#include "tests/Platform/Services/ServicesTestSupport.hpp"

namespace {

using nimbora::testing::deviceWith;
using nimbora::testing::Lines;
using nimbora::testing::waitUntil;

struct MailDelegate : sdk::MailComposeViewControllerDelegate {
    std::vector<std::pair<sdk::MailComposeResult, bool>> results;
    void mailComposeController(sdk::MailComposeViewController&, sdk::MailComposeResult result,
                               const std::optional<foundation::Error>& error) override {
        results.emplace_back(result, error.has_value());
    }
};

TEST(StoreAndMailTests, TheComposerRecordsTheMessageAndReportsTheScriptedResult) {
    device::TestDevice device(deviceWith(nlohmann::json::parse(R"({"mailResult": {"queue": ["sent", "saved", "cancelled", "failed"]},
                                                              "productPage": {"queue": ["load", "fail"]}})"),
                                         [](device::DeviceSettings& s) { s.storefrontCountry = "DEU"; }));
    EXPECT_TRUE(sdk::MailComposeViewController::canSendMail());
    auto delegate = std::make_shared<MailDelegate>();
    for (int i = 0; i < 4; ++i) {
        auto composer = sdk::MailComposeViewController::make();
        composer->setMailComposeDelegate(delegate);
        composer->setToRecipients({"support@maker.test"});
        composer->setSubject("Vevizor Nimbora Support");
        composer->addAttachmentData(foundation::Data::fromString("log"), "text/plain", "log.txt");
        composer->composerDidAppear();
    }
    ASSERT_TRUE(waitUntil([&] { return delegate->results.size() == 4; }));
    using R = sdk::MailComposeResult;
    EXPECT_EQ(delegate->results, (std::vector<std::pair<R, bool>>{{R::sent, false}, {R::saved, false},
                                                                  {R::cancelled, false}, {R::failed, true}}));
    auto compose = sdk::ServiceLog::shared().calls("mailComposer").at(0).arguments;
    EXPECT_EQ(compose["to"], foundation::JSON({"support@maker.test"}));
    EXPECT_EQ(compose["subject"], "Vevizor Nimbora Support");
    EXPECT_EQ(compose["body"], "");
    EXPECT_EQ(compose["attachments"][0]["fileName"], "log.txt");

    std::vector<bool> loaded;
    for (int i = 0; i < 2; ++i) {
        auto page = sdk::StoreProductViewController::make();
        page->loadProduct({{sdk::StoreProductViewController::parameterITunesItemIdentifier, "1234"}},
                          [&](bool ok, auto) { loaded.push_back(ok); });
        EXPECT_EQ(page->productIdentifier(), "1234");
    }
    ASSERT_TRUE(waitUntil([&] { return loaded.size() == 2; }));
    EXPECT_EQ(loaded, (std::vector<bool>{true, false}));

    EXPECT_EQ(sdk::PaymentQueue::defaultQueue().storefront()->countryCode, "DEU");
    device.device().update([](device::DeviceSettings& s) { s.storefrontCountry.reset(); });
    EXPECT_FALSE(sdk::PaymentQueue::defaultQueue().storefront());
    device.device().update([](device::DeviceSettings& s) { s.canSendMail = false; });
    EXPECT_FALSE(sdk::MailComposeViewController::canSendMail());

    sdk::StoreReviewController::requestReview(std::make_shared<foundation::Object>());
    EXPECT_EQ(sdk::ServiceLog::shared().callNames("storeReview"), std::vector<std::string>{"storeReview.requestReview"});
}

struct WebDelegate : sdk::SafariViewControllerDelegate {
    int finished = 0;
    void safariViewControllerDidFinish(sdk::SafariViewController&) override { ++finished; }
};

TEST(StoreAndMailTests, WebPagesRecordTheirURLAndTellTheDelegateOnDone) {
    device::TestDevice device;
    auto page = sdk::SafariViewController::make(*foundation::URL::string("https://maker.test/privacy"));
    auto delegate = std::make_shared<WebDelegate>();
    page->setDelegate(delegate);
    page->finish();
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_EQ(sdk::ServiceLog::shared().callNames("webPage"), (std::vector<std::string>{"webPage.open", "webPage.finish"}));
    EXPECT_EQ(sdk::ServiceLog::shared().calls("webPage").at(0).arguments["url"], "https://maker.test/privacy");
}

TEST(ReachabilityTests, ListenersHearTheCurrentStatusThenEveryChangeOnTheirQueue) {
    device::TestDevice device(deviceWith({}, [](device::DeviceSettings& s) { s.network = device::NetworkReachability::notReachable; }));
    auto monitor = sdk::NetworkReachabilityManager::make();
    ASSERT_TRUE(monitor);
    EXPECT_FALSE(monitor->isReachable());
    auto lines = std::make_shared<Lines>();
    monitor->startListening([lines](sdk::ReachabilityStatus status) {
        lines->add(std::to_string(static_cast<int>(status)) + (foundation::isMainThread() ? " main" : ""));
    });
    for (auto network : {device::NetworkReachability::wifi, device::NetworkReachability::cellular})
        device.device().update([network](device::DeviceSettings& s) { s.network = network; });
    ASSERT_TRUE(waitUntil([&] { return lines->size() == 3; }));
    EXPECT_EQ(lines->get(), (std::vector<std::string>{"1 main", "2 main", "3 main"}));
    EXPECT_TRUE(monitor->isReachable());
    monitor->stopListening();
    device.device().update([](device::DeviceSettings& s) { s.network = device::NetworkReachability::wifi; });
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(lines->size(), 3u);

    sdk::NetworkReachabilityManager::setCreationFails(true);
    EXPECT_FALSE(sdk::NetworkReachabilityManager::make());
    sdk::NetworkReachabilityManager::setCreationFails(false);

    // A path monitor reports only once started, on its queue, and nothing after cancel.
    auto path = sdk::PathMonitor::make();
    auto paths = std::make_shared<Lines>();
    path->setPathUpdateHandler([paths](const sdk::PathMonitor::Path& current) {
        paths->add(std::string(current.status == sdk::PathMonitor::Status::satisfied ? "up" : "down") + " on " +
                   foundation::currentQueueLabel());
    });
    device.device().update([](device::DeviceSettings& s) { s.network = device::NetworkReachability::notReachable; });
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(paths->size(), 0u);
    path->start(foundation::DispatchQueue::make("networkMonitor"));
    device.device().update([](device::DeviceSettings& s) { s.network = device::NetworkReachability::wifi; });
    ASSERT_TRUE(waitUntil([&] { return paths->size() == 2; }));
    EXPECT_EQ(paths->get(), (std::vector<std::string>{"down on networkMonitor", "up on networkMonitor"}));
    path->cancel();
}

TEST(AudioSessionTests, SettingsAreRecordedAndFailuresThrow) {
    device::TestDevice device;
    auto session = sdk::AudioSession::sharedInstance();
    session->setCategory(sdk::AudioSessionCategory::ambient, sdk::AudioSessionMode::moviePlayback,
                         sdk::AudioSessionOptions::mixWithOthers);
    session->setActive(true);
    EXPECT_EQ(session->category(), sdk::AudioSessionCategory::ambient);
    EXPECT_EQ(session->mode(), sdk::AudioSessionMode::moviePlayback);
    EXPECT_TRUE(session->isActive());
    session->injectFailure(sdk::AudioSession::Operation::setCategory);
    EXPECT_THROW(session->setCategory(sdk::AudioSessionCategory::playback), foundation::Error);
    EXPECT_EQ(session->category(), sdk::AudioSessionCategory::ambient) << "a failed change changes nothing";
    auto calls = sdk::ServiceLog::shared().calls("audioSession");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].arguments, foundation::JSON({{"category", "ambient"}, {"mode", "moviePlayback"}, {"options", 1}}));
}

}  // namespace
