/*
 * Checks the parsing of strings tables and the lookup of texts, resources and info values in a
 * bundle folder. The parser tests pass bytes straight to parseStringsTable, while the bundle tests
 * write real files into a temporary folder, open it as a bundle and query it under a chosen
 * locale. The folder is made before a test and removed after it. The locale, the environment and
 * the main bundle are state outside the fixture, so tests that change the locale do it through a
 * scope, and the one that changes the environment puts the saved copy back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "tests/Platform/Foundation/TextFixtures.hpp"

namespace {

namespace fs = std::filesystem;
using foundation::Bundle;
using Table = std::map<std::string, std::string>;

class BundleTests : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
        // folder can be taken from the pattern only after the call.
        std::string pattern = (fs::temp_directory_path() / "bundle-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    void write(const fs::path& relative, const std::string& bytes) {
        fs::create_directories((folder / relative).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement, and
        // the bytes can be read as soon as write() returns.
        std::ofstream(folder / relative, std::ios::binary) << bytes;
    }

    fs::path folder;
};

// Writes the code units one by one in the chosen byte order. A character beyond U+FFFF is already
// two units in a u16string, so it needs no special case. U+0421 becomes 04 21 in big-endian order
// and 21 04 in little-endian order.
std::string utf16(const std::u16string& text, bool bigEndian, bool mark) {
    std::string bytes;
    auto put = [&](char16_t unit) {
        char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    // The mark takes the same path as the text, so it comes out as FE FF or FF FE and tells the
    // reader the order of what follows.
    if (mark) put(0xFEFF);
    for (char16_t unit : text) put(unit);
    return bytes;
}

TEST(StringsTableTests, ParsesEscapesCommentsAndBareWords) {
    // \U takes exactly four hex digits: in \U2014b the b is a letter of the text, although it
    // could pass for a fifth digit. The surrogates D83D and DE00 join into the single character
    // U+1F600, and \101 is octal for 65, the letter A. An entry without a value, such as "same",
    // stands for itself.
    const std::string source =
        "/* Title of the main screen */\n"
        "\"main.title\" = \"Clean \\\"up\\\"\\n\\tnow\";\n"
        "// a line comment\n"
        "\"dash\" = \"a\\U2014b \\UD83D\\UDE00 \\101\";\n"
        "bare_key = bare.value-1;\n"
        "\"same\";\n"
        "\"trailing\" = \"Weekend \"; \"back\\\\slash\" = 'single';\n";
    auto table = foundation::parseStringsTable(source);
    ASSERT_TRUE(table);
    EXPECT_EQ(*table, (Table{{"main.title", "Clean \"up\"\n\tnow"},
                             {"dash", "a\u2014b \U0001F600 A"},
                             {"bare_key", "bare.value-1"},
                             {"same", "same"},
                             {"trailing", "Weekend "},
                             {"back\\slash", "single"}}));
}

TEST(StringsTableTests, ReadsUtf8AndUtf16Files) {
    // The last character lies outside the 16-bit range: four bytes in UTF-8, a surrogate pair in
    // UTF-16. All the encodings have to end in the same UTF-8 text.
    const Table expected{{"k", "\u0421\u0435\u0442 \U0001F600"}};
    const std::u16string text = u"\"k\" = \"\u0421\u0435\u0442 \U0001F600\";";
    const std::string utf8 = "\"k\" = \"\u0421\u0435\u0442 \U0001F600\";";
    EXPECT_EQ(foundation::parseStringsTable(utf8), expected);
    EXPECT_EQ(foundation::parseStringsTable("\xEF\xBB\xBF" + utf8), expected);
    EXPECT_EQ(foundation::parseStringsTable(utf16(text, false, true)), expected);
    EXPECT_EQ(foundation::parseStringsTable(utf16(text, true, true)), expected);
    // Without a mark the text starts with the bytes 00 22, a big-endian quote, and is still read
    // as UTF-16.
    EXPECT_EQ(foundation::parseStringsTable(utf16(text, true, false)), expected);
    // Empty input is a valid table with no entries, unlike the malformed sources below, which give
    // no table.
    EXPECT_EQ(foundation::parseStringsTable(""), Table{});
}

