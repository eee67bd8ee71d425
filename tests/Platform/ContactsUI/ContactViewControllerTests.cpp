#include "Platform/ContactsUI/ContactViewController.hpp"

#include <gtest/gtest.h>

#include "Platform/Contacts/AddressBook.hpp"
#include "Platform/Contacts/ContactStore.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/TextField.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"
#include "tests/Support/ContactSamples.hpp"

namespace {

using namespace contacts;
using ui::Interaction;

struct Completion final : contactsui::ContactViewControllerDelegate {
    std::vector<std::optional<Contact>> results;
    void didCompleteWith(contactsui::ContactViewController&, const std::optional<Contact>& contact) override {
        results.push_back(contact);
    }
};

// A view of the card by identifier, scrolled into sight or not.
std::shared_ptr<ui::View> cardView(const std::shared_ptr<ui::View>& root, const std::string& identifier) {
    if (root->accessibilityIdentifier == identifier) return root;
    for (const auto& child : root->subviews())
        if (auto found = cardView(child, identifier)) return found;
    return nullptr;
}

std::string text(const std::string& identifier) {
    auto top = Interaction::topViewController();
    auto label = top ? std::dynamic_pointer_cast<ui::Label>(cardView(top->view(), identifier)) : nullptr;
    return label ? label->text().value_or("") : "<none>";
}

class ContactViewControllerTests : public ::testing::Test {
protected:
    void SetUp() override {
        std::atomic<bool> done{false};
        ContactStore::make()->requestAccess(EntityType::contacts, [&](bool, auto) { done = true; });
        foundation::RunLoop::main().runUntil([&] { return done.load(); });
        SaveRequest request;
        request.addContact(testsupport::fullContact(1));
        identifier = AddressBook::current()->save(request).front();
        contactsui::ContactViewController::clearShownLog();
    }
    // The card of a contact fetched with its name only, as lists fetch them.
    std::shared_ptr<contactsui::ContactViewController> show() {
        auto listed = ContactStore::make()->unifiedContact(identifier, {ContactKey::givenName});
        auto card = contactsui::ContactViewController::forContact(listed);
        card->delegate = completion;
        stage.show(ui::NavigationController::make(card));
        return card;
    }
    device::TestDevice device{device::TestDevice::Options{
        .configure = [](device::DeviceSettings& s) { s.prompts.setDefault(device::PromptKind::contacts, "allow"); }}};
    uitest::Stage stage;
    std::shared_ptr<Completion> completion = std::make_shared<Completion>();
    std::string identifier;
};

TEST_F(ContactViewControllerTests, TheCardShowsEveryFieldOfTheStoredContact) {
    auto card = show();
    EXPECT_EQ(contactsui::ContactViewController::shownLog(), std::vector<std::string>{identifier});
    struct Row {
        const char* identifier;
        const char* value;
    };
    for (const Row& row : {Row{"contactCard.givenName", "Given1"}, Row{"contactCard.phoneticFamilyName", "PhF1"},
                           Row{"contactCard.previousFamilyName", "Previous1"}, Row{"contactCard.note", "Note\nline two 1"},
                           Row{"contactCard.jobTitle", "Job1"}, Row{"contactCard.phoneNumbers.0", "+49 171 1000001"},
                           Row{"contactCard.emailAddresses.0", "person1@example.org"},
                           Row{"contactCard.postalAddresses.0", "Street 1, Sub1, City1, County1, State1, PC1, Country1"},
                           Row{"contactCard.birthday", "1981-2-2"}, Row{"contactCard.dates.0", "2001-6-2"},
                           Row{"contactCard.socialProfiles.0", "Twitter: user1"}, Row{"contactCard.instantMessageAddresses.0", "Skype: im1"},
                           Row{"contactCard.contactRelations.0", "Sister 1"}, Row{"contactCard.imageData", "photo"}})
        EXPECT_EQ(text(row.identifier), row.value) << row.identifier;
    EXPECT_EQ(text("contactCard.phoneNumbers.0.caption"), "mobile");
    EXPECT_EQ(text("contactCard.contactRelations.0.caption"), "sister");
}

// A card taller than the screen scrolls: its lowest row can be brought into view.
TEST_F(ContactViewControllerTests, TheLowerRowsScrollIntoView) {
    auto card = show();
    std::shared_ptr<ui::ScrollView> scroll;
    for (const auto& child : card->view()->subviews())
        if (auto found = std::dynamic_pointer_cast<ui::ScrollView>(child)) scroll = found;
    ASSERT_TRUE(scroll);
    card->view()->layoutIfNeeded();
    ASSERT_GT(scroll->contentSize().height, scroll->bounds().size.height) << "the full contact is taller than the screen";
    auto photo = Interaction::scrollTo(*scroll, ui::ViewQuery::byIdentifier("contactCard.imageData"));
    ASSERT_TRUE(photo);
    auto frame = photo->convertTo(photo->bounds(), scroll.get());
    EXPECT_GE(frame.origin.y, scroll->contentOffset().y);
    EXPECT_LE(frame.origin.y + frame.size.height, scroll->contentOffset().y + scroll->bounds().size.height);
}

TEST_F(ContactViewControllerTests, EditingSavesTheChangedFieldsAndKeepsTheOthers) {
    auto card = show();
    ASSERT_TRUE(Interaction::tap("contactCard.edit"));
    auto given = std::dynamic_pointer_cast<ui::TextField>(cardView(card->view(), "contactCard.givenName"));
    auto phone = std::dynamic_pointer_cast<ui::TextField>(cardView(card->view(), "contactCard.phoneNumbers.1"));
    ASSERT_TRUE(given && phone);
    given->setText("Renamed");
    phone->setText("030 999");
    ASSERT_TRUE(Interaction::tap("contactCard.edit"));  // Done
    EXPECT_FALSE(card->isEditing());
    auto stored = ContactStore::make()->unifiedContact(identifier, everyContactKey());
    EXPECT_EQ(stored.givenName(), "Renamed");
    EXPECT_EQ(stored.phoneNumbers()[1].value.stringValue, "030 999");
    EXPECT_EQ(stored.phoneNumbers()[0].value.stringValue, "+49 171 1000001");
    EXPECT_EQ(stored.note(), "Note\nline two 1");
    EXPECT_TRUE(stored.imageData().has_value());
    ASSERT_EQ(completion->results.size(), 1u);
    EXPECT_EQ(completion->results[0]->givenName(), "Renamed");
    EXPECT_EQ(text("contactCard.givenName"), "Renamed");

    // A refused save keeps the card editing and the book as it was.
    ASSERT_TRUE(Interaction::tap("contactCard.edit"));
    ContactStore::Faults::failSaves(1);
    ASSERT_TRUE(Interaction::tap("contactCard.edit"));
    EXPECT_TRUE(card->isEditing());
    EXPECT_FALSE(card->saveError().empty());
    ContactStore::Faults::reset();
}

TEST_F(ContactViewControllerTests, CancelEndsTheCardWithoutAContact) {
    show();
    auto tapped = Interaction::tap("contactCard.cancel");
    ASSERT_TRUE(tapped) << tapped.reason << Interaction::outline();
    ASSERT_EQ(completion->results.size(), 1u);
    EXPECT_FALSE(completion->results[0].has_value());
}

}  // namespace
