/*
 * Exercises the builder that fills a device folder's address book, both with generated demo
 * contacts and with cards from a vCard file. Each test works in its own temporary folder, calls
 * the builder, then reads the contacts back through AddressBook, so the returned report is checked
 * against the stored book. Within a test the folder keeps its contents between calls, and the
 * later checks depend on that: a repeated build and a refused import must both leave the earlier
 * count unchanged.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "Platform/Contacts/AddressBook.hpp"
#include "Platform/Contacts/PhoneNumbers.hpp"
#include "Platform/Device/DeviceFolder.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Unicode.hpp"
#include "Tools/MakeDevice/AddressBookBuilder.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using namespace contacts;

std::vector<Contact> book(const std::filesystem::path& root) {
    return AddressBook::at(device::DeviceFolder(root).addressBookDirectory())->allContacts();
}

TEST(AddressBookBuilderTests, TheDemoBookHoldsWhatTheCleaningFeaturesLookFor) {
    nimbora::testing::TemporaryDirectory folder;
    auto report = devicebuilder::buildAddressBook(folder.path(), 120, 3);
    auto contacts = book(folder.path());
    ASSERT_EQ(static_cast<int>(contacts.size()), report.contacts);
    EXPECT_EQ(report.bookContacts, report.contacts);
    // 120 is a lower bound here, since the book may hold more contacts than were asked for.
    EXPECT_GE(report.contacts, 120);

    std::map<std::string, int> names, numbers, emails;
    int photos = 0, withoutName = 0, withoutPhone = 0, nonLatin = 0;
    for (const auto& c : contacts) {
        auto name = c.givenName() + " " + c.familyName();
        // Contacts without a given name are left out, otherwise all fully nameless ones would
        // share the key " " and pass for a repeated name.
        if (!c.givenName().empty() && !c.phoneNumbers().empty()) ++names[name];
        for (const auto& p : c.phoneNumbers()) ++numbers[decimalDigits(p.value.stringValue)];
        for (const auto& e : c.emailAddresses()) ++emails[e.value];
        photos += c.imageData().has_value();
        withoutName += c.givenName().empty() && c.familyName().empty();
        withoutPhone += c.phoneNumbers().empty();
        // Counts characters, not contacts. U+024F ends the Latin Extended-B block, so accented
        // Latin letters such as é (U+00E9) do not count.
        for (char32_t ch : foundation::codePoints(name)) nonLatin += ch > 0x24F ? 1 : 0;
    }
    auto repeated = [](const std::map<std::string, int>& counts) {
        return std::count_if(counts.begin(), counts.end(), [](const auto& e) { return e.second > 1; });
    };
    EXPECT_GT(repeated(names), 0);
    EXPECT_GT(repeated(numbers), 0);
    EXPECT_GT(repeated(emails), 0);
    // Maps each digit string to its distinct spellings. The set drops identical spellings, so a
    // number merely stored twice does not satisfy the check; "+49 171 1" and "+49 (171) 1" would.
    std::map<std::string, std::set<std::string>> forms;
    for (const auto& c : contacts)
        for (const auto& p : c.phoneNumbers()) forms[decimalDigits(p.value.stringValue)].insert(p.value.stringValue);
    EXPECT_TRUE(std::any_of(forms.begin(), forms.end(), [](const auto& e) { return e.second.size() > 1; }))
        << "one number typed in several forms, with the same digits";
    EXPECT_EQ(photos, report.withPhotos);
    EXPECT_GT(photos, 0);
    EXPECT_GT(withoutName, 0);
    EXPECT_GT(withoutPhone, 0);
    EXPECT_GT(nonLatin, 0) << "names in other scripts";

    auto again = devicebuilder::buildAddressBook(folder.path(), 120, 3);
    EXPECT_TRUE(again.alreadyFilled);
    EXPECT_EQ(book(folder.path()).size(), contacts.size()) << "a second run adds nothing";
}

TEST(AddressBookBuilderTests, ACardFileIsAddedToTheBook) {
    nimbora::testing::TemporaryDirectory folder;
    auto file = folder.path() / "export.vcf";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // import reads it.
    std::ofstream(file) << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Anna;;;\r\nTEL:+49 171 7654321\r\nEND:VCARD\r\n"
                           "BEGIN:VCARD\r\nVERSION:2.1\r\nN:;Bo;;;\r\nEMAIL;INTERNET:bo@example.org\r\nEND:VCARD\r\n";
    auto report = devicebuilder::importVCardFile(folder.path(), file);
    EXPECT_EQ(report.imported, 2);
    auto contacts = book(folder.path());
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].familyName(), "Lee");
    EXPECT_EQ(contacts[1].emailAddresses()[0].value, "bo@example.org");
    EXPECT_NE(report.summary().find("imported 2 cards"), std::string::npos);
}

TEST(AddressBookBuilderTests, AFileWithBadCardsAddsTheGoodOnesAndOneWithNoneIsRefused) {
    nimbora::testing::TemporaryDirectory folder;
    auto file = folder.path() / "export.vcf";
    // Each call replaces the file's previous content. Binary mode keeps the bytes and CRLF line
    // ends exactly as given on every platform.
    auto write = [&](const std::string& text) { std::ofstream(file, std::ios::binary) << text; };
    const std::string good = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Anna;;;\r\nEND:VCARD\r\n";
    const std::string modern = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bo Kim\r\nEND:VCARD\r\n";

    // The refused card sits between two good ones, which shows that the import carries on after
    // it. The good cards are identical and both are stored.
    write("\xEF\xBB\xBF" + good + modern + good);
    auto report = devicebuilder::importVCardFile(folder.path(), file);
    EXPECT_EQ(report.imported, 2) << "the card after the byte-order mark too";
    ASSERT_EQ(report.refused.size(), 1u);
    EXPECT_NE(report.refused[0].find(":5:"), std::string::npos) << report.refused[0];
    EXPECT_NE(report.refused[0].find("Bo Kim"), std::string::npos) << report.refused[0];
    EXPECT_EQ(book(folder.path()).size(), 2u);

    struct Row {
        const char* name;
        std::string text;
        const char* words;
    };
    // The binary row passes its length of 16 because the text contains zero bytes, and
    // construction from a plain literal would stop at the first.
    for (const auto& row : std::vector<Row>{{"empty", "", "is empty"},
                                            {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "no vCard"},
                                            {"text without cards", "hello\n", "no vCard"},
                                            {"only a 4.0 card", modern, "4.0"}}) {
        write(row.text);
        try {
            devicebuilder::importVCardFile(folder.path(), file);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // rows run.
            ADD_FAILURE() << row.name << ": imported";
        } catch (const foundation::Error& error) {
            EXPECT_NE(std::string(error.what()).find(row.words), std::string::npos) << row.name << ": " << error.what();
        }
    }
    EXPECT_EQ(book(folder.path()).size(), 2u) << "a refused file adds nothing";
}

}  // namespace
