/*
 * Tests reading vCards into contacts and writing contacts back as vCards. Text is split into cards
 * of properties, and contactFromCard then maps those properties to fields and hands back the ones
 * it has no field for. Two samples cover the 2.1 and 3.0 forms, and a round trip checks that
 * writing loses no field. Two ways of reading are covered: parse throws on a damaged card, while
 * read keeps the good cards and lists a problem for each bad one.
 */
#include "Platform/Contacts/VCard.hpp"

#include <gtest/gtest.h>

#include "Platform/Contacts/ContactArchive.hpp"
#include "tests/Support/ContactSamples.hpp"

namespace {

using namespace contacts;

// As a phone's own export writes them: 2.1, quoted-printable UTF-8 with a soft line break, bare
// types, a base64 photo ended by a blank line, vendor extensions.
constexpr const char* phoneExport =
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=98=D0=B2=D0=B0=D0=BD=D0=BE=D0=B2;=D0=98=D0=B2=D0=B0=D0=BD;;;\r\n"
    "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=98=D0=B2=D0=B0=D0=BD =D0=98=D0=B2=D0=B0=D0=BD=\r\n"
    "=D0=BE=D0=B2\r\n"
    "TEL;CELL;PREF:+49 171 7654321\r\n"
    "TEL;HOME:0171 7654321\r\n"
    "EMAIL;INTERNET:ivan@example.org\r\n"
    "NOTE;ENCODING=QUOTED-PRINTABLE:Zeile eins=0D=0AZeile zwei\r\n"
    "X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;Vanya;1;;;;;;;;;;;;;\r\n"
    "X-CUSTOM-RING;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Gr=FC=DFe\r\n"
    "PHOTO;ENCODING=BASE64;JPEG:/9j/4AAQ\r\n"
    " SkZJRg==\r\n"
    "\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN:;Second;;;\r\nEND:VCARD\r\n";

// As desktop address books write 3.0: folded lines (one inside a UTF-8 sequence's neighbourhood),
// escapes, grouped labels, inline base64 photo, social and messaging extensions.
constexpr const char* desktopExport =
    "BEGIN:VCARD\n"
    "VERSION:3.0\n"
    "PRODID:-//Example//Address Book 1.0//EN\n"
    "N:Lee;Anna;Marie;Dr.;Jr.\n"
    "FN:Dr. Anna Marie Lee Jr.\n"
    "ORG:Acme\\, Inc.;Research\n"
    "TITLE:Engineer\n"
    "NOTE:Line one\\nLine two\\, with com\n"
    " ma and caf\xC3\xA9\n"
    "TEL;type=CELL;type=VOICE;type=pref:+1 (555) 010-99\n"
    "item1.TEL;type=pref:+49-171-7654321\n"
    "item1.X-ABLabel:Boat\n"
    "item2.EMAIL;type=INTERNET;type=WORK:anna@example.org\n"
    "ADR;TYPE=HOME,pref:;;1 Main St\\nFlat 2;Springfield;IL;62701;USA\n"
    "BDAY:1980-02-29\n"
    "item3.X-ABDATE;type=pref:2010-06-01\n"
    "item3.X-ABLabel:_$!<Anniversary>!$_\n"
    "item4.X-ABRELATEDNAMES:Bob\n"
    "item4.X-ABLabel:_$!<Spouse>!$_\n"
    "X-SOCIALPROFILE;type=twitter;x-user=anna:https://twitter.example/anna\n"
    "IMPP;X-SERVICE-TYPE=Skype;type=HOME:skype:anna.lee\n"
    "X-PHONETIC-LAST-NAME:Lii\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJ\n"
    " Rg==\n"
    "X-VENDOR-FLAG:kept\n"
    "END:VCARD\n";

TEST(VCardTests, ReadsCardsInTheFormsPhonesAndDesktopToolsWrite) {
    auto cards = vcard::parse(phoneExport);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].version, "2.1");
    std::vector<vcard::Property> unmapped;
    auto ivan = vcard::contactFromCard(cards[0], &unmapped);
    EXPECT_EQ(ivan.familyName(), "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2");
    EXPECT_EQ(ivan.givenName(), "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD");
    ASSERT_EQ(ivan.phoneNumbers().size(), 2u);
    // The number stays as the card spells it, spaces included, and is not normalised.
    EXPECT_EQ(ivan.phoneNumbers()[0].value.stringValue, "+49 171 7654321");
    EXPECT_EQ(ivan.phoneNumbers()[0].label, labels::mobile);
    EXPECT_EQ(ivan.phoneNumbers()[1].label, labels::home);
    EXPECT_EQ(ivan.emailAddresses()[0].value, "ivan@example.org");
    // The encoded =0D=0A comes back as both characters, CR and LF. The escape \n of the 3.0 card
    // below gives a single LF.
    EXPECT_EQ(ivan.note(), "Zeile eins\r\nZeile zwei");
    // The nickname has no property of its own in this card: it is taken from the X-ANDROID-CUSTOM
    // line, which therefore does not count as unmapped.
    EXPECT_EQ(ivan.nickname(), "Vanya");
    ASSERT_TRUE(ivan.imageData());
    // The photo is spread over two lines, "/9j/4AAQ" and " SkZJRg==". The space that marks the
    // continuation must be dropped before the base64 is decoded.
    EXPECT_EQ(ivan.imageData()->base64EncodedString(), "/9j/4AAQSkZJRg==");
    // Only the vendor property is handed back. FN has no field of its own in a contact either, but
    // it is not reported.
    ASSERT_EQ(unmapped.size(), 1u);
    EXPECT_EQ(unmapped[0].name, "X-CUSTOM-RING");
    // The encoded bytes FC and DF are Latin-1 and become C3 BC and C3 9F. The literal is split
    // because "e" would otherwise count as a hex digit.
    EXPECT_EQ(unmapped[0].value, "Gr\xC3\xBC\xC3\x9F" "e") << "Latin-1 turned into UTF-8";
    EXPECT_EQ(vcard::contactFromCard(cards[1]).givenName(), "Second");

    auto desktop = vcard::parse(desktopExport);
    ASSERT_EQ(desktop.size(), 1u);
    unmapped.clear();
    auto anna = vcard::contactFromCard(desktop[0], &unmapped);
    EXPECT_EQ(anna.namePrefix(), "Dr.");
    EXPECT_EQ(anna.middleName(), "Marie");
    EXPECT_EQ(anna.nameSuffix(), "Jr.");
    // The escaped comma belongs to the name, while the bare semicolon after it separates the
    // organization from the department.
    EXPECT_EQ(anna.organizationName(), "Acme, Inc.");
    EXPECT_EQ(anna.departmentName(), "Research");
    // Unfolding comes before unescaping: the line break and one space inside "com ma" vanish to
    // give "comma", then \n becomes a line feed and \, a comma.
    EXPECT_EQ(anna.note(), "Line one\nLine two, with comma and caf\xC3\xA9");
    ASSERT_EQ(anna.phoneNumbers().size(), 2u);
    // The number and its label are separate lines joined by the prefix item1.
    EXPECT_EQ(anna.phoneNumbers()[1].label, "Boat") << "a grouped label wins";
    EXPECT_EQ(anna.emailAddresses()[0].label, labels::work);
    ASSERT_EQ(anna.postalAddresses().size(), 1u);
    EXPECT_EQ(anna.postalAddresses()[0].value.street, "1 Main St\nFlat 2");
    EXPECT_EQ(anna.postalAddresses()[0].value.postalCode, "62701");
    EXPECT_EQ(anna.birthday(), (foundation::DateComponents{.year = 1980, .month = 2, .day = 29}));
    ASSERT_EQ(anna.dates().size(), 1u);
    // The label is written in the card as _$!<Anniversary>!$_ and must come back as the built-in
    // label, not as that text.
    EXPECT_EQ(anna.dates()[0].label, labels::anniversary);
    EXPECT_EQ(anna.contactRelations()[0].value.name, "Bob");
    // The user name comes from the x-user parameter and the service from type, while the address
    // is the property's value.
    EXPECT_EQ(anna.socialProfiles()[0].value, (SocialProfile{"https://twitter.example/anna", "anna", "", "twitter"}));
    // The scheme "skype:" is cut from the address, and the service name is taken from
    // X-SERVICE-TYPE.
    EXPECT_EQ(anna.instantMessageAddresses()[0].value, (InstantMessageAddress{"anna.lee", "Skype"}));
    EXPECT_EQ(anna.phoneticFamilyName(), "Lii");
    EXPECT_EQ(anna.imageData()->base64EncodedString(), "/9j/4AAQSkZJRg==");
    ASSERT_EQ(unmapped.size(), 1u);
    EXPECT_EQ(unmapped[0].value, "kept");
}

