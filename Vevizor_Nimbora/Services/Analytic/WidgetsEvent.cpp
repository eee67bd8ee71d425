/*
 * Translates the widget events into reported names and parameters. The helpers in the unnamed
 * namespace turn enum values and style numbers into the texts analytics receives. Each
 * parameters() starts from its screen's name and adds values just for the case that carries them.
 */
#include "Vevizor_Nimbora/Services/Analytic/WidgetsEvent.hpp"

namespace vevizor {

namespace {

// These texts differ from the enumerator names in places, such as "basic" for device and
// "holidays" for holiday, so they cannot be derived from them.
std::string groupText(WidgetContentKind kind) {
    switch (kind) {
    case WidgetContentKind::quote: return "quotes";
    case WidgetContentKind::device: return "basic";
    case WidgetContentKind::weekend: return "weekend";
    case WidgetContentKind::clock: return "clock and calendar";
    case WidgetContentKind::aesthetic: return "aesthetic";
    case WidgetContentKind::holiday: return "holidays";
    case WidgetContentKind::motivation: return "motivation";
    }
    return {};
}

// The style's raw name: "one" for the first style of its kind, up to "seven".
std::string styleText(int styleNumber) {
    static const char* const names[] = {"one", "two", "three", "four", "five", "six", "seven"};
    // Style 3 gives names[2], "three". The range check keeps the index inside the table; a number
    // outside 1 to 7, such as 8, is sent as its digits, "8".
    return styleNumber >= 1 && styleNumber <= 7 ? names[styleNumber - 1] : std::to_string(styleNumber);
}

std::string detailText(DetailType detail) { return detail == DetailType::available ? "available" : "more"; }

std::string sizeText(WidgetSize size) {
    switch (size) {
    case WidgetSize::small: return "small";
    case WidgetSize::medium: return "medium";
    case WidgetSize::large: return "large";
    }
    return {};
}

}  // namespace

std::string WidgetsEvent::name() const {
    switch (case_) {
    case Case::contentSelected: return "widgets_preview_tap";
    case Case::view: return "widgets_screen_view";
    case Case::helpTap: return "widgets_help_tap";
    case Case::howToAddGo: return "widgets_how_to_add_go_tap";
    case Case::howToAddCancel: return "widgets_how_to_add_cancel_tap";
    }
    return {};
}

AnalyticsParameters WidgetsEvent::parameters() const {
    auto parameters = screenNameParameters("widgets_screen");
    // In the other cases the three fields hold constructor defaults, which would look like a real
    // selection if sent.
    if (case_ == Case::contentSelected) {
        parameters["type"] = detailText(detail_);
        parameters["group"] = groupText(kind_);
        parameters["index"] = styleText(styleNumber_);
    }
    return parameters;
}

std::string WidgetPreviewEvent::name() const {
    switch (case_) {
    case Case::addTap: return "widget_preview_add_tap";
    case Case::view: return "widget_preview_screen_view";
    // The same name as the gallery's help tap; the screen_name parameter tells the two apart.
    case Case::helpTap: return "widgets_help_tap";
    }
    return {};
}

AnalyticsParameters WidgetPreviewEvent::parameters() const {
    auto parameters = screenNameParameters("widget_preview_screen");
    if (case_ == Case::addTap) parameters["widgetSize"] = sizeText(size_);
    return parameters;
}

std::string WidgetTutorialEvent::name() const {
    switch (case_) {
    case Case::completed: return "widgets_tutorial_completed";
    case Case::playTap: return "widgets_tutorial_play_tap";
    case Case::view: return "widgets_tutorial_screen_view";
    }
    return {};
}

AnalyticsParameters WidgetTutorialEvent::parameters() const {
    auto parameters = screenNameParameters("widgets_tutorial_screen");
    // Sent as text, so 42 seconds becomes "42".
    if (case_ == Case::completed) parameters["time"] = std::to_string(time_);
    // Takes the text from the PlayerState JSON mapping in the header, so the reported value
    // follows that table.
    if (case_ == Case::playTap) parameters["type"] = foundation::json::rawValue(state_).get<std::string>();
    return parameters;
}

}  // namespace vevizor
