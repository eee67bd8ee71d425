/*
 * Drives a contact card on a staged screen and checks what it shows, saves and reports. The
 * fixture obtains access to contacts, stores a sample contact and keeps its identifier; show()
 * fetches that contact with its name alone and puts the card in a navigation controller. The tests
 * then find views by accessibility identifier, tap through Interaction, and compare the outcome
 * with the store or with the calls the delegate recorded. The shown log, the text measurer and the
 * save faults are reached through static calls, so their state does not belong to one test object.
 */
#include "Platform/ContactsUI/ContactViewController.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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

// Keeps the outcome of each delegate call in order. An entry without a value means the card ended
// without a contact, so the tests check the count first and then look into the entry.
struct Completion final : contactsui::ContactViewControllerDelegate {
    std::vector<std::optional<Contact>> results;
    void didCompleteWith(contactsui::ContactViewController&, const std::optional<Contact>& contact) override {
        results.push_back(contact);
    }
};

// A view of the card by identifier, scrolled into sight or not.
std::shared_ptr<ui::View> cardView(const std::shared_ptr<ui::View>& root, const std::string& identifier) {
    // Depth first, with the root itself tried before its children: if two views carried the same
    // identifier, the earlier one in this order would be returned.
    if (root->accessibilityIdentifier == identifier) return root;
    for (const auto& child : root->subviews())
        if (auto found = cardView(child, identifier)) return found;
    // A null result travels up through the recursion, so callers have to test it before use.
    return nullptr;
}

std::string text(const std::string& identifier) {
    auto top = Interaction::topViewController();
    auto label = top ? std::dynamic_pointer_cast<ui::Label>(cardView(top->view(), identifier)) : nullptr;
    return label ? label->text().value_or("") : "<none>";
}

class ContactViewControllerTests : public ::testing::Test {
protected:
    // Access comes first, then the sample contact, then the empty log. The answer to the access
    // request is not looked at here; the device below is set to allow it.
    void SetUp() override {
        // The callback writes to this local by reference, so the run loop is driven until it has
        // fired and SetUp cannot return before that.
        std::atomic<bool> done{false};
        ContactStore::make()->requestAccess(EntityType::contacts, [&](bool, auto) { done = true; });
        foundation::RunLoop::main().runUntil([&] { return done.load(); });
        SaveRequest request;
        request.addContact(testsupport::fullContact(1));
        // The request adds a single contact, so the first identifier handed back is the one of the
        // sample.
        identifier = AddressBook::current()->save(request).front();
        // The log is static; clearing it lets a test expect exactly the cards it showed itself.
        contactsui::ContactViewController::clearShownLog();
    }
    // The card of a contact fetched with its name only, as lists fetch them.
    std::shared_ptr<contactsui::ContactViewController> show() {
        // With the given name as the sole key, the other fields a test sees on the card must have
        // been fetched by the card itself.
        auto listed = ContactStore::make()->unifiedContact(identifier, {ContactKey::givenName});
        auto card = contactsui::ContactViewController::forContact(listed);
        // The delegate is in place before the card is shown, so no completion can be missed.
        card->delegate = completion;
        stage.show(ui::NavigationController::make(card));
        return card;
    }
    // Members are built in the order they are declared: the device, with its answer to the
    // contacts prompt, exists before the stage and before SetUp asks for access, and is destroyed
    // after the stage.
    device::TestDevice device{device::TestDevice::Options{
        .configure = [](device::DeviceSettings& s) { s.prompts.setDefault(device::PromptKind::contacts, "allow"); }}};
    uitest::Stage stage;
    std::shared_ptr<Completion> completion = std::make_shared<Completion>();
    std::string identifier;
};

