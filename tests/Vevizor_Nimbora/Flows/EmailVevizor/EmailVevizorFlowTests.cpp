/*
 * Runs the whole e-mail tab over fakes and checks it from the outside: by visible views, tapped
 * controls, stored choices and logged events. State enters through the fake account, engine and
 * network subject, passes through the coordinator's view model and comes out on the screen, while
 * taps go the other way, from the controls to the model and on to the fakes. A test calls start()
 * before it asks for the screen, settles the stage after pushing a change, and advances the clock
 * where something takes time to finish. Tests that compare only later events clear the shared
 * event log first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Foundation/URLSession.hpp"
#include "Platform/Net/NetError.hpp"
#include "Platform/Net/Response.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/StackView.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorCell.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/SignInWithGoogleView.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "tests/Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorFixture.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using State = EmailVevizorCellViewModel::UnsubscribeState;
using ui::Interaction;
using testing::mail;

// The e-mail tab as the tab container shows it: its coordinator on a navigation controller of its
// own, over the test's engine, account, network and stored choices.
class EmailVevizorFlowTests : public ::testing::Test {
protected:
    // The services are assigned before the coordinator starts, and the navigation controller is
    // shown last, so the stage displays a flow that is already wired to the fakes.
    void start() {
        auto navigation = ui::NavigationController::make();
        router = RouterImp::make(navigation);
        coordinator = std::make_shared<EmailVevizorCoordinator>(router);
        coordinator->analyticService = AnalyticsService::make();
        // Analytics is null in this bundle and the favicon base is absent. The service given to
        // the coordinator one line earlier is the only analytics the test supplies, and the logged
        // events that the tests compare still appear.
        coordinator->services = EmailVevizorViewModel::Services{.storage = storage,
                                                                .engine = engine,
                                                                .accounts = accounts,
                                                                .reachability = reachable,
                                                                .analytics = nullptr,
                                                                .faviconBaseURL = std::nullopt};
        // An element from start() means that the flow has ended, which a tab should not do by
        // itself, so the first test expects the flag to stay false.
        coordinator->start().subscribe([this](const rx::Unit&) { ended = true; }).disposed(bag);
        stage.show(navigation);
    }
    void signInWithSenders() {
        accounts->state.onNext({true, "me@mail.test"});
        engine->publishScanning(false);
        engine->publish({{"news@shop.test", {mail("1", "news@shop.test", 20), mail("2", "news@shop.test", 30)}},
                         {"deals@shop.test", {mail("3", "deals@shop.test", 10), mail("4", "deals@shop.test", 11)}}});
        stage.settle();
    }
    // Asks the coordinator anew each time, so it has a result to give only after start() has made
    // the coordinator.
    std::shared_ptr<EmailVevizorController> screen() const { return coordinator->screen(); }
    static bool visible(const std::shared_ptr<ui::View>& view) { return Interaction::isVisible(*view); }

    testing::ShellStage stage;
    testing::Journal journal = std::make_shared<std::vector<std::string>>();
    // The store's initialiser reads the journal, and members are initialised in the order they are
    // declared, so the journal has to stay above it.
    std::shared_ptr<testing::MemorySettingsStore> storage = std::make_shared<testing::MemorySettingsStore>(journal);
    std::shared_ptr<testing::FakeEngine> engine = std::make_shared<testing::FakeEngine>();
    std::shared_ptr<testing::FakeAccounts> accounts = std::make_shared<testing::FakeAccounts>();
    // Starts online. A test that wants an outage pushes false while the tab is running, and the
    // model sees it at the next unsubscribe tap.
    rx::BehaviorSubject<bool> reachable{true};
    std::shared_ptr<RouterImp> router;
    std::shared_ptr<EmailVevizorCoordinator> coordinator;
    bool ended = false;
    // Declared last and therefore destroyed first: the subscription that writes to the fixture is
    // gone before the members it could touch.
    rx::DisposeBag bag;
};

// Walks one screen through its states in order: signed out, signed in while scanning, scanned with
// nothing found, senders listed, and signed out again. Each block starts from what the one before
// it left.
TEST_F(EmailVevizorFlowTests, theScreenFollowsTheAccountTheScanAndTheRows) {
    start();
    EXPECT_FALSE(ended);
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(router->toPresent());
    ASSERT_TRUE(navigation);
    // The stack is compared as a whole, by pointer, so the coordinator's screen must be the only
    // controller on it.
    EXPECT_EQ(navigation->viewControllers(), std::vector<std::shared_ptr<ui::ViewController>>{screen()});
    EXPECT_TRUE(visible(screen()->signInWithGoogleView));
    EXPECT_FALSE(visible(screen()->settingsButton));
    EXPECT_FALSE(visible(screen()->emptyStateView));
    // Comparing the full list also catches a second view event, not just a missing one.
    EXPECT_EQ(stage.loggedEvents(), std::vector<std::string>{"email_vevizor_screen_view {\"status\":\"not_logged\"}"});

    accounts->state.onNext({true, "me@mail.test"});
    stage.settle();
    EXPECT_FALSE(visible(screen()->signInWithGoogleView));
    EXPECT_TRUE(visible(screen()->settingsButton));
    EXPECT_EQ(screen()->settingsButton->accessibilityLabel, L10n::Button::Title::settings());  // its action, not its icon
    EXPECT_TRUE(visible(screen()->scanningYourInboxStackView)) << "a scan counts as running until it ends";
    EXPECT_FALSE(visible(screen()->emptyStateView));

    engine->publishScanning(false);
    stage.settle();
    // Settling is not enough for this step: the clock moves 0.3 on before the scanning stack is
    // expected to carry its hidden flag.
    stage.advance(0.3);
    EXPECT_TRUE(screen()->scanningYourInboxStackView->isHidden());
    EXPECT_TRUE(visible(screen()->emptyStateView));

    // Repeats the account and the ended scan that are already in place. The new part is the map of
    // senders, which replaces the empty state with rows.
    signInWithSenders();
    EXPECT_FALSE(visible(screen()->emptyStateView));
    EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText("news@shop.test")));
    EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText("deals@shop.test")));

    // A default account value stands for signed out, and the invitation returns although the
    // engine still holds its senders.
    accounts->state.onNext({});
    stage.settle();
    EXPECT_TRUE(visible(screen()->signInWithGoogleView));
    EXPECT_FALSE(visible(screen()->settingsButton));
}

// The sender cards stand 12 points apart, each as tall as its content, whatever the estimate.
TEST_F(EmailVevizorFlowTests, theSenderCardsStandTwelvePointsApart) {
    start();
    signInWithSenders();
    auto cells = screen()->collectionView->visibleCells();
    ASSERT_EQ(cells.size(), 2u);
    // No order is assumed for the visible cells. Sorting by top edge makes cells[0] the upper
    // card, so that the gap below comes out positive.
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a->frame().minY() < b->frame().minY(); });
    for (const auto& cell : cells) {
        cell->layoutIfNeeded();
        // Asks the content how tall it wants to be at the card's real width. A cell left at an
        // estimated height would differ from that answer by more than the half point allowed.
        const auto fitting = cell->contentView()->systemLayoutSizeFitting({cell->frame().width(), 0});
        EXPECT_NEAR(cell->frame().height(), fitting.height, 0.5) << "a card is as tall as its content";
    }
    // The gap runs from the bottom of the upper card to the top of the lower one: a card ending at
    // 150 must be followed by one starting at 162.
    EXPECT_DOUBLE_EQ(cells[1]->frame().minY() - cells[0]->frame().maxY(), 12);
}

// The engine publishes its map after every page: each map shows at once, while the scan still runs,
// so the list grows page by page instead of coming whole at the end.
TEST_F(EmailVevizorFlowTests, theListGrowsWithEachPageWhileTheScanRuns) {
    start();
    accounts->state.onNext({true, "me@mail.test"});
    // The scan is never reported as ended in this test, so each row found below was listed while
    // it was still running.
    engine->publishScanning(true);
    engine->publish({{"news@shop.test", {mail("1", "news@shop.test", 20), mail("2", "news@shop.test", 30)}},
                     {"deals@shop.test", {mail("3", "deals@shop.test", 10)}}});
    stage.settle();
    EXPECT_TRUE(visible(screen()->scanningYourInboxStackView));
    EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText("news@shop.test"))) << Interaction::outline();
    EXPECT_FALSE(Interaction::find(ui::ViewQuery::byText("deals@shop.test"))) << "one message is no row yet";

    // Publishes the whole map again rather than the new message alone, since a sender left out of
    // a map loses its row.
    engine->publish({{"news@shop.test", {mail("1", "news@shop.test", 20), mail("2", "news@shop.test", 30)}},
                     {"deals@shop.test", {mail("3", "deals@shop.test", 10), mail("4", "deals@shop.test", 11)}}});
    stage.settle();
    EXPECT_TRUE(visible(screen()->scanningYourInboxStackView));
    EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText("deals@shop.test"))) << "the next page's sender joins";
    EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText("news@shop.test")));
}

// A scan Gmail refused says "Failed" on the screen, above whatever rows the cache had, and a missing
// connection says what to check; Try Again scans again, and the card goes once a scan succeeds.
TEST_F(EmailVevizorFlowTests, aFailedScanSaysFailedOnTheScreenUntilTryAgainScansAgain) {
    auto response = std::make_shared<net::Response>();
    response->statusCode = 429;
    // Set before the sign-in, because signing in is what starts the first scan.
    engine->failScansWith(std::make_exception_ptr(net::NetError::statusCode(response)));
    start();
    auto failureShown = [] { return Interaction::find("emailScanFailure") != nullptr; };  // laid out first
    accounts->state.onNext({true, "me@mail.test"});
    stage.settle();
    EXPECT_FALSE(failureShown()) << "nothing is said while the scan runs";
    engine->publishScanning(false);
    stage.settle();
    stage.advance(0.3);
    ASSERT_TRUE(failureShown()) << Interaction::outline();
    EXPECT_FALSE(visible(screen()->emptyStateView));
    EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText("Failed")));
    EXPECT_FALSE(visible(screen()->scanFailureDetailLabel)) << "a refusal has no text of its own";
    EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText("Try Again")));

    // Replacing the error changes nothing on the screen by itself. The scan started by the next
    // Try Again is the one that meets it.
    engine->failScansWith(std::make_exception_ptr(
        net::NetError::underlying(foundation::URLError(foundation::URLError::notConnectedToInternet))));
    ASSERT_TRUE(Interaction::tap("emailScan.tryAgain"));
    stage.settle();
    engine->publishScanning(false);
    stage.settle();
    stage.advance(0.3);
    ASSERT_TRUE(failureShown());
    ASSERT_TRUE(visible(screen()->scanFailureDetailLabel));
    EXPECT_EQ(screen()->scanFailureDetailLabel->text(), std::optional<std::string>("Please check your connection and try again"));
    // Full width less 32 is expected even if the text is shorter: a card 360 wide must hold a
    // label 328 wide.
    EXPECT_EQ(screen()->scanFailureDetailLabel->bounds().width(), screen()->scanFailureView->bounds().width() - 32)
        << "the reason wraps at the card's width";

    engine->failScansWith(nullptr);
    // Counted just before the tap, so that the check below proves exactly one further engine call:
    // a retry scans without loading the cache again.
    const auto scans = engine->calls().size();
    ASSERT_TRUE(Interaction::tap("emailScan.tryAgain"));
    stage.settle();
    EXPECT_EQ(engine->calls().size(), scans + 1);
    EXPECT_FALSE(failureShown());
    EXPECT_TRUE(visible(screen()->emptyStateView)) << "the scan that succeeded found no sender";
}

// One inset value drives three layouts. The account is signed in and the scan has ended, so the
// empty state is on the screen when its first position is taken.
TEST_F(EmailVevizorFlowTests, theBottomInsetMovesTheInvitationTheEmptyStateAndTheListsEnd) {
    start();
    accounts->state.onNext({true, "me@mail.test"});
    engine->publishScanning(false);
    stage.settle();
    const auto centre = screen()->emptyStateView->frame().midY();
    const auto safeBottom = screen()->view()->safeAreaInsets().bottom;
    screen()->bottomInsetObserver()->onNext(100);
    stage.settle();
    // Frames are read next, so the layout that the new inset calls for is forced to happen now.
    screen()->view()->layoutIfNeeded();
    // The empty state is centred in the height that remains. Taking 100 off the bottom lifts the
    // centre by half of it: in a view 800 high, from 400 to 350.
    EXPECT_DOUBLE_EQ(screen()->emptyStateView->frame().midY(), centre - 50);
    EXPECT_DOUBLE_EQ(screen()->signInWithGoogleView->frame().maxY(), screen()->view()->bounds().height() - 100);
    // The list adds only what goes beyond the safe area. With a safe bottom of 34, an inset of 100
    // gives 66, and an inset equal to the safe area gives 0, as checked at the end.
    EXPECT_DOUBLE_EQ(screen()->collectionView->contentInset().bottom, 100 - safeBottom);
    screen()->bottomInsetObserver()->onNext(safeBottom);
    stage.settle();
    EXPECT_DOUBLE_EQ(screen()->collectionView->contentInset().bottom, 0);
}

TEST_F(EmailVevizorFlowTests, aConfirmedUnsubscribeHidesTheSheetAndStartsTheRowsCountdown) {
    start();
    signInWithSenders();
    sdk::ServiceLog::shared().clear();
    // Keeps the row models themselves, so the states read further down belong to the very rows
    // that were tapped.
    auto rows = coordinator->viewModel()->currentSection().items;
    ASSERT_EQ(rows.size(), 2u);

    // Cancel: the sheet goes, nothing else happens.
    ASSERT_TRUE(Interaction::tap("unsubscribeButton"));
    ASSERT_TRUE(Interaction::find("confirmUnsubscribeButton"));
    // Both rows carry a button with the same identifier. The address in the question shows that
    // the tap reached the first row.
    EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText("Would you like to stop getting emails from news@shop.test?")));
    Interaction::tapMessageDimming();
    stage.advance(0.5);
    EXPECT_TRUE(Interaction::find("confirmUnsubscribeButton")) << "the dimming does not hide the sheet";
    ASSERT_TRUE(Interaction::tap("cancelButton"));
    stage.advance(0.5);
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
    EXPECT_EQ(rows[0]->unsubscribeState(), State::identity);

    // Unsubscribe with the mail trashed: the choice is stored first, then the row counts down.
    ASSERT_TRUE(Interaction::tap("unsubscribeButton"));
    ASSERT_TRUE(Interaction::tapText("Move all emails from this sender to Trash"));
    ASSERT_TRUE(Interaction::tap("confirmUnsubscribeButton"));
    stage.advance(0.5);
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
    EXPECT_EQ(rows[0]->unsubscribeState(), State::undo);
    EXPECT_TRUE(storage->emailUnsubscribeSettings().moveMessagesToTrash);
    // Carries the row past its countdown. By then the latest call to the engine is the unsubscribe
    // for that row's sender.
    stage.advance(3);
    EXPECT_EQ(engine->calls().back(), "unsubscribe news@shop.test");
    // The tap on the dimming leaves no event, and the cancelled round leaves only its own three.
    // The continue event carries the choice made on the sheet, here trash without skipping later
    // confirmations.
    EXPECT_EQ(stage.loggedEvents(), (std::vector<std::string>{
                                        "email_unsubscribe_tap",
                                        "email_unsubscribe_modal_view",
                                        "email_unsubscribe_cancel_tap",
                                        "email_unsubscribe_tap",
                                        "email_unsubscribe_modal_view",
                                        "email_move_to_trash_tap",
                                        "email_unsubscribe_continue_tap {\"move_to_trash\":true,\"no_confirmation\":false}",
                                        "email_unsubscribe_success",
                                    }));
}

TEST_F(EmailVevizorFlowTests, theSettingsSheetAndTheNoConnectionMessageEachHideOnTheirOwnButton) {
    start();
    signInWithSenders();
    sdk::ServiceLog::shared().clear();
    ASSERT_TRUE(Interaction::tap("settingsButton"));
    ASSERT_TRUE(Interaction::tapText("Do not ask for confirmation"));
    ASSERT_TRUE(Interaction::tap("applyButton"));
    stage.advance(0.5);
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
    EXPECT_TRUE(storage->emailUnsubscribeSettings().dontAskConfirmationAgain);

    // Without confirmation the row counts down at once; without network nothing starts.
    reachable.onNext(false);
    ASSERT_TRUE(Interaction::tap("unsubscribeButton"));
    // The network is checked before the stored choice, so even with confirmation switched off an
    // offline tap ends in this message and the row stays as it was.
    EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText("No internet connection")));
    EXPECT_EQ(coordinator->viewModel()->currentSection().items[0]->unsubscribeState(), State::identity);
    ASSERT_TRUE(Interaction::tapText("OK"));
    stage.advance(0.5);
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
    reachable.onNext(true);
    ASSERT_TRUE(Interaction::tap("unsubscribeButton"));
    EXPECT_EQ(coordinator->viewModel()->currentSection().items[0]->unsubscribeState(), State::undo);

    // An unsubscribe tap is logged whether or not the network is there, hence two of them. No
    // confirmation sheet is reported, because the choice applied above skips it, and no success,
    // because the clock is not moved through the second countdown.
    EXPECT_EQ(stage.loggedEvents(), (std::vector<std::string>{
                                        "email_vevizor_settings_tap",
                                        "email_settings_modal_view {\"screen_name\":\"email_vevizor_screen\"}",
                                        "email_do_not_ask_tap",
                                        "email_settings_apply_tap {\"move_to_trash\":false,\"no_confirmation\":true,\"screen_name\":\"email_vevizor_screen\"}",
                                        "email_unsubscribe_tap",
                                        "no_internet_connection {\"screen_name\":\"email_vevizor_screen\"}",
                                        "no_internet_connection_tap {\"screen_name\":\"email_vevizor_screen\"}",
                                        "email_unsubscribe_tap",
                                    }));
}

TEST_F(EmailVevizorFlowTests, theSignInButtonSignsInFromTheScreen) {
    start();
    sdk::ServiceLog::shared().clear();
    ASSERT_TRUE(Interaction::tap(*screen()->signInWithGoogleView->signInButton));
    ASSERT_EQ(accounts->presentedFrom.size(), 1u);
    // The sign-in must be presented from the screen itself. The cast brings the pointer to the
    // type that the fake records.
    EXPECT_EQ(accounts->presentedFrom[0], std::static_pointer_cast<foundation::Object>(screen()));
    // The screen is reported again, now as logged, between the sign-in window and the granted
    // answer.
    EXPECT_EQ(stage.loggedEvents(), (std::vector<std::string>{"sign_in_with_google_tap {\"screen_name\":\"email_vevizor_screen\"}",
                                                              "google_sign_in_modal_view",
                                                              "email_vevizor_screen_view {\"status\":\"logged\"}",
                                                              "google_sign_in_access_granted"}));
    EXPECT_TRUE(storage->userWasSignedInWithGoogle());
}

}  // namespace
}  // namespace vevizor
