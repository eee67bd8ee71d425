/*
 * Checks the app's texts from the strings table through the generated accessors to the formatted
 * result. The first tests compare the bundle's table with the entries compiled into the accessors,
 * by count and by exact bytes. The later ones call the accessors and the lookup itself, switching
 * the resources folder or the shared build settings to see which text wins and what is filled in.
 * Plain texts are cached for the run while formatted ones are looked up again, so the order of
 * reading and switching matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Net/BuildSettings.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace vevizor {
namespace {

using L10nTests = testing::ResourcesTest;

// Gives the English text compiled in for a key, without looking at the bundle. An unknown key
// yields a readable marker instead of a failure, which lets a test assert that a key is absent.
std::string fallbackOf(std::string_view key) {
    for (const auto& entry : L10n::entries())
        if (entry.key == key) return std::string(entry.fallback);
    return "<missing " + std::string(key) + ">";
}

TEST_F(L10nTests, TableHoldsEveryKeyAndFormattedKey) {
    // Every line of the bundle's table is one entry of the generated accessors, none dropped or
    // doubled on the way, and an entry has placeholders exactly when its text has a format.
    std::ifstream table(std::filesystem::path(NIMBORA_RESOURCES_DIR) / "en.lproj" / "Localizable.strings");
    ASSERT_TRUE(table) << "no strings table in the bundle";
    size_t lines = 0, formats = 0;
    for (std::string line; std::getline(table, line);) {
        // An entry is recognised by its opening quote, so blank lines and comments are not
        // counted.
        if (line.empty() || line[0] != '"') continue;
        ++lines;
        // The search starts after the key, so a percent sign in a key cannot count as a format.
        const auto text = line.substr(line.find("= \""));
        // Stepping by two skips "%%" as a pair: "40%%" has no format, while "Delete All (%d)" has
        // one. The break counts a text once however many placeholders it holds.
        for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2))
            if (at + 1 < text.size() && text[at + 1] != '%') {
                ++formats;
                break;
            }
    }
    size_t formatted = 0;
    for (const auto& entry : L10n::entries()) {
        EXPECT_FALSE(entry.fallback.empty()) << entry.key;
        if (!entry.placeholders.empty()) ++formatted;
    }
    // The table's own figures: a key dropped, doubled or added, or a text that gains or loses its
    // format, changes them.
    EXPECT_EQ(lines, 528u);
    EXPECT_EQ(formats, 25u);
    EXPECT_EQ(L10n::entries().size(), lines);
    EXPECT_EQ(formatted, formats);
}

// The bytes that are easy to lose on the way from the table to the screen.
TEST_F(L10nTests, TrickyTextsKeepTheirExactBytes) {
    struct Row {
        std::string key, text;
    };
    // Some oddities here are deliberate parts of the data: trailing spaces, a key that ends in a
    // space, and a Cyrillic capital letter (U+0421) at the start of "hange your phone". Tidying
    // them up would make the rows differ from the table.
    const std::vector<Row> rows{
        {"reusable.remove", "Remove "},
        {"swipe.restoreAll", "Restore All "},
        {"onboarding.compress ", "Compress"},
        {"permission.denied.photos.information.detail", "In order to find duplicate the app needs access to Gallery\n"},
        {"contacts.names", "Names \u2022 Numbers \u2022 Emails"},
        {"deletedAssets.onTheLeft", "On the left-down corner, tap the \u201CDelete All\u201D button"},
        {"deletedAssets.thenTap", "Then tap the \"Delete From All Devices\" button"},
        {"card.onboarding.detail.three", "\u0421hange your phone with dozens of unique designs"},
        {"reusable.awesome", "Awesome! \U0001F389"},
        {"video.compressing.progress.description.title",
         "We are doing some magic now \U0001F9D9\U0001F3FB\u2642\uFE0FPlease don't close the app in order not to lose all progress"},
        {"secretStorage.remember_your_pin", "Remember your PIN \U0001F4A1\nYou won't be able to recover it."},
        {"onboarding.fortyPercentage", "40%%"},
        {"button.title.deleteAll.count", "Delete All (%d)"},
        {"button.title.merge.count", "Merge (%d)"},
    };
    for (const auto& row : rows) EXPECT_EQ(fallbackOf(row.key), row.text) << row.key;
    // The key in the table ends in a space, so the trimmed spelling must not find it.
    EXPECT_EQ(fallbackOf("onboarding.compress"), "<missing onboarding.compress>");
}

TEST_F(L10nTests, AccessorsFollowTheNamingRuleAndFormat) {
    EXPECT_EQ(L10n::Main::used(), "used");
    EXPECT_EQ(L10n::SecretStorage::changePIN(), "Change PIN");
    EXPECT_EQ(L10n::Onboarding::compress(), "Compress");
    // The trailing underscore keeps the accessor's name from being a C++ keyword, as with short_
    // below.
    EXPECT_EQ(L10n::Button::Title::delete_(), "Delete");
    EXPECT_EQ(L10n::Feedback::titlePlaceholder(), "Title");
    // The two names differ only in nesting and must not end up sharing one text.
    EXPECT_NE(L10n::Feedback::Title::placeholder(), L10n::Feedback::titlePlaceholder());
    // The stored text is "40%%"; a text without arguments still has its doubled percent sign
    // reduced to one.
    EXPECT_EQ(L10n::Onboarding::fortyPercentage(), "40%");
    // An identifier cannot start with a digit, hence the leading underscore.
    EXPECT_EQ(L10n::Onboarding::_10MillionUsers(), fallbackOf("onboarding.10MillionUsers"));

    EXPECT_EQ(L10n::CleanPhotos::photosCount(3, "12 MB"), "3 Photos (12 MB)");
    EXPECT_EQ(L10n::Reusable::items(5, "1.2 GB"), "5 Items (1.2 GB)");
    EXPECT_EQ(L10n::DeletedAssets::youCleanStorage(42), "You clean your storage at\n42%");
    EXPECT_EQ(L10n::emailsCount(7), "7 emails");
    EXPECT_EQ(L10n::Policy::Text::short_("Terms", "Privacy", "EULA"), "Terms, Privacy and EULA");
    EXPECT_EQ(L10n::Button::Title::Delete::count(0), "Delete (0)");
    EXPECT_EQ(L10n::Button::Title::DeleteAll::count(5), "Delete All (5)");
    EXPECT_EQ(L10n::Button::Title::Merge::count(2), "Merge (2)");
    EXPECT_EQ(L10n::Button::Title::MergeAll::count(1200), "Merge All (1200)");
}

TEST_F(L10nTests, LookupPrefersTheTableAndFallsBackToEnglish) {
    nimbora::testing::TemporaryDirectory folder;
    std::filesystem::create_directories(folder / "en.lproj");
    std::ofstream(folder / "en.lproj/Localizable.strings")
        << "\"cleanPhotos.photosCount\" = \"%d Fotos (%@)\";\n\"main.used\" = \"belegt\";\n";
    // Read before the folder changes, so that the plain text is already resolved and "belegt" from
    // the new table can no longer replace it.
    std::string cachedBefore = L10n::Main::used();
    useResources(folder.path());

    EXPECT_EQ(L10n::CleanPhotos::photosCount(3, "12 MB"), "3 Fotos (12 MB)");
    // Missing from this table: the English text, still through the formatter.
    EXPECT_EQ(L10n::DeletedAssets::youCleanStorage(42), "You clean your storage at\n42%");
    // With no entry under the key, the fallback passed in is used, and it is formatted as well.
    EXPECT_EQ(L10n::tr("Localizable", "no.such.key", {}, "Fallback 100%%"), "Fallback 100%");
    // A plain text is resolved once per run.
    EXPECT_EQ(L10n::Main::used(), cachedBefore);

    // A folder that does not exist leads to the English text, not to an error.
    useResources(folder / "nothing-here");
    EXPECT_EQ(L10n::CleanPhotos::photosCount(3, "12 MB"), "3 Photos (12 MB)");
}

// A text names a build setting where its value belongs: the value is filled in as plain text, and a
// setting the build lacks stays as it is written.
TEST_F(L10nTests, ABuildSettingNamedInATextIsFilledIn) {
    const std::string lead = "If you have any questions or comments, feel free to contact us at ";
    // Calls the lookup directly so that the text is resolved again for each set of build settings;
    // a plain accessor keeps its first result for the whole run.
    const auto contacts = [] { return L10n::tr("Localizable", "about.contacts", {}, fallbackOf("about.contacts")); };
    EXPECT_EQ(contacts(), lead + "info@vevizor.example\n");  // the shipped settings

    struct Case {
        const char* name;
        std::map<std::string, std::string> settings;
        std::string text, shown;
    };
    // An empty text stands for the real contacts entry. The rows also fix how filling in and
    // formatting combine: "%%" in the text becomes "%", while a value of "50% $(a)" arrives
    // unchanged, neither formatted nor expanded a second time.
    const std::vector<Case> cases = {
        {"another address", {{"infoEmail", "hello@maker.test"}}, "", lead + "hello@maker.test\n"},
        {"no such setting", {}, "", lead + "$(infoEmail)\n"},
        {"two names, one known", {{"a", "x"}}, "$(a) and $(b) at 100%%", "x and $(b) at 100%"},
        {"a value that looks like a format or a name", {{"a", "50% $(a)"}}, "[$(a)]", "[50% $(a)]"},
        {"no closing bracket", {{"a", "x"}}, "$(a", "$(a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net::BuildSettings::setShared(std::make_shared<net::BuildSettings>(c.settings));
        EXPECT_EQ(c.text.empty() ? contacts() : L10n::tr("Localizable", "no.such.key", {}, c.text), c.shown);
    }
    // The fixture's TearDown does not touch the build settings, so the last case's values have to
    // be dropped here.
    net::BuildSettings::setShared(nullptr);
}

}  // namespace
}  // namespace vevizor
