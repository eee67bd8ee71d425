/*
 * Checks the view model base as a hub of streams. Errors go in through configurateAlert and come
 * out as an alert, a logout request or a debug line; view-loaded, loading and alert-action events
 * are pushed in on one side and observed on the other. The error test runs a table of cases, each
 * through a view model of its own, and compares alerts, logouts, analytics events and captured log
 * lines. The other tests settle what is kept for a late subscriber, what waits for the main run
 * loop and what trace a freed view model leaves.
 */
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"

#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "tests/Vevizor_Nimbora/Parents/AppResources.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Vevizor_Nimbora/API/CustomError.hpp"

namespace vevizor {
namespace {

struct Recorded {
    std::vector<Alert> alerts;
    int logouts = 0;
};

class BaseViewModelTests : public ::testing::Test {
protected:
    // The service log is one object for the whole process, so calls logged by an earlier test
    // would otherwise be counted here.
    BaseViewModelTests() { sdk::ServiceLog::shared().clear(); }

    void watch(BaseViewModel& viewModel, rx::DisposeBag& bag) {
        // Both subscriptions share ownership of the record, so it stays valid while either one
        // lives, even after a later watch puts a new record in recorded_.
        auto recorded = std::make_shared<Recorded>();
        viewModel.alertObservable().subscribe([recorded](const Alert& alert) { recorded->alerts.push_back(alert); }).disposed(bag);
        viewModel.logoutObservable().subscribe([recorded](rx::Unit) { ++recorded->logouts; }).disposed(bag);
        recorded_ = recorded;
    }
    static std::vector<foundation::JSON> loggedErrorEvents() {
        std::vector<foundation::JSON> events;
        // Keeps only the parameters of the error event, so other analytics calls made on the way
        // do not change the count.
        for (const auto& call : sdk::ServiceLog::shared().calls("firebaseAnalytics"))
            if (call.call == "logEvent" && call.arguments["name"] == "default_error_alert_modal_view")
                events.push_back(call.arguments["parameters"]);
        return events;
    }

