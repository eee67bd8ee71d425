/*
 * Runs the settings tab as the app assembles it, inside a staged window, and follows each row to
 * what it presents, sends or logs. SetUp builds the coordinator, swaps in a silent backend, lets a
 * derived fixture change the starting state, installs the build settings and only then starts the
 * tab. Tests either tap rows or feed the view model directly, advance the stage, and read the
 * presented controller, the message presenter and the event log. The account deletion fixture
 * replaces the silent backend with the real API talking to a local server.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Services/MailComposeViewController.hpp"
#include "Platform/Services/SafariViewController.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/FeedbackGenerator.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/Widgets/AddVoiceShortcutViewController.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/API/APIService.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinController.hpp"
#include "Vevizor_Nimbora/Flows/Settings/About/AboutController.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsCells.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsController.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SupportMail.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"
#include "Vevizor_Nimbora/Views/BluredMessageView.hpp"
#include "Vevizor_Nimbora/Views/LoaderBlurView.hpp"
#include "tests/Support/LoopbackServer.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using ui::Interaction;
using Case = SettingsField::Case;

// A backend that never answers; the deletion test needs no answer, since it lacks the tokens.
class NoBackend final : public APIService {
public:
    // Gives any request that returns a Single a source that neither answers nor fails, so it stays
    // pending for the length of the test.
    template <class T>
    static rx::Single<T> silent() {
        return rx::Single<T>::fromObservable(rx::Observable<T>::never());
    }
    static rx::Observable<rx::Unit> quiet() { return rx::Observable<rx::Unit>::never(); }
    rx::Single<std::optional<APIJWTTokenType>> signUp() const override { return silent<std::optional<APIJWTTokenType>>(); }
    rx::Observable<rx::Unit> refresh() const override { return quiet(); }
    rx::Observable<rx::Unit> updateUserWithCapiIfNeeded() const override { return quiet(); }
    rx::Single<std::optional<TokenType>> signInApple(const std::string&) const override { return silent<std::optional<TokenType>>(); }
    // The one request that fails the test when made: an account without tokens has to be turned
    // down before anything is sent.
    rx::Observable<rx::Unit> signOutApple(const std::string&, const std::string&) const override {
        ADD_FAILURE() << "no deletion is requested without the tokens";
        return quiet();
    }
    rx::Observable<EmailMessagesList> messageIDs(const std::string&, int64_t, const std::optional<std::string>&,
                                                 const std::optional<std::string>&) const override {
        return rx::Observable<EmailMessagesList>::never();
    }
    rx::Single<std::vector<EmailMessage>> messages(const std::string&, const std::vector<std::string>&) const override {
        return silent<std::vector<EmailMessage>>();
    }
    rx::Observable<rx::Unit> createFilter(const std::string&, const std::string&) const override { return quiet(); }
    rx::Observable<rx::Unit> batchTrashModify(const std::string&, const std::vector<std::string>&) const override {
        return quiet();
    }
};

// Logged events are compared as text, the name, a space and then the parameters as JSON, so this
// tail is appended to the name of a tap on the settings screen.
const std::string settingsScreen = R"({"screen_name":"settings_screen"})";

// The settings tab as the tab container makes it, in a window.
class SettingsCoordinatorTests : public ::testing::Test {
protected:
    // Before the tab starts: the device's state and the backend it meets.
    virtual void prepare() {}

    testing::ShellStage stage;
    // A member and not a constant, so that prepare can add entries, such as the backend's address,
    // before SetUp turns the map into the shared build settings.
    std::map<std::string, std::string> settings{
        {"legalPagesWebHost", "legal.example"}, {"storeWebHost", "store.example"},   {"appStoreIdentifier", "123"},
        {"supportEmail", "help@vevizor.example"}, {"bannerPlacementID", "test"},
    };
    // The coordinator's owner in these tests; resetting it is how a test makes the coordinator go
    // away while its screens stay.
    std::shared_ptr<SettingsCoordinator> coordinator;
    std::shared_ptr<ui::NavigationController> navigation;

    // The order matters. The backend is replaced before prepare so that a derived fixture can
    // replace it again; the build settings are made after prepare so that they include its
    // additions; and the tab starts last, when everything it reads is in place.
    void SetUp() override {
        RemoteConfigService::shared()->setup(std::make_shared<testing::FakeRemoteConfig>(), false, std::nullopt,
                                             ProjectVersion{2, 5, 1});
        auto [made, presentable] = CoordinatorFactory().makeSettingsCoordinator();
        coordinator = made;
        coordinator->api = std::make_shared<NoBackend>();
        prepare();
        net::BuildSettings::setShared(std::make_shared<net::BuildSettings>(settings));
        coordinator->analyticService = AnalyticsService::make();
        // The subscription is disposed at once, and the fixture's pointer keeps the coordinator
        // alive after that. A value arriving while it is subscribed would mean that the tab had
        // ended.
        coordinator->start().subscribe([](const rx::Unit&) { ADD_FAILURE() << "the tab never ends"; }).dispose();
        navigation = std::dynamic_pointer_cast<ui::NavigationController>(presentable->toPresent());
        stage.show(navigation);
    }
    // Three seconds let hidden messages finish leaving, as the presenter is shared and would
    // otherwise carry them into the next test.
    void TearDown() override {
        ui::MessagePresenter::shared().hideAll();
        stage.advance(3);
        net::BuildSettings::setShared(nullptr);
    }
    // Sends the field straight into the view model, past the table, so it also works for rows that
    // are scrolled out of sight or not in the list at all.
    void select(const SettingsField& field) {
        coordinator->controller()->viewModel->input().onSelectField.onNext(field);
        stage.advance(1);
    }
    std::shared_ptr<ui::ViewController> presented() const { return navigation->presentedViewController(); }
    // Leaves the system sheet on screen as a person would.
    void answerPrompts(const std::string& answer) {
        // Gives the same answer to whatever system prompts are pending, then leaves a second for
        // the sheet to close.
        for (const auto& prompt : stage.device.device().pendingPrompts()) stage.device.device().answer(prompt.identifier, answer);
        stage.advance(1);
    }
    // Goes through a real tap, so unlike select it needs the row to be on screen. The assertion
    // leaves only this helper; the calling test runs on to its own checks.
    void tapRow(const std::string& identifier) {
        auto result = Interaction::tap(identifier);
        ASSERT_TRUE(result) << result.reason;
        stage.advance(1);
    }
};

TEST_F(SettingsCoordinatorTests, LegalRowsOpenTheirPagesAndLogTheirEvents) {
    const std::vector<std::pair<std::string, std::string>> rows{
        {"terms", "https://legal.example/vevizor/tos.html"},
        {"billing", "https://legal.example/vevizor/billing.html"},
        {"privacy", "https://legal.example/vevizor/privacy.html"},
    };
    for (const auto& [row, address] : rows) {
        tapRow(row);
        auto page = std::dynamic_pointer_cast<sdk::SafariViewController>(presented());
        ASSERT_TRUE(page) << row;
        EXPECT_EQ(page->url().absoluteString(), address);
        // The page must be closed before the next row is tapped, because the presented controller
        // would otherwise still be this one.
        page->finish();
        stage.advance(1);
    }
    auto events = stage.loggedEvents();
    for (const auto& row : {"terms", "billing", "privacy"})
        EXPECT_NE(std::find(events.begin(), events.end(), std::string(row) + "_tap " + settingsScreen), events.end()) << row;
}

// The list as cards: each section's outer corners round by 16 and the rows between square, a grey
// 14-point header 24 above and 8 below its text, no footer; the tab container's inset becomes the
// table's bottom inset alone.
TEST_F(SettingsCoordinatorTests, TheListIsDrawnAsRoundedCardsUnderGreyHeaders) {
    auto controller = coordinator->controller();
    ASSERT_TRUE(controller);
    auto table = controller->tableView;
    const auto sections = table->numberOfSections();
    ASSERT_GE(sections, 3);
    for (int64_t section = 0; section < sections; ++section) {
        const int64_t rows = table->numberOfRows(section);
        for (int64_t row = 0; row < rows; ++row) {
            SCOPED_TRACE("section " + std::to_string(section) + " row " + std::to_string(row));
            // Bringing the row to the top and letting the table settle makes sure that its cell
            // exists before it is asked for.
            table->scrollToRow(ui::IndexPath(row, section), ui::TableView::top, false);
            stage.settle();
            auto cell = table->cellForRow(ui::IndexPath(row, section));
            ASSERT_TRUE(cell);
            // The two conditions are independent, so a section with a single row gets all four
            // corners, a section of three gets the top pair, none and the bottom pair.
            unsigned corners = 0;
            if (row == 0) corners |= ui::topLeft | ui::topRight;
            if (row == rows - 1) corners |= ui::bottomLeft | ui::bottomRight;
            EXPECT_EQ(cell->layer()->maskedCorners, corners);
            EXPECT_EQ(cell->layer()->cornerRadius(), 16);
            EXPECT_TRUE(cell->layer()->masksToBounds);
        }
        auto header = controller->makeHeaderView(section);
        ASSERT_EQ(header->subviews().size(), 1u);
        auto label = std::dynamic_pointer_cast<ui::Label>(header->subviews()[0]);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), controller->sectionTitles.at(static_cast<size_t>(section)));
        EXPECT_EQ(label->textColor(), UIColor::named("darkTextTertiary"));
        EXPECT_EQ(label->font().pointSize, 14);
        EXPECT_EQ(label->font().weight, ui::FontWeight::regular);
        // The header is laid out by hand at a height of 50, which leaves the label 50 - 24 - 8 =
        // 18 points.
        header->setFrame({0, 0, 335, 50});
        header->layoutIfNeeded();
        EXPECT_EQ(label->frame(), (foundation::CGRect{0, 24, 335, 18}));
        EXPECT_EQ(controller->heightForFooter(*table, section), 0);
    }
    EXPECT_EQ(controller->sectionTitles.front(), "More Apps from Developer");

    // The top inset is remembered first, since setting the whole inset from the container's value
    // would silently change it too.
    const auto top = table->contentInset().top;
    controller->bottomInsetObserver()->onNext(80);
    EXPECT_EQ(table->contentInset().bottom, 80);
    EXPECT_EQ(table->contentInset().top, top);
}

TEST_F(SettingsCoordinatorTests, ShareSendsTheStorePageOnce) {
    tapRow("share");
    auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(presented());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->activityItems().size(), 1u);
    ASSERT_TRUE(sheet->activityItems()[0].stringValue());
    // The link is put together from the build settings: storeWebHost gives the host and
    // appStoreIdentifier gives the 123 after \"id\".
    EXPECT_EQ(*sheet->activityItems()[0].stringValue(), "Hi! Clean up your iPhone storage in 1 tap https://store.example/app/id123");
    EXPECT_EQ(sheet->excludedActivityTypes, std::vector<std::string>{"com.apple.UIKit.activity.AirDrop"});
    // The sheet is a system prompt on the device, so it is answered and not left open at the end
    // of the test.
    answerPrompts("cancel");
}

// With a mail account the composer opens addressed to support with no body; without one the first
// installed mail app's compose screen opens.
TEST_F(SettingsCoordinatorTests, FeedbackWritesToSupport) {
    tapRow("feedback");
    auto composer = std::dynamic_pointer_cast<sdk::MailComposeViewController>(presented());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{"help@vevizor.example"});
    EXPECT_EQ(composer->subject(), "Vevizor Nimbora Support");
    EXPECT_EQ(composer->messageBody(), "");
    // The composer has to be gone before the second half, where a presented controller would hide
    // which way the row went.
    answerPrompts("cancelled");
    EXPECT_FALSE(presented());

    // Two mail apps are installed at once, so the expected address also fixes their order:
    // ms-outlook is chosen ahead of readdle-spark.
    stage.device.device().update([](device::DeviceSettings& s) {
        s.canSendMail = false;
        s.urlSchemes = {"https", "mailto", "ms-outlook", "readdle-spark"};
    });
    tapRow("feedback");
    auto opened = ui::Application::shared().openedURLs();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().absoluteString(),
              "ms-outlook://compose?to=help@vevizor.example&subject=Vevizor%20Nimbora%20Support&body=");
    // With neither mail app installed the plain mailto form is used, where the recipient stands
    // before the question mark and not in a \"to\" parameter. Spaces in the subject become %20 and
    // an empty body is still written out.
    stage.device.device().update([](device::DeviceSettings& s) { s.urlSchemes = {"https", "mailto"}; });
    EXPECT_EQ(supportMailAppURL("a@b.example", "Hi there", "")->absoluteString(), "mailto:a@b.example?subject=Hi%20there&body=");
}

// Turning the switch on opens the PIN screen to set one; leaving it puts the switch back. A switch
// out of step with the stored PIN opens nothing and shows the stored state.
TEST_F(SettingsCoordinatorTests, ThePinSwitchOpensThePinScreenAndComesBackWhenLeft) {
    auto cell = std::dynamic_pointer_cast<ui::Switch>(Interaction::find("usePinSwitch"));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->isOn());
    auto result = Interaction::tap(*cell);
    ASSERT_TRUE(result) << result.reason;
    stage.advance(1);
    auto pin = std::dynamic_pointer_cast<PinController>(presented());
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->viewModel->pinMode(), PINMode::set);
    // Closing is sent through the view model's input, the same signal the screen's close control
    // would give, and no PIN has been typed by then.
    pin->viewModel->input.tap.close.onNext(rx::Unit{});
    stage.advance(1);
    EXPECT_FALSE(presented());
    // The switch is looked up again and not read through the earlier pointer, so the check holds
    // even if the row has been rebuilt meanwhile.
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::Switch>(Interaction::find("usePinSwitch"))->isOn());

    coordinator->controller()->viewModel->input().isUsePinOn.onNext(false);  // already off
    stage.advance(1);
    EXPECT_FALSE(presented());
    auto events = stage.loggedEvents();
    // One view event for the whole test shows that the out-of-step signal did not open the PIN
    // screen briefly and close it again.
    EXPECT_EQ(std::count(events.begin(), events.end(), "set_pin_screen_view"), 1);
}

// The silent backend would leave a request pending for good, so the failure message can only come
// from the check made before sending.
TEST_F(SettingsCoordinatorTests, DeletingAnAccountThatCannotBeDeletedSaysSoAndRemovesTheLoader) {
    select(SettingsField::plain(Case::deleteAccount));
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController());
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->actions().size(), 2u);
    // The first action cancels and the second confirms; the tests pick them by position.
    alert->choose(alert->actions()[1]);
    stage.advance(0.5);  // the alert goes, then its action runs
    stage.advance(1);    // the loader goes
    // The loader is dropped, and the message that follows says what happened.
    auto messages = ui::MessagePresenter::shared().messages();
    ASSERT_FALSE(messages.empty());
    // Each shown or waiting message is looked at, because a loader left anywhere in the queue
    // would still cover the screen.
    for (const auto& entry : messages) EXPECT_FALSE(std::dynamic_pointer_cast<LoaderBlurView>(entry.view));
    auto said = std::dynamic_pointer_cast<BluredMessageView>(messages.back().view);
    ASSERT_TRUE(said);
    EXPECT_EQ(said->accessibilityIdentifier, "accountDeletionFailed");
    auto events = stage.loggedEvents();
    const std::string modal = R"({"screen_name":"delete_account_modal"})";
    for (const auto& name : {"delete_account_tap " + settingsScreen, "delete_account_modal_view " + modal,
                             "confirm_account_deletion_tap " + modal})
        EXPECT_NE(std::find(events.begin(), events.end(), name), events.end()) << name;
}

// A user with an account on the backend, a local one that accepts the sign-out: the row, its alert
// cancelled once, then the deletion.
class SettingsAccountDeletionTests : public SettingsCoordinatorTests {
protected:
    nimbora::testing::LoopbackServer backend;
    // Runs inside the base SetUp, before the settings are made shared and the tab starts. The
    // server is started before its address is read, and the stored tokens and account flag are
    // what make the deletion row appear and the request possible.
    void prepare() override {
        backend.answer("POST", "/v3/signout/apple", nimbora::testing::LoopbackServer::Answer::json(200, "{}"));
        backend.start();
        settings["backendBaseURL"] = backend.url("");
        auto storage = DefaultStorage::shared();
        storage->setAppleIDIdentityToken("apple-identity");
        storage->saveTokens(TokenType{"access", "refresh"});
        storage->setIsUserAccount(true);
        // Replaces the silent backend SetUp has just installed, so that requests really travel to
        // the local server.
        coordinator->api = std::make_shared<API>();
    }
    // The base class clears the screen while the server is still running, and the server stops
    // last.
    void TearDown() override {
        SettingsCoordinatorTests::TearDown();
        backend.stop();
    }
    // Counts by path among all the requests the server has received, so other traffic does not
    // disturb the tests.
    size_t signOuts() const {
        size_t count = 0;
        for (const auto& request : backend.requests()) count += request.path == "/v3/signout/apple";
        return count;
    }
    // The backend answers on its own thread.
    static bool pumpUntil(const std::function<bool()>& done) { return foundation::RunLoop::main().runUntil(done, 20); }
    // Null when nothing is presented and also when something other than an alert is, so it can be
    // used to check both that the alert came and that it went.
    std::shared_ptr<ui::AlertController> alert() const {
        return std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController());
    }
    // Copies the views out in the presenter's order, the one on screen first and those waiting
    // after it.
    std::vector<std::shared_ptr<ui::View>> shownMessages() const {
        std::vector<std::shared_ptr<ui::View>> views;
        for (const auto& entry : ui::MessagePresenter::shared().messages()) views.push_back(entry.view);
        return views;
    }
};

TEST_F(SettingsAccountDeletionTests, TheDeletionTheBackendMadeSaysSoAndTheRowGoes) {
    auto table = std::dynamic_pointer_cast<ui::ScrollView>(Interaction::find("settingsTable"));
    ASSERT_TRUE(table);
    // The row lies further down the list, and a tap needs it on screen.
    ASSERT_TRUE(Interaction::scrollTo(*table, ui::ViewQuery::byIdentifier("deleteAccount")));
    // The one row in the destructive colour.
    for (const auto& [row, colour] : {std::pair{"deleteAccount", UIColor::themed("iconToolBarDestructive")},
                                      std::pair{"privacy", UIColor::named("darkTextPrimary")}}) {
        auto cell = std::dynamic_pointer_cast<SettingsCellV2>(Interaction::find(row));
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->titleLabel->textColor(), colour) << row;
    }
    tapRow("deleteAccount");
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "Delete Account?");
    // Cancelling first shows that the alert can be raised again afterwards and that the row
    // survives a refusal.
    alert()->choose(alert()->actions()[0]);
    stage.advance(1);
    EXPECT_FALSE(alert());
    EXPECT_EQ(signOuts(), 0u) << "cancel sends nothing";
    EXPECT_TRUE(Interaction::find("deleteAccount"));

    tapRow("deleteAccount");
    ASSERT_TRUE(alert());
    alert()->choose(alert()->actions()[1]);
    stage.advance(0.5);  // the alert goes, its action covers the screen with the loader
    ASSERT_FALSE(shownMessages().empty());
    // Half a second is enough for the alert to leave and its action to run, but the main loop has
    // not yet been pumped for the backend's answer, so the loader should still be up.
    EXPECT_TRUE(std::dynamic_pointer_cast<LoaderBlurView>(shownMessages()[0]));
    // The backend's answer clears the tokens and the account flag; then the loader goes and the
    // message comes.
    ASSERT_TRUE(pumpUntil([] { return !DefaultStorage::shared()->isUserAccount(); }));
    // The account flag was what the wait above looked for; the refresh token has to be gone with
    // it.
    EXPECT_EQ(DefaultStorage::shared()->apiJwtRefresh(), std::nullopt);
    stage.advance(0.5);
    EXPECT_EQ(signOuts(), 1u);
    auto messages = shownMessages();
    // Exactly one message means that the loader has left and is not merely waiting behind the
    // confirmation.
    ASSERT_EQ(messages.size(), 1u);
    auto said = std::dynamic_pointer_cast<BluredMessageView>(messages[0]);
    ASSERT_TRUE(said);
    EXPECT_EQ(said->accessibilityIdentifier, "accountDeleted");
    EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText("Your account has been deleted")));
    EXPECT_FALSE(Interaction::find("deleteAccount"));
    // Longer than the message stays up, with time for it to animate away.
    stage.advance(3);
    EXPECT_TRUE(shownMessages().empty()) << "the message goes by itself";
    auto events = stage.loggedEvents();
    const std::string modal = R"({"screen_name":"delete_account_modal"})";
    // The alert was raised twice, cancelled the first time and confirmed the second, hence two
    // views against one of each answer.
    EXPECT_EQ(std::count(events.begin(), events.end(), "delete_account_modal_view " + modal), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "cancel_account_deletion_tap " + modal), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "confirm_account_deletion_tap " + modal), 1);
}

// The alert's answer reaches the view model even when its coordinator has gone: the deletion is
// asked for, with no loader and no event of the coordinator's.
TEST_F(SettingsAccountDeletionTests, TheAnswerReachesTheListWithoutItsCoordinator) {
    auto table = std::dynamic_pointer_cast<ui::ScrollView>(Interaction::find("settingsTable"));
    ASSERT_TRUE(table);
    ASSERT_TRUE(Interaction::scrollTo(*table, ui::ViewQuery::byIdentifier("deleteAccount")));
    tapRow("deleteAccount");
    ASSERT_TRUE(alert());
    // The weak pointer proves that the coordinator is really destroyed: if the alert or the list
    // kept a strong reference, the lock below would succeed and the test would stop there.
    std::weak_ptr<SettingsCoordinator> gone = coordinator;
    coordinator.reset();
    ASSERT_FALSE(gone.lock());
    // The row's tap and the alert's view have been logged already; clearing here leaves only what
    // happens after the coordinator has gone.
    sdk::ServiceLog::shared().clear();
    alert()->choose(alert()->actions()[1]);
    stage.advance(0.5);
    // The loader belongs to the coordinator, so with it gone the request goes out over an
    // uncovered screen.
    EXPECT_TRUE(shownMessages().empty());
    ASSERT_TRUE(pumpUntil([] { return !DefaultStorage::shared()->isUserAccount(); }));
    EXPECT_EQ(signOuts(), 1u);
    EXPECT_TRUE(stage.loggedEvents().empty());
}

TEST_F(SettingsCoordinatorTests, AboutPushesThePage) {
    select(SettingsField::plain(Case::about));
    auto about = std::dynamic_pointer_cast<AboutController>(navigation->topViewController());
    ASSERT_TRUE(about);
    EXPECT_EQ(about->navigationItem()->title, "About Us");
    // The first name of the app is set heavier, the second is not.
    const auto& text = about->aboutAttributedString;
    // Searching from index 1 steps over the name that opens the text, so this finds the second
    // occurrence; the first is read through the attributes at 0.
    const auto second = text.string().find("Vevizor Nimbora", 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(text.attributes(0).font->weight, ui::FontWeight::medium);
    EXPECT_EQ(text.attributes(static_cast<int64_t>(second)).font->weight, ui::FontWeight::regular);
}

// Rows with nothing to show log their event (none for the PIN row) and present nothing.
TEST_F(SettingsCoordinatorTests, RowsWithoutAnActionPresentNothing) {
    // The expected log is compared whole, so an empty list means that the row must not log
    // anything.
    struct Row {
        std::string name;
        SettingsField field;
        std::vector<std::string> logged;
    };
    const std::vector<Row> rows{
        {"siri", SettingsField::plain(Case::siri), {"add_siri_tap " + settingsScreen}},
        {"usePin", SettingsField::usePin(false), {}},
        {"logOut", SettingsField::plain(Case::logOut), {R"(email_log_out_tap {"user_status":"settings_screen"})"}},
        {"changePin without a PIN", SettingsField::plain(Case::changePin), {}},
    };
    for (const auto& [name, row, logged] : rows) {
        SCOPED_TRACE(name);
        // Each row is judged by its own events, so those of the row before are dropped.
        sdk::ServiceLog::shared().clear();
        select(row);
        EXPECT_FALSE(presented());
        // One controller on the stack shows that nothing was pushed either, which the check for a
        // presented controller would miss.
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
        EXPECT_EQ(stage.loggedEvents(), logged);
        // The log-out row leaves a message behind; it is removed so that it cannot reach into the
        // next row.
        ui::MessagePresenter::shared().hideAll();
        stage.advance(3);
    }
}

// The log-out is said in the middle of the screen with nothing dimmed behind it, and no swipe takes
// it away; it goes 2 s after it has fully shown, taking any message waiting behind it along.
TEST_F(SettingsCoordinatorTests, TheLogOutIsSaidForTwoSeconds) {
    auto& presenter = ui::MessagePresenter::shared();
    // Fed to the view model directly and not through select, which would advance the clock by a
    // second and spoil the timing measured below.
    coordinator->controller()->viewModel->input().onSelectField.onNext(SettingsField::plain(Case::logOut));
    stage.settle();
    ASSERT_TRUE(Interaction::find(ui::ViewQuery::byText("You are logged out"))) << Interaction::outline();
    auto messages = presenter.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].config.presentationStyle, ui::MessageConfig::PresentationStyle::center);
    EXPECT_EQ(messages[0].config.dimMode.kind, ui::MessageConfig::DimMode::Kind::none);
    // This refers into the local copy of the messages, which therefore has to outlive the
    // comparison with the presenter's current view.
    const auto& view = messages[0].view;
    ASSERT_TRUE(view->window());
    const auto frame = view->convertTo(view->bounds(), nullptr), screen = view->window()->bounds();
    EXPECT_NEAR(frame.midX(), screen.midX(), 0.5);
    EXPECT_NEAR(frame.midY(), screen.midY(), 0.5);
    // Queued behind the log-out message, to show at the end that it is dropped and never gets its
    // turn.
    presenter.show(BluredMessageView::make("waiting"));
    EXPECT_FALSE(Interaction::swipeMessageAway());

    // Stops 0.01 s short of the end of the two seconds, counted from when the appearing animation
    // finishes; the 0.02 s step after it lands 0.01 s past, so the hiding has to start within that
    // gap.
    stage.advance(ui::MessagePresenter::animationDuration + 2 - 0.01);
    EXPECT_EQ(presenter.current(), view);
    EXPECT_FALSE(presenter.isHiding());
    stage.advance(0.02);
    EXPECT_TRUE(presenter.isHiding());
    stage.advance(1);
    EXPECT_TRUE(presenter.messages().empty()) << "the waiting message went with it";
}

// What the system's add-to-Siri screen hands back is kept and the screen goes; a cancel only closes
// it. Nothing in the app presents the screen: the test shows it over the settings as the system would.
TEST_F(SettingsCoordinatorTests, TheAddToSiriAnswerIsKeptAndTheScreenCloses) {
    auto defaults = foundation::UserDefaults::standard();
    // The three ways the system's screen can end; each must close it, and only an accepted phrase
    // or a failure changes what is stored.
    enum class Ending { phrase, cancel, failure };
    struct Row {
        Ending ending;
        bool kept;
    };
    // The rows depend on their order. The phrase stores true, the cancel has to leave that true
    // untouched, and the failure then turns it to false; with the cancel first there would be no
    // stored value to preserve.
    for (const auto& [ending, kept] : {Row{Ending::phrase, true}, Row{Ending::cancel, true}, Row{Ending::failure, false}}) {
        SCOPED_TRACE(static_cast<int>(ending));
        auto screen = widgets::AddVoiceShortcutViewController::make("CleanIntent");
        // The coordinator is the screen's delegate, so the answer and the dismissal both pass
        // through it.
        screen->delegate = std::static_pointer_cast<widgets::AddVoiceShortcutViewControllerDelegate>(coordinator);
        navigation->present(screen, false);
        stage.advance(1);
        ASSERT_EQ(presented(), screen);
        if (ending == Ending::phrase) {
            screen->record("Clean my phone");
        } else if (ending == Ending::failure) {
            screen->record("");
        } else {
            ASSERT_TRUE(Interaction::tap("addVoiceShortcut.cancel")) << Interaction::outline();
        }
        stage.advance(1);
        EXPECT_FALSE(presented()) << "the screen is dismissed";
        EXPECT_EQ(defaults->boolForKey("isUserAddedSiri"), kept);
    }
}

// Through the switch and the rows: a PIN set or changed is confirmed for two seconds with the success
// haptic once the PIN screen has gone; switching off and leaving the screen confirm nothing.
TEST_F(SettingsCoordinatorTests, APinSetOrChangedIsConfirmed) {
    // The four ways into and out of the PIN screen that the rows below walk through.
    enum class Road { switchOn, changeRow, switchOff, switchOnThenSkip };
    struct Row {
        Road road;
        std::vector<std::string> typed;
        std::string said;
    };
    // The rows share one stored PIN and must run in this order: 1357 is typed twice to set it,
    // then given as the old PIN while 2468 is typed twice as the new one, then 2468 switches it
    // off. That leaves no PIN, so the last tap opens the screen to set one again and skips it.
    const std::vector<Row> rows{{Road::switchOn, {"1357", "1357"}, "You're all set!"},
                                {Road::changeRow, {"1357", "2468", "2468"}, "Changes Saved!"},
                                {Road::switchOff, {"2468"}, ""},
                                {Road::switchOnThenSkip, {}, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.road));
        // Haptics are recorded for the whole process, so each row starts from an empty record and
        // can expect exactly one or none.
        ui::HapticLog::shared().clear();
        if (row.road == Road::changeRow) {
            tapRow("changePin");
        } else {
            ASSERT_TRUE(Interaction::tap("usePinSwitch"));
            stage.advance(1);
        }
        auto pin = std::dynamic_pointer_cast<PinController>(presented());
        ASSERT_TRUE(pin);
        for (const auto& keys : row.typed) {
            // The pin view is fetched anew for each entry, as the controller may show a different
            // page once one entry is complete.
            auto typed = Interaction::typeText(*pin->page()->pinView, keys);
            ASSERT_TRUE(typed) << typed.reason;
            // Lets the screen move on to its next step before more digits are typed.
            stage.settle();
        }
        if (row.road == Road::switchOnThenSkip) pin->viewModel->input.tap.skip.onNext(rx::Unit{});
        stage.advance(0.5);
        EXPECT_FALSE(presented()) << "the PIN screen is dismissed";
        auto messages = ui::MessagePresenter::shared().messages();
        // An empty text marks the roads that must stay silent: neither a message nor a haptic, and
        // nothing to wait for.
        if (row.said.empty()) {
            EXPECT_TRUE(messages.empty());
            EXPECT_TRUE(ui::HapticLog::shared().records().empty());
            continue;
        }
        EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText(row.said)));
        ASSERT_EQ(ui::HapticLog::shared().records().size(), 1u);
        EXPECT_EQ(ui::HapticLog::shared().records()[0].style, "success");
        // Two seconds on screen, then it goes by itself.
        stage.advance(1);
        EXPECT_TRUE(Interaction::find(ui::ViewQuery::byText(row.said)));
        // By now 1.5 s have been advanced since the typing ended and the message is still up; at
        // 3.5 s it has to be gone.
        stage.advance(2);
        EXPECT_TRUE(ui::MessagePresenter::shared().messages().empty());
    }
    // The last road switched it on and then skipped, so the switch must have gone back with no PIN
    // stored.
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::Switch>(Interaction::find("usePinSwitch"))->isOn());
    auto events = stage.loggedEvents();
    // The log is not cleared between the rows, so this counts over all four: the PIN set and the
    // PIN changed make two, and the other roads add nothing.
    EXPECT_EQ(std::count(events.begin(), events.end(), "set_pin_success"), 2);
}

}  // namespace
}  // namespace vevizor