TEST(StringsTableTests, MalformedTablesAreRejected) {
    // In order: no closing semicolon, an unclosed string, no equals sign, an unclosed comment, no
    // value, and a \U without hex digits.
    for (const char* source :
         {"\"a\" = \"b\"", "\"a\" = \"b", "\"a\" \"b\";", "/* open", "\"a\" = ;", "\"a\" = \"\\U\";"})
        EXPECT_FALSE(foundation::parseStringsTable(source)) << source;
}

TEST_F(BundleTests, LocalizedStringsComeFromTheBestLanguageFolder) {
    write("en.lproj/Localizable.strings", "\"main.used\" = \"used\";\n\"only.en\" = \"English\";");
    write("ru.lproj/Localizable.strings", "\"main.used\" = \"\u0437\u0430\u043D\u044F\u0442\u043E\";");
    write("pt-BR.lproj/Localizable.strings", "\"main.used\" = \"usado (BR)\";");
    write("pt.lproj/Localizable.strings", "\"main.used\" = \"usado\";");
    write("en.lproj/Widgets.strings", "\"w\" = \"Widget\";");
    auto bundle = Bundle::make(folder);
    ASSERT_TRUE(bundle);
    struct Case {
        const char* locale;
        const char* key;
        const char* value;
        const char* table;
        std::string text;
    };
    // The language is settled per table and not per key. Russian has a Localizable table, so a key
    // it lacks gives the fallback even though English has it; Russian has no Widgets table, so
    // that lookup goes on to English. A table name that climbs out of its language folder finds
    // nothing, although the path leads to a real file.
    const Case cases[] = {
        {"ru_RU", "main.used", "used", "", "\u0437\u0430\u043D\u044F\u0442\u043E"},
        {"ru_RU", "only.en", "fallback", "", "fallback"},  // a miss in the chosen language gives the value
        {"fr_FR", "only.en", "fallback", "", "English"},   // no French folder: English
        {"pt_BR", "main.used", "", "", "usado (BR)"},
        {"pt_PT", "main.used", "", "", "usado"},
        {"ru_RU", "w", "x", "Widgets", "Widget"},  // no Russian table of that name
        {"en_US", "missing", "", "", "missing"},   // no value: the key
        {"en_US", "missing", "", "Nowhere", "missing"},
        {"en_US", "main.used", "", "../en.lproj/Localizable", "main.used"},
    };
    for (const auto& c : cases) {
        // The bundle was made once, before these scopes, so the language has to be chosen at each
        // lookup from the locale then in force.
        nimbora::testing::LocaleScope scope(c.locale, "UTC");
        EXPECT_EQ(bundle->localizedString(c.key, c.value, c.table), c.text) << c.locale << " " << c.key;
    }
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"en", "pt", "pt-BR", "ru"}));
}

TEST_F(BundleTests, BaseFolderServesWhenNoLanguageMatches) {
    write("Base.lproj/Localizable.strings", "\"k\" = \"base\";");
    nimbora::testing::LocaleScope scope("de_DE", "UTC");
    // There is neither a German nor an English folder here, which leaves Base; getting "v" would
    // mean that its table was not reached.
    EXPECT_EQ(Bundle::make(folder)->localizedString("k", "v"), "base");
}

