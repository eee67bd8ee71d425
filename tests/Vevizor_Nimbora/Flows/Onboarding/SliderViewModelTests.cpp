/*
 * Drives the onboarding slider's view model without a screen: taps and swipes go in through its
 * inputs, and the checks read the current row, the finish and scroll outputs, the loader, the
 * stored identity token and the logged events. Page moves land 100 ms after their event on the
 * device's simulated clock, so a test has to advance that clock before it reads the row. The
 * sign-in test also goes through the device's prompt and a loopback server that stands for the
 * backend.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/SliderViewModel.hpp"

#include <gtest/gtest.h>

#include "Platform/Services/ServiceLog.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/OnboardingSliderItem.hpp"
#include "tests/Vevizor_Nimbora/Support/BackendFixture.hpp"

namespace vevizor {
namespace {

using Answer = nimbora::testing::LoopbackServer::Answer;

// Takes the first count items in the order of allCases(), so count may not exceed that list; at()
// checks the bound.
std::vector<SliderViewModel::Item> pages(size_t count) {
    std::vector<SliderViewModel::Item> list;
    for (size_t i = 0; i < count; ++i) list.push_back(OnboardingSliderItem::make(OnboardingSliderItem::allCases().at(i)));
    return list;
}

class SliderViewModelTests : public testing::BackendFixture {
protected:
    // The service log is one shared object, so without this events() would also return what an
    // earlier test logged.
    void SetUp() override { sdk::ServiceLog::shared().clear(); }
    // The clock moves first and the main loop is drained after it, so work that came due in the
    // step has run before the caller checks anything.
    void advance(double seconds) {
        device.clock()->advance(seconds);
        foundation::RunLoop::main().runUntilIdle();
    }
    // Event names, in order, with the properties of each.
    static std::vector<std::pair<std::string, nlohmann::json>> events() {
        std::vector<std::pair<std::string, nlohmann::json>> list;
        for (const auto& call : sdk::ServiceLog::shared().calls("amplitude"))
            if (call.call == "logEvent")
                list.emplace_back(call.arguments["name"].get<std::string>(), call.arguments["eventProperties"]);
        return list;
    }
};

// Each step sends one event and lets the move land; the row after it and whether the flow finished.
TEST_F(SliderViewModelTests, PagingByContinueAndSwipes) {
    enum Event { next, left, right };
    struct Step {
        // Here row is the row expected once the move has landed, and finished marks the step on
        // which the finish output fires.
        Event event;
        int64_t row;
        bool finished = false;
    };
    struct Case {
        const char* name;
        size_t pages;
        // With scroll off, Continue steps one page and swipes do nothing; with it on, swipes step
        // and Continue jumps to the last page.
        bool scroll;
        std::vector<Step> steps;
    };
    // In the last case the lefts go 0, 1, 2 and then stay at 2, because row 3 is the last of four
    // and a swipe does not enter it. Once Continue has reached row 3, swipes no longer leave it
    // either. A Continue on the last page finishes the flow, and in the first two cases a further
    // one changes nothing.
    const std::vector<Case> cases = {
        {"three pages by continue", 3, false, {{next, 1}, {next, 2}, {next, 2, true}, {next, 2}}},
        {"one page", 1, false, {{next, 0, true}, {next, 0}}},
        {"swipes move nothing without scrolling", 3, false, {{left, 0}, {next, 1}, {right, 1}, {left, 1}}},
        {"continue jumps to the last page", 4, true, {{next, 3}, {left, 3}, {right, 3}, {next, 3, true}}},
        {"left stops before the last page, right at the first", 4, true,
         {{left, 1}, {left, 2}, {left, 2}, {right, 1}, {right, 0}, {right, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto viewModel = OnboardingSliderPurchaseViewModel::make(pages(c.pages), c.scroll);
        int finishes = 0, scrolls = 0, moves = 0;
        viewModel->output.finish.subscribe([&](const rx::Unit&) { ++finishes; }).disposed(bag);
        viewModel->sliderOutput.navigation.scrollTo.subscribe([&](const foundation::IndexPath&) { ++scrolls; })
            .disposed(bag);
        int expectedFinishes = 0;
        for (const auto& step : c.steps) {
            // Read before the event is sent, so the check at 90 ms can show that nothing has moved
            // yet.
            const auto before = viewModel->currentItemIndex.value().row();
            if (step.event == next) viewModel->sliderInput.continueTap.onNext(rx::Unit{});
            else viewModel->sliderInput.slide.onNext(step.event == left ? SlideDirection::left : SlideDirection::right);
            advance(0.09);
            EXPECT_EQ(viewModel->currentItemIndex.value().row(), before) << "a move lands after 100 ms";
            EXPECT_EQ(finishes, expectedFinishes) << "the end lands after 100 ms too";
            // Together with the 0.09 s above this reaches the 100 ms at which the move is due.
            advance(0.01);
            EXPECT_EQ(viewModel->currentItemIndex.value().row(), step.row);
            // The bool adds 0 or 1 and the total is kept across steps, so a second finish on a
            // later step would fail the check.
            expectedFinishes += step.finished;
            // Only a changed row counts: three pages by Continue go 0, 1, 2, 2, 2, which makes two
            // moves and so two scrolls.
            moves += step.row != before;
            EXPECT_EQ(finishes, expectedFinishes);
        }
        EXPECT_EQ(scrolls, moves) << "every move, and only a move, scrolls";
    }
}

// A screen's own end move (a forward tap on the last page) finishes at once, moves no page, and a
// continue on the last page after it finishes nothing more; either way the flow ends once.
TEST_F(SliderViewModelTests, TheScreensEndMoveFinishesAtOnceAndOnlyOnce) {
    for (bool continueFirst : {false, true}) {
        SCOPED_TRACE(continueFirst ? "continue on the last page, then the end move" : "the end move, then continue");
        auto viewModel = OnboardingSliderPurchaseViewModel::make(pages(2), false);
        int finishes = 0;
        viewModel->output.finish.subscribe([&](const rx::Unit&) { ++finishes; }).disposed(bag);
        // Row 1 is the last of two pages; setting it directly skips the delayed Continue that
        // would otherwise lead there.
        viewModel->currentItemIndex.accept(foundation::IndexPath(1, 0));
        if (continueFirst) {
            viewModel->sliderInput.continueTap.onNext(rx::Unit{});
            advance(0.1);
            EXPECT_EQ(finishes, 1);
            // No clock step is needed after this, since the end move acts at once and a second
            // finish would already be counted below.
            viewModel->sliderInput.endTap.onNext(rx::Unit{});
        } else {
            viewModel->sliderInput.endTap.onNext(rx::Unit{});
            EXPECT_EQ(finishes, 1) << "no wait";
            viewModel->sliderInput.continueTap.onNext(rx::Unit{});
            // The 100 ms have to pass here, or a delayed second finish would go unseen.
            advance(0.1);
        }
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(viewModel->currentItemIndex.value().row(), 1);
    }
}

// Subscribing delivers the item of the starting row 0 at once. Row 5 has no item in a list of two
// and emits nothing, and row 1 then gives the second item.
TEST_F(SliderViewModelTests, CurrentItemFollowsTheIndexAndSkipsRowsOutsideTheList) {
    auto list = pages(2);
    auto viewModel = OnboardingSliderPurchaseViewModel::make(list, false);
    std::vector<SliderViewModel::Item> seen;
    viewModel->currentItem().subscribe([&](const SliderViewModel::Item& item) { seen.push_back(item); }).disposed(bag);
    viewModel->currentItemIndex.accept(foundation::IndexPath(5, 0));
    viewModel->currentItemIndex.accept(foundation::IndexPath(1, 0));
    EXPECT_EQ(seen, (std::vector<SliderViewModel::Item>{list[0], list[1]}));
}

// Sign in with Apple through the device's prompt: a token the backend accepts with a token pair
// moves on like continue; a cancel leaves the page. The identity token is kept, never logged.
TEST_F(SliderViewModelTests, SignInWithApple) {
    server.answer("POST", "/v3/signin/apple", Answer::json(200, tokenBody(jwt({{"internalId", "b-1"}}), "refresh-1")));
    start();
    struct Case {
        const char* name;
        device::PromptAnswer answer;
        bool accepted;
    };
    // The order matters: both cases share the storage and the server's request count, so the
    // cancelled case must run first to find no stored token and no request.
    const std::vector<Case> cases = {
        {"cancelled", device::PromptAnswer("cancel"), false},
        {"accepted", device::PromptAnswer("allow", {{"identityToken", "apple-identity"}, {"email", "a@b.c"}}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The prompt's default answer is set before the tap, so the sheet is answered without the
        // test having to find it.
        device.device().update([&](device::DeviceSettings& settings) {
            settings.prompts.setDefault(device::PromptKind::appleSignIn, c.answer);
        });
        // Cleared for each case, so that the three events counted below belong to this case alone.
        sdk::ServiceLog::shared().clear();
        auto viewModel = OnboardingSliderPurchaseViewModel::make(pages(3), false);
        std::vector<bool> loading;
        viewModel->loading().asObservable().subscribe([&](const bool& value) { loading.push_back(value); }).disposed(bag);
        viewModel->input.signInWithAppleTap.onNext(rx::Unit{});
        // The loader reports true and then false, so two values mean that it has gone up and come
        // down again; the wait gives up after 5 s.
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return loading.size() == 2; }, 5));
        // The loader going down is not taken as proof that the account is stored, so an accepted
        // sign-in waits for that flag as well.
        if (c.accepted) {
            ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return storage->isUserAccount(); }, 5));
        }
        // An accepted sign-in moves the page with the same 100 ms delay as Continue.
        advance(0.1);

        EXPECT_EQ(loading, (std::vector<bool>{true, false}));
        auto logged = events();
        // An assertion rather than an expectation, because the lines below index the first three
        // events.
        ASSERT_EQ(logged.size(), 3u);
        EXPECT_EQ(logged[0].first, "sign_with_apple_tap");
        EXPECT_EQ(logged[0].second["screen_name"], "screen_onboarding");
        EXPECT_EQ(logged[1].first, "sign_with_apple_modal_view");
        EXPECT_EQ(logged[2].first, c.accepted ? "sign_with_apple_success" : "sign_with_apple_canceled");
        EXPECT_EQ(logged[2].second["screen_name"], "sign_with_apple_modal");
        if (c.accepted) {
            EXPECT_EQ(logged[2].second["email"], "a@b.c");
        }
        EXPECT_EQ(viewModel->currentItemIndex.value().row(), c.accepted ? 1 : 0);
        EXPECT_EQ(storage->appleIDIdentityToken(), c.accepted ? std::optional<std::string>("apple-identity") : std::nullopt);
        EXPECT_EQ(requestsTo("/v3/signin/apple"), c.accepted ? 1u : 0u);
        EXPECT_FALSE(consoleContains("apple-identity"));
    }
}

}  // namespace
}  // namespace vevizor