    device::TestDevice device;
    testing::AppResources resources;
    std::shared_ptr<Recorded> recorded_;
};

TEST_F(BaseViewModelTests, ErrorHandlerShowsTheSameSheetReportsOrLogsOutByErrorKind) {
    // No row sets both sheet and logout. The two strings are compared only for rows with a sheet,
    // so the others leave them empty.
    struct Row {
        const char* label;
        std::exception_ptr error;
        bool sheet;
        bool logout;
        std::string errorType;
        std::string errorTitle;
    };
    // An expired token asks for a logout, five errors leave only a debug line and five show a
    // sheet. The server and unexpected errors share one title and differ in errorType alone, while
    // an error of another class supplies its own description as the title.
    const std::vector<Row> rows = {
        {"token expired", std::make_exception_ptr(CustomError::tokenExpired()), false, true, "", ""},
        {"not found", std::make_exception_ptr(CustomError::notFound()), false, false, "", ""},
        {"e-mail too long", std::make_exception_ptr(CustomError::emailTooLong()), false, false, "", ""},
        {"invalid e-mail", std::make_exception_ptr(CustomError::invalidEmail()), false, false, "", ""},
        {"forbidden", std::make_exception_ptr(CustomError::forbidden()), false, false, "", ""},
        {"unauthorized", std::make_exception_ptr(CustomError::unauthorized()), false, false, "", ""},
        {"own text", std::make_exception_ptr(CustomError::customError("Quota used up")), true, false,
         "customError(\"Quota used up\")", "Quota used up"},
        {"offline", std::make_exception_ptr(CustomError::offlineError()), true, false, "offlineError",
         "Please check your internet connection and try again to use online features"},
        {"server", std::make_exception_ptr(CustomError::serverError()), true, false, "serverError",
         "We are experiencing some technical difficulties. Please try again later."},
        {"unexpected", std::make_exception_ptr(CustomError::unexpexted()), true, false, "unexpexted",
         "We are experiencing some technical difficulties. Please try again later."},
        {"another error", std::make_exception_ptr(foundation::Error("NSURLErrorDomain", -1001, "The request timed out.")),
         true, false, "Error Domain=NSURLErrorDomain Code=-1001 \"The request timed out.\"", "The request timed out."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        sdk::ServiceLog::shared().clear();
        auto viewModel = std::make_shared<BaseViewModel>();
        rx::DisposeBag bag;
        // Subscribed before the error goes in, so the result does not depend on whether the
        // streams replay past events.
        watch(*viewModel, bag);
        // Made anew in each round, so the check at the end of the loop looks at the lines of this
        // row alone.
        foundation::LogCapture debug;
        viewModel->configurateAlert(row.error, "backup_contacts_screen");

        EXPECT_EQ(recorded_->logouts, row.logout ? 1 : 0);
        // A fatal check, because front() below is undefined on an empty list.
        ASSERT_EQ(recorded_->alerts.size(), row.sheet ? 1u : 0u);
        const auto events = loggedErrorEvents();
        ASSERT_EQ(events.size(), row.sheet ? 1u : 0u);
        if (row.sheet) {
            const Alert& alert = recorded_->alerts.front();
            // The texts of the sheet are the same for each error that shows one; the specific
            // reason goes to analytics as errorTitle.
            EXPECT_EQ(alert.title->string(), "Oops...");
            EXPECT_EQ(alert.message->string(), "Something went wrong");
            ASSERT_EQ(alert.actions.size(), 1u);
            EXPECT_EQ(alert.actions.front().actionCase(), Action::Case::ok);
            EXPECT_EQ(alert.type, AlertType::bottom);
            EXPECT_FALSE(alert.actionsAxis);
            EXPECT_FALSE(alert.imageName || alert.animationName || alert.backgroundImageName || alert.backgroundColor);
            const auto& parameters = events.front();
            // The exact size makes an extra parameter fail the test, not just a missing one.
            EXPECT_EQ(parameters.size(), 3u);
            EXPECT_EQ(parameters["screen_name"], "backup_contacts_screen");
            EXPECT_EQ(parameters["errorType"], row.errorType);
            EXPECT_EQ(parameters["errorTitle"], row.errorTitle);
        }
        // The debug line belongs to errors with no other outcome, so it has to be absent whenever
        // a sheet or a logout occurred.
        const bool silent = !row.sheet && !row.logout;
        EXPECT_EQ(debug.contains("Catched Unknown Error type in configurateAlert: "), silent);
    }
}

TEST_F(BaseViewModelTests, ViewLoadedEventWaitsForItsFirstSubscriberAndOnlyTheLatestIsKept) {
    auto viewModel = std::make_shared<BaseViewModel>();
    viewModel->onView().onNext(rx::Unit{});
    viewModel->onView().onNext(rx::Unit{});
    int first = 0, second = 0;
    rx::DisposeBag bag;
    viewModel->viewObservable().subscribe([&](rx::Unit) { ++first; }).disposed(bag);
    // Two events were sent with nobody listening, yet one arrives: the second took the place of
    // the first.
    EXPECT_EQ(first, 1);
    viewModel->onView().onNext(rx::Unit{});
    viewModel->viewObservable().subscribe([&](rx::Unit) { ++second; }).disposed(bag);
    EXPECT_EQ(first, 2);
    // The late subscriber gets the third event alone, while the first one has counted two by now.
    EXPECT_EQ(second, 1);
}

TEST_F(BaseViewModelTests, LoadingDeliversNothingBeforeTheFirstValueThenOnMain) {
    auto viewModel = std::make_shared<BaseViewModel>();
    std::vector<bool> seen;
    rx::DisposeBag bag;
    viewModel->loading().drive([&](bool value) { seen.push_back(value); }).disposed(bag);
    // Drains the loop with nothing sent, which shows that the stream has no starting value that a
    // screen could take for a finished load.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(seen.empty());
    viewModel->onLoading().onNext(true);
    viewModel->onLoading().onNext(false);
    foundation::RunLoop::main().runUntilIdle();
    // Both values survive the hand-over to the main loop in order; true is not dropped in favour
    // of the later false.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(BaseViewModelTests, ChosenActionsReachTheViewModelAndAFreedViewModelLeavesATrace) {
    // Declared outside the block so that it is still capturing when the view model is destroyed at
    // the inner brace.
    foundation::LogCapture debug;
    {
        auto viewModel = std::make_shared<BaseViewModel>();
        std::vector<std::string> actions;
        rx::DisposeBag bag;
        viewModel->alertActionObservable().subscribe([&](const Action& a) { actions.push_back(a.rawValue()); }).disposed(bag);
        viewModel->onAlertAction().onNext(Action::deleteCount(3));
        viewModel->onAlertAction().onNext(Action::cancel());
        // The 3 given to deleteCount is not part of the raw value, which names the kind of action
        // only.
        EXPECT_EQ(actions, (std::vector<std::string>{"deleteCount", "cancel"}));
    }
    ASSERT_FALSE(debug.lines().empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The text between the mark and " deinit" is left open.
    EXPECT_EQ(debug.lines().back().rfind("☠️ ", 0), 0u);
    EXPECT_NE(debug.lines().back().find(" deinit ☠️"), std::string::npos);
}

}  // namespace
}  // namespace vevizor