// Labelled values get new identities on reading; everything else must come back.
Contact::Fields withoutIdentities(Contact::Fields f) {
    // Generic because the lists hold values of different types. A labelled list missing from the
    // calls below would make equal contacts compare as different.
    auto clear = [](auto& list) {
        for (auto& value : list) value.identifier.clear();
    };
    clear(f.phoneNumbers);
    clear(f.emailAddresses);
    clear(f.urlAddresses);
    clear(f.postalAddresses);
    clear(f.dates);
    clear(f.socialProfiles);
    clear(f.instantMessageAddresses);
    clear(f.contactRelations);
    return f;
}

// Both sides are wrapped in contacts with the same empty identifier and the same keys, so
// Contact's own comparison decides and only the fields can differ.
bool sameFields(const Contact::Fields& a, const Contact::Fields& b) {
    auto x = withoutIdentities(a), y = withoutIdentities(b);
    return Contact::make("", x, Contact::everyKey()) == Contact::make("", y, Contact::everyKey());
}

TEST(VCardTests, WrittenCardsCarryEveryFieldAndStayWithinTheLineLength) {
    auto original = testsupport::fullContact(3);
    // The note is long enough to be folded and ends in a two-byte character and the characters
    // that need escaping.
    original.setNote(std::string(200, 'x') + "\xC3\xA9;,\\end");
    // Unescaped, the semicolon would split this name into an organization and a department on
    // reading.
    original.setOrganizationName("Acme; Research, Ltd");
    // A kept property of stray bytes still folds (it once looped for ever).
    auto stray = vcard::writeCard(original, {vcard::Property{"", "X-STRAY", {}, std::string(300, '\x80'), false}});
    // All 300 bytes are UTF-8 continuation bytes, so no character starts where a line could be
    // cut. The check is mainly that writing comes to an end.
    EXPECT_NE(stray.find("X-STRAY"), std::string::npos);
    auto text = vcard::writeCard(original, {vcard::Property{"", "X-VENDOR-FLAG", {}, "kept", false}});
    size_t start = 0;
    // Walks the text line by line. Each line must end in CR LF and hold at most 75 bytes without
    // them, counted in bytes and not in characters.
    while (start < text.size()) {
        auto end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - start, 75u) << text.substr(start, end - start);
        start = end + 2;
    }
    auto cards = vcard::parse(text);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].version, "3.0");
    std::vector<vcard::Property> unmapped;
    auto back = vcard::contactFromCard(cards[0], &unmapped);
    // The text is passed as the message, so a failure shows the card that was written.
    EXPECT_TRUE(sameFields(back.fieldsForStorage(), original.fieldsForStorage())) << text;
    // A property kept from an earlier read is handed back as unmapped again, so it survives
    // repeated reading and writing.
    ASSERT_EQ(unmapped.size(), 1u);
    EXPECT_EQ(unmapped[0].name, "X-VENDOR-FLAG");
}

