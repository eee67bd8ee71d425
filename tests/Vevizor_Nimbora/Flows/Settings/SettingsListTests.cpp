/*
 * Checks the settings list in two layers: the functions that build and edit section values, and
 * the view model that publishes the list again as the Google sign-in, the stored PIN and the
 * backend account change. Both are compared as text, since outline flattens a list of sections
 * into one line with the help of rowName. The view model tests store any starting state they need,
 * call makeModel, which records the outputs in order of arrival, and then push inputs or change
 * the PIN. Where the backend or the stored PIN is involved, pumpUntil runs the main loop before
 * the recorded lists are compared.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Keychain.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsSections.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsViewModel.hpp"
#include "tests/Vevizor_Nimbora/Support/BackendFixture.hpp"

namespace vevizor {
namespace {

using Answer = nimbora::testing::LoopbackServer::Answer;
using Case = SettingsField::Case;

// A list written as "header: row, row | header: row": rows by case name, payloads in brackets.
std::string rowName(const SettingsField& field) {
    // There is no default label, so a compiler can warn when a new case has no name here; the "?"
    // below covers a value outside the enumerators.
    switch (field.fieldCase) {
    case Case::usePin: return field.isOn ? "usePin[on]" : "usePin[off]";
    case Case::app: return "app[" + rawValue(field.app) + "]";
    case Case::logIn: return field.isOn ? "logIn[before]" : "logIn[new]";
    case Case::siri: return "siri";
    case Case::about: return "about";
    case Case::share: return "share";
    case Case::feedback: return "feedback";
    case Case::rate: return "rate";
    case Case::terms: return "terms";
    case Case::billing: return "billing";
    case Case::privacy: return "privacy";
    case Case::changePin: return "changePin";
    case Case::deleteAccount: return "deleteAccount";
    case Case::logOut: return "logOut";
    }
    return "?";
}
std::string outline(const SettingsSections& sections) {
    std::string text;
    for (const auto& section : sections) {
        if (!text.empty()) text += " | ";
        text += section.header + ":";
        // Rows rate and share under App give "App: rate, share": the first row follows a space,
        // later ones a comma and a space. A section without rows ends at its colon.
        for (size_t i = 0; i < section.items.size(); ++i) text += (i ? ", " : " ") + rowName(section.items[i]);
    }
    return text;
}

const std::string moreApps = "More Apps from Developer: app[corvel], app[quillet], app[verbalo]";
const std::string appSection = "App: rate, feedback, share";

// The list for each state a user can be in: PIN set or not, a backend account or not, the e-mail test
// on or off, a Google user signed in, signed in before, or never.
TEST(SettingsSectionsTests, TheListForEveryState) {
    struct Row {
        bool pin, account, email, signedIn, before;
        std::string expected;
    };
    // These are five of the 32 flag combinations. Between them they show that a PIN turns the
    // switch on and adds changePin right after it, that an account adds deleteAccount as the last
    // row, and that the e-mail test puts its section between the developer's apps and App.
    const std::vector<Row> rows{
        {false, false, false, false, false, moreApps + " | " + appSection + " | Privacy settings: usePin[off], terms, billing, privacy"},
        {true, true, false, false, false,
         moreApps + " | " + appSection + " | Privacy settings: usePin[on], changePin, terms, billing, privacy, deleteAccount"},
        {false, true, true, true, false,
         moreApps + " | Email Vevizor: logOut | " + appSection + " | Privacy settings: usePin[off], terms, billing, privacy, deleteAccount"},
        {true, false, true, false, true,
         moreApps + " | Email Vevizor: logIn[before] | " + appSection + " | Privacy settings: usePin[on], changePin, terms, billing, privacy"},
        {false, false, true, false, false,
         moreApps + " | Email Vevizor: logIn[new] | " + appSection + " | Privacy settings: usePin[off], terms, billing, privacy"},
    };
    // makeSettingsSections yields only App and Privacy settings; withLeadingSections puts the
    // other sections in front, so the expected text covers both calls and their order.
    for (const auto& row : rows)
        EXPECT_EQ(outline(withLeadingSections(makeSettingsSections(row.pin, row.account), row.email, row.signedIn, row.before)),
                  row.expected)
            << "pin " << row.pin << " account " << row.account << " email " << row.email;
}

TEST(SettingsSectionsTests, RowsRebuildAndRemove) {
    // Built without the leading sections, so the outline starts at App. The account flag is true
    // to give the list a deleteAccount row to remove.
    auto list = makeSettingsSections(false, true);
    EXPECT_EQ(outline(updatePinRows(list, true)),
              appSection + " | Privacy settings: usePin[on], changePin, terms, billing, privacy, deleteAccount");
    // Switching on and off again must give the starting list back: no changePin left over, and
    // deleteAccount still in its place.
    EXPECT_EQ(outline(updatePinRows(updatePinRows(list, true), false)), outline(list));
    // The result is optional. A list holding the row gives a shortened copy, while a second
    // removal, on the list that no longer has it, gives an empty result rather than an equal list.
    auto shorter = removeDeleteAccountRow(list);
    ASSERT_TRUE(shorter);
    EXPECT_EQ(outline(*shorter), appSection + " | Privacy settings: usePin[off], terms, billing, privacy");
    EXPECT_FALSE(removeDeleteAccountRow(*shorter));

    EXPECT_EQ(settingsApp("corvel"), SettingsField::App::corvel);
    // The lookup is case-sensitive, and an unknown name gives an empty optional instead of a
    // fallback app.
    EXPECT_EQ(settingsApp("Corvel"), std::nullopt);
    // Equality takes in the payload as well as the case, so a switch that is on differs from one
    // that is off.
    EXPECT_NE(SettingsField::usePin(true), SettingsField::usePin(false));
    EXPECT_EQ(SettingsField::appRow(SettingsField::App::corvel), SettingsField::appRow(SettingsField::App::corvel));
    EXPECT_EQ(appImage(SettingsField::plain(Case::rate)), nullptr);
}

// The section value with a footer: a sectioned data source serves its rows, and a section rebuilt
// with other rows keeps its header and footer.
TEST(SettingsSectionsTests, TheFooterSectionServesADataSourceAndKeepsItsTexts) {
    const SettingsSectionModel section("App", "Version 2.5.1", {SettingsField::plain(Case::rate), SettingsField::plain(Case::share)});
    const SettingsSectionModel rebuilt(section, {SettingsField::plain(Case::feedback)});
    EXPECT_EQ(rebuilt.header, "App");
    EXPECT_EQ(rebuilt.footer, "Version 2.5.1");
    EXPECT_EQ(rebuilt.items, std::vector<SettingsField>{SettingsField::plain(Case::feedback)});

    ui::reactive::TableViewSectionedReloadDataSource<SettingsSectionModel> source;
    source.setSections({section, rebuilt});
    // IndexPath takes the row first and the section second: (1, 0) is share, the second row of the
    // first section, and (0, 1) is feedback, the first row of the second.
    EXPECT_EQ(source.model(ui::IndexPath(1, 0)), SettingsField::plain(Case::share));
    EXPECT_EQ(source.model(ui::IndexPath(0, 1)), SettingsField::plain(Case::feedback));
}

// Lets a test set the sign-in state by hand and count sign-outs. signOut emits false before it
// returns, so subscribers learn of the change within the same call.
class FakeGoogleAccount final : public SettingsGoogleAccount {
public:
    rx::Observable<bool> isSignedIn() const override { return signedIn; }
    void signOut() override {
        ++signOuts;
        signedIn.onNext(false);
    }
    // A BehaviorSubject hands its current value to each new subscriber, so a state set before
    // makeModel still reaches the model.
    rx::BehaviorSubject<bool> signedIn{false};
    int signOuts = 0;
};

// The view model over the loopback backend, with the e-mail test on.
class SettingsViewModelTests : public testing::BackendFixture {
protected:
    std::shared_ptr<FakeGoogleAccount> google = std::make_shared<FakeGoogleAccount>();
    std::shared_ptr<SettingsViewModel> model;
    // Holds the outlines of published lists and the "logged out" marks in one vector, so a test
    // can check which came first.
    std::vector<std::string> lists;
    std::vector<bool> deletions;
    int loggedOut = 0;

    // Call this after storing the state the first list should show: tests read lists.back()
    // straight afterwards, without running the loop, so a list must arrive during the subscription
    // itself.
    void makeModel() {
        model = SettingsViewModel::make({std::make_shared<API>(), storage, google, PinStorage::standard(), true});
        model->output().dataSource.asObservable()
            .subscribe([this](const SettingsSections& list) { lists.push_back(outline(list)); })
            .disposed(bag);
        model->output().accountDeletionDone.subscribe([this](const bool& done) { deletions.push_back(done); }).disposed(bag);
        model->output().showYouAreLoggedOut
            .subscribe([this](const rx::Unit&) {
                ++loggedOut;
                lists.push_back("logged out");
            })
            .disposed(bag);
    }
    // Stores what the deletion tests start from: a token pair, the account flag that brings up the
    // deleteAccount row, and the Apple identity token the deletion request depends on.
    void signInWithApple(bool withIdentity = true) {
        storage->saveTokens(TokenType{"access-1", "refresh-1"});
        storage->setIsUserAccount(true);
        if (withIdentity) storage->setAppleIDIdentityToken("apple-identity");
    }
    // Returns whether the condition came true before the limit ran out, so a caller can stop there
    // instead of reading an empty vector.
    bool pumpUntil(const std::function<bool()>& done) { return foundation::RunLoop::main().runUntil(done, 20); }
};

TEST_F(SettingsViewModelTests, LogOutShowsTheLogInRowThenSaysSo) {
    google->signedIn.onNext(true);
    // With this flag stored, the row that takes the place of logOut is expected to be
    // logIn[before], not logIn[new].
    defaults->set(foundation::Value(true), "userWasSignedInWithGoogle");
    makeModel();
    ASSERT_FALSE(lists.empty());
    EXPECT_NE(lists.back().find("Email Vevizor: logOut"), std::string::npos);
    // Nothing pumps the loop after this, so the sign-out, the new list and the message must all
    // happen inside onNext.
    model->input().onSelectField.onNext(SettingsField::plain(Case::logOut));
    EXPECT_EQ(google->signOuts, 1);
    EXPECT_EQ(loggedOut, 1);
    // Guards the index below: with fewer than two entries the unsigned size() - 2 would wrap
    // around.
    ASSERT_GE(lists.size(), 2u);
    EXPECT_EQ(lists.back(), "logged out");
    // The entry before the mark must already be the list with the log-in row, which proves the
    // list changes before the message is sent.
    EXPECT_NE(lists[lists.size() - 2].find("Email Vevizor: logIn[before]"), std::string::npos);
}

// The switch shows the stored PIN: setting one adds "Change PIN", clearing it takes it away.
TEST_F(SettingsViewModelTests, ThePinRowsFollowTheStoredPin) {
    makeModel();
    // Fetched separately from the one given to the model, so the change has to reach the model
    // through the stored PIN.
    auto pins = PinStorage::standard();
    ASSERT_TRUE(pins.setPin("1234"));
    pins.setIsPinSet(true);
    // The result of the wait can be dropped, because the check after it fails anyway if the list
    // never changed.
    pumpUntil([&] { return lists.back().find("usePin[on], changePin") != std::string::npos; });
    EXPECT_NE(lists.back().find("Privacy settings: usePin[on], changePin, terms"), std::string::npos);
    // Switched off as the PIN screen does it: the PIN goes, then the flag.
    ASSERT_TRUE(pins.setPin(std::nullopt));
    pins.setIsPinSet(false);
    pumpUntil([&] { return lists.back().find("usePin[off]") != std::string::npos; });
    EXPECT_NE(lists.back().find("Privacy settings: usePin[off], terms"), std::string::npos);
}

TEST_F(SettingsViewModelTests, ADeletionTheBackendConfirmedRemovesTheRowAndTheTokens) {
    server.answer("POST", "/v3/signout/apple", Answer::json(200, "{}"));
    start();
    signInWithApple();
    makeModel();
    EXPECT_NE(lists.back().find("deleteAccount"), std::string::npos);
    model->input().deleteAccount.onNext(false);  // cancel: nothing sent
    model->input().deleteAccount.onNext(true);
    ASSERT_TRUE(pumpUntil([&] { return !deletions.empty(); }));
    EXPECT_EQ(deletions, std::vector<bool>{true});
    // Exactly one request, although two values were sent: the false must not have reached the
    // server.
    EXPECT_EQ(requestsTo("/v3/signout/apple"), 1u);
    // Awaited apart from the confirmation, so the test doesn't depend on the list being updated
    // before deletions gets its entry.
    EXPECT_TRUE(pumpUntil([&] { return lists.back().find("deleteAccount") == std::string::npos; }));
    EXPECT_EQ(storage->apiJwtRefresh(), std::nullopt);
    EXPECT_FALSE(storage->isUserAccount());
}

// A refused or unsent deletion is reported as a failure, and nothing stored changes.
TEST_F(SettingsViewModelTests, ADeletionNotMadeIsReportedAndKeepsTheAccount) {
    server.answer("POST", "/v3/signout/apple", Answer::json(500, R"({"message":"down"})"));
    start();
    signInWithApple();
    makeModel();
    model->input().deleteAccount.onNext(true);
    ASSERT_TRUE(pumpUntil([&] { return !deletions.empty(); }));
    EXPECT_EQ(deletions, std::vector<bool>{false});
    EXPECT_EQ(storage->apiJwtRefresh(), "refresh-1");
    EXPECT_TRUE(storage->isUserAccount());
    EXPECT_NE(lists.back().find("deleteAccount"), std::string::npos);

    // Without the identity token the second attempt fails before sending anything. Its false
    // arrives within onNext, so no pumping is needed, and the request count stays at the 1 left by
    // the first attempt.
    storage->setAppleIDIdentityToken(std::nullopt);
    model->input().deleteAccount.onNext(true);
    EXPECT_EQ(deletions, (std::vector<bool>{false, false}));
    EXPECT_EQ(requestsTo("/v3/signout/apple"), 1u);
}

}  // namespace
}  // namespace vevizor
