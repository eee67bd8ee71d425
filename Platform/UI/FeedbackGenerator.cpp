/*
 * Turns feedback calls into entries of one shared log: the generators pick a kind and a style
 * name, and record() adds the time and appends them.
 */
#include "Platform/UI/FeedbackGenerator.hpp"

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"

namespace ui {
namespace {

void record(std::string kind, std::string style) {
    // The log has no lock, so appends rely on staying on the main thread.
    foundation::assertOnMain("haptic feedback");
    HapticLog::shared().append({std::move(kind), std::move(style), foundation::Clock::current().now()});
}

}  // namespace

HapticLog& HapticLog::shared() {
    static HapticLog log;
    return log;
}

void NotificationFeedbackGenerator::notificationOccurred(FeedbackType type) {
    // Indexed by the enum's value, so the order must match FeedbackType.
    static const char* names[] = {"success", "warning", "error"};
    record("notification", names[static_cast<int>(type)]);
}

void SelectionFeedbackGenerator::selectionChanged() { record("selection", ""); }

void ImpactFeedbackGenerator::impactOccurred(double intensity) {
    (void)intensity;
    // Must keep the order of Style.
    static const char* names[] = {"light", "medium", "heavy", "soft", "rigid"};
    record("impact", names[static_cast<int>(style_)]);
}

}  // namespace ui
