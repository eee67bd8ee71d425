/*
 * Drives the whole duplicates flow on a simulated device: the menu, the groups of one kind, the
 * merge preview, the merge itself and what follows it. Tests tap controls by identifier or text
 * and then check the navigation stack, the address book, the store's save log, recorded analytics
 * events and stored settings. Time moves only when the fixture advances the stage's manual clock,
 * so each tap is followed by settle() before anything is read. The contact store's faults and save
 * log are static and outlast a test, which is why the fixture resets them.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Platform/Contacts/AddressBook.hpp"
#include "Platform/Contacts/ContactStore.hpp"
#include "Platform/ContactsUI/ContactViewController.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicateContactsController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactsPreviewViewController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/NewMergeContactsController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/NewOrganizeContactsCoordinator.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicatesTestSupport.hpp"
#include "tests/Vevizor_Nimbora/Support/PromptStage.hpp"

namespace vevizor {
namespace {

using namespace contacts;
using testing::person;
using ui::Interaction;

// The contacts flow on a device whose user allowed contacts, with two people stored twice each:
// "Ann" by name (two numbers) and "Bob" by number.
class DuplicatesRoadTests : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last, after the coordinator that was given its
    // router. The contacts prompt is answered with "allow" by default, so no test has to handle
    // it.
    testing::PromptStage stage{device::TestDevice::Options{.manualClock = true, .configure = [](device::DeviceSettings& s) {
                                                               s.prompts.setDefault(device::PromptKind::contacts, "allow");
                                                               s.region = "DE";
                                                               s.locale = "de_DE";
                                                           }}};
    std::shared_ptr<NewOrganizeContactsCoordinator> coordinator;
    rx::DisposeBag bag;
    // The launch's remote configuration, with nothing switched on unless a test says so.
    std::shared_ptr<testing::FakeRemoteConfig> remoteValues = std::make_shared<testing::FakeRemoteConfig>();

    // The order matters: remote configuration, then a clean store, access, the stored contacts,
    // and only then the coordinator, so the flow starts with everything in place.
    void SetUp() override {
        // The service shares this object with the fixture, so a test can still switch values on
        // after the setup by changing remoteValues.
        RemoteConfigService::shared()->setup(remoteValues, false, std::nullopt, ProjectVersion{2, 5, 1});
        ContactStore::Faults::reset();
        ContactStore::clearSaveLog();
        // The callback writes to this local by reference, so the run loop has to turn until it has
        // been called; leaving earlier would also save contacts before access is granted.
        std::atomic<bool> done{false};
        ContactStore::make()->requestAccess(EntityType::contacts, [&](bool, auto) { done = true; });
        foundation::RunLoop::main().runUntil([&] { return done.load(); });
        SaveRequest request;
        // The two Anns share a name but no number, and the Bobs share a number but not a full
        // name. Only one contact has an e-mail address. That gives exactly one name group, one
        // number group and no e-mail group.
        for (const auto& c : {person("Ann", "Lee", {"+49 30 1111"}), person("Ann", "Lee", {"+49 30 2222"}, {"ann@x.org"}),
                              person("Bob", "", {"+49 171 5555555"}), person("Bob", "Ray", {"+49 171 5555555"})})
            request.addContact(c);
        AddressBook::current()->save(request);
        coordinator = std::make_shared<NewOrganizeContactsCoordinator>(stage.router);
        coordinator->start().subscribe([](const rx::Unit&) {}).disposed(bag);
        settle();
    }
    // A fault that a test armed but never used up must not hit the next test's saves or reads.
    void TearDown() override { ContactStore::Faults::reset(); }

    // Runs the work already queued, moves the clock, then runs whatever the timers queued; the
    // final advance by zero gives the stage another turn without letting time pass. Checking a
    // screen without this could catch it in the middle of a transition.
    void settle(double seconds = 1) {
        foundation::RunLoop::main().runUntilIdle();
        stage.advance(seconds);
        foundation::RunLoop::main().runUntilIdle();
        stage.advance(0);
    }
    // Gives an empty string when the stack has no controller, so a comparison fails with a
    // readable value instead of dereferencing null.
    std::string top() const {
        auto controller = stage.navigation->topViewController();
        return controller ? controller->className() : "";
    }
    // A failed ASSERT returns from this helper only, not from the test that called it; the message
    // names the control and the reason why it could not be tapped.
    void tap(const std::string& identifierOrText, bool byText = false) {
        auto result = byText ? Interaction::tapText(identifierOrText) : Interaction::tap(identifierOrText);
        ASSERT_TRUE(result.done) << identifierOrText << ": " << result.reason;
        settle();
    }
    // The menu, then the groups of one kind with every group's members ticked, then the preview.
    void openPreview(const std::string& kind) {
        tap("Duplicates", true);
        tap(kind, true);
        tap("selectAllGroups");
        tap("seeMergePreview");
        ASSERT_EQ(top(), "MergeContactsPreviewViewController");
    }
    // "Merge Contacts (n)", "Merge (n)", no backup, the system's "Yes", and the merge's end.
    void merge() {
        tap("mergeContacts");
        tap("activeButton");
        tap("backupProposal.dismiss");
        // The system's question is an alert presented over the navigation stack, so it is looked
        // up as the presented controller, not as the top one.
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(stage.navigation->presentedViewController());
        ASSERT_TRUE(alert) << "the system's question";
        ASSERT_TRUE(Interaction::tapText("Yes")) << Interaction::outline();
        settle();  // the answer comes once the alert has gone
        // Waits for the save itself by turning the run loop, as the clock alone does not tell when
        // the store is done; the settle after it lets the screens react to the result.
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([] { return !ContactStore::saveLog().empty(); }));
        settle();
    }
};

TEST_F(DuplicatesRoadTests, EachKindOpensItsGroupsAndBackLeavesThemAndTheMenu) {
    struct Case {
        std::string row, title;
        size_t groups;
    };
    // The menu sets its own bar at the scroll edge, also where the contacts menu set none (the tab presentation).
    auto& bar = stage.navigation->navigationBar()->settings;
    // Starts from a bar without this appearance, so finding one after the tap proves that the menu
    // set it.
    bar.scrollEdgeAppearance.reset();
    tap("Duplicates", true);
    ASSERT_EQ(top(), "DuplicateContactsController");
    // Held on to because the loop inspects the menu's navigation item while another screen covers
    // it.
    auto menu = stage.navigation->topViewController();
    ASSERT_TRUE(bar.scrollEdgeAppearance);
    EXPECT_EQ(bar.scrollEdgeAppearance->shadowColor, ui::Color::clear());
    ASSERT_TRUE(bar.scrollEdgeAppearance->largeTitleTextAttributes.font);
    EXPECT_EQ(bar.scrollEdgeAppearance->largeTitleTextAttributes.font->pointSize, 26);
    EXPECT_EQ(bar.scrollEdgeAppearance->largeTitleTextAttributes.font->weight, ui::FontWeight::bold);
    // The counts follow from the stored people: Ann's name, the Bobs' number, and no shared e-mail
    // address. The loop returns to the menu each time, so it also checks that the menu restores
    // its title and large title after every visit.
    for (const Case& c : {Case{"Duplicated Names", "Duplicated Names", 1}, Case{"Duplicated Numbers", "Duplicated Numbers", 1},
                          Case{"Duplicated Emails", "Duplicated Emails", 0}}) {
        EXPECT_TRUE(bar.prefersLargeTitles) << c.row;
        tap(c.row, true);
        auto screen = std::dynamic_pointer_cast<NewMergeContactsController>(stage.navigation->topViewController());
        ASSERT_TRUE(screen) << c.row;
        EXPECT_EQ(screen->viewModel->viewTitle(), c.title);
        // Each group is one row of the table, with its members inside that row.
        EXPECT_EQ(screen->tableView->numberOfRows(0), static_cast<int64_t>(c.groups)) << c.row;
        // Left behind, the menu gives up its title and its large title.
        EXPECT_EQ(menu->navigationItem()->title, "") << c.row;
        EXPECT_EQ(menu->navigationItem()->largeTitleDisplayMode, ui::LargeTitleDisplayMode::never) << c.row;
        EXPECT_FALSE(bar.prefersLargeTitles) << c.row;
        tap("Back", true);
        EXPECT_EQ(top(), "DuplicateContactsController") << c.row;
        EXPECT_EQ(menu->navigationItem()->title, "Duplicates") << c.row;
        EXPECT_EQ(menu->navigationItem()->largeTitleDisplayMode, ui::LargeTitleDisplayMode::automatic) << c.row;
    }
    tap("Back", true);
    EXPECT_EQ(top(), "NewOrganizeContactsController");
}

// Identifiers carry positions: "member.0.1" and "tick.0.1" stand for the second member of the
// first group. A tap on the member opens its card, a tap on the tick selects it.
TEST_F(DuplicatesRoadTests, AMemberRowOpensItsCardAndThePreviewsBackReturnsWithTheTicksKept) {
    tap("Duplicates", true);
    tap("Duplicated Names", true);
    tap("member.0.0");
    // The card comes up modally in a navigation controller of its own, so the stack with the
    // groups stays untouched underneath.
    auto card = std::dynamic_pointer_cast<ui::NavigationController>(stage.navigation->presentedViewController());
    ASSERT_TRUE(card);
    EXPECT_TRUE(std::dynamic_pointer_cast<contactsui::ContactViewController>(card->topViewController()));
    tap("contactCard.cancel");
    EXPECT_FALSE(stage.navigation->presentedViewController());

    tap("tick.0.0");
    tap("tick.0.1");
    tap("seeMergePreview");
    ASSERT_EQ(top(), "MergeContactsPreviewViewController");
    tap("Back", true);
    auto screen = std::dynamic_pointer_cast<NewMergeContactsController>(stage.navigation->topViewController());
    ASSERT_TRUE(screen) << "only the preview goes";
    EXPECT_TRUE(screen->mergeButton->isEnabled()) << "the ticks survive the visit";
    EXPECT_EQ(screen->mergeButton->title(), "See Merge Preview (2)");
    // Visiting the preview saves nothing: all four contacts are still there.
    EXPECT_EQ(AddressBook::current()->count(), 4);
    // The group's own button, now "Deselect All", unticks every member; again, it ticks them all.
    tap("selectGroup.0");
    EXPECT_FALSE(screen->mergeButton->isEnabled());
    tap("selectGroup.0");
    EXPECT_EQ(screen->mergeButton->title(), "See Merge Preview (2)");
}

TEST_F(DuplicatesRoadTests, AMemberRowShowsTheStoredContactAndNothingWhenItCannotBeRead) {
    tap("Duplicates", true);
    tap("Duplicated Names", true);
    // Exactly one read fails, so the first tap finds no contact and the second, on the same row,
    // succeeds. A failed read must not leave the row unusable.
    ContactStore::Faults::failEnumerations(1);
    tap("member.0.0");
    EXPECT_FALSE(stage.navigation->presentedViewController()) << "no card of a contact the store did not give";
    tap("member.0.0");
    auto card = std::dynamic_pointer_cast<ui::NavigationController>(stage.navigation->presentedViewController());
    ASSERT_TRUE(card);
    auto contact = std::dynamic_pointer_cast<contactsui::ContactViewController>(card->topViewController());
    ASSERT_TRUE(contact);
    // The note key is available only if it was fetched, which shows that the card holds a contact
    // read from the store with its full set of keys.
    EXPECT_TRUE(contact->contact().isKeyAvailable(ContactKey::note)) << "the stored contact, read whole";
}

// The only name group is Ann's, so removing it empties the preview, which then closes by itself
// and returns to the groups.
TEST_F(DuplicatesRoadTests, TakingTheLastGroupOutOfThePreviewLeavesItWithoutAMerge) {
    openPreview("Duplicated Names");
    tap("removePreviewContact");
    EXPECT_EQ(top(), "NewMergeContactsController");
    EXPECT_EQ(AddressBook::current()->count(), 4);
    auto names = testing::PromptStage::eventNames();
    // Skips whatever was logged before the menu appeared and compares everything after it, so an
    // extra, missing or reordered event fails. If the first event is absent, the range is empty
    // and the comparison fails as well.
    auto from = std::find(names.begin(), names.end(), "duplicates_screen_view");
    EXPECT_EQ(std::vector<std::string>(from, names.end()),
              (std::vector<std::string>{"duplicates_screen_view", "duplicated_names_tap", "merge_contacts_screen_view",
                                        "grand_select_all_tap", "merge_selected_contacts_tap", "merge_contacts_review_screen_view",
                                        "merged_contact_close_tap", "merged_contacts_back_tap"}));
}

// Follows a successful merge from the overlay through to the rating request. The overlay has to be
// examined before the clock goes past its two seconds.
TEST_F(DuplicatesRoadTests, AMergeClosesThePreviewAndTheGroupsAndAsksForTheReviewOnce) {
    openPreview("Duplicated Names");
    merge();
    EXPECT_EQ(stage.messageType(), "DoneBlurView");
    // "Done" stays centred for its 2 seconds over an undimmed screen; no swipe takes it early.
    const auto shown = ui::MessagePresenter::shared().messages();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().config.presentationStyle, ui::MessageConfig::PresentationStyle::center);
    EXPECT_EQ(shown.front().config.duration.kind, ui::MessageConfig::Duration::Kind::seconds);
    EXPECT_EQ(shown.front().config.duration.seconds, 2);
    EXPECT_EQ(shown.front().config.dimMode.kind, ui::MessageConfig::DimMode::Kind::none);
    EXPECT_FALSE(shown.front().config.interactiveHide);
    // The preview's steps as analytics saw them, each with the kind's screen name.
    std::vector<std::string> steps;
    // Keeps only events tagged with this kind's screen name and appends the count where there is
    // one, as in "merge_contacts_review_next_tap 1", so one list of strings checks names, order
    // and counts.
    for (const auto& [name, parameters] : testing::PromptStage::events()) {
        if (!parameters.contains("screen_name") || parameters["screen_name"].get<std::string>() != "duplicated_names") continue;
        steps.push_back(parameters.contains("count") ? name + " " + std::to_string(parameters["count"].get<int64_t>()) : name);
    }
    auto from = std::find(steps.begin(), steps.end(), "merge_contacts_review_next_tap 1");
    EXPECT_EQ(std::vector<std::string>(from, steps.end()),
              (std::vector<std::string>{"merge_contacts_review_next_tap 1", "merge_selected_contacts_modal_view",
                                        "merge_selected_contacts_modal_tap 1", "backup_contacts_modal_view", "create_backup_discard_tap",
                                        "merge_contacts_modal_view", "merge_contacts_allowed"}));
    // Three seconds outlast the two-second overlay. Afterwards both the preview and the groups
    // have been popped, leaving the menu on top.
    settle(3);
    EXPECT_EQ(top(), "DuplicateContactsController");
    EXPECT_TRUE(DefaultStorage::shared()->ratedSessionNumber().has_value());
    EXPECT_EQ(stage.declineRatingSheets(), 1u) << "the store's rating sheet is up";
    auto book = AddressBook::current()->allContacts();
    // Four contacts less the two Anns plus the merged one.
    ASSERT_EQ(book.size(), 3u);
    auto ann = std::find_if(book.begin(), book.end(), [](const Contact& c) { return c.givenName() == "Ann"; });
    ASSERT_NE(ann, book.end());
    // The merged Ann keeps what either had: one number from each and the single e-mail address of
    // the second.
    EXPECT_EQ(ann->phoneNumbers().size(), 2u);
    EXPECT_EQ(ann->emailAddresses().size(), 1u);
}

// Xena lists her address twice (a group on its own); Pia holds two addresses, so she is in Pia
// Berg's group and in Rolf's. Select All, then the merge: each contact once, the two groups sharing
// Pia one contact, and no e-mail group left.
TEST_F(DuplicatesRoadTests, SelectAllOfEmailGroupsSharingAContactMergesEachContactOnce) {
    SaveRequest request;
    for (const auto& c : {person("Xena", "", {}, {"x@mail.org", "x@mail.org"}), person("Pia", "", {}, {"p@mail.org", "q@mail.org"}),
                          person("Pia", "Berg", {}, {"p@mail.org"}), person("Rolf", "", {"+49 30 7777"}, {"q@mail.org"})})
        request.addContact(c);
    AddressBook::current()->save(request);
    // These contacts arrive after the coordinator has started, so the clock moves on further than
    // usual before the groups are opened.
    settle(6);
    tap("Duplicates", true);
    tap("Duplicated Emails", true);
    tap("selectAllGroups");
    auto groups = std::dynamic_pointer_cast<NewMergeContactsController>(stage.navigation->topViewController());
    ASSERT_TRUE(groups);
    // Pia is ticked in two groups, yet the title counts distinct contacts: Xena, Pia, Pia Berg and
    // Rolf.
    EXPECT_EQ(groups->mergeButton->title(), "See Merge Preview (4)") << "four contacts, each counted once";
    tap("seeMergePreview");
    auto preview = std::dynamic_pointer_cast<MergeContactsPreviewViewController>(stage.navigation->topViewController());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->mergeButton->title(), "Merge Contacts (2)") << "what the merge saves: Xena, and Pia with Pia Berg and Rolf";
    // Empties the log so that it holds the merge's request alone; the single entry below shows
    // that all groups are saved in one request.
    ContactStore::clearSaveLog();
    merge();
    auto log = ContactStore::saveLog();
    ASSERT_EQ(log.size(), 1u);
    std::vector<std::string> deleted;
    for (const auto& [kind, identifier] : log[0].operations)
        if (kind == SaveRequest::Kind::remove) deleted.push_back(identifier);
    // std::unique only finds equal neighbours, so the identifiers are sorted first. It returns the
    // end when nothing repeats, and as nothing is erased, the size checked next is the full number
    // of deletions.
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(std::unique(deleted.begin(), deleted.end()), deleted.end()) << "each contact deleted once";
    EXPECT_EQ(deleted.size(), 4u);
    auto book = AddressBook::current()->allContacts();
    // Eight contacts before the merge, four deleted and two added.
    EXPECT_EQ(book.size(), 6u) << "Ann twice and the Bobs, Xena and Pia";
    // Covers Xena too: her doubled address formed a group on its own, so an empty result means
    // that the repeat is gone as well.
    EXPECT_TRUE(ContactsHelper::duplicatesByEmail(book).empty());
    auto pia = std::find_if(book.begin(), book.end(), [](const Contact& c) { return c.givenName() == "Pia"; });
    ASSERT_NE(pia, book.end());
    // The three cards list p, q, p and q between them; each address is kept once.
    EXPECT_EQ(pia->emailAddresses().size(), 2u);
    EXPECT_EQ(pia->phoneNumbers().size(), 1u) << "Rolf's number";
}

TEST_F(DuplicatesRoadTests, AFailedMergeKeepsThePreviewWithItsErrorAndAsksForNoReview) {
    openPreview("Duplicated Numbers");
    // Armed only after the preview is open and for a single save, so it is the merge that fails.
    ContactStore::Faults::failSaves(1);
    merge();
    settle(3);
    EXPECT_EQ(top(), "MergeContactsPreviewViewController") << "nothing closes as if it had worked";
    EXPECT_EQ(stage.messageType(), "ModalMessage") << "the error alert, not the done overlay";
    EXPECT_FALSE(DefaultStorage::shared()->ratedSessionNumber().has_value());
    // The deletions belong to the same failed save, so no contact is lost.
    EXPECT_EQ(AddressBook::current()->count(), 4);
    auto preview = std::dynamic_pointer_cast<MergeContactsPreviewViewController>(stage.navigation->topViewController());
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->mergeButton->isEnabled()) << "ready for another try";
}

// With the interview switched on for the first merge error, its invitation follows the error alert,
// and "Yes" opens its page.
TEST_F(DuplicatesRoadTests, TheInterviewInvitationFollowsAMergeError) {
    const std::string link = "https://research.example/interview";
    // Set after SetUp has handed the object to the service, but before the merge whose failure
    // looks at these values. They are strings, including the flag and the count.
    remoteValues->active = {{"error_modal_contacts", "true"},
                            {"default_error_alert_modal_view_link", link},
                            {"default_error_alert_modal_view_count", "1"}};
    openPreview("Duplicated Numbers");
    ContactStore::Faults::failSaves(1);
    merge();
    settle(3);
    ASSERT_EQ(stage.messageType(), "ModalMessage") << "the error alert first";
    // The error is shown as a message, not as a presented controller, so nothing may be presented
    // at this point; anything here would be the invitation coming too early.
    EXPECT_EQ(stage.navigation->presentedViewController(), nullptr);
    tap("OK", true);
    auto invitation = std::dynamic_pointer_cast<ui::AlertController>(stage.navigation->presentedViewController());
    ASSERT_TRUE(invitation) << Interaction::outline();
    EXPECT_EQ(invitation->title(), "Help Us Fix It");
    EXPECT_EQ(invitation->message, std::optional<std::string>("Would you tell us what happened in a short interview? It helps us fix it."));
    ASSERT_TRUE(Interaction::tapText("Yes")) << Interaction::outline();
    settle();
    const auto opened = ui::Application::shared().openedURLs();
    // Exactly one page is opened, and its address is the configured link, unchanged.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].absoluteString(), link);
    // The showing is recorded in storage, so the count outlives the alert itself.
    EXPECT_EQ(DefaultStorage::shared()->mergeContactsModalCount(), 1);
}

}  // namespace
}  // namespace vevizor
