#pragma once

#include "Platform/Rx/Rx.hpp"

namespace vevizor {

// The widgets feature's one-time flags in the standard user defaults, each under its own name as key.
// They only ever go from false to true; a flag never written reads false.
class WidgetStorage {
public:
    virtual ~WidgetStorage() = default;
    // Set when the tutorial screen is opened, before it shows.
    virtual bool isWidgetTutorialShown() const = 0;
    virtual void setIsWidgetTutorialShown(bool value) = 0;
    // Set when the tutorial proposal is sent after the first add.
    virtual bool isWidgetTutorialProposed() const = 0;
    virtual void setIsWidgetTutorialProposed(bool value) = 0;
    // Set when the preview of a holiday or a motivation widget is opened.
    virtual bool isHolidayShown() const = 0;
    virtual void setIsHolidayShown(bool value) = 0;
    virtual bool isMotivationShown() const = 0;
    virtual void setIsMotivationShown(bool value) = 0;
    // The stored "isWidgetTutorialShown" at subscription, then every value any writer stores under it.
    virtual rx::Observable<bool> isWidgetTutorialShownChanges() const = 0;
};

}  // namespace vevizor
