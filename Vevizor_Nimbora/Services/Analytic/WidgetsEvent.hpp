#pragma once

#include <cstdint>
#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// What the widgets screens report of a widget: its kind and the number of its style within the kind
// (1 to 7).
enum class WidgetContentKind { quote, device, weekend, clock, aesthetic, holiday, motivation };
enum class DetailType { available, more };
enum class WidgetSize { small, medium, large };
enum class PlayerState { play, pause };

// The widgets gallery.
class WidgetsEvent final : public AnalyticsEvent {
public:
    enum class Case { contentSelected, view, helpTap, howToAddGo, howToAddCancel };

    static WidgetsEvent contentSelected(WidgetContentKind kind, int styleNumber, DetailType detail) {
        return WidgetsEvent(Case::contentSelected, kind, styleNumber, detail);
    }
    static WidgetsEvent view() { return WidgetsEvent(Case::view); }
    static WidgetsEvent helpTap() { return WidgetsEvent(Case::helpTap); }
    static WidgetsEvent howToAddGo() { return WidgetsEvent(Case::howToAddGo); }
    static WidgetsEvent howToAddCancel() { return WidgetsEvent(Case::howToAddCancel); }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    explicit WidgetsEvent(Case c, WidgetContentKind kind = WidgetContentKind::device, int styleNumber = 1,
                          DetailType detail = DetailType::available)
        : case_(c), kind_(kind), styleNumber_(styleNumber), detail_(detail) {}
    Case case_;
    WidgetContentKind kind_;
    int styleNumber_;
    DetailType detail_;
};

// The preview of a widget design in its sizes.
class WidgetPreviewEvent final : public AnalyticsEvent {
public:
    enum class Case { addTap, view, helpTap };

    static WidgetPreviewEvent addTap(WidgetSize size) { return WidgetPreviewEvent(Case::addTap, size); }
    static WidgetPreviewEvent view() { return WidgetPreviewEvent(Case::view); }
    static WidgetPreviewEvent helpTap() { return WidgetPreviewEvent(Case::helpTap); }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    explicit WidgetPreviewEvent(Case c, WidgetSize size = WidgetSize::small) : case_(c), size_(size) {}
    Case case_;
    WidgetSize size_;
};

// The video tutorial on adding a widget.
class WidgetTutorialEvent final : public AnalyticsEvent {
public:
    enum class Case { completed, playTap, view };

    static WidgetTutorialEvent completed(int64_t time) { return WidgetTutorialEvent(Case::completed, time); }
    static WidgetTutorialEvent playTap(PlayerState state) { return WidgetTutorialEvent(Case::playTap, 0, state); }
    static WidgetTutorialEvent view() { return WidgetTutorialEvent(Case::view); }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    explicit WidgetTutorialEvent(Case c, int64_t time = 0, PlayerState state = PlayerState::play)
        : case_(c), time_(time), state_(state) {}
    Case case_;
    int64_t time_;
    PlayerState state_;
};

}  // namespace vevizor