TEST_F(ContactViewControllerTests, TheCardShowsEveryFieldOfTheStoredContact) {
    auto card = show();
    // The log is compared as a whole: a second entry for the same contact would fail as well as a
    // wrong one.
    EXPECT_EQ(contactsui::ContactViewController::shownLog(), std::vector<std::string>{identifier});
    struct Row {
        const char* identifier;
        const char* value;
    };
    // The name and the work lines head the card; every other field is a row under its label.
    for (const Row& row : {Row{"contactCard.name", "Dr 1 Given1 Middle1 Family1 Jr 1"}, Row{"contactCard.jobTitle", "Job1 – Dept1"},
                           Row{"contactCard.organizationName", "Org1"}, Row{"contactCard.phoneticFamilyName", "PhF1"},
                           Row{"contactCard.previousFamilyName", "Previous1"}, Row{"contactCard.note", "Note\nline two 1"},
                           Row{"contactCard.phoneNumbers.0", "+49 171 1000001"},
                           Row{"contactCard.emailAddresses.0", "person1@example.org"},
                           Row{"contactCard.postalAddresses.0", "Street 1, Sub1, City1, County1, State1, PC1, Country1"},
                           Row{"contactCard.birthday", "1981-2-2"}, Row{"contactCard.dates.0", "2001-6-2"},
                           Row{"contactCard.socialProfiles.0", "Twitter: user1"}, Row{"contactCard.instantMessageAddresses.0", "Skype: im1"},
                           Row{"contactCard.contactRelations.0", "Sister 1"}})
        EXPECT_EQ(text(row.identifier), row.value) << row.identifier;
    // The caption has an identifier of its own, the row's with ".caption" added. The label is
    // shown in readable form here, while the row itself holds the number.
    EXPECT_EQ(text("contactCard.phoneNumbers.0.caption"), "mobile");
    EXPECT_EQ(text("contactCard.contactRelations.0.caption"), "sister");
    EXPECT_EQ(text("contactCard.givenName"), "<none>") << "the name is read in the header, not as a row";
    // The sample's picture does not decode: the initials stand in its place.
    auto avatar = cardView(card->view(), "contactCard.avatar");
    // A fatal check, because the next line dereferences the avatar and takes its first subview,
    // which has to be the initials label.
    ASSERT_TRUE(avatar);
    auto initials = std::dynamic_pointer_cast<ui::Label>(avatar->subviews().front());
    ASSERT_TRUE(initials);
    EXPECT_EQ(initials->text().value_or(""), "GF");
}

// The initials stand inside the square within the avatar's circle: two wide letters (a Chinese
// name's) shrink to it where they ran up to the circle's edge; narrow ones keep their size.
TEST_F(ContactViewControllerTests, TheInitialsStayInsideTheCircle) {
    // The fonts' own widths: the fixed-advance stand-in gives a Chinese letter a Latin one's width.
    ui::TextMeasurer::setCurrent(nullptr);
    // keepsSize marks the names whose initials must be drawn at full size. For the others the test
    // asks just that they fit, whatever scale that takes.
    struct Row {
        const char *given, *family, *initials;
        bool keepsSize;
    };
    // The escaped letters are three UTF-8 bytes each, so the expected initials are six bytes long:
    // the card has to take a whole character from each name, not its first byte. The given name's
    // letter comes first.
    for (const Row& row : {Row{"Ann", "Lee", "AL", true}, Row{"Wolfgang", "Mwangi", "WM", false},
                           Row{"\xE4\xBC\x9F", "\xE7\x8E\x8B", "\xE4\xBC\x9F\xE7\x8E\x8B", false}}) {
        SCOPED_TRACE(row.initials);
        // Each row stores a contact of its own next to the sample from SetUp, so the identifier
        // comes from this save and not from the fixture.
        MutableContact contact;
        contact.setGivenName(row.given);
        contact.setFamilyName(row.family);
        SaveRequest request;
        request.addContact(contact);
        const auto saved = AddressBook::current()->save(request).front();
        auto card = contactsui::ContactViewController::forContact(
            ContactStore::make()->unifiedContact(saved, {ContactKey::givenName, ContactKey::familyName}));
        stage.show(ui::NavigationController::make(card));
        auto avatar = cardView(card->view(), "contactCard.avatar");
        ASSERT_TRUE(avatar);
        auto letters = std::dynamic_pointer_cast<ui::Label>(avatar->subviews().front());
        ASSERT_TRUE(letters);
        EXPECT_EQ(letters->text().value_or(""), row.initials);
        // The largest square inside a circle has the diameter as its diagonal, so its side is the
        // diameter divided by √2: a circle 100 wide leaves about 70.7 for the letters.
        const double square = avatar->bounds().width() / std::sqrt(2.0), scale = letters->actualScaleFactor();
        // The box is taken at the full font size; the label's scale factor is applied in the
        // checks below.
        const auto box = letters->measure(0);
        EXPECT_LE(box.width * scale, square) << "scale " << scale;
        EXPECT_LE(box.height * scale, square) << "scale " << scale;
        // An exact comparison: without it a label that shrank all initials would pass the two
        // checks above.
        if (row.keepsSize) {
            EXPECT_EQ(scale, 1);
        }
    }
}