TEST(VCardTests, DamagedCardsAreRefused) {
    for (const char* text : {"BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\n",                        // no END
                             "BEGIN:VCARD\r\nVERSION:3.0\r\nno colon here\r\nEND:VCARD\r\n",  // no value
                             "BEGIN:VCARD\r\nPHOTO;ENCODING=b:@@@@\r\nEND:VCARD\r\n"})         // bad base64
        EXPECT_THROW(vcard::parse(text), vcard::ParseError) << text;
    // The second argument limits the size: 100 bytes against a limit of 10 are refused.
    EXPECT_THROW(vcard::parse(std::string(100, 'x'), 10), vcard::ParseError);
    // Eight-bit text without a charset, as old phones wrote it, is read as Latin-1.
    auto latin = vcard::parse("BEGIN:VCARD\r\nVERSION:2.1\r\nN:M\xFCller;J\xF6rg\r\nEND:VCARD\r\n");
    ASSERT_EQ(latin.size(), 1u);
    EXPECT_EQ(vcard::contactFromCard(latin[0]).familyName(), "M\xC3\xBCller");
    // Text without a card is no error for parse: it gives an empty list.
    EXPECT_TRUE(vcard::parse("no cards in here\r\n").empty());
    // Version 4.0 is refused even though the card is otherwise complete.
    EXPECT_THROW(vcard::parse("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Al\r\nEND:VCARD\r\n"), vcard::ParseError);
}

