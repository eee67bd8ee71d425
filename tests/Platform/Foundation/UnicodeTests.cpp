/*
 * Pins down text functions that treat a character as what a reader sees: splitting, comparing,
 * classing, trimming, changing case, searching and cutting. Several tests walk a table and print
 * the row's text on failure, so a new case is one more row. Strings go in and come out as UTF-8,
 * while counts and offsets are in graphemes or UTF-16 units depending on the function, not in
 * bytes.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Unicode.hpp"

namespace {

using namespace foundation;

TEST(UnicodeTests, GraphemesAreUserPerceivedCharacters) {
    struct Case {
        const char* text;
        size_t count;
        const char* first;
    };
    // Four regional indicators pair up into two flags. The joined family is one grapheme, and the
    // space and six letters after it bring the count to 8. The three Hangul jamo form one
    // syllable.
    const Case cases[] = {
        {"", 0, ""},
        {"abc", 3, "a"},
        {"e\u0301tude", 5, "e\u0301"},
        {"\U0001F1FA\U0001F1E6\U0001F1E9\U0001F1EA", 2, "\U0001F1FA\U0001F1E6"},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467 family", 8,
         "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {"\U0001F44D\U0001F3FDx", 2, "\U0001F44D\U0001F3FD"},
        {"\r\nx", 2, "\r\n"},
        {"\u1100\u1161\u11A8", 1, "\u1100\u1161\u11A8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graphemeCount(c.text), c.count) << c.text;
        EXPECT_EQ(firstGrapheme(c.text), c.first) << c.text;
    }
    EXPECT_EQ(graphemePrefix("a\U0001F44D\U0001F3FDbc", 2), "a\U0001F44D\U0001F3FD");
    // A count beyond the end gives the whole text instead of failing.
    EXPECT_EQ(graphemePrefix("ab", 5), "ab");
    EXPECT_EQ(graphemePrefix("ab", 0), "");
    EXPECT_EQ(graphemes("ae\u0301"), (std::vector<std::string>{"a", "e\u0301"}));
}

// Plain ASCII is split without the break iterator: it must split as the iterator does. A precomposed
// letter after the text sends it through the iterator and always starts a grapheme of its own.
TEST(UnicodeTests, AsciiSplitsAsTheBreakIteratorDoes) {
    auto throughIterator = [](const std::string& ascii) {
        auto parts = graphemes(ascii + "\u00e9");
        EXPECT_EQ(parts.back(), "\u00e9");
        parts.pop_back();
        return parts;
    };
    for (int a = 0; a < 128; ++a)
        for (int b = 0; b < 128; ++b) {
            // The braces build the string from two characters, so a zero byte stays in it as text
            // instead of ending it.
            std::string pair{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(graphemes(pair), throughIterator(pair)) << a << " " << b;
        }
    // Triples show whether a CR LF pair is still found after or before another control character,
    // as in CR CR LF. Eight characters give 512 of them.
    const std::string awkward = "\r\n\t\x1b\x7f a~";
    for (char a : awkward)
        for (char b : awkward)
            for (char c : awkward) {
                std::string triple{a, b, c};
                ASSERT_EQ(graphemes(triple), throughIterator(triple));
                ASSERT_EQ(graphemeCount(triple), throughIterator(triple).size());
            }
    EXPECT_EQ(graphemes("a\r\nb"), (std::vector<std::string>{"a", "\r\n", "b"}));
    EXPECT_EQ(graphemePrefix("\r\nxy", 2), "\r\nx");
}

TEST(UnicodeTests, ComparisonIsByCodePointsOfTheComposedForm) {
    EXPECT_EQ(normalizedNFC("e\u0301"), "\u00E9");
    EXPECT_EQ(normalizedNFC("A\u030A"), "\u00C5");
    EXPECT_TRUE(canonicallyEqual("caf\u00E9", "cafe\u0301"));
    struct Case {
        const char* lower;
        const char* higher;
    };
    // Capitals sort before small letters because Z is 0x5A and a is 0x61. The row with f needs the
    // composed form: e with its accent becomes U+00E9, above f at 0x66, while a plain e at 0x65
    // would sort below it.
    const Case cases[] = {{"Zoe", "apple"}, {"Zoe", "\u00C9mile"}, {"f", "e\u0301"},
                          {"abc", "abd"},   {"ab", "abc"},         {"", "a"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(canonicallyLess(c.lower, c.higher)) << c.lower << " < " << c.higher;
        EXPECT_FALSE(canonicallyLess(c.higher, c.lower)) << c.higher << " < " << c.lower;
    }
}

TEST(UnicodeTests, CategoriesOfCharacters) {
    struct Case {
        char32_t c;
        bool digit, punctuation, whitespace, whitespaceOrNewline;
    };
    // The last two columns differ only for line breaks: a newline and U+2028 count in the wider
    // class alone. The dollar sign is a symbol, not punctuation, and the zero width space belongs
    // to no class here.
    const Case cases[] = {
        {U'7', true, false, false, false},
        {U'\u0663', true, false, false, false},   // Arabic-Indic three
        {U'\u00B2', false, false, false, false},  // superscript two is not a decimal digit
        {U'a', false, false, false, false},
        {U'!', false, true, false, false},
        {U'\u00AB', false, true, false, false},
        {U'\u2014', false, true, false, false},
        {U'$', false, false, false, false},
        {U' ', false, false, true, true},
        {U'\t', false, false, true, true},
        {U'\u00A0', false, false, true, true},
        {U'\n', false, false, false, true},
        {U'\u2028', false, false, false, true},
        {U'\u200B', false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isDecimalDigit(c.c), c.digit) << static_cast<uint32_t>(c.c);
        EXPECT_EQ(isPunctuation(c.c), c.punctuation) << static_cast<uint32_t>(c.c);
        EXPECT_EQ(isWhitespace(c.c), c.whitespace) << static_cast<uint32_t>(c.c);
        EXPECT_EQ(isWhitespaceOrNewline(c.c), c.whitespaceOrNewline) << static_cast<uint32_t>(c.c);
    }
    // The literal is split because b is a hex digit and would otherwise become part of the \xFF
    // escape. The invalid byte turns into one U+FFFD and the text around it stays.
    EXPECT_EQ(codePoints("a\xFF"
                         "b"),
              U"a\uFFFDb");
    EXPECT_EQ(fromCodePoints(U"\u00E9\U0001F600"), "\u00E9\U0001F600");
}

TEST(UnicodeTests, TrimmingAndCaseMapping) {
    EXPECT_EQ(trimmingWhitespaceAndNewlines("  \t\n hello world \u2028\u00A0"), "hello world");
    EXPECT_EQ(trimmingWhitespaceAndNewlines(" \r\n "), "");
    // The zero width space is not whitespace, in line with the category test, so trimming leaves
    // it.
    EXPECT_EQ(trimmingWhitespaceAndNewlines("\u200Bx"), "\u200Bx");
    EXPECT_EQ(lowercased("\u00C0\u00C9\u00CE ABC"), "\u00E0\u00E9\u00EE abc");
    EXPECT_EQ(lowercased("I"), "i");  // the same in a Turkish locale
    EXPECT_EQ(uppercased("stra\u00DFe"), "STRASSE");
    struct Case {
        const char* text;
        const char* capitalized;
    };
    // A space, tab or newline starts a new word, but a hyphen does not. The rest of each word is
    // lowered, so wORLD becomes World, and a leading sharp s grows into the two letters Ss.
    const Case cases[] = {
        {"hello wORLD-wide\tnew\nline", "Hello World-wide\tNew\nLine"},
        {"\u044F\u043D\u0432\u0430\u0440\u044C 2024", "\u042F\u043D\u0432\u0430\u0440\u044C 2024"},
        {"\u00DFtra\u00DFe", "Sstra\u00DFe"},
        {"  two  spaces ", "  Two  Spaces "},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(capitalized(c.text), c.capitalized) << c.text;
}

TEST(UnicodeTests, PrefixSuffixAndContainsWorkOnCharacters) {
    struct Case {
        const char* text;
        const char* part;
        bool prefix, suffix, contained;
    };
    // Matches must cover whole characters after composing: cafe is no prefix of the accented word,
    // because its last e would be only half of a character. An empty part matches everywhere.
    const Case cases[] = {
        {"apple pie", "apple", true, false, true},
        {"\u00E9cole", "e", false, true, true},
        {"e\u0301cole", "\u00E9", true, false, true},
        {"cafe\u0301", "cafe", false, false, false},
        {"\u00E9t\u00E9", "e\u0301", true, true, true},
        {"Hello World", "o W", false, false, true},
        {"na\u00EFve", "i", false, false, false},
        {"abc", "", true, true, true},
        {"", "a", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hasPrefix(c.text, c.part), c.prefix) << c.text << " / " << c.part;
        EXPECT_EQ(hasSuffix(c.text, c.part), c.suffix) << c.text << " / " << c.part;
        EXPECT_EQ(contains(c.text, c.part), c.contained) << c.text << " / " << c.part;
    }
}

TEST(UnicodeTests, Utf16RangesCountSurrogatePairsAsTwo) {
    EXPECT_EQ(utf16Length("a\U0001F600\u00E9"), 4);
    const std::string text = "Privacy \U0001F600 Policy and Terms";
    auto range = utf16Range(text, "Terms");
    // Privacy and its space take 8 units, the emoji 2 and the words up to Terms 12 more, which
    // puts the start at 22.
    EXPECT_EQ(range, (Utf16Range{22, 5}));
    EXPECT_EQ(utf16Substring(text, range), "Terms");
    EXPECT_EQ(utf16Substring(text, {8, 2}), "\U0001F600");
    // A range that runs past the end is cut there: the text has 27 units, so from 25 only two
    // remain.
    EXPECT_EQ(utf16Substring(text, {25, 100}), "ms");
    EXPECT_FALSE(utf16Range(text, "Cookies").found());
    // Unlike contains, a search for an empty part finds nothing.
    EXPECT_FALSE(utf16Range(text, "").found());
    EXPECT_EQ(utf16Substring(text, {}), "");
}

}  // namespace