// The card is read in the phone's light and dark appearance alike: every text stands out from what
// it is drawn on (a white page left the dark appearance's white texts unseen).
TEST_F(ContactViewControllerTests, EveryTextOfTheCardStandsOutInBothAppearances) {
    auto card = show();
    // The appearance is overridden on the navigation controller's view, above the card, so the
    // card has to pick it up from its surroundings.
    auto navigation = card->navigationController();
    ASSERT_TRUE(navigation);
    // The colour a view is drawn on: the first colour behind it, the window's black at the back.
    auto behind = [](const ui::View& view, ui::UserInterfaceStyle style) {
        // The walk starts at the superview, so a background of the label itself does not count. A
        // colour with an alpha of 0.99 or less is passed over rather than blended, and the search
        // goes on behind it.
        for (auto v = view.superview(); v; v = v->superview())
            if (auto colour = v->backgroundColor()) {
                auto c = colour->resolved(style);
                if (c.alpha > 0.99) return c;
            }
        return ui::RGBA{0, 0, 0, 1};
    };
    // Relative luminance: each channel is made linear first, then weighted by how bright the eye
    // sees it. The weights add up to 1, so black gives 0 and white gives 1.
    auto luminance = [](ui::RGBA c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
    };
    for (auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
        navigation->view()->overrideUserInterfaceStyle = style;
        // Counted anew for each appearance, so that a walk that met hardly any text cannot pass
        // for a readable card.
        int labels = 0;
        // A std::function, because the lambda calls itself. A failed ASSERT inside it returns from
        // the current call alone: that view's children are skipped, but its siblings are still
        // visited.
        std::function<void(const std::shared_ptr<ui::View>&)> visit = [&](const std::shared_ptr<ui::View>& view) {
            if (auto shown = std::dynamic_pointer_cast<ui::Label>(view); shown && !shown->text().value_or("").empty()) {
                ASSERT_TRUE(shown->textColor());
                auto back = behind(*shown, style);
                auto ink = shown->textColor()->resolved(style);
                // Blends translucent ink with what is behind it before measuring. Black at alpha
                // 0.6 on white, for example, is drawn as 0 × 0.6 + 1 × 0.4 = 0.4 per channel.
                auto over = [&](double fore, double base) { return fore * ink.alpha + base * (1 - ink.alpha); };
                ui::RGBA drawn{over(ink.red, back.red), over(ink.green, back.green), over(ink.blue, back.blue), 1};
                const double lighter = std::max(luminance(drawn), luminance(back)), darker = std::min(luminance(drawn), luminance(back));
                // The contrast ratio runs from 1 for equal colours to 1.05 / 0.05 = 21 for black
                // on white. The lighter colour is on top of the fraction, so dark on light and
                // light on dark are judged alike.
                EXPECT_GE((lighter + 0.05) / (darker + 0.05), 3.0)
                    << shown->accessibilityIdentifier << " \"" << *shown->text() << "\" in the "
                    << (style == ui::UserInterfaceStyle::dark ? "dark" : "light") << " appearance";
                ++labels;
            }
            for (const auto& child : view->subviews()) visit(child);
        };
        visit(card->view());
        EXPECT_GT(labels, 20);
    }
}