std::string cardOf(const char* version, const char* given) {
    return std::string("BEGIN:VCARD\r\nVERSION:") + version + "\r\nN:;" + given + ";;;\r\nEND:VCARD\r\n";  // 4 lines
}

TEST(VCardTests, AReadKeepsTheGoodCardsAndNamesEachBadOneByItsLine) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> read;  // given names of the cards read
        std::vector<size_t> lines;      // lines of the problems
        // An empty text is found in any message, so rows without problems leave it empty.
        const char* words;              // in every problem's text
    };
    // The mark FF FE announces little-endian UTF-16. The loop below therefore writes each ASCII
    // character as its own byte followed by a zero byte.
    std::string utf16{"\xFF\xFE", 2};
    for (char c : cardOf("3.0", "Wu")) utf16 += std::string{c, '\0'};
    // Lines count from 1 over the whole text. A wrong version or a missing END is reported at the
    // card's BEGIN, hence 5 after a card of four lines. A bad property is reported at its own
    // line: 4 lines for Anna plus the fourth of the next card give 8. The message can carry the
    // name of the card, and "Dee" is found although FN stands after the photo that fails.
    const std::vector<Row> rows{
        {"a byte-order mark", "\xEF\xBB\xBF" + cardOf("3.0", "Anna") + cardOf("2.1", "Bo"), {"Anna", "Bo"}, {}, ""},
        {"UTF-16 with its mark", utf16, {"Wu"}, {}, ""},
        {"a 4.0 card", cardOf("3.0", "Anna") + cardOf("4.0", "Bo") + cardOf("2.1", "Cy"), {"Anna", "Cy"}, {5}, "4.0"},
        {"a card without END before the next",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Anna;;;\r\n" + cardOf("3.0", "Bo"), {"Bo"}, {1}, "END:VCARD"},
        {"a card without END at the end", cardOf("3.0", "Anna") + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Bo;;;\r\n", {"Anna"}, {5},
         "\"Bo\""},
        {"a line without a value",
         cardOf("3.0", "Anna") + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Bo;;;\r\nno colon here\r\nEND:VCARD\r\n" + cardOf("3.0", "Cy"),
         {"Anna", "Cy"}, {8}, "\"Bo\""},
        {"a photo that does not decode",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nPHOTO;ENCODING=b:@@@@\r\nFN:Dee\r\nEND:VCARD\r\n" + cardOf("3.0", "Cy"), {"Cy"}, {3},
         "\"Dee\""},
    };
    for (const auto& row : rows) {
        // A bad card does not throw here, so the cards on either side of it are still compared.
        auto result = vcard::read(row.text);
        std::vector<std::string> given;
        for (const auto& card : result.cards) given.push_back(vcard::contactFromCard(card).givenName());
        EXPECT_EQ(given, row.read) << row.name;
        std::vector<size_t> lines;
        for (const auto& problem : result.problems) {
            lines.push_back(problem.line);
            EXPECT_NE(problem.message.find(row.words), std::string::npos) << row.name << ": " << problem.message;
        }
        EXPECT_EQ(lines, row.lines) << row.name;
    }
    // An agent's card inside a 2.1 card is part of it, not a card of its own.
    auto agent = vcard::read("BEGIN:VCARD\r\nVERSION:2.1\r\nN:;Al;;;\r\nAGENT:\r\n" + cardOf("2.1", "Sec") + "END:VCARD\r\n");
    // The inner END:VCARD must close only the agent's card. If it ended the outer one, the last
    // END would be left over, and the single card must still give "Al" and not "Sec".
    EXPECT_TRUE(agent.problems.empty());
    ASSERT_EQ(agent.cards.size(), 1u);
    EXPECT_EQ(vcard::contactFromCard(agent.cards[0]).givenName(), "Al");
}

}  // namespace
