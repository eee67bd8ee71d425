/*
 * Checks the events of the widgets gallery, the widget preview and the widgets tutorial, and how a
 * player state is read from text. Content kinds, positions, sizes and states are all sent as
 * words, so the tables mainly pin those translations. Because such variants share one case, the
 * case count cannot notice a kind or size without a row.
 */
#include "Vevizor_Nimbora/Services/Analytic/WidgetsEvent.hpp"

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

namespace {
// Takes the position as a word, since the event sends "two" for 2 and not the number.
AnalyticsParameters selected(const char* type, const char* group, const char* index) {
    return {{"screen_name", "widgets_screen"}, {"type", type}, {"group", group}, {"index", index}};
}
}  // namespace

TEST(WidgetsEventTests, EveryCaseNameAndParameters) {
    using E = WidgetsEvent;
    using K = WidgetContentKind;
    const auto screen = screenNameParameters("widgets_screen");
    // The group is not always the kind's own name: device is sent as "basic" and clock as "clock
    // and calendar". Positions 1 to 7 are each tried once, so every number word used here is
    // checked. Seven selections plus four plain events give 11 rows for five cases.
    expectEventTable<E>({
        {E::contentSelected(K::device, 2, DetailType::more), "widgets_preview_tap", selected("more", "basic", "two")},
        {E::contentSelected(K::quote, 1, DetailType::available), "widgets_preview_tap",
         selected("available", "quotes", "one")},
        {E::contentSelected(K::weekend, 3, DetailType::more), "widgets_preview_tap", selected("more", "weekend", "three")},
        {E::contentSelected(K::clock, 4, DetailType::more), "widgets_preview_tap",
         selected("more", "clock and calendar", "four")},
        {E::contentSelected(K::aesthetic, 5, DetailType::more), "widgets_preview_tap",
         selected("more", "aesthetic", "five")},
        {E::contentSelected(K::holiday, 6, DetailType::more), "widgets_preview_tap", selected("more", "holidays", "six")},
        {E::contentSelected(K::motivation, 7, DetailType::more), "widgets_preview_tap",
         selected("more", "motivation", "seven")},
        {E::view(), "widgets_screen_view", screen},
        {E::helpTap(), "widgets_help_tap", screen},
        {E::howToAddGo(), "widgets_how_to_add_go_tap", screen},
        {E::howToAddCancel(), "widgets_how_to_add_cancel_tap", screen},
    }, 5);
}

TEST(WidgetsEventTests, PreviewEveryCaseNameAndParameters) {
    using E = WidgetPreviewEvent;
    const auto screen = screenNameParameters("widget_preview_screen");
    const auto add = [](const char* size) {
        return AnalyticsParameters{{"screen_name", "widget_preview_screen"}, {"widgetSize", size}};
    };
    // The size is sent only when a widget is added; viewing and asking for help report the screen
    // alone.
    expectEventTable<E>({
        {E::addTap(WidgetSize::small), "widget_preview_add_tap", add("small")},
        {E::addTap(WidgetSize::medium), "widget_preview_add_tap", add("medium")},
        {E::addTap(WidgetSize::large), "widget_preview_add_tap", add("large")},
        {E::view(), "widget_preview_screen_view", screen},
        // Shares its name with the gallery's help tap; only the screen tells them apart.
        {E::helpTap(), "widgets_help_tap", screen},
    }, 3);
}

TEST(WidgetsEventTests, TutorialEveryCaseNameAndParameters) {
    using E = WidgetTutorialEvent;
    const auto with = [](const char* key, const char* value) {
        return AnalyticsParameters{{"screen_name", "widgets_tutorial_screen"}, {key, value}};
    };
    // The time is expected as text, "42" rather than a number, and 0 is sent as "0". Play and
    // pause are one case with one name, told apart by type.
    expectEventTable<E>({
        {E::completed(0), "widgets_tutorial_completed", with("time", "0")},
        {E::completed(42), "widgets_tutorial_completed", with("time", "42")},
        {E::playTap(PlayerState::play), "widgets_tutorial_play_tap", with("type", "play")},
        {E::playTap(PlayerState::pause), "widgets_tutorial_play_tap", with("type", "pause")},
        {E::view(), "widgets_tutorial_screen_view", screenNameParameters("widgets_tutorial_screen")},
    }, 3);
}

// The play button's state comes back from its own raw text only.
TEST(WidgetsEventTests, ThePlayerStateIsBuiltFromItsRawTextOnly) {
    // Only an exact match counts: a capital letter, a leading space or an empty text gives no
    // value rather than a default state.
    EXPECT_EQ(foundation::json::fromRawValue<PlayerState>("play"), PlayerState::play);
    EXPECT_EQ(foundation::json::fromRawValue<PlayerState>("pause"), PlayerState::pause);
    // The text is added to the failure message because the inputs share one check, which would not
    // otherwise say which one failed.
    for (const char* other : {"Play", "", "stop", " pause"})
        EXPECT_EQ(foundation::json::fromRawValue<PlayerState>(other), std::nullopt) << other;
}

}  // namespace vevizor
