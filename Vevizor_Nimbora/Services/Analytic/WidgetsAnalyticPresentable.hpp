#pragma once

#include <cstdint>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/WidgetsEvent.hpp"

namespace vevizor {

// A widget tapped in the gallery, and which of its buttons was used.
struct WidgetDetailSelection {
    WidgetContentKind kind = WidgetContentKind::quote;
    int styleNumber = 1;
    DetailType detail = DetailType::available;
};

// The widgets gallery's moments. Its "how to add" sheet answers through the alert actions
// (AlertPresentable): "howToAdd" and "cancel".
class WidgetsAnalyticPresentable : public virtual AnalyticPresentable, public virtual AlertPresentable {
public:
    virtual rx::Observable<WidgetDetailSelection> detailSelections() const = 0;
};

// A widget's preview: the size shown when "Add Widget" was tapped, and the help taps.
class WidgetPreviewAnalyticPresentable : public virtual AnalyticPresentable {
public:
    virtual rx::Observable<WidgetSize> addTaps() const = 0;
    virtual rx::Observable<rx::Unit> tutorialTaps() const = 0;
};

// The widget tutorial video: the seconds watched when it ended, and the play and pause taps.
class WidgetTutorialAnalyticPresentable : public virtual AnalyticPresentable {
public:
    virtual rx::Observable<int64_t> completedSeconds() const = 0;
    virtual rx::Observable<PlayerState> playTaps() const = 0;
};

}  // namespace vevizor
