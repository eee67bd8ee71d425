/*
 * Checks pattern matching on UTF-8 text whose positions are counted in UTF-16 units, as well as
 * replacement templates, options and the error for a bad pattern. Ranges are a start and a length,
 * so a character outside the basic plane moves everything after it by two. Those ranges can be
 * passed to the substring helper or used to limit a search.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/RegularExpression.hpp"

namespace {

using foundation::RegularExpression;
using foundation::Utf16Range;

TEST(RegularExpressionTests, TemplateReplacement) {
    struct Case {
        const char* pattern;
        const char* text;
        const char* replacement;
        const char* result;
    };
    // In the first case each match is a lower-case letter or digit followed by a capital, so "dA",
    // "sC" and "2P" each gain an underscore. The trailing-zero pattern takes only "0" from "12.50"
    // but ".00" from "12.00". An escaped dollar is literal text, and an optional group that took
    // no part writes nothing.
    const Case cases[] = {
        {"([a-z0-9])([A-Z])", "deletedAssetsCount2Photos", "$1_$2", "deleted_Assets_Count2_Photos"},
        {"([a-z0-9])([A-Z])", "plain", "$1_$2", "plain"},
        {"[^0-9,.]", "1,5\u00A0\u041C\u0411", "", "1,5"},
        {"\\.?0+$", "12.50", "", "12.5"},
        {"\\.?0+$", "12.00", "", "12"},
        {"(a)(b)", "ab", "\\$1[$2]", "$1[b]"},
        {"(a)(b)", "ab", "$9|$12|$",
         "|a2|$"},  // groups that do not exist write nothing; "$12" is group 1 and "2"
        {"(x)?y", "y", "<$1>", "<>"},
        {"\u00E9", "caf\u00E9 \U0001F600 \u00E9", "e", "cafe \U0001F600 e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegularExpression(c.pattern).stringByReplacingMatches(c.text, c.replacement), c.result)
            << c.pattern;
}

TEST(RegularExpressionTests, MatchesAndCaptureRangesCountUtf16Units) {
    RegularExpression trailingDate("(\\d{1,2}_\\d{1,2}_\\d{1,2})$");
    const std::string name = "\U0001F600video_12_3_45";
    auto match = trailingDate.firstMatch(name);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->numberOfRanges(), 2u);
    // The emoji takes two units and "video_" six, so the date starts at 8.
    EXPECT_EQ(match->range(1), (Utf16Range{8, 7}));
    EXPECT_EQ(foundation::utf16Substring(name, match->range(1)), "12_3_45");

    RegularExpression suffix("\\s*\\([^\\)]+\\)$");
    // The match includes the space before the bracket: it starts at 10 and covers 1 + 11 units.
    EXPECT_EQ(suffix.firstMatch("John Smith (via Gmail)")->range(), (Utf16Range{10, 12}));
    EXPECT_FALSE(suffix.firstMatch("John Smith"));

    RegularExpression optional("(a)?b");
    // A group that took no part and a group number that does not exist both give a range that is
    // not found, not an error.
    EXPECT_FALSE(optional.firstMatch("b")->range(1).found());
    EXPECT_FALSE(optional.firstMatch("b")->range(7).found());
}

TEST(RegularExpressionTests, AllMatchesRangesAndOptions) {
    RegularExpression digits("\\d");
    EXPECT_EQ(digits.numberOfMatches("a\u0663b7"), 2u);  // Arabic-Indic digits are digits too
    auto all = digits.matches("1a22");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].range(), (Utf16Range{3, 1}));
    // One unit in, two units long: the search sees only "a2".
    EXPECT_EQ(digits.numberOfMatches("1a22", Utf16Range{1, 2}), 1u);
    // The range runs past the end and is cut to the text. The leading 1 lies outside it and is
    // kept.
    EXPECT_EQ(digits.stringByReplacingMatches("1a22", "#", Utf16Range{2, 10}), "1a##");

    EXPECT_EQ(RegularExpression("abc", RegularExpression::caseInsensitive).numberOfMatches("ABC abc"), 2u);
    EXPECT_EQ(RegularExpression("a.c", RegularExpression::ignoreMetacharacters).numberOfMatches("abc a.c"),
              1u);
    EXPECT_EQ(RegularExpression("^x", RegularExpression::anchorsMatchLines).numberOfMatches("x\nx"), 2u);
    EXPECT_EQ(RegularExpression("(a)(b(c))").numberOfCaptureGroups(), 3u);
}

TEST(RegularExpressionTests, ABadPatternIsAnError) {
    for (const char* pattern : {"([a-z", "*a", "a{2,1}", "[z-a]"}) {
        try {
            RegularExpression bad(pattern);
            ADD_FAILURE() << pattern << " compiled";
        } catch (const foundation::Error& error) {
            // The message must quote the pattern, so that the faulty one can be told from the text
            // alone.
            EXPECT_NE(error.localizedDescription().find(pattern), std::string::npos)
                << error.localizedDescription();
        }
    }
}

}  // namespace
