#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "Platform/Foundation/Value.hpp"

namespace vevizor {

// Parameters of one analytics event: snake-case keys to values of any kind. Numbers stay numbers and
// texts stay texts all the way to every service.
using AnalyticsParameters = foundation::Value::Dictionary;

// One analytics event: each screen or flow declares its events as one enumeration of this kind, the
// case choosing the name and its values filling the parameters.
class AnalyticsEvent {
public:
    virtual ~AnalyticsEvent() = default;
    virtual std::string name() const = 0;
    virtual AnalyticsParameters parameters() const = 0;
};

// The shape every event shares: one case of its enumeration, which chooses the name; the event adds
// the values its cases carry and says how they become the name and the parameters. The enumeration is
// declared before the class (the base needs it) and reads as `Event::Case` as before.
template <class CaseType>
class CaseEvent : public AnalyticsEvent {
public:
    using Case = CaseType;
    Case eventCase() const { return case_; }

protected:
    explicit CaseEvent(Case c) : case_(c) {}
    Case case_;
};

// Hashes an event by its case alone, for events that carry nothing else.
struct EventCaseHash {
    template <class Event>
    size_t operator()(const Event& event) const noexcept {
        return std::hash<int>()(static_cast<int>(event.eventCase()));
    }
};

// Sends one event, unchanged, to every analytics service in a fixed order. Stateless; runs on the
// caller's thread.
void logAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters);
inline void logAnalyticsEvent(const AnalyticsEvent& event) { logAnalyticsEvent(event.name(), event.parameters()); }

// The "screen_name" entry that nearly every event carries.
inline AnalyticsParameters screenNameParameters(std::string screenName) {
    return {{"screen_name", foundation::Value(std::move(screenName))}};
}

// A value as the services' text parameters carry it: a text as itself, anything else printed
// (a number in decimal, a list or a dictionary in its printed form).
inline std::string textDescription(const foundation::Value& value) {
    if (const auto* text = value.stringValue()) return *text;
    return value.description();
}

}  // namespace vevizor
