/*
 * Defines the events of the widgets gallery, the widget preview and the tutorial video, with the
 * value types they carry. Each event class keeps its constructor private and offers factories, so
 * a case is built with the values it needs and defaults for the rest. The methods that produce the
 * name and the parameters look at the case first and read a stored value just where it applies.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// What the widgets screens report of a widget: its kind and the number of its style within the kind
// (1 to 7).
enum class WidgetContentKind { quote, device, weekend, clock, aesthetic, holiday, motivation };
enum class DetailType { available, more };
// The tutorial video's play button, by its raw value ("play", "pause"); other text is no state.
enum class PlayerState { play, pause };
// These texts also reach analytics as the "type" of a play tap, so changing one here changes the
// reported event.
NIMBORA_JSON_ENUM(PlayerState, {PlayerState::play, "play"}, {PlayerState::pause, "pause"})

enum class WidgetsEventCase { contentSelected, view, helpTap, howToAddGo, howToAddCancel };

// The widgets gallery.
class WidgetsEvent final : public CaseEvent<WidgetsEventCase> {
public:
    // Does not check styleNumber; a value outside 1 to 7 is accepted and later reported as digits.
    static WidgetsEvent contentSelected(WidgetContentKind kind, int styleNumber, DetailType detail) {
        return WidgetsEvent(Case::contentSelected, kind, styleNumber, detail);
    }
    static WidgetsEvent view() { return WidgetsEvent(Case::view); }
    static WidgetsEvent helpTap() { return WidgetsEvent(Case::helpTap); }
    static WidgetsEvent howToAddGo() { return WidgetsEvent(Case::howToAddGo); }
    static WidgetsEvent howToAddCancel() { return WidgetsEvent(Case::howToAddCancel); }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    // The kind, style and detail defaults are fillers for cases without a selection and are not
    // reported.
    explicit WidgetsEvent(Case c, WidgetContentKind kind = WidgetContentKind::device, int styleNumber = 1,
                          DetailType detail = DetailType::available)
        : CaseEvent(c), kind_(kind), styleNumber_(styleNumber), detail_(detail) {}
    WidgetContentKind kind_;
    int styleNumber_;
    DetailType detail_;
};

enum class WidgetPreviewEventCase { addTap, view, helpTap };

// The preview of a widget design in its sizes.
class WidgetPreviewEvent final : public CaseEvent<WidgetPreviewEventCase> {
public:
    static WidgetPreviewEvent addTap(WidgetSize size) { return WidgetPreviewEvent(Case::addTap, size); }
    static WidgetPreviewEvent view() { return WidgetPreviewEvent(Case::view); }
    static WidgetPreviewEvent helpTap() { return WidgetPreviewEvent(Case::helpTap); }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    // The small default is a filler too: the size is sent for addTap alone.
    explicit WidgetPreviewEvent(Case c, WidgetSize size = WidgetSize::small) : CaseEvent(c), size_(size) {}
    WidgetSize size_;
};

enum class WidgetTutorialEventCase { completed, playTap, view };

// The video tutorial on adding a widget.
class WidgetTutorialEvent final : public CaseEvent<WidgetTutorialEventCase> {
public:
    // The time is in whole seconds, as the tutorial's binding passes it.
    static WidgetTutorialEvent completed(int64_t time) { return WidgetTutorialEvent(Case::completed, time); }
    static WidgetTutorialEvent playTap(PlayerState state) { return WidgetTutorialEvent(Case::playTap, 0, state); }
    static WidgetTutorialEvent view() { return WidgetTutorialEvent(Case::view); }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    // playTap has to pass a 0 time to reach the state argument.
    explicit WidgetTutorialEvent(Case c, int64_t time = 0, PlayerState state = PlayerState::play)
        : CaseEvent(c), time_(time), state_(state) {}
    // Reported for completed alone.
    int64_t time_;
    // Reported for playTap alone.
    PlayerState state_;
};

}  // namespace vevizor
