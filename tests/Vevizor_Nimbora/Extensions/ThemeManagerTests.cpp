/*
 * Exercises theme switching: parsing raw values, the style values that follow the shared manager,
 * themed colour names, and the pass that setTheme makes over the subscribed handlers. The bool a
 * handler returns decides whether it is kept for the next pass. Tests of the pass build their own
 * ThemeManager, while the style and binding tests go through the process-wide one and so must mind
 * the state they leave there.
 */
#include <gtest/gtest.h>

#include "Platform/UI/TextField.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"

namespace vevizor {
namespace {

TEST(ThemeTests, RawValuesAndStyleValues) {
    EXPECT_EQ(themeFromRawValue("dark"), Theme::dark);
    EXPECT_EQ(themeFromRawValue("light"), Theme::light);
    // Matching is case-sensitive and there is no default theme: a near miss gives nullopt.
    EXPECT_EQ(themeFromRawValue("Dark"), std::nullopt);
    EXPECT_EQ(themeFromRawValue(""), std::nullopt);

    auto& shared = ThemeManager::shared();
    EXPECT_EQ(&shared, &ThemeManager::shared());
    shared.setTheme(Theme::light);
    // The style values take no theme argument and follow the shared manager, so setTheme has to
    // come before the reads it should affect.
    EXPECT_EQ(UIStatusBarStyle::current(), StatusBarStyle::darkContent);
    EXPECT_EQ(UIKeyboardAppearance::current(), ui::KeyboardAppearance::light);
    EXPECT_EQ(UIBarStyle::currentNavigationBarStyle(), BarStyle::defaultStyle);
    EXPECT_EQ(UIUserInterfaceStyle::current(), ui::UserInterfaceStyle::light);
    shared.setTheme(Theme::dark);
    EXPECT_EQ(UIStatusBarStyle::current(), StatusBarStyle::lightContent);
    EXPECT_EQ(UIKeyboardAppearance::current(), ui::KeyboardAppearance::dark);
    EXPECT_EQ(UIBarStyle::currentNavigationBarStyle(), BarStyle::black);
    EXPECT_EQ(UIUserInterfaceStyle::current(), ui::UserInterfaceStyle::dark);
    // The shared manager outlives this test, so leaving it dark would carry over into later ones.
    shared.setTheme(Theme::light);
}

TEST(ThemeTests, ThemedColourNamePutsTheThemeFirst) {
    EXPECT_EQ(UIColor::themedName("textPrimary", Theme::dark), "darkTextPrimary");
    // Only the first letter is raised, so both spellings give one name, and inner capitals are
    // kept.
    EXPECT_EQ(UIColor::themedName("TextPrimary", Theme::dark), "darkTextPrimary");
    EXPECT_EQ(UIColor::themedName("backgroundPageBackground", Theme::light), "lightBackgroundPageBackground");
}

// Each handler records its letter when called and answers whether it stays.
struct Recorder {
    std::string calls;
    ThemeManager::Handler handler(char letter, bool stays) {
        // The closure holds a bare pointer to the Recorder, which must therefore be alive during
        // each pass that calls it.
        return [this, letter, stays] {
            calls += letter;
            return stays;
        };
    }
};

TEST(ThemeManagerTests, PassCallsInOrderAndDropsHandlersThatDecline) {
    ThemeManager manager;
    EXPECT_EQ(manager.theme(), Theme::light);
    Recorder r;
    manager.subscribe(r.handler('a', true));
    manager.subscribe(1, r.handler('b', false));
    manager.subscribe(r.handler('c', false));
    manager.subscribe(2, r.handler('d', true));

    manager.setTheme(Theme::light);  // an unchanged value still notifies
    EXPECT_EQ(r.calls, "abcd");
    EXPECT_EQ(manager.subscriberCount(), 2u);
    // The cache maps a hash to a position in the handler list. When b and c decline, d moves from
    // position 3 to 1; a stays at 0 but was given no hash, so it has no entry.
    EXPECT_EQ(manager.cache(), (std::map<int64_t, size_t>{{2, 1}}));

    r.calls.clear();
    manager.setTheme(Theme::dark);
    EXPECT_EQ(r.calls, "ad");
    EXPECT_EQ(manager.theme(), Theme::dark);
}

TEST(ThemeManagerTests, HandlersRegisteredDuringAPassWaitForTheNext) {
    ThemeManager manager;
    Recorder r;
    manager.subscribe([&] {
        r.calls += 'a';
        // Subscribing from inside a pass grows the list being walked. The new handler must not run
        // yet, and since this one answers false, 'n' is the one subscriber left.
        manager.subscribe(r.handler('n', true));
        return false;
    });
    manager.setTheme(Theme::dark);
    EXPECT_EQ(r.calls, "a");
    EXPECT_EQ(manager.subscriberCount(), 1u);
    manager.setTheme(Theme::dark);
    EXPECT_EQ(r.calls, "an");
}

TEST(ThemeManagerTests, SameHashReplacesTheEarlierHandlerAndMovesToTheEnd) {
    ThemeManager manager;
    Recorder r;
    manager.subscribe(1, r.handler('a', true));
    manager.subscribe(2, r.handler('b', true));
    manager.subscribe(r.handler('c', true));
    manager.subscribe(1, r.handler('A', true));
    EXPECT_EQ(manager.subscriberCount(), 3u);
    // Before the repeat the order is a, b, c. Hash 1 removes a and appends A, so b slides to 0, c
    // to 1, and A lands at 2.
    EXPECT_EQ(manager.cache(), (std::map<int64_t, size_t>{{2, 0}, {1, 2}}));
    manager.setTheme(Theme::dark);
    EXPECT_EQ(r.calls, "bcA");
}

TEST(ThemeManagerTests, BindingsApplyOnceAndSubscribeNothing) {
    auto& shared = ThemeManager::shared();
    // Other code may already have subscribed to the shared manager, so the count is compared with
    // this value and not with zero.
    size_t before = shared.subscriberCount();
    int colourReads = 0, applied = 0;
    auto colour = [&] {
        ++colourReads;
        return ui::Color::red();
    };
    // The repeated id does not suppress the second bind: each call reads the colour and applies it
    // at once.
    for (int i = 0; i < 2; ++i) bind(colour, "same-id", [&](const ui::Color& c) { applied += c == ui::Color::red(); });
    EXPECT_EQ(colourReads, 2);
    EXPECT_EQ(applied, 2);
    shared.setTheme(Theme::light);
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(shared.subscriberCount(), before);
}

}  // namespace
}  // namespace vevizor
