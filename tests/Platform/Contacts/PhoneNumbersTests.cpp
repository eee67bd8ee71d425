/*
 * Checks how phone numbers in different spellings are brought to one comparable form, and how the
 * digits alone are taken from a text.
 */
#include "Platform/Contacts/PhoneNumbers.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PhoneNumbersTests, FormsOfOneNumberNormaliseAlikeAndOtherNumbersDoNot) {
    struct Row {
        const char* text;
        const char* region;
        const char* normalised;
    };
    // A leading + settles the country, so the region is ignored. Otherwise the region supplies it:
    // in DE, 0171 7654321 loses its 0 and becomes +491717654321. In US the same text keeps its
    // digits behind "digits:", so it cannot equal a full number.
    for (const Row& row : {Row{"+49 171 7654321", "DE", "+491717654321"},
                           Row{"0171 7654321", "DE", "+491717654321"},
                           Row{"+49-171-7654321", "US", "+491717654321"},
                           Row{"(0171) 765 43 21", "DE", "+491717654321"},
                           Row{"0171 7654321", "US", "digits:01717654321"},
                           Row{"+1 (555) 010-9999", "DE", "+15550109999"},
                           Row{"555-010-9999", "US", "+15550109999"},
                           Row{"\xD9\xA0\xD9\xA1\xD9\xA7\xD9\xA1 7654321", "DE", "+491717654321"},  // Arabic-Indic 0171
                           Row{"call me", "DE", "digits:"},
                           Row{"12", "", "digits:12"}})
        EXPECT_EQ(contacts::normalizedPhoneNumber(row.text, row.region), row.normalised) << row.text << " in " << row.region;
}

TEST(PhoneNumbersTests, DecimalDigitsKeepEveryScriptsDigitsInOrder) {
    EXPECT_EQ(contacts::decimalDigits("+1 (555) 010-99"), "155501099");
    // Digits keep their own script here, whereas the normalised form above turns them into ASCII.
    EXPECT_EQ(contacts::decimalDigits("\xD9\xA3-4\xE0\xA5\xAB x"), "\xD9\xA3" "4\xE0\xA5\xAB");  // Arabic-Indic 3, 4, Devanagari 5
    EXPECT_EQ(contacts::decimalDigits("no digits"), "");
}

}  // namespace
