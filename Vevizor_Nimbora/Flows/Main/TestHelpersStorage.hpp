#pragma once

namespace vevizor {

// Whether the home screen has offered the cleaning reminders ("isNotificationRemindersModalShown").
class TestHelpersStorage {
public:
    virtual ~TestHelpersStorage() = default;
    virtual bool isNotificationRemindersModalShown() const = 0;
    virtual void setIsNotificationRemindersModalShown(bool value) = 0;
};

}  // namespace vevizor