// A card taller than the screen scrolls: its lowest row can be brought into view.
TEST_F(ContactViewControllerTests, TheLowerRowsScrollIntoView) {
    auto card = show();
    std::shared_ptr<ui::ScrollView> scroll;
    // The scroll view is looked for among the direct children of the card's view; nested deeper it
    // would not be found.
    for (const auto& child : card->view()->subviews())
        if (auto found = std::dynamic_pointer_cast<ui::ScrollView>(child)) scroll = found;
    ASSERT_TRUE(scroll);
    // Content size and bounds are read next, so pending layout has to be done first.
    card->view()->layoutIfNeeded();
    // If the contact fitted on the screen, the checks below would hold without any scrolling.
    ASSERT_GT(scroll->contentSize().height, scroll->bounds().size.height) << "the full contact is taller than the screen";
    auto photo = Interaction::scrollTo(*scroll, ui::ViewQuery::byIdentifier("contactCard.note"));
    ASSERT_TRUE(photo);
    // The row's frame is expressed in the scroll view's coordinates, which move with the content
    // offset. At an offset of 300 and a height of 600, the row has to lie between 300 and 900.
    auto frame = photo->convertTo(photo->bounds(), scroll.get());
    EXPECT_GE(frame.origin.y, scroll->contentOffset().y);
    EXPECT_LE(frame.origin.y + frame.size.height, scroll->contentOffset().y + scroll->bounds().size.height);
}

TEST_F(ContactViewControllerTests, EditingSavesTheChangedFieldsAndKeepsTheOthers) {
    auto card = show();
    // One button does both jobs: the first tap starts editing, the next one saves and ends it.
    ASSERT_TRUE(Interaction::tap("contactCard.edit"));
    auto given = std::dynamic_pointer_cast<ui::TextField>(cardView(card->view(), "contactCard.givenName"));
    // Index 1 is the second number, so the first one can show below that its neighbours are left
    // alone.
    auto phone = std::dynamic_pointer_cast<ui::TextField>(cardView(card->view(), "contactCard.phoneNumbers.1"));
    ASSERT_TRUE(given && phone);
    given->setText("Renamed");
    phone->setText("030 999");
    ASSERT_TRUE(Interaction::tap("contactCard.edit"));  // Done
    EXPECT_FALSE(card->isEditing());
    // Read back from the store with all keys, not from the card, so that the change is known to
    // have been written.
    auto stored = ContactStore::make()->unifiedContact(identifier, everyContactKey());
    EXPECT_EQ(stored.givenName(), "Renamed");
    EXPECT_EQ(stored.phoneNumbers()[1].value.stringValue, "030 999");
    EXPECT_EQ(stored.phoneNumbers()[0].value.stringValue, "+49 171 1000001");
    EXPECT_EQ(stored.note(), "Note\nline two 1");
    // The picture cannot be decoded for display, yet its data must survive a save of other fields.
    EXPECT_TRUE(stored.imageData().has_value());
    // One entry after two taps: starting to edit reports nothing, saving does.
    ASSERT_EQ(completion->results.size(), 1u);
    EXPECT_EQ(completion->results[0]->givenName(), "Renamed");
    EXPECT_EQ(text("contactCard.name"), "Dr 1 Renamed Middle1 Family1 Jr 1");

    // A refused save keeps the card editing and the book as it was.
    ASSERT_TRUE(Interaction::tap("contactCard.edit"));
    // The next save is made to fail, so the tap that would end editing has to leave the card in it
    // and give a reason.
    ContactStore::Faults::failSaves(1);
    ASSERT_TRUE(Interaction::tap("contactCard.edit"));
    EXPECT_TRUE(card->isEditing());
    EXPECT_FALSE(card->saveError().empty());
    // The faults are static and would otherwise reach into later tests.
    ContactStore::Faults::reset();
}

TEST_F(ContactViewControllerTests, CancelEndsTheCardWithoutAContact) {
    show();
    auto tapped = Interaction::tap("contactCard.cancel");
    // On failure the reason and the outline of the screen tell whether the button was missing or
    // could not be tapped.
    ASSERT_TRUE(tapped) << tapped.reason << Interaction::outline();
    ASSERT_EQ(completion->results.size(), 1u);
    // Cancelling is still reported, once, with an empty optional in place of a contact.
    EXPECT_FALSE(completion->results[0].has_value());
}

}  // namespace