TEST_F(BundleTests, ResourcesAreFoundOrTheMissIsLogged) {
    write("intro.mp4", "video");
    write("arrowBack.bundle/arrow.png", "png");
    write("en.lproj/terms.html", "terms");
    auto bundle = Bundle::make(folder);
    nimbora::testing::LocaleScope scope("en_US", "UTC");
    EXPECT_EQ(bundle->url("intro", "mp4"), folder / "intro.mp4");
    // An empty extension means that the name already carries its own.
    EXPECT_EQ(bundle->url("intro.mp4", ""), folder / "intro.mp4");
    EXPECT_EQ(bundle->url("arrowBack", "bundle"), folder / "arrowBack.bundle");
    EXPECT_EQ(bundle->url("arrow", "png", "arrowBack.bundle"), folder / "arrowBack.bundle" / "arrow.png");
    // The caller names no language folder; the file is found in the one that suits the locale.
    EXPECT_EQ(bundle->url("terms", "html"), folder / "en.lproj" / "terms.html");
    EXPECT_EQ(Bundle::make(folder / "arrowBack.bundle")->url("arrow", "png"),
              folder / "arrowBack.bundle" / "arrow.png");

    foundation::LogCapture log;
    EXPECT_FALSE(bundle->url("outro", "mp4"));
    // This path leaves the folder and comes back to intro.mp4, which exists, so the empty result
    // is due to the way the path is written and not to a missing file.
    EXPECT_FALSE(bundle->url("../" + folder.filename().string() + "/intro", "mp4"));
    // In std::filesystem an absolute right-hand operand replaces the left one, so a plain join
    // with this directory would search from the root of the disk.
    EXPECT_FALSE(bundle->url("intro", "mp4", "/"));
    EXPECT_TRUE(log.contains("outro.mp4"));
    EXPECT_FALSE(Bundle::make(folder / "absent"));
}

TEST_F(BundleTests, InfoValuesAndTheMainBundle) {
    write("Info.json",
          R"({"shortVersion": "2.5.1", "buildVersion": 251, "bundleIdentifier": "com.example.app",
              "Flag": true})");
    // The environment outlives the test, so the copy kept here is put back at the end.
    auto saved = foundation::environment();
    auto environment = saved;
    environment.resourcesDirectory = folder;
    foundation::setEnvironment(environment);
    auto bundle = Bundle::main();
    EXPECT_EQ(bundle->bundlePath(), folder);
    EXPECT_EQ(bundle->shortVersion(), "2.5.1");
    // The manifest holds a number here and a boolean under Flag; both come back as text, "251" and
    // "true".
    EXPECT_EQ(bundle->buildVersion(), "251");
    EXPECT_EQ(bundle->bundleIdentifier(), "com.example.app");
    EXPECT_EQ(bundle->object("Flag"), "true");
    EXPECT_FALSE(bundle->object("Missing"));
    // Asking again under an unchanged environment gives the same bundle; the changed environment
    // below has to give another.
    EXPECT_EQ(Bundle::main(), bundle);

    // This folder does not exist. Bundle::make would give nothing for such a path, but main()
    // still gives a bundle there, with no version and with the identifier taken from the
    // environment.
    environment.resourcesDirectory = folder / "elsewhere";
    environment.bundleIdentifier = "com.example.widget";
    foundation::setEnvironment(environment);
    EXPECT_NE(Bundle::main(), bundle);
    EXPECT_EQ(Bundle::main()->bundlePath(), folder / "elsewhere");
    EXPECT_FALSE(Bundle::main()->shortVersion());
    EXPECT_EQ(Bundle::main()->bundleIdentifier(), "com.example.widget");
    foundation::setEnvironment(saved);
}

TEST_F(BundleTests, AManifestOrTableThatIsNoSmallFileIsTakenAsMissing) {
    // An endless device, a FIFO nobody writes and a file past the bound, each in place of Info.json and
    // of a strings table: read no further than the bound and without waiting.
    const std::function<void(const fs::path&)> replacements[] = {
        [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
        [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
        [](const fs::path& path) {
            std::ofstream(path, std::ios::binary) << "{\"bundleIdentifier\": \"too.long\"}";
            // The file grows to one byte past the bound, the smallest size that exceeds it.
            fs::resize_file(path, Bundle::maximumManifestBytes + 1);
        },
    };
    for (const auto& replace : replacements) {
        // Every round starts from an empty folder, because a symlink or a FIFO cannot be created
        // where a file already stands.
        fs::remove_all(folder);
        fs::create_directories(folder / "en.lproj");
        replace(folder / "Info.json");
        replace(folder / "en.lproj" / "Localizable.strings");
        auto bundle = Bundle::make(folder);
        // A refused manifest does not stop the bundle from opening; its values are simply absent.
        ASSERT_TRUE(bundle);
        EXPECT_FALSE(bundle->object("bundleIdentifier"));
        EXPECT_EQ(bundle->localizedString("main.used", "fallback"), "fallback");
    }
}

}  // namespace
