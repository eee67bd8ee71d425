/*
 * Checks the view model's rules without a screen. makeModel() builds a model over the fakes and
 * turns its outputs into plain flags and journal lines; the tests then push accounts, sender maps,
 * scan states and taps, and compare what came out and in which order. Nothing pushed may be judged
 * before the stage has settled, which signInAs() and publish() do by themselves. A test that
 * builds several models swaps in a new engine for each one and empties the bag between them, so
 * that no earlier model goes on writing to the shared flags and journal.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorViewModel.hpp"

#include <gtest/gtest.h>

#include "Platform/Net/NetError.hpp"
#include "Platform/Net/Response.hpp"
#include "Platform/Foundation/URLSession.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "tests/Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorFixture.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using State = EmailVevizorCellViewModel::UnsubscribeState;
using ScreenTap = EmailVevizorViewModel::Tap;
using Senders = EmailVevizorEngine::Senders;
using testing::mail;

// Holds the fakes and the latest outputs of one model at a time. The booleans keep the last value
// driven, while the journal keeps each event in order.
class EmailVevizorViewModelTests : public ::testing::Test {
protected:
    // Uses whatever engine and accounts the members hold at the moment of the call, so a test
    // replaces or prepares them first. The closing settle delivers the starting values, which lets
    // a test read the flags straight away.
    std::shared_ptr<EmailVevizorViewModel> makeModel() {
        auto model = EmailVevizorViewModel::make({.storage = storage,
                                                  .engine = engine,
                                                  .accounts = accounts,
                                                  .reachability = reachable,
                                                  .analytics = analytics,
                                                  .faviconBaseURL = "https://icons.example"});
        auto& out = model->output();
        out.isEmptyStateShown.drive([this](bool shown) { emptyState = shown; }).disposed(bag);
        out.isScanning.drive([this](bool value) { scanning = value; }).disposed(bag);
        out.isUserAuthorized.drive([this](bool value) { authorized = value; }).disposed(bag);
        out.showUnsubscribeConfirmation.subscribe([this](const EmailVevizorViewModel::Row& row) { journal->push_back("confirm " + row->identity()); }).disposed(bag);
        out.showNoInternetConnection.subscribe([this](const rx::Unit&) { journal->push_back("no internet"); }).disposed(bag);
        model->cellUnsubscribeTaps().subscribe([this](const rx::Unit&) { journal->push_back("unsubscribe tap"); }).disposed(bag);
        model->signInModalViews().subscribe([this](const rx::Unit&) { journal->push_back("sign-in shown"); }).disposed(bag);
        model->signInResults().subscribe([this](bool granted) { journal->push_back(granted ? "granted" : "denied"); }).disposed(bag);
        // skip(0) leaves nothing out: the journal gets each view signal, from the first one on.
        model->viewObservable().skip(0).subscribe([this](const rx::Unit&) { journal->push_back("view"); }).disposed(bag);
        stage.settle();
        return model;
    }
    void signInAs(const std::string& email) {
        accounts->state.onNext({true, email});
        stage.settle();
    }
    // Gives the rows in display order, so one comparison checks both which senders are listed and
    // how they are sorted.
    static std::vector<std::string> addresses(const EmailVevizorViewModel& model) {
        std::vector<std::string> list;
        for (const auto& row : model.currentSection().items) list.push_back(row->identity());
        return list;
    }
    void publish(const Senders& senders) {
        engine->publish(senders);
        stage.settle();
    }

    testing::ShellStage stage;
    // Shared by the subscriptions and the settings store, which is what lets a test see that a
    // flag was stored before the result was reported. It must stay above the store, whose
    // initialiser reads it.
    testing::Journal journal = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<testing::MemorySettingsStore> storage = std::make_shared<testing::MemorySettingsStore>(journal);
    std::shared_ptr<testing::FakeEngine> engine = std::make_shared<testing::FakeEngine>();
    std::shared_ptr<testing::FakeAccounts> accounts = std::make_shared<testing::FakeAccounts>();
    rx::BehaviorSubject<bool> reachable{true};
    std::shared_ptr<AnalyticsService> analytics = AnalyticsService::make();
    // Each flag starts as the opposite of what a new signed-out model drives, so an expectation
    // about the starting state cannot pass by accident if the model drives nothing.
    bool emptyState = true, scanning = false, authorized = true;
    // Destroyed before the other members because it is declared last, which ends the subscriptions
    // that write to them.
    rx::DisposeBag bag;
};

TEST_F(EmailVevizorViewModelTests, rowsListSendersWithTwoMessagesNewestFirstAndKeepTheirModelsAcrossUpdates) {
    auto model = makeModel();
    signInAs("me@mail.test");
    publish({{"one@a.test", {mail("1", "one@a.test", 50)}},
             {"old@b.test", {mail("2", "old@b.test", 10), mail("3", "old@b.test", 20)}},
             {"new@c.test", {mail("4", "new@c.test", 30, "Newsletter"), mail("5", "new@c.test", 90, "Other name")}}});
    EXPECT_EQ(addresses(*model), (std::vector<std::string>{"new@c.test", "old@b.test"})) << "one message is not enough";
    EXPECT_EQ(model->currentSection().uniqueId, "emails");
    auto newest = model->currentSection().items.front();
    // First means first in the list, not newest: message 4 with 30 gives the name, although
    // message 5 with 90 is later.
    EXPECT_EQ(newest->emailUnscubscribeItem().name, "Newsletter") << "the first message names the sender";
    EXPECT_EQ(newest->emailUnscubscribeItem().messagesCount, 2);
    ASSERT_TRUE(newest->emailUnscubscribeItem().imageURL);
    EXPECT_EQ(newest->emailUnscubscribeItem().imageURL->absoluteString(), "https://icons.example/s2/favicons?domain=c.test&sz=256");

    // The newest row counts down; a third message updates it in place, state and all.
    newest->input().unsubscribe.onNext({});
    stage.settle();
    publish({{"old@b.test", {mail("2", "old@b.test", 10), mail("3", "old@b.test", 20)}},
             {"new@c.test", {mail("4", "new@c.test", 30), mail("5", "new@c.test", 90), mail("6", "new@c.test", 95)}},
             {"tie@d.test", {mail("7", "tie@d.test", 95), mail("8", "tie@d.test", 1)}}});
    EXPECT_EQ(addresses(*model), (std::vector<std::string>{"new@c.test", "tie@d.test", "old@b.test"}))
        << "a new sender with the same date comes after the existing one";
    // Compares pointers: the row must be the same object, since a fresh one would have lost the
    // countdown that is running.
    EXPECT_EQ(model->currentSection().items.front(), newest);
    EXPECT_EQ(newest->unsubscribeState(), State::undo);
    EXPECT_EQ(newest->emailUnscubscribeItem().messagesCount, 3);

    // Below two messages the row goes; back at two it is a new row in its first state.
    publish({{"new@c.test", {mail("4", "new@c.test", 30)}}});
    EXPECT_TRUE(addresses(*model).empty()) << "senders gone from the map lose their rows";
    publish({{"new@c.test", {mail("4", "new@c.test", 30), mail("9", "new@c.test", 31)}}});
    ASSERT_EQ(addresses(*model), std::vector<std::string>{"new@c.test"});
    // The test still holds the old row, so its address cannot have been reused and different
    // pointers really mean a different model.
    EXPECT_NE(model->currentSection().items.front(), newest);
    EXPECT_EQ(model->currentSection().items.front()->unsubscribeState(), State::identity);
}

// Takes the three conditions in turn: signed out, scanning and having rows each hide the empty
// state on their own.
TEST_F(EmailVevizorViewModelTests, theEmptyStateShowsOnlyWhenSignedInNotScanningAndWithoutRows) {
    auto model = makeModel();
    EXPECT_TRUE(scanning) << "a scan counts as running until the engine says otherwise";
    EXPECT_FALSE(authorized);
    EXPECT_FALSE(emptyState);
    engine->publishScanning(false);
    stage.settle();
    EXPECT_FALSE(emptyState) << "signed out: the invitation, not the empty state";
    signInAs("me@mail.test");
    EXPECT_TRUE(emptyState);
    engine->publishScanning(true);
    stage.settle();
    EXPECT_FALSE(emptyState);
    // Not settled here, because publish() settles for both changes. Only the final value is
    // checked, not what may be driven in between.
    engine->publishScanning(false);
    publish({{"a@b.test", {mail("1", "a@b.test", 1), mail("2", "a@b.test", 2)}}});
    EXPECT_FALSE(emptyState);

    accounts->state.onNext({});
    stage.settle();
    EXPECT_FALSE(authorized);
    // Signing out clears the list by itself: the engine has published no new map since the rows
    // were there.
    EXPECT_TRUE(model->currentSection().items.empty());
    EXPECT_EQ(model->currentSection().uniqueId, "");
    EXPECT_FALSE(emptyState);
}

TEST_F(EmailVevizorViewModelTests, eachSignedInAccountLoadsItsCacheAndScansAndAnAccountWithoutAddressDoesNot) {
    auto model = makeModel();
    EXPECT_TRUE(engine->calls().empty());
    signInAs("first@mail.test");
    signInAs("second@mail.test");
    // Signed in without an address: there is no mailbox to name, so neither the cache nor a scan
    // is asked for.
    accounts->state.onNext({true, std::nullopt});
    stage.settle();
    // The cache of an account is loaded before its scan begins, and a change of account goes
    // through both steps again.
    EXPECT_EQ(engine->calls(), (std::vector<std::string>{"loadCache first@mail.test", "scan", "loadCache second@mail.test", "scan"}));
    EXPECT_TRUE(authorized) << "signed in, though without an address to list";
    EXPECT_TRUE(model->currentSection().items.empty());
}

TEST_F(EmailVevizorViewModelTests, aFailedScanIsTriedAgainAtTheNextAppearanceOnly) {
    // Set before the model exists, so that the first scan, which the sign-in starts, already
    // fails.
    engine->scanFails = true;
    auto model = makeModel();
    signInAs("me@mail.test");
    engine->publishScanning(false);
    stage.settle();
    // The two calls are loading the cache and the scan that failed. Nothing is repeated until the
    // screen appears again.
    EXPECT_EQ(engine->calls().size(), 2u);
    EXPECT_FALSE(emptyState) << "a failed scan found no empty mailbox";
    engine->scanFails = false;
    // Stands for the screen appearing. The failed scan is repeated, but the cache is not loaded
    // again, so the count goes from 2 to 3.
    model->onView().onNext({});
    stage.settle();
    EXPECT_EQ(engine->calls().back(), "scan");
    EXPECT_EQ(engine->calls().size(), 3u);
    EXPECT_TRUE(emptyState) << "the scan that succeeded found nothing to list";
    model->onView().onNext({});
    stage.settle();
    EXPECT_EQ(engine->calls().size(), 3u) << "a scan that succeeded is not repeated";
}

// A failed scan is told once it has ended, a missing connection apart from any other failure, in
// place of the empty state; Try Again scans again and a scan that runs or succeeds takes it away.
TEST_F(EmailVevizorViewModelTests, aFailedScanSaysWhyAndTryAgainScansAgain) {
    using Failure = EmailVevizorViewModel::ScanFailure;
    // Builds the error of a server that answered with the given status, wrapped as the exception
    // pointer that the fake engine takes.
    auto refused = [](int64_t status) {
        auto response = std::make_shared<net::Response>();
        response->statusCode = status;
        return std::make_exception_ptr(net::NetError::statusCode(response));
    };
    struct Row {
        const char* name;
        std::exception_ptr error;
        Failure shown;
    };
    // Only a missing connection inside a network error is told as offline. Both statuses and an
    // unrelated error come out as the general failure.
    const std::vector<Row> rows{
        {"401", refused(401), Failure::failed},
        {"429", refused(429), Failure::failed},
        {"no connection", std::make_exception_ptr(net::NetError::underlying(foundation::URLError(foundation::URLError::notConnectedToInternet))),
         Failure::offline},
        {"anything else", std::make_exception_ptr(foundation::Error("Test", 2, "broken")), Failure::failed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        engine = std::make_shared<testing::FakeEngine>();  // each model reads its engine's streams alone
        accounts = std::make_shared<testing::FakeAccounts>();
        engine->failScansWith(row.error);
        auto model = makeModel();
        std::optional<Failure> shown;
        // Writes to a local of this loop pass, so the bag has to be emptied before the pass ends,
        // as its last line does.
        model->output().scanFailure.drive([&](const std::optional<Failure>& failure) { shown = failure; }).disposed(bag);
        signInAs("me@mail.test");
        EXPECT_EQ(shown, std::nullopt) << "nothing is said while the scan runs";
        engine->publishScanning(false);
        stage.settle();
        EXPECT_EQ(shown, std::optional(row.shown));
        EXPECT_FALSE(emptyState);

        // Clearing the error lets the next scan succeed. The count taken after it shows that the
        // first retry adds one call and the second adds none.
        engine->failScansWith(nullptr);
        const auto scans = engine->calls().size();
        model->input().tap.onNext(ScreenTap::retryScan());
        stage.settle();
        EXPECT_EQ(engine->calls().size(), scans + 1);
        EXPECT_EQ(shown, std::nullopt) << "the scan that succeeded has nothing to explain";
        EXPECT_TRUE(emptyState);
        model->input().tap.onNext(ScreenTap::retryScan());
        stage.settle();
        EXPECT_EQ(engine->calls().size(), scans + 1) << "Try Again repeats no scan that succeeded";
        bag = rx::DisposeBag();
    }
}

TEST_F(EmailVevizorViewModelTests, anUnsubscribeRequestChecksTheNetworkThenTheConfirmationChoice) {
    struct Case {
        bool reachable;
        bool dontAsk;
        std::vector<std::string> journal;
        State rowState;
    };
    // The first two cases differ only in the stored choice and end alike, which shows that the
    // network is asked first. The last one starts the countdown with no entry beyond the tap.
    const std::vector<Case> cases{
        {false, false, {"unsubscribe tap", "no internet"}, State::identity},
        {false, true, {"unsubscribe tap", "no internet"}, State::identity},
        {true, false, {"unsubscribe tap", "confirm a@b.test"}, State::identity},
        {true, true, {"unsubscribe tap"}, State::undo},
    };
    for (const auto& c : cases) {
        // The choice and the network state are in place before the model is built, so each case
        // starts from its own settings.
        storage->setEmailUnsubscribeSettings({.moveMessagesToTrash = false, .dontAskConfirmationAgain = c.dontAsk});
        reachable.onNext(c.reachable);
        engine = std::make_shared<testing::FakeEngine>();  // a model's streams end with it
        auto model = makeModel();
        signInAs("me@mail.test");
        publish({{"a@b.test", {mail("1", "a@b.test", 1), mail("2", "a@b.test", 2)}}});
        auto row = model->currentSection().items.at(0);
        // Drops what the set-up wrote, leaving only the entries that the tap causes.
        journal->clear();
        model->input().tap.onNext(ScreenTap::cellUnsubscribe(row));
        stage.settle();
        EXPECT_EQ(*journal, c.journal) << c.reachable << c.dontAsk;
        EXPECT_EQ(row->unsubscribeState(), c.rowState);
        // Only the online case that asks first has a confirmation to give. The test answers in
        // place of the sheet, and the same row then starts its countdown.
        if (c.reachable && !c.dontAsk) {
            model->input().unsubscribeConfirmed.onNext(row);
            stage.settle();
            EXPECT_EQ(row->unsubscribeState(), State::undo) << "confirmed on the sheet: the countdown starts";
        }
        // Ends the subscriptions to this case's model before the next one is built, or both would
        // write to the journal.
        bag = rx::DisposeBag();
    }
}

TEST_F(EmailVevizorViewModelTests, aSignInMarksTheFirstSuccessAndReportsEitherWay) {
    auto model = makeModel();
    auto presenting = std::make_shared<foundation::Object>();
    journal->clear();
    accounts->refuses = true;
    model->input().tap.onNext(ScreenTap::googleSignIn(presenting));
    stage.settle();
    // A refusal stores no flag and reports no new view: the journal holds just the sign-in window
    // and its answer.
    EXPECT_EQ(*journal, (std::vector<std::string>{"sign-in shown", "denied"}));
    EXPECT_FALSE(authorized);

    journal->clear();
    accounts->refuses = false;
    model->input().tap.onNext(ScreenTap::googleSignIn(presenting));
    stage.settle();
    // The order matters here: the flag is stored first, then the screen view is reported, and the
    // answer comes last.
    EXPECT_EQ(*journal, (std::vector<std::string>{"sign-in shown", "signed in once true", "view", "granted"}));
    EXPECT_TRUE(authorized);
    // The presenting object is handed over on the refused try as well as on the granted one. The
    // third tap has not happened yet, hence two entries.
    EXPECT_EQ(accounts->presentedFrom, (std::vector<std::shared_ptr<foundation::Object>>{presenting, presenting}));

    journal->clear();
    model->input().tap.onNext(ScreenTap::googleSignIn(presenting));
    stage.settle();
    EXPECT_EQ(*journal, (std::vector<std::string>{"sign-in shown", "view", "granted"})) << "the flag is only ever set once";
}

// Latest wins: a sign-in that a newer tap overtook still runs to its end, but only the newest tap's
// answer is reported, whichever of the two answers first.
TEST_F(EmailVevizorViewModelTests, aNewerSignInTapReplacesTheHandlingOfAnOlderOne) {
    auto model = makeModel();
    auto first = std::make_shared<foundation::Object>(), second = std::make_shared<foundation::Object>();
    // Makes the fake keep its answers back, so the test decides which sign-in finishes first.
    accounts->held = true;
    journal->clear();
    model->input().tap.onNext(ScreenTap::googleSignIn(first));
    stage.settle();
    model->input().tap.onNext(ScreenTap::googleSignIn(second));
    stage.settle();
    ASSERT_EQ(accounts->pending.size(), 2u) << "the older sign-in is not cancelled";
    EXPECT_EQ(*journal, (std::vector<std::string>{"sign-in shown", "sign-in shown"}));
    // The older sign-in answers first, and with a refusal: if it were still listened to, a denied
    // line would show up in the journal.
    accounts->pending[0].yield(false);
    stage.settle();
    EXPECT_EQ(*journal, (std::vector<std::string>{"sign-in shown", "sign-in shown"})) << "the overtaken answer is dropped";
    // Only the newest tap's answer sets the flag and is reported, so the journal gains one set of
    // result lines for two sign-in windows.
    accounts->pending[1].yield(true);
    stage.settle();
    EXPECT_EQ(*journal, (std::vector<std::string>{"sign-in shown", "sign-in shown", "signed in once true", "view", "granted"}));
}

TEST_F(EmailVevizorViewModelTests, theFaviconAddressEscapesTheDomainItCarries) {
    struct Case {
        std::string domain;
        std::optional<std::string> url;
    };
    // Characters with a meaning in a query are escaped, so a domain cannot add a parameter or cut
    // the address short: &, = and # become %26, %3D and %23. Letters beyond ASCII are escaped byte
    // by byte, and bytes that are not valid UTF-8 give no address at all. A \x escape takes in
    // each hex digit that follows it, so a new case needs a split literal if such a character
    // comes next.
    const std::vector<Case> cases{
        {"shop.test", "https://icons.example/s2/favicons?domain=shop.test&sz=256"},
        {"x.test&sz=1#frag", "https://icons.example/s2/favicons?domain=x.test%26sz%3D1%23frag&sz=256"},
        {"b\xC3\xBCro.test", "https://icons.example/s2/favicons?domain=b%C3%BCro.test&sz=256"},
        {"bad\xFF.test", std::nullopt},
    };
    for (const auto& c : cases) {
        auto url = EmailVevizorViewModel::faviconURL("https://icons.example", c.domain);
        // Turns a missing address into an empty optional, so that good and bad domains go through
        // the same comparison.
        EXPECT_EQ(url ? std::optional<std::string>(url->absoluteString()) : std::nullopt, c.url) << c.domain;
    }
}

TEST_F(EmailVevizorViewModelTests, eachNewRowReportsItsTapsAndOutcomes) {
    auto model = makeModel();
    signInAs("me@mail.test");
    publish({{"a@b.test", {mail("1", "a@b.test", 1), mail("2", "a@b.test", 2)}}});
    // The second map updates the existing row. Were its events bound again on each update, the
    // single tap below would be logged twice.
    publish({{"a@b.test", {mail("1", "a@b.test", 1), mail("2", "a@b.test", 2), mail("3", "a@b.test", 3)}}});
    sdk::ServiceLog::shared().clear();
    model->currentSection().items.at(0)->input().tap.onNext(EmailVevizorCellViewModel::Tap::keep);
    stage.settle();
    EXPECT_EQ(stage.loggedEvents(), std::vector<std::string>{"email_keep_tap"}) << "bound once, however many updates";
}

}  // namespace
}  // namespace vevizor
