#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/Task.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Services/GoogleSignIn.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/API/GmailEndpoint.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/FileManagerCommunicator.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorEngine.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/InstallTimeTracker.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/DeviceService.hpp"
#include "Vevizor_Nimbora/Services/Email/GmailUnsubscriber.hpp"
#include "Vevizor_Nimbora/Services/GoogleAuthorizer.hpp"
#include "tests/Platform/Services/ServicesTestSupport.hpp"
#include "tests/Support/GmailLoopbackServer.hpp"
#include "tests/Vevizor_Nimbora/Support/BackendFixture.hpp"

namespace vevizor {
namespace {

using nimbora::testing::GmailLoopbackServer;
using nimbora::testing::LoopbackServer;

// Ends the answers a trickle paces when it goes: declared after a server, before the server stops.
struct TrickleEnd {
    std::shared_ptr<LoopbackServer::Trickle> trickle;
    ~TrickleEnd() { trickle->close(); }
};

// A peer that trickles one byte per 0.2 s of the test's clock: each step of the clock lets a byte
// out and waits until it is out, so the idle timeout never fires and only the deadline, on the
// clock, can end the request.
class RequestDeadlineTests : public ::testing::Test {
protected:
    void TearDown() override {
        trickle->close();
        net::BuildSettings::setShared(nullptr);
    }
    static std::shared_ptr<foundation::ManualClock> clock() {
        return std::static_pointer_cast<foundation::ManualClock>(foundation::Clock::currentShared());
    }
    // The first byte once the request has reached the peer, then one per step for `seconds`.
    void trickleFor(double seconds) {
        ASSERT_TRUE(stepOut()) << "the request never reached the peer";
        for (double moved = 0; moved < seconds; moved += 0.2) {
            clock()->advance(0.2);
            ASSERT_TRUE(stepOut()) << "at " << moved << " s";
        }
        foundation::RunLoop::main().runUntilIdle();
    }
    // Lets one more byte out and pumps main until it is written.
    bool stepOut() {
        trickle->step();
        const auto count = ++sent;
        return foundation::RunLoop::main().runUntil([&] { return trickle->sent() >= count; }, 10);
    }
    // Moves the clock past the deadline; the peer goes on trickling.
    void passTheDeadline() {
        clock()->advance(2);
        trickle->step();
    }
    std::shared_ptr<LoopbackServer::Trickle> trickle = std::make_shared<LoopbackServer::Trickle>();
    std::size_t sent = 0;
};

// A Gmail answer that trickles in ends at the mail service's deadline: the scan fails, and the screen
// says so instead of scanning for ever.
TEST_F(RequestDeadlineTests, ATricklingGmailAnswerEndsTheScanInItsFailureState) {
    using Route = GmailLoopbackServer::Route;
    constexpr double deadline = 10;
    // The signed-in user's token, as the app's endpoint takes it (other tests of this program set
    // their own).
    GmailEndpoint::setAccessTokenProvider([]() -> std::optional<std::string> {
        auto user = sdk::GoogleSignIn::shared()->currentUser();
        return user ? std::optional(user->accessToken().tokenString) : std::nullopt;
    });
    const std::vector<std::pair<const char*, Route>> rows{{"the message list", Route::list},
                                                          {"the batch of messages", Route::batch}};
    for (const auto& [name, route] : rows) {
        SCOPED_TRACE(name);
        device::TestDevice rowDevice(nimbora::testing::deviceWith(
            nlohmann::json::parse(R"({"googleSignIn": {"value": "allow", "email": "me@mail.test"}})"), {}, true));
        GmailLoopbackServer server(GmailLoopbackServer::sampleMailbox(30, 3));
        server.trickle(route, trickle);
        server.start();
        auto settings = server.hostSettings();
        settings["gmailRequestTimeout"] = "10";
        net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(settings));
        auto signIn = foundation::Task<void>::run(
            []() -> foundation::Task<void> { co_await GoogleAuthorizer::shared()->signIn(std::make_shared<foundation::Object>()); });
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return signIn.isFinished(); }, 10));
        signIn.result();

        auto engine = GmailUnsubscriber::make(DefaultStorage::shared(), std::make_shared<LoadingTimeTracker>(), nullptr,
                                              std::make_shared<FileManagerCommunicator>(),
                                              GmailUnsubscriber::Operations::gmail());
        auto model = EmailVevizorViewModel::make({.storage = DefaultStorage::shared(),
                                                  .engine = std::make_shared<GmailEngine>(engine),
                                                  .accounts = std::make_shared<GoogleAccounts>(GoogleAuthorizer::shared()),
                                                  .reachability = rx::Observable<bool>::just(true),
                                                  .analytics = nullptr,
                                                  .faviconBaseURL = std::nullopt});
        rx::DisposeBag bag;
        std::optional<EmailVevizorViewModel::ScanFailure> failure;
        bool scanning = false;
        model->output().scanFailure.drive([&](const auto& shown) { failure = shown; }).disposed(bag);
        model->output().isScanning.drive([&](bool value) { scanning = value; }).disposed(bag);

        trickleFor(deadline - 1);
        EXPECT_TRUE(scanning) << "before the deadline";
        EXPECT_FALSE(failure);
        passTheDeadline();
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return failure && !scanning; }, 10));
        EXPECT_EQ(*failure, EmailVevizorViewModel::ScanFailure::offline) << "no answer came";
        trickle->close();
        server.stop();
        trickle = std::make_shared<LoopbackServer::Trickle>();
        sent = 0;
    }
}

// A backend answer that trickles in ends at the backend's deadline: the launch's sign-up ends with an
// error, so the launch goes on, and nothing is stored.
TEST_F(RequestDeadlineTests, ATricklingBackendAnswerEndsTheSignUpWithAnError) {
    device::TestDevice rowDevice(device::TestDevice::Options{.manualClock = true});
    LoopbackServer server;
    server.routes().Post("/v3/signup", [this](const httplib::Request&, httplib::Response& response) {
        // Longer than the test lets out before the deadline.
        response.set_content(R"({"token":"a.b.c","refresh":"refresh-1")" + std::string(1000, ' ') + "}", "application/json");
        LoopbackServer::Trickle::pace(trickle, response);
    });
    server.start();
    const TrickleEnd ending{trickle};  // before the server stops, whatever the outcome
    net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(std::map<std::string, std::string>{
        {"backendBaseURL", server.url("")}, {"backendRequestTimeout", "10"}}));
    auto service = DeviceService::make(std::make_shared<API>(), DefaultStorage::shared(), nullptr);
    testing::Outcome<rx::Unit> outcome;
    rx::DisposeBag bag;
    service->authorize()
        .subscribe([&](const rx::Unit& value) { outcome.values.push_back(value); },
                   [&](std::exception_ptr error) { outcome.error = error; }, [&] { outcome.completed = true; })
        .disposed(bag);
    trickleFor(9);
    EXPECT_FALSE(outcome.ended()) << "before the deadline";
    passTheDeadline();
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return outcome.ended(); }, 10));
    EXPECT_TRUE(outcome.error);
    EXPECT_TRUE(outcome.values.empty());
    EXPECT_EQ(DefaultStorage::shared()->apiJwtRefresh(), std::nullopt);
}

}  // namespace
}  // namespace vevizor
