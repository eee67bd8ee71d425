/*
 * Checks printf-style formatting with typed arguments, including object and positional specifiers,
 * and a variant that takes a locale. Arguments are converted to what the specifier asks for, and
 * missing or unknown items give defined text instead of undefined behaviour. The locale variant
 * changes the decimal separator of fractions and leaves integers alone.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/StringFormat.hpp"

namespace {

using foundation::FormatArg;

class Named : public foundation::Object {
  public:
    std::string description() const override { return "<Named>"; }
};

TEST(StringFormatTests, SpecifiersFollowThePlatformConventions) {
    auto object = std::make_shared<Named>();
    // A null object pointer, to be written as "(null)".
    std::shared_ptr<Named> none;
    struct Case {
        const char* format;
        std::vector<FormatArg> arguments;
        std::string text;
    };
    // Length modifiers cut the value: 300 is 0x12c, so hhx keeps 2c, and 70000 - 65536 gives 4464
    // for hd. A star takes its width or precision from the argument before the value, so 4 and 7
    // give a 7 padded to four. Padding counts characters, not bytes: "é" gets four spaces to fill
    // five. A type mismatch converts, so 2.9 under %d gives 2, while an unknown specifier is
    // copied as it stands.
    const Case cases[] = {
        {"Delete (%d)", {3}, "Delete (3)"},
        {"%d", {int64_t{4294967297}}, "1"},  // no length modifier reads 32 bits
        {"%ld %lld %i", {int64_t{4294967297}, int64_t{-5}, 7}, "4294967297 -5 7"},
        {"%u %lu %llu", {-1, uint64_t{5}, UINT64_MAX}, "4294967295 5 18446744073709551615"},
        {"%x %X %#x %o", {255, 255, 255, 8}, "ff FF 0xff 10"},
        {"%02.2hhx%02.2hhx%02.2hhx", {5, 0xAB, 300}, "05ab2c"},
        {"%hhx %hd", {-1, 70000}, "ff 4464"},
        {"[%5d|%-5d|%05d|%+d|% d]", {42, 42, 42, 5, 5}, "[   42|42   |00042|+5| 5]"},
        {"%*d|%-*d|%.*f", {4, 7, 3, 8, 1, 2.25}, "   7|8  |2.2"},
        {"%.0f%%", {45.7}, "46%"},
        {"%.2f %f %e %g %g",
         {3.14159, 1.5, 12345.678, 0.0001, 1e-5},
         "3.14 1.500000 1.234568e+04 0.0001 1e-05"},
        {"%c%c%c%c", {'a', 'v', 'c', '1'}, "avc1"},
        {"%C", {0x2014}, "\u2014"},
        {"%@ Contacts", {"12"}, "12 Contacts"},
        {"%@ and %@", {object, none}, "<Named> and (null)"},
        {"%@ (%@)", {12.0, int64_t{7}}, "12 (7)"},
        {"%2$@ %1$d", {3, "Photos"}, "Photos 3"},
        {"%1$@, %1$@ and %2$@", {"a", "b"}, "a, a and b"},
        {"%.3s|%5@|%-4s|", {"abcdef", "é", "x"}, "abc|    é|x   |"},
        {"100%% sure", {}, "100% sure"},
        {"%d %d", {1}, "1 "},  // a missing argument writes nothing
        {"%d items", {"many"}, "many items"},
        {"%d", {2.9}, "2"},
        {"%f", {3}, "3.000000"},
        {"%k %", {}, "%k %"},
        {"a%nb", {1}, "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(foundation::format(c.format, c.arguments), c.text) << c.format;
}

TEST(StringFormatTests, TheLocaleVariantUsesTheLocalesDecimalSeparator) {
    struct Case {
        const char* locale;
        const char* format;
        std::vector<FormatArg> arguments;
        const char* text;
    };
    // Integers get no grouping and no local digits: 1234567 stays whole in German and 3 stays "3"
    // in Arabic. 12.25 is an exact tie, so one digit gives 12,2.
    const Case cases[] = {
        {"ru_RU", "%.2f ГБ", {3.5}, "3,50 ГБ"},
        {"de_DE", "%d / %.1f%%", {1234567, 12.25}, "1234567 / 12,2%"},
        {"en_US", "%.1f", {0.25}, "0.2"},
        {"ar", "%d (%@)", {3, "x"}, "3 (x)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(foundation::format(foundation::Locale(c.locale), c.format, c.arguments), c.text)
            << c.locale;
    EXPECT_EQ(foundation::format(foundation::Locale("fr_FR"), "%@ %d", {"Photos", 2}), "Photos 2");
}

}  // namespace
