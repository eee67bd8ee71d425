/*
 * Drives the extra tools tab from the outside: the factory's coordinator gets a fake remote config
 * and fake contacts, goes on a stage, and the tests tap its rows and read the top screen and the
 * logged events. showTab has to run before anything that reaches for the coordinator, the
 * navigation stack or the table, and the contacts group is stored just before the coordinator is
 * made. Most PIN checks swap the PIN screen for a plain controller and a subject, so the test
 * decides when and how it closes.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraToolsController.hpp"
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraToolsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/ExtraTools/Views/ExtraToolCell.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinStorage.hpp"
#include "Platform/Photos/Library.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using ui::Interaction;

// Contacts whose count the test sets by hand. The access request neither answers nor ends, so code
// waiting on it stays waiting.
class FakeContacts final : public ContactsManagerImp {
public:
    rx::Observable<rx::Unit> requestAccess() override { return rx::Observable<rx::Unit>::never(); }
    rx::Observable<int64_t> contactsCount() const override { return count; }
    // Holds its latest value, so a tab that subscribes late still starts from 0, which it shows as
    // no count.
    rx::BehaviorSubject<int64_t> count{0};
};

// The parameters exactly as the service log prints them after an event's name.
const std::string screen = R"({"screen_name":"extra_tools_screen"})";
// Gives, for example, widgets_tap {"screen_name":"extra_tools_screen"}. Events of other screens
// carry another name and are written out in full where they are expected.
std::string event(const std::string& name) { return name + " " + screen; }

// One tab on a stage. The coordinator, the navigation stack and the PIN screen are null until
// showTab or a tap on the vault's row fills them.
class ExtraToolsTests : public ::testing::Test {
protected:
    testing::ShellStage stage;
    std::shared_ptr<RemoteConfigService> remote = RemoteConfigService::make();
    std::shared_ptr<FakeContacts> contacts = std::make_shared<FakeContacts>();
    std::shared_ptr<ExtraToolsCoordinator> coordinator;
    std::shared_ptr<ui::NavigationController> navigation;
    // The PIN screen the vault's tile shows, and how it closes.
    std::shared_ptr<testing::NamedController> pin;
    // Replaced by a new subject each time the PIN screen is made, so a close has to be sent after
    // the tap that opened that screen.
    rx::PublishSubject<PinClose> pinClose;
    int pinScreensMade = 0;

    void SetUp() override {
        remote->setup(std::make_shared<testing::FakeRemoteConfig>(), false, std::nullopt, ProjectVersion{2, 5, 1});
    }

    // The tab as the tab container makes it, in the contacts test's `group` ("" for none).
    void showTab(const std::string& group, bool withPinScreen = true) {
        // For "" nothing is written, so the case without a group is a missing key and not an empty
        // string.
        if (!group.empty())
            foundation::UserDefaults::standard()->set(foundation::Value(group), "abtest_hide_contacts_2_4_6_group");
        auto [made, presentable] = CoordinatorFactory().makeExtraToolsCoordinator();
        coordinator = made;
        // The fakes go in before start(), so the flow finds them in place from its first step.
        coordinator->remoteConfigService = remote;
        coordinator->contactsManager = contacts;
        if (withPinScreen) {
            // Keeps the screen and its subject in the fixture and hands both to the coordinator.
            // The test later sends on the fixture's subject, so the copy in the PinEntry has to
            // share its subscribers.
            coordinator->pinEntryMaker = [this] {
                ++pinScreensMade;
                pin = std::make_shared<testing::NamedController>("PinController");
                pinClose = rx::PublishSubject<PinClose>();
                return PinEntry{pin, pinClose};
            };
        }
        // The callback fails the test if an end is reported while subscribing. The subscription is
        // dropped at once, and the tab has to live on without it.
        coordinator->start().subscribe([](const rx::Unit&) { ADD_FAILURE() << "the tab never ends"; }).dispose();
        navigation = std::dynamic_pointer_cast<ui::NavigationController>(presentable->toPresent());
        stage.show(navigation);
    }

    std::shared_ptr<ui::TableView> table() const { return coordinator->controller()->tableView; }

    // Searched afresh on each call, so a check does not hold on to a cell the table has since
    // replaced.
    static std::vector<std::shared_ptr<ExtraToolCell>> cells() {
        std::vector<std::shared_ptr<ExtraToolCell>> found;
        for (const auto& view : Interaction::findAll(ui::ViewQuery::byType("ExtraToolCell")))
            found.push_back(std::dynamic_pointer_cast<ExtraToolCell>(view));
        return found;
    }
    // A cell without a title adds "", so the list stays as long as the number of cells.
    static std::vector<std::string> titles() {
        std::vector<std::string> result;
        for (const auto& cell : cells()) result.push_back(cell->titleLabel->text().value_or(""));
        return result;
    }
    // The class of the screen on top.
    static std::string openScreen() {
        auto top = Interaction::topViewController();
        return top ? top->className() : std::string();
    }
    // A failed assertion here ends this helper but not the test that called it, so callers check
    // the resulting screen as well.
    void tapRow(const std::string& title) {
        auto result = Interaction::selectRow(*table(), title);
        ASSERT_TRUE(result) << result.reason;
    }
};

TEST_F(ExtraToolsTests, TheContactsTestDecidesTheRows) {
    struct Case {
        std::string group;
        std::vector<std::string> titles;
    };
    // The space after Widgets is part of the title: rows are compared and tapped by the exact
    // text.
    const std::vector<std::string> three{"Widgets ", "Charge Animations", "Secret Folder"};
    auto four = three;
    four.push_back("Manage Contacts");
    for (const auto& c : std::vector<Case>{{"", three}, {"a", three}, {"b", four}, {"c", four}}) {
        SCOPED_TRACE("group '" + c.group + "'");
        showTab(c.group);
        EXPECT_EQ(titles(), c.titles);
        for (const auto& cell : cells()) EXPECT_TRUE(cell->contactsCountLabel->isHidden()) << cell->titleLabel->text().value_or("");
        // Each round takes down its own window and group, so the next one does not find these
        // cells or inherit this group.
        stage.windows.back()->setRootViewController(nullptr);
        stage.windows.back()->resignVisible();
        stage.settle();
        foundation::UserDefaults::standard()->removeObject("abtest_hide_contacts_2_4_6_group");
    }
}

TEST_F(ExtraToolsTests, TheContactsCountFollowsTheAddressBook) {
    showTab("b");
    // The contacts row is the last one in group b. It is looked up again for each check.
    auto contactsCell = [] { return cells().back(); };
    EXPECT_TRUE(contactsCell()->contactsCountLabel->isHidden()) << "no contacts: no count";
    contacts->count.onNext(12);
    stage.settle();
    EXPECT_FALSE(contactsCell()->contactsCountLabel->isHidden());
    EXPECT_EQ(contactsCell()->contactsCountLabel->text(), std::optional<std::string>("12"));
    // Going back to 0 must hide the label again, not leave it showing "0".
    contacts->count.onNext(0);
    stage.settle();
    EXPECT_TRUE(contactsCell()->contactsCountLabel->isHidden());
    EXPECT_EQ(coordinator->controller(), Interaction::topViewController()) << "the screen stays";
}

// Each tile pushes its feature on the tab's own stack and logs its tap; every return logs the screen again.
TEST_F(ExtraToolsTests, TilesOpenTheirFeatureOnTheTabsStack) {
    showTab("b");
    EXPECT_EQ(stage.loggedEvents(), std::vector<std::string>{event("extra_tools_screen_view")});
    // The row's title, the class name of the screen it pushes, the event of the tap, and the
    // events the pushed screen logs itself.
    struct Case {
        std::string title, feature, logged;
        std::vector<std::string> screenEvents;
    };
    const std::string menu = R"(manual_contacts_screen_view {"screen_name":"manual_contacts_screen"})";
    const std::string gallery = R"(animations_screen_view {"screen_name":"animations_screen"})";
    // The animations' one-time welcome was seen on an earlier visit.
    DefaultStorage::shared()->setIsWelcomeToAnimationsViewShown(true);
    // The class names are compared with className() letter for letter, so WigdetsController has to
    // keep this spelling.
    for (const auto& c : std::vector<Case>{{"Widgets ", "WigdetsController", "widgets_tap", {}},
                                           {"Charge Animations", "AnimationsController", "animations_tap", {gallery}},
                                           {"Manage Contacts", "NewOrganizeContactsController", "contacts_tap", {menu}}}) {
        SCOPED_TRACE(c.title);
        // Cleared in each round, so the comparison at the end covers one visit only.
        sdk::ServiceLog::shared().clear();
        tapRow(c.title);
        // The contacts menu asks for the address book first.
        for (const auto& prompt : stage.device.device().pendingPrompts()) stage.device.device().answer(prompt.identifier, "allow");
        stage.settle();
        EXPECT_EQ(openScreen(), c.feature);
        // The tab's own screen and the feature on top of it.
        EXPECT_EQ(navigation->viewControllers().size(), 2u);
        EXPECT_EQ(coordinator->childCoordinators.size(), 1u);
        ASSERT_TRUE(Interaction::swipeBack());
        stage.advance(1);
        EXPECT_EQ(coordinator->controller(), Interaction::topViewController());
        EXPECT_TRUE(coordinator->childCoordinators.empty()) << "a child ends with its screen";
        // For Manage Contacts this becomes contacts_tap, manual_contacts_screen_view,
        // extra_tools_screen_view, in that order; Widgets has no middle event.
        std::vector<std::string> expected{event(c.logged)};
        expected.insert(expected.end(), c.screenEvents.begin(), c.screenEvents.end());
        expected.push_back(event("extra_tools_screen_view"));
        EXPECT_EQ(stage.loggedEvents(), expected);
    }
}

TEST_F(ExtraToolsTests, TheVaultOpensAtOnceWithoutAPin) {
    // Photo access is settled beforehand, so the outcome turns on the PIN alone.
    photos::Library::shared()->setAuthorization(photos::AuthorizationStatus::authorized);
    // A flag left without its PIN in the keychain guards nothing.
    foundation::UserDefaults::standard()->set(foundation::Value(true), "isPinSet");
    showTab("a");
    sdk::ServiceLog::shared().clear();
    tapRow("Secret Folder");
    EXPECT_EQ(openScreen(), "SecretStorageController");
    // Zero shows that the PIN screen was not even made, rather than made and quickly closed.
    EXPECT_EQ(pinScreensMade, 0);
    EXPECT_EQ(stage.loggedEvents(), (std::vector<std::string>{event("secret_storage_tap"),
                                                              R"(secret_storage_screen_view {"screen_name":"secret_storage_screen"})"}));
}

// With a PIN set the PIN screen covers everything; the vault opens 0.6 s after it closed, unless dismissed.
TEST_F(ExtraToolsTests, TheVaultWaitsForThePin) {
    struct Case {
        PinClose close;
        bool opens;
    };
    photos::Library::shared()->setAuthorization(photos::AuthorizationStatus::authorized);
    ASSERT_TRUE(PinStorage::standard().setPin("1234"));
    PinStorage::standard().setIsPinSet(true);
    // The vault's welcome card has been seen.
    PinStorage::standard().setIsPinModalShown(true);
    showTab("a");
    // Dismiss leaves the tab on top, so the next round can tap at once; the two that open the
    // vault go back by its button first.
    for (const auto& c : std::vector<Case>{{PinClose::dismiss, false}, {PinClose::pass, true}, {PinClose::skip, true}}) {
        SCOPED_TRACE(static_cast<int>(c.close));
        sdk::ServiceLog::shared().clear();
        tapRow("Secret Folder");
        ASSERT_TRUE(pin);
        EXPECT_EQ(Interaction::topViewController(), pin);
        EXPECT_EQ(pin->modalPresentationStyle, ui::ModalPresentationStyle::overFullScreen);
        EXPECT_EQ(stage.loggedEvents(), std::vector<std::string>{event("secret_storage_tap")}) << "logged before the PIN";
        pinClose.onNext(c.close);
        // Checks both sides of the delay: at 0.5 s the tab is still on top, and the further 0.1 s
        // reaches 0.6 s, when the vault may open.
        stage.advance(0.5);
        EXPECT_EQ(pin->presentingViewController(), nullptr) << "the PIN screen is dismissed";
        EXPECT_EQ(openScreen(), "ExtraToolsController");
        stage.advance(0.1);
        EXPECT_EQ(openScreen(), c.opens ? "SecretStorageController" : "ExtraToolsController");
        if (c.opens) {
            auto back = Interaction::tap("BackButton");
            ASSERT_TRUE(back) << back.reason;
            stage.advance(1);
        }
        // Dropped so that the next round's check of pin proves a new screen was made.
        pin.reset();
    }
}

// The PIN in the keychain guards the vault whatever came of the flag in the defaults: a damaged file
// (read as nothing) or a flag of another kind still puts the PIN screen before the vault.
TEST_F(ExtraToolsTests, DamagedDefaultsStillAskForTheStoredPin) {
    photos::Library::shared()->setAuthorization(photos::AuthorizationStatus::authorized);
    ASSERT_TRUE(PinStorage::standard().setPin("1234"));
    showTab("a");
    // The flag is missing, then a string instead of a boolean, then a plain false. The PIN itself
    // stays stored throughout.
    for (const std::optional<foundation::Value>& flag :
         {std::optional<foundation::Value>(), std::optional(foundation::Value("true")), std::optional(foundation::Value(false))}) {
        // Starts from the current defaults and changes one key, so the rounds differ in isPinSet
        // alone.
        auto defaults = foundation::UserDefaults::standard()->dictionaryRepresentation();
        defaults.erase("isPinSet");
        if (flag) defaults["isPinSet"] = *flag;
        foundation::UserDefaults::standard()->preload(defaults);
        pin.reset();
        tapRow("Secret Folder");
        ASSERT_TRUE(pin);
        EXPECT_EQ(Interaction::topViewController(), pin);
        // Dismissing keeps the vault shut, which puts the tab back on top for the next flag.
        pinClose.onNext(PinClose::dismiss);
        stage.advance(1);
        EXPECT_EQ(openScreen(), "ExtraToolsController");
    }
}

// Without a PIN screen of its own the tab uses the vault's: the vault stays shut behind it.
TEST_F(ExtraToolsTests, ASetPinKeepsTheVaultShutBehindThePinScreen) {
    ASSERT_TRUE(PinStorage::standard().setPin("1234"));
    PinStorage::standard().setIsPinSet(true);
    // With false the maker is left as the factory set it up.
    showTab("a", false);
    tapRow("Secret Folder");
    // Longer than the 0.6 s after which a closed PIN screen lets the vault open, so a vault that
    // did not wait would show by now.
    stage.advance(1);
    EXPECT_EQ(openScreen(), "PinController");
    // No child means the vault's flow has not been started behind the PIN screen.
    EXPECT_TRUE(coordinator->childCoordinators.empty());
}

}  // namespace
}  // namespace vevizor
